// "Buchhaltungskonten einstellen" as the accounts module of an invoice window shows it: the chosen and
// the default side, a chosen account unticking "Standardkonto verwenden", ticking it emptying the
// picker and resetting the default, an emptied picker ticking it again, and the dialog's layout on the
// office's smallest screen (screenshot in build/screenshots/).
#include "billing/core/DatenKontenBasis.h"
#include "billing/windows/DialogKontenEinstellen.h"
#include "billing/windows/FrameKontoname.h"
#include "billing/windows/tests/KontoFensterFixture.h"
#include "components/controls/ZPButton.h"
#include "components/lookups/ZPLookupComponents.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace {

class KontenEinstellenTest : public KontoFensterFixture
{
public:
    std::unique_ptr<TDMKontenBasis> dm;
    int geaendert = 0;

    void SetUp() override
    {
        KontoFensterFixture::SetUp();
        dm.reset(CreateDataModule<TDMKontenBasis>());
        dm->SetSollKontoarten(QStringLiteral("1"));
        dm->SetHabenKontoarten(QStringLiteral("6,7"));
        dm->OnKontenChanged = [this](QObject*) { ++geaendert; };
    }
    void TearDown() override
    {
        dm.reset();
        KontoFensterFixture::TearDown();
    }
    // The user types the number into the picker and goes on to the name box.
    static void tippen(TFRKontoname* frame, const QString& text)
    {
        QLineEdit* edit = frame->DBKontoNr->InnerEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        if (!text.isEmpty()) tasten(edit, text);
        frame->DBKontoname->InnerEdit()->setFocus();
    }
};

} // namespace

TEST_F(KontenEinstellenTest, TheDialogShowsTheChosenSideAndTheDefaultSideAndFitsTheScreen)
{
    dm->SetSollKonto(164);
    QStringList faults;
    QString titel, soll, haben, nrSoll, nrHaben;
    bool standardSoll = true, standardHaben = false;
    whenShown<TDLGKontenEinstellen>([&](TDLGKontenEinstellen* d) {
        titel = d->windowTitle();
        soll = d->FRKontoSoll->Label3->text();
        haben = d->FRKontoHaben->Label3->text();
        nrSoll = d->FRKontoSoll->DBKontoNr->Text();
        nrHaben = d->FRKontoHaben->DBKontoNr->Text();
        standardSoll = d->CBStandardSoll->isChecked();
        standardHaben = d->CBStandardHaben->isChecked();
        faults = faultsAndScreenshot(d, QStringLiteral("DLGKontenEinstellen"));
        d->BtnEsc()->click();
    });
    dm->EditKonten();
    EXPECT_EQ(titel, QStringLiteral("Buchhaltungskonten einstellen"));
    EXPECT_EQ(soll, QStringLiteral("Sollkonto (Erlöse):"));
    EXPECT_EQ(haben, QStringLiteral("Habenkonto (Eingänge):"));
    EXPECT_EQ(nrSoll, QStringLiteral("4010"));
    EXPECT_FALSE(standardSoll);
    EXPECT_EQ(nrHaben, QString());
    EXPECT_TRUE(standardHaben);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // Abbruch leaves the accounts.
    EXPECT_EQ(dm->SollKontoID, 164);
    EXPECT_EQ(geaendert, 1);
}

// Ticking "Standardkonto verwenden" after a chosen account resets the default to 0 with an empty name;
// a chosen credit account unticks its box and becomes the credit default.
TEST_F(KontenEinstellenTest, TickingTheDefaultResetsTheSideAndAChosenAccountBecomesTheDefault)
{
    dm->SetSollKonto(164);
    geaendert = 0;
    QString sollNachHaken;
    bool habenNachWahl = true;
    whenShown<TDLGKontenEinstellen>([&](TDLGKontenEinstellen* d) {
        d->CBStandardSoll->click();
        sollNachHaken = d->FRKontoSoll->DBKontoNr->Text() + d->FRKontoSoll->DBKontoname->Text();
        tippen(d->FRKontoHaben, QStringLiteral("2700"));
        habenNachWahl = d->CBStandardHaben->isChecked();
        d->BtnSpeichern()->click();
    });
    dm->EditKonten();
    EXPECT_EQ(sollNachHaken, QString());
    EXPECT_FALSE(habenNachWahl);
    EXPECT_EQ(dm->SollKontoID, 0);
    EXPECT_EQ(dm->SollKontoName, QString());
    EXPECT_EQ(dm->HabenKontoID, 153);
    EXPECT_EQ(dm->HabenKontoName, QStringLiteral("Kassa"));
    EXPECT_EQ(geaendert, 2);
}

// Emptying a picker names no account: its side keeps the default account, not the row the list happens
// to stand on.
TEST_F(KontenEinstellenTest, AnEmptiedPickerKeepsTheDefaultAccount)
{
    dm->SetSollKonto(164);
    bool standardNachLeeren = false;
    whenShown<TDLGKontenEinstellen>([&](TDLGKontenEinstellen* d) {
        tippen(d->FRKontoSoll, QString());
        standardNachLeeren = d->CBStandardSoll->isChecked();
        d->BtnSpeichern()->click();
    });
    dm->EditKonten();
    EXPECT_TRUE(standardNachLeeren);
    EXPECT_EQ(dm->SollKontoID, 0);
    EXPECT_EQ(dm->SollKontoName, QString());
}
