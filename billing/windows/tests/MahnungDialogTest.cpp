// The dunning and posting dialogs as the office uses them: a run of dunnings asks once (a cancel asks
// again), constraint 66 and the option-130 rule through the dialog, the shortfall dialog's three buttons
// and colours, and the three dialogs on the office's smallest screen (screenshots in build/screenshots/).
#include "billing/core/DatenAusbuchen.h"
#include "billing/core/DatenMahnung.h"
#include "billing/windows/DlgAusbuchen.h"
#include "billing/windows/DlgMahnung.h"
#include "billing/windows/tests/KontoFensterFixture.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "shell/core/OptionsRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

class MahnungDialog : public KontoFensterFixture
{
public:
    std::unique_ptr<TZPTransaction> trans;
    std::unique_ptr<TDMMahnung> dm;
    // The answers the user gives the dunning dialog, one per showing; then OK.
    QList<int> antworten;
    int gezeigt = 0;
    QStringList faults;
    QTimer benutzer;

    void SetUp() override
    {
        KontoFensterFixture::SetUp();
        exec(
            "INSERT INTO FIRMA (ID, BEZEICHNUNG, MAHNGEBUEHR_1, MAHNGEBUEHR_2, MAHNGEBUEHR_3, VERZUGSZINSEN, "
            "VERZUGSZINSEN_2, VERZUGSZINSEN_3) VALUES (9501, 1, 5, 10, 15, 4, 5, 6)");
        for (int id : {9511, 9512, 9513})
            exec(QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, KUNDE, DATUM, FAELLIG, "
                                "RECHNUNGSBETRAG, RECHNUNGART) VALUES (%1, 2025, 1, %1, 'D1', '01.03.2025', "
                                "'15.03.2025', 365, '2')")
                     .arg(id)
                     .toUtf8()
                     .constData());
        trans = std::make_unique<TZPTransaction>(nullptr);
        dm.reset(CreateDataModule<TDMMahnung>());
        dm->SetTransaction(trans.get());
        SetOption(130, QStringLiteral("J"), true);
        SetOption(181, QStringLiteral("N"), true);
        // The clerk: answers every dunning dialog that comes up.
        benutzer.setInterval(0);
        QObject::connect(&benutzer, &QTimer::timeout, [this] {
            TDLGMahnung* d = shown<TDLGMahnung>();
            if (!d) return;
            ++gezeigt;
            if (faults.isEmpty() && gezeigt == 1)
                faults = faultsAndScreenshot(d, QStringLiteral("DLGMahnung"));
            d->FRMahnung->EDMahnDat->SetDate(QDate(2025, 4, 14));
            const int antwort = antworten.isEmpty() ? mrOk : antworten.takeFirst();
            if (antwort == mrOk)
                d->BtnSpeichern()->click();
            else
                d->BtnEsc()->click();
        });
        benutzer.start();
    }
    void TearDown() override
    {
        benutzer.stop();
        if (trans->Active()) trans->Rollback();
        dm.reset();
        trans.reset();
        UnregisterWindowClass(QStringLiteral("TDLGMahnung"));
        UnregisterWindowClass(QStringLiteral("TDLGAusbuchen"));
        UnregisterWindowClass(QStringLiteral("TFODlgBuchungFehlbetrag"));
        KontoFensterFixture::TearDown();
    }
    bool mahnen(int id, bool immerFragen = false)
    {
        return dm->CreateMahnung(id, 1, false, immerFragen, Currency::fromInt(365), QStringLiteral("2"),
                                 QDate(2025, 3, 15));
    }
    QVariantList im(const QString& sql) { return fb::testing::seenIn(connection->DB(), *trans, sql); }
};

} // namespace

// The first invoice of a run shows the dialog; the others take its choice and date unseen, with fee and
// rate of the firm row; the interest counts the days from the due date.
TEST_F(MahnungDialog, ARunOfThreeDunningsAsksOnce)
{
    for (int id : {9511, 9512, 9513})
        EXPECT_TRUE(mahnen(id));
    EXPECT_EQ(gezeigt, 1);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Level 2 raised to 3 with option 130: fee 15,00, rate 6 % for 30 days on 365,00 = 1,80.
    EXPECT_EQ(
        im(QStringLiteral("SELECT RECHNUNGID, MAHNSTUFE, MAHNSPESEN, VERZUGSZINSEN FROM MAHNUNG_RECHNUNG "
                          "ORDER BY RECHNUNGID")),
        (QVariantList{9511, "3", 15.0, 1.8, 9512, "3", 15.0, 1.8, 9513, "3", 15.0, 1.8}));
    EXPECT_TRUE(dm->UpdatesPending());
}

// A cancel on the first invoice skips it and leaves the run unconfirmed: the next invoice asks again.
TEST_F(MahnungDialog, ACancelOnTheFirstInvoiceAsksAgainOnTheNext)
{
    antworten = {mrCancel, mrOk};
    EXPECT_FALSE(mahnen(9511));
    EXPECT_FALSE(dm->Bestaetigt());
    EXPECT_TRUE(mahnen(9512));
    EXPECT_TRUE(mahnen(9513));
    EXPECT_EQ(gezeigt, 2);
    EXPECT_EQ(im(QStringLiteral("SELECT RECHNUNGID FROM MAHNUNG_RECHNUNG ORDER BY RECHNUNGID")),
              (QVariantList{9512, 9513}));
}

// Without a third dunning level the second is followed by debt collection; a second unprinted dunning of
// one invoice says why it failed, and the caller's transaction goes on.
TEST_F(MahnungDialog, DebtCollectionAfterTheSecondLevelAndConstraint66)
{
    SetOption(130, QStringLiteral("N"), true);
    EXPECT_TRUE(mahnen(9511));
    EXPECT_EQ(im(QStringLiteral("SELECT RECHNUNGART FROM RECHNUNG WHERE ID = 9511")), (QVariantList{"I"}));
    EXPECT_FALSE(mahnen(9511, true));
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Bereits erstellte Mahnung wurde noch nicht gedruckt!"),
                                  QStringLiteral("Fehler beim Mahnungen erstellen")}));
    EXPECT_TRUE(trans->Active());
    EXPECT_EQ(im(QStringLiteral("SELECT COUNT(*) FROM MAHNUNG_RECHNUNG")), (QVariantList{1}));
}

// The shortfall dialog: a difference above 10,00 is editable and red, a smaller one locked; a shortfall
// says "Rückstand !!" in green, an overpayment "ÜBERBUCHUNG !!" in red; its three buttons give "Buchen",
// the payment only (the default) and nothing.
TEST_F(MahnungDialog, TheShortfallDialogsButtonsAndColours)
{
    exec("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, RECHNUNGSBETRAG, UST) VALUES "
         "(9521, 2025, 1, 9521, '2025/1/9521', 'D2', '01.03.2025', 120, 20)");
    std::unique_ptr<TDMAusbuchen> ab(CreateDataModule<TDMAusbuchen>());
    ASSERT_TRUE(ab->SelectRechnung(2025, 1, 9521, false));
    std::unique_ptr<TFODlgBuchungFehlbetrag> d(TFOVater::CreateForm<TFODlgBuchungFehlbetrag>(nullptr));
    d->BindModule(ab.get());
    TFehlbetragVorschlag v;
    v.Einzahlung = Currency::fromInt(115);
    v.Differenz = Currency::fromInt(5);
    v.Konto = 162;
    d->Zeige(v);
    EXPECT_EQ(d->LblMeldung->text(), QStringLiteral("Rückstand !!"));
    EXPECT_EQ(d->LblMeldung->palette().color(QPalette::WindowText), QColor(Qt::darkGreen));
    EXPECT_TRUE(d->EDDifferenz->isReadOnly());
    EXPECT_EQ(d->Konto(), 162);
    EXPECT_EQ(d->Differenz(), Currency::fromInt(5));
    v.Differenz = Currency::fromInt(-20);
    v.MitMahnung = true;
    v.Basis = TDiffBasis::Mahnung;
    d->Zeige(v);
    EXPECT_EQ(d->LblMeldung->text(), QStringLiteral("ÜBERBUCHUNG !!"));
    EXPECT_EQ(d->LblMeldung->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(d->EDDifferenz->isReadOnly());
    EXPECT_TRUE(d->BtnNurZahlung->isDefault());

    struct Knopf
    {
        std::function<QAbstractButton*(TFODlgBuchungFehlbetrag*)> knopf;
        int ergebnis;
    };
    const Knopf knoepfe[] = {{[](TFODlgBuchungFehlbetrag* w) { return w->BtnSpeichern(); }, mrOk},
                             {[](TFODlgBuchungFehlbetrag* w) { return w->BtnNurZahlung; }, mrNo},
                             {[](TFODlgBuchungFehlbetrag* w) { return w->BtnEsc(); }, mrCancel}};
    QStringList fehler;
    for (const Knopf& k : knoepfe) {
        whenShown<TFODlgBuchungFehlbetrag>([&](TFODlgBuchungFehlbetrag* w) {
            if (fehler.isEmpty()) fehler = faultsAndScreenshot(w, QStringLiteral("FODlgBuchungFehlbetrag"));
            k.knopf(w)->click();
        });
        EXPECT_EQ(d->ShowModal(), k.ergebnis);
    }
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();

    // The posting dialog on the same screen.
    std::unique_ptr<TDLGAusbuchen> p(TFOVater::CreateForm<TDLGAusbuchen>(nullptr));
    p->BindModule(ab.get());
    p->Vorbereiten(QDate(2025, 4, 1), Currency::fromInt(120), false, QVariant(), 153);
    QStringList pfehler;
    whenShown<TDLGAusbuchen>([&](TDLGAusbuchen* w) {
        pfehler = faultsAndScreenshot(w, QStringLiteral("DLGAusbuchen"));
        QTest::keyClick(w->EDDatum, Qt::Key_Up, Qt::ControlModifier);
        w->BtnSpeichern()->click();
    });
    EXPECT_EQ(p->ShowModal(), mrOk);
    EXPECT_TRUE(pfehler.isEmpty()) << pfehler.join(u'\n').toStdString();
    EXPECT_EQ(p->Datum(), QDate(2025, 4, 2));
    EXPECT_FALSE(p->Bank());
    EXPECT_EQ(p->KassaID(), QVariant(153));
    EXPECT_EQ(p->BetragText(), QStringLiteral("120,00"));
}

// The dunning frame's date, fee and rate are the system's date and amount edits: what the clerk types
// there is recalculated at once (30 days at 4 % on 365,00 = 1,20).
TEST_F(MahnungDialog, FeeRateAndDateTypedIntoTheFrameAreRecalculated)
{
    benutzer.stop();
    std::unique_ptr<TDLGMahnung> d(TFOVater::CreateForm<TDLGMahnung>(nullptr));
    dm->TAFirma->Open();
    ASSERT_TRUE(dm->TAFirma->Locate(QStringLiteral("BEZEICHNUNG"), 1));
    d->SetFirma(dm->TAFirma);
    d->Init(QString(), Currency::fromInt(365), QDate(2025, 4, 1));
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    TFRMahnung* f = d->FRMahnung;
    // Level 1 of the firm: fee 5,00 and 4 %.
    EXPECT_EQ(f->LblSpesen->text(), QStringLiteral("5,00 €"));
    EXPECT_EQ(f->EDZinsen->Value(), 4.0);

    const auto tippe = [&](QWidget* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    };
    f->EDMahnDat->setFocus();
    QTest::keyClick(f->EDMahnDat, Qt::Key_Home);
    QTest::keyClicks(f->EDMahnDat, QStringLiteral("01052025"));
    EXPECT_EQ(d->MahnDatum(), QDate(2025, 5, 1));
    EXPECT_EQ(f->LblZinsen->text(), QStringLiteral("1,20 €"));
    tippe(f->EDSpesen, QStringLiteral("7,5"));
    tippe(f->EDZinsen, QStringLiteral("8"));
    EXPECT_EQ(f->LblSpesen->text(), QStringLiteral("7,50 €"));
    EXPECT_EQ(f->LblZinsen->text(), QStringLiteral("2,40 €"));
    EXPECT_EQ(f->LblSumme->text(), QStringLiteral("374,90 €"));
    EXPECT_EQ(d->Spesen(), Currency::fromDouble(7.5));
    EXPECT_EQ(d->Zinsen(), Currency::fromDouble(2.4));
}

// The posting dialog's counter accounts are the system's look-ups over the module's lists: the cash
// look-up stands on the account used last and finds another by its number as it is typed; the bank
// look-up stands on the invoice's bank account.
TEST_F(MahnungDialog, ThePostingDialogsLookUpsChooseTheCounterAccount)
{
    benutzer.stop();
    exec("INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9531, '2710', "
         "'Kassa Filiale', 7, 0)");
    exec("INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9532, '2800', 'Bank', "
         "8, "
         "0)");
    exec("INSERT INTO BANK (BLZ, BANKNAME) VALUES (20815, 'Steiermärkische Sparkasse')");
    exec("INSERT INTO BANKKONTO (ID, BLZ, KTONR, KONTO, AKTIV) VALUES (9533, 20815, '12345678', 9532, 'J')");
    std::unique_ptr<TDMAusbuchen> ab(CreateDataModule<TDMAusbuchen>());
    std::unique_ptr<TDLGAusbuchen> p(TFOVater::CreateForm<TDLGAusbuchen>(nullptr));
    p->BindModule(ab.get());
    p->Vorbereiten(QDate(2025, 4, 1), Currency::fromInt(120), true, QVariant(9533), 153);
    p->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.get()));
    EXPECT_TRUE(p->CBKassa->isVisible());
    EXPECT_FALSE(p->CBBank->isVisible());
    EXPECT_EQ(p->CBKassa->Text(), QStringLiteral("2700 - Kassa"));
    EXPECT_EQ(p->KassaID(), QVariant(153));

    p->CBKassa->InnerEdit()->setFocus();
    QTest::keyClick(p->CBKassa->InnerEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(p->CBKassa->InnerEdit(), QStringLiteral("2710"));
    EXPECT_EQ(p->CBKassa->Text().left(4), QStringLiteral("2710"));
    EXPECT_EQ(p->KassaID(), QVariant(9531));
    QTest::keyClick(p->CBKassa->InnerEdit(), Qt::Key_Tab);
    EXPECT_EQ(p->KassaID(), QVariant(9531));

    // On the button's circle: the button is wider than its caption.
    QTest::mouseClick(p->RBBank, Qt::LeftButton, {}, QPoint(7, p->RBBank->height() / 2));
    EXPECT_TRUE(p->Bank());
    EXPECT_TRUE(p->CBBank->isVisible());
    EXPECT_EQ(p->CBBank->Text(), QStringLiteral("20815 - 12345678  /  Steiermärkische Sparkasse"));
    EXPECT_EQ(p->BankID(), QVariant(9533));
}
