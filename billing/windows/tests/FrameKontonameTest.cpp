// The account picker through its real boxes, over the account list of the accounts module: showing an
// account by ID, the exact locate before booking, an emptied number box, a typed number, the search by
// F12 in either box and by the button while enabled, and the Delete key in the open list.
#include "billing/windows/FrameKontoname.h"
#include "billing/core/DatenKontenBasis.h"
#include "billing/windows/tests/KontoFensterFixture.h"
#include "components/controls/ZPButton.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"
#include "shell/search/FormBasisSuche.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

class FrameKontonameTest : public KontoFensterFixture
{
public:
    std::unique_ptr<TDMKontenBasis> konten;
    std::unique_ptr<QWidget> host;
    TFRKontoname* frame = nullptr;
    QLineEdit* anderes = nullptr;
    int geaendert = 0;

    void SetUp() override
    {
        KontoFensterFixture::SetUp();
        konten.reset(CreateDataModule<TDMKontenBasis>());
        host = std::make_unique<QWidget>();
        host->setWindowTitle(QStringLiteral("Konto"));
        auto* layout = new QVBoxLayout(host.get());
        frame = new TFRKontoname(host.get());
        anderes = new QLineEdit(host.get());
        layout->addWidget(frame);
        layout->addWidget(anderes);
        frame->SRKontoname->SetDataSet(konten->TASollkonto);
        frame->OnKontoChanged = [this](TFRKontoname* f) {
            EXPECT_EQ(f, frame);
            ++geaendert;
        };
        host->resize(600, 80);
        host->show();
        QApplication::setActiveWindow(host.get());
    }
    void TearDown() override
    {
        host.reset();
        konten.reset();
        KontoFensterFixture::TearDown();
    }
    QString nr() const { return frame->DBKontoNr->Text(); }
    QString name() const { return frame->DBKontoname->Text(); }
    int aktuell() const { return konten->TASollkonto->FieldByName(QStringLiteral("ID"))->AsInteger(); }
    // The user types into the box and leaves it with Tab.
    void tippen(TZPDBLookupCombo* box, const QString& text)
    {
        box->InnerEdit()->setFocus();
        box->InnerEdit()->selectAll();
        QTest::keyClick(box->InnerEdit(), Qt::Key_Backspace);
        if (!text.isEmpty()) tasten(box->InnerEdit(), text);
        anderes->setFocus();
    }
};

} // namespace

TEST_F(FrameKontonameTest, SetKontoIDShowsTheAccountOfTheListAndReportsIt)
{
    EXPECT_EQ(frame->Label3->text(), QStringLiteral("Verrechnung auf Konto "));
    EXPECT_FALSE(frame->SetKontoID(QVariant()));
    EXPECT_EQ(geaendert, 0);
    EXPECT_TRUE(frame->SetKontoID(164));
    EXPECT_EQ(nr(), QStringLiteral("4010"));
    EXPECT_EQ(name(), QStringLiteral("Erlöse"));
    EXPECT_EQ(geaendert, 1);
    EXPECT_FALSE(frame->SetKontoID(99999));
    EXPECT_EQ(nr(), QStringLiteral("4010"));
    EXPECT_EQ(aktuell(), 164);
    EXPECT_EQ(geaendert, 1);
    frame->ClearKonto();
    EXPECT_EQ(nr(), QString());
    EXPECT_EQ(name(), QString());
    EXPECT_EQ(geaendert, 1);
}

// The number typed but not confirmed counts for the booking: the list stands on it, exactly, and the
// frame shows nothing new.
TEST_F(FrameKontonameTest, LocateByNumberFindsTheTypedNumberExactlyWithoutRefreshing)
{
    ASSERT_TRUE(frame->SetKontoID(164));
    geaendert = 0;
    frame->DBKontoNr->SetText(QStringLiteral("400"));
    EXPECT_FALSE(frame->LocateByNumber());
    EXPECT_EQ(aktuell(), 164);
    frame->DBKontoNr->SetText(QStringLiteral("4000"));
    EXPECT_TRUE(frame->LocateByNumber());
    EXPECT_EQ(aktuell(), 150);
    EXPECT_EQ(name(), QStringLiteral("Erlöse"));
    EXPECT_EQ(geaendert, 0);
}

TEST_F(FrameKontonameTest, ATypedNumberShowsItsAccountAndAnEmptiedNumberBoxEmptiesBoth)
{
    tippen(frame->DBKontoNr, QStringLiteral("2700"));
    EXPECT_EQ(nr(), QStringLiteral("2700"));
    EXPECT_EQ(name(), QStringLiteral("Kassa"));
    EXPECT_EQ(aktuell(), 153);
    EXPECT_EQ(geaendert, 1);

    tippen(frame->DBKontoNr, QString());
    EXPECT_EQ(nr(), QString());
    EXPECT_EQ(name(), QString());
    EXPECT_EQ(geaendert, 2);

    // Entering a box of a frame without a line source keeps what it shows.
    ASSERT_TRUE(frame->SetKontoID(159));
    frame->DBKontoname->InnerEdit()->setFocus();
    anderes->setFocus();
    EXPECT_EQ(name(), QStringLiteral("Kunden"));
    EXPECT_EQ(nr(), QStringLiteral("2000"));
}

TEST_F(FrameKontonameTest, F12InEitherBoxSearchesTheAccount)
{
    ASSERT_TRUE(frame->SetKontoID(164));
    geaendert = 0;
    QString titel;
    whenShown<TFOBasisKONTOSuche>([&](TFOBasisKONTOSuche* suche) {
        titel = suche->windowTitle();
        tasten(suche->EDNr, QStringLiteral("4000"));
        suche->BtnOK->click();
    });
    frame->DBKontoNr->InnerEdit()->setFocus();
    QTest::keyClick(frame->DBKontoNr->InnerEdit(), Qt::Key_F12);
    EXPECT_EQ(titel, QStringLiteral("Suche Buchhaltungskonto"));
    EXPECT_EQ(nr(), QStringLiteral("4000"));
    EXPECT_EQ(name(), QStringLiteral("Erlöse Kehrgebühren"));
    EXPECT_EQ(aktuell(), 150);
    EXPECT_EQ(geaendert, 1);

    whenShown<TFOBasisKONTOSuche>([&](TFOBasisKONTOSuche* suche) {
        tasten(suche->EDNr, QStringLiteral("2700"));
        suche->BtnCancel->click();
    });
    frame->DBKontoname->InnerEdit()->setFocus();
    QTest::keyClick(frame->DBKontoname->InnerEdit(), Qt::Key_F12);
    EXPECT_EQ(nr(), QStringLiteral("4000"));
    EXPECT_EQ(aktuell(), 150);
    EXPECT_EQ(geaendert, 1);
}

TEST_F(FrameKontonameTest, TheSearchButtonSearchesOnlyWhileTheFrameIsEnabled)
{
    frame->SetEnabled(false);
    EXPECT_FALSE(frame->GetEnabled());
    EXPECT_FALSE(frame->DBKontoname->isEnabled());
    frame->TBSuche->click();
    EXPECT_EQ(shown<TFOBasisKONTOSuche>(), nullptr);
    EXPECT_EQ(geaendert, 0);

    frame->SetEnabled(true);
    bool gesucht = false;
    whenShown<TFOBasisKONTOSuche>([&](TFOBasisKONTOSuche* suche) {
        gesucht = true;
        tasten(suche->EDNr, QStringLiteral("2000"));
        suche->BtnOK->click();
    });
    frame->TBSuche->click();
    EXPECT_TRUE(gesucht);
    EXPECT_EQ(name(), QStringLiteral("Kunden"));
}

// The list the window supplies may be one that deletes (the chart of accounts of the master data): the
// Delete key in the open list of a picker leaves the account alone.
TEST_F(FrameKontonameTest, TheDeleteKeyInTheOpenListDeletesNoAccount)
{
    exec("INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART) VALUES (9001, '0001', 'Erstes', 10)");
    TZPTransaction trans(nullptr);
    TZPDataSet liste;
    liste.SetDatabase(&connection->DB());
    liste.SetTransaction(&trans);
    liste.SetSelectSQL(QStringLiteral("SELECT ID, NUMMER, BEZEICHNUNG FROM KONTONAME ORDER BY NUMMER"));
    liste.SetDeleteSQL(QStringLiteral("DELETE FROM KONTONAME WHERE ID = :OLD_ID"));
    frame->SRKontoname->SetDataSet(&liste);
    ASSERT_TRUE(frame->SetKontoID(9001));
    frame->DBKontoNr->InnerEdit()->setFocus();
    frame->DBKontoNr->DropDown();
    ASSERT_TRUE(frame->DBKontoNr->DroppedDown());
    QTest::keyClick(frame->DBKontoNr->Grid(), Qt::Key_Delete);
    frame->DBKontoNr->CloseUp(false);
    trans.Commit();
    EXPECT_EQ(committed(QStringLiteral("SELECT ID FROM KONTONAME WHERE ID = 9001")),
              fb::testing::ints({9001}));
    frame->SRKontoname->SetDataSet(nullptr);
}
