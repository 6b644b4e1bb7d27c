// The invoices a property's invoice module writes outside the invoice run, on priced properties of a schema
// database with stand-ins for its dialogs: the cash invoice with the cash spread over what it wrote, the
// manual booking and the deletion of bookings, the invoice on demand and the part invoice, the manual
// invoice with its payment type and template discount.
#include "billing/core/DatenAusbuchen.h"
#include "billing/core/DatenKontenBasis.h"
#include "billing/core/DatenRechnungObjekt.h"
#include "billing/core/tests/RechnungErstellenTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "platform/firebird/FbError.h"
#include "shell/interfaces/WindowFactory.h"

#include <QWidget>

namespace {

// Two firms' tariffs: net 100, 200 and 50 (firm 2), 20 % VAT.
const char* const kBarZeilen[] = {
    "EXECUTE BLOCK AS BEGIN "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TB100', 'Kehrung hundert', 150, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TB200', 'Kehrung zweihundert', 150, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TB50', 'Kehrung Firma 2', 150, 2); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7901, 'TB100', 0, "
    "'2024-01-01', "
    "100); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7902, 'TB200', 0, "
    "'2024-01-01', "
    "200); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7903, 'TB50', 0, "
    "'2024-01-01', "
    "50); "
    "END",
    "INSERT INTO KONTONAME (ID, BEZEICHNUNG, NUMMER, KONTOART, UST_PROZ) VALUES (7990, 'Kassa Filiale', "
    "2790, 7, "
    "0)",
    "UPDATE KUNDE SET ZAHLUNGSART = '1', RABATT = 7.5, SKONTO = 2 WHERE NUMMER = 'K1'",
    // Revenue without VAT, so that the invoices come to round gross amounts: 100, 200 (firm 1), 80 (firm 2).
    "INSERT INTO KONTONAME (ID, BEZEICHNUNG, NUMMER, KONTOART, UST_PROZ) VALUES (7991, 'Erlöse ohne Ust', "
    "4090, 1, 0)",
    "EXECUTE BLOCK AS BEGIN "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TC100', 'Kehrung bar', 7991, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TC200', 'Kehrung bar groß', 7991, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TC80', 'Kehrung bar Firma 2', 7991, 2); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7904, 'TC100', 0, "
    "'2024-01-01', 100); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7905, 'TC200', 0, "
    "'2024-01-01', 200); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7906, 'TC80', 0, "
    "'2024-01-01', 80); "
    "END",
};

// The order of the rows fixes their keys, and tests name some of these keys as numbers. A new
// property belongs at the end, since a row put in between would shift the items 78041, 78042 and
// 78081 that the tests ask for.
const FixtureObjekt kBarObjekte[] = {
    // Gross 120 (firm 1) and 60 (firm 2).
    {"B1", "K1", {{"TB100", "K1"}, {"TB50", "K1"}}},
    // Gross 240 (firm 1) and 60 (firm 2).
    {"B2", "K1", {{"TB200", "K1"}, {"TB50", "K1"}}},
    // The database refuses its line.
    {"BX", "K1", {{"TX", "K1"}}},
    // Items 78041 (T10) and 78042 (T12); K2 has no discount, so no discount line joins them.
    {"BT", "K2", {{"T10", "K2"}, {"T12", "K2"}}},
    // Gross 100 (firm 1) and 80 (firm 2), no discount.
    {"C1", "K2", {{"TC100", "K2"}, {"TC80", "K2"}}},
    // Gross 200 (firm 1) and 80 (firm 2).
    {"C2", "K2", {{"TC200", "K2"}, {"TC80", "K2"}}},
    // Gross 100 (firm 1) and 80 (firm 2).
    {"C3", "K2", {{"TC100", "K2"}, {"TC80", "K2"}}},
    // Item 78081, swept in January.
    {"C4", "K2", {{"TC100", "K2"}}},
};

// The dialog is made by the window registry, so a test never holds the instance and gives its
// answers through static members. These outlive a test: the fixture's SetUp resets akonto,
// auswaehlen and firma, but not the amounts, so a test that makes a cash invoice sets kassiert
// itself.
class TTestBarDialog : public QWidget, public IBarRechnungDialog
{
public:
    static inline bool akonto = false;
    static inline Currency akontoBetrag;
    static inline Currency kassiert;
    static inline QVariant firma;
    static inline bool auswaehlen = false;
    // The amount the module last proposed through SetBetrag, kept static so that a test can read
    // it after the dialog is gone.
    static inline Currency gezeigterBetrag;
    // The date and month are kept and handed back unchanged by Datum and Monat, as if the clerk
    // had accepted them. The two callbacks are not run.
    void Init(const QDate& Datum, int Monat, std::function<void()>, std::function<void()>) override
    {
        m_datum = Datum;
        m_monat = Monat;
    }
    void SetKontenTexte(const QString&, const QString&) override {}
    void SetFirmen(data::DataSet*) override {}
    void SetFirma(const QVariant&, bool) override {}
    void SetBetrag(Currency Betrag) override { gezeigterBetrag = Betrag; }
    void SetRueckstand(Currency) override {}
    int ShowModal() override { return mrOk; }
    QDate Datum() const override { return m_datum; }
    int Monat() const override { return m_monat; }
    bool Akonto() const override { return akonto; }
    // Without an advance the proposed amount comes back untouched, so the invoice follows what the
    // module worked out. With akonto set, the test's own akontoBetrag stands in for a typed
    // amount.
    Currency Betrag() const override { return akonto ? akontoBetrag : gezeigterBetrag; }
    Currency Kassiert() const override { return kassiert; }
    QString Beleg() const override { return QStringLiteral("B-17"); }
    QVariant Firma() const override { return firma; }
    bool FirmaAuswaehlen() const override { return auswaehlen; }

private:
    QDate m_datum;
    int m_monat = 0;
};

// "Buchung - Fehlbetrag" for a cash payment below the invoice: the clerk posts the payment only.
class TTestFehlbetrag : public QWidget, public IFehlbetragDialog
{
public:
    // Counts how often the shortfall question came up. SetUp sets it to zero once per test, so a
    // test that runs several cases has to clear it between them.
    static inline int aufrufe = 0;
    void BindModule(TDMAusbuchenBasis*) override {}
    void Zeige(const TFehlbetragVorschlag&) override {}
    int ShowModal() override
    {
        ++aufrufe;
        return mrNo;
    }
    int Konto() const override { return 0; }
    Currency Differenz() const override { return {}; }
};

// Answers the manual booking with 12.00 gross at 20 % VAT, which is 10.00 net and 2.00 VAT (12 /
// 1.2 = 10). The rate must not be zero, because the test on deleting bookings needs the separate
// VAT row that belongs to such a booking.
class TTestBuchungDialog : public QWidget, public IBuchungDialog
{
public:
    // True asks for a debit and false for a credit. With the account 164 given below, the booking
    // test expects 159 against 164 for true and 164 against 159 for false.
    static inline bool soll = true;
    static inline QString text;
    void BindTransaction(TZPTransaction*) override {}
    int ShowModal() override { return mrOk; }
    QDate Datum() const override { return QDate(2024, 5, 20); }
    // The dialog gives no voucher number; the booking test then expects the invoice's own number,
    // RENR, in BELEGNR.
    QString Beleg() const override { return {}; }
    QString Text() const override { return text; }
    Currency Betrag() const override { return Currency::fromInt(12); }
    double UstProz() const override { return 20; }
    int Konto() const override { return 164; }
    bool Sollbuchung() const override { return soll; }
};

class TTestErstellDialog : public QWidget, public IErstelleRechnungDialog
{
public:
    static inline bool teilrechnung = false;
    static inline bool teilVorgabe = false;
    void SetKontenAktion(std::function<void()>) override {}
    void SetErloesText(const QString&) override {}
    void SetTeilrechnung(bool Ein) override { teilVorgabe = Ein; }
    void SetFirmen(data::DataSet*) override {}
    void SetFirma(const QVariant&, bool) override {}
    void SetAbrechnungDeaktiviert(bool) override {}
    void SetModus(int) override {}
    void SetDatum(const QDate&) override {}
    void SetMonat(int) override {}
    int ShowModal() override { return mrOk; }
    QDate Datum() const override { return QDate(2024, 5, 17); }
    QDate Faellig() const override { return QDate(2024, 6, 1); }
    int Monat() const override { return 12; }
    bool Teilrechnung() const override { return teilrechnung; }
    bool Nachverrechnung() const override { return false; }
    QVariant Firma() const override { return {}; }
    bool FirmaAuswaehlen() const override { return false; }
};

// Takes out the row of one sweep-book item, as F8 does in the preview.
class TTestBerechnung : public QWidget, public IBerechnungDialog
{
public:
    // The KEHRBUCH key of the item to take out, compared with LeistungNr. With a key that no row
    // has, such as the initial 0 among these fixtures, the preview is confirmed unchanged.
    static inline int entfernen = 0;
    int Zeige(data::DataSet* R) override
    {
        // The filter is switched off first, so that the search also reaches rows a filter would
        // hide.
        R->SetFiltered(false);
        for (R->First(); !R->Eof(); R->Next())
            if (R->FieldByName(QStringLiteral("LeistungNr"))->AsInteger() == entfernen) {
                // The loop ends right after the deletion, so at most one row goes and the cursor
                // is not moved on from a row that no longer exists.
                R->Delete();
                break;
            }
        return mrOk;
    }
};

// Accepts the new manual invoice with firm 1, the value the manual invoice test later looks for in
// FIRMA.
class TTestNeueRechnung : public QWidget, public INeueRechnungDialog
{
public:
    void SetFirmen(data::DataSet*) override {}
    void SetWerte(const QDate&, const QVariant&, int) override {}
    int Ausfuehren() override { return mrOk; }
    QDate GewaehltesDatum() const override { return QDate(2024, 5, 17); }
    QVariant GewaehlteFirma() const override { return 1; }
    int GewaehlterKreis() const override { return 3; }
};

// Stands in for the template module under its registered name. It writes nothing to the invoice
// and only notes the call, so the test can check which invoice, property and surcharge were handed
// over.
class TTestVorlagen : public TDMModuleVater, public ISchemaAnwenden
{
public:
    using TDMModuleVater::TDMModuleVater;
    static inline QStringList aufrufe;
    void ApplySchema(data::DataSet*, data::DataSet*, Currency Zuschlag, const QString& Objekt,
                     const QVariant& ID) override
    {
        // The three values go in with one arg call, so a percent sign in one of them is not taken
        // for a placeholder. Without a property number two blanks stay between key and amount:
        // K1's RABATT of 7.5 gives the key, two blanks and "7,50 €".
        aufrufe << QStringLiteral("%1 %2 %3").arg(ID.toString(), Objekt, Zuschlag.toString());
    }
    void SaveAsSchema(TDMBasisRechnung*) override {}
};

// Registers T under the class name by which the module asks for its dialog. T needs a default
// constructor and must derive from QWidget; the parent passed to the factory is ignored, so the
// window is made without one.
template <class T> void registrieren(const char* name)
{
    RegisterWindowClass(QString::fromLatin1(name), [](QWidget*) -> QWidget* { return new T; });
}

class RechnungObjektBar : public RechnungErstellenTestBasis
{
public:
    // The base must run first because it provides the database in temp. The shared rows come
    // before kBarZeilen, whose UPDATE changes customer K1: run earlier it would match no row and
    // raise no error, leaving K1 without discount and payment type.
    static void SetUpTestSuite()
    {
        RechnungErstellenTestBasis::SetUpTestSuite();
        for (const char* sql : kRechnungFixtureZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        for (const char* sql : kBarZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        // The counter is raised before use, so B1 gets 7801, BT as the fourth 7804 and C4 as the
        // eighth 7808. With the item's place added behind the id this gives 78041 and 78042 for BT
        // and 78081 for C4.
        int id = 7800;
        for (const FixtureObjekt& o : kBarObjekte)
            FixtureObjektAnlegen(temp->db(), o, ++id);
    }

    std::unique_ptr<TDMRechnungObjekt> ro;

    void SetUp() override
    {
        RechnungErstellenTestBasis::SetUp();
        // Program clock and working date both stand on 17 May 2024, the day the base gives the
        // price engine, so dates and prices do not depend on the day the tests run.
        SetProgramClock([] { return QDateTime(QDate(2024, 5, 17), QTime(9, 0)); });
        SetArbeitsdatum(QDateTime(QDate(2024, 5, 17), QTime(0, 0)));
        SetProgramSetting(QStringLiteral("FIRMAKEHRUNGEN"), QVariant());
        registrieren<TTestBarDialog>("TDLGBarRechnung");
        registrieren<TTestBuchungDialog>("TMSBuchung");
        registrieren<TTestFehlbetrag>("TFODlgBuchungFehlbetrag");
        TTestFehlbetrag::aufrufe = 0;
        registrieren<TTestErstellDialog>("TDLGErstelleRechnung");
        registrieren<TTestBerechnung>("TDlgBerechnung");
        registrieren<TTestNeueRechnung>("TDlgRechnung");
        RegisterModuleClass(QStringLiteral("TDMSchema"),
                            [](QObject* owner) -> TDMModuleVater* { return new TTestVorlagen(owner); });
        TTestBarDialog::akonto = false;
        TTestBarDialog::auswaehlen = false;
        TTestBarDialog::firma = QVariant();
        TTestErstellDialog::teilrechnung = false;
        TTestVorlagen::aufrufe.clear();
        // The base's query is replaced by one that also returns FIRMA, MODUS and ABRECHNEN. The
        // parameter keeps its name NUMMER, because objekt() sets it by that name.
        objektDS->Close();
        objektDS->SetSelectSQL(QStringLiteral("SELECT O.NUMMER, O.BEWOHNER AS PID, O.SAMMELNR, OJ.KUNDE, 1 "
                                              "AS FIRMA, OJ.MODUS, OJ.ABRECHNEN FROM "
                                              "OBJEKT O JOIN OBJEKT_JAHR OJ ON OJ.OBJEKT = O.NUMMER AND "
                                              "OJ.JAHR = 2024 WHERE O.NUMMER = :NUMMER"));
        ro.reset(CreateDataModule<TDMRechnungObjekt>());
        // Reading and writing share the test's transaction, so the module's lists and the seen()
        // queries find rows that are not committed yet.
        ro->SetTransaction(trans);
        ro->SetReadTransaction(trans);
    }
    void TearDown() override
    {
        // The module goes before the base's TearDown, which rolls back and deletes the transaction
        // the module still refers to.
        ro.reset();
        for (const char* name : {"TDLGBarRechnung", "TMSBuchung", "TDLGErstelleRechnung", "TDlgBerechnung",
                                 "TDlgRechnung", "TFODlgBuchungFehlbetrag"})
            UnregisterWindowClass(QString::fromLatin1(name));
        UnregisterModuleClass(QStringLiteral("TDMSchema"));
        SetProgramSetting(QStringLiteral("FIRMAKEHRUNGEN"), QVariant());
        ClearArbeitsdatum();
        SetProgramClock(nullptr);
        RechnungErstellenTestBasis::TearDown();
    }

    // Puts both the object data set and the module's invoice list TAMaster on the property.
    // TAMaster is closed before its parameter changes, so that Open runs the query for the new
    // number. The result belongs to the fixture and moves to another property with the next call.
    data::DataSet& liste(const char* nummer)
    {
        // This call also starts the transaction when none is active, so it comes before TAMaster
        // is opened in it.
        data::DataSet& o = objekt(nummer);
        ro->TAMaster->Close();
        ro->TAMaster->ParamByName(QStringLiteral("NUMMER")).SetValue(QString::fromLatin1(nummer));
        ro->TAMaster->Open();
        return o;
    }
    // Gross amount and cash payment of each invoice of the property, by invoice key.
    QVariantList zahlungen(const char* nummer)
    {
        // The result is flat, with two values per invoice: 100, 100, 80, 50 means 100 paid on an
        // invoice of 100 and 50 on one of 80. SUM over no rows is NULL, so an invoice without a
        // payment booking shows an empty value, not 0.
        return seen(
            QStringLiteral("SELECT R.RECHNUNGSBETRAG, (SELECT SUM(B.BRUTTO) FROM BUCHUNG B WHERE "
                           "B.RECHNUNG = R.ID AND B.BUCHUNGSART = 'zz') FROM RECHNUNG R JOIN "
                           "OBJEKTABRECHNUNG OA ON OA.RECHNUNG = R.ID WHERE OA.OBJEKT = '%1' ORDER BY R.ID")
                .arg(QString::fromLatin1(nummer)));
    }
};

TEST(BarZahlung, TheCashPaysEachInvoiceInTurnAndTheLastTakesTheRest)
{
    struct Fall
    {
        double kassiert;
        QList<double> betraege;
        QList<double> zahlungen;
    };
    // With 150 in cash for 100 and 80, the first takes 100 and the last the remaining 50. For 200
    // and 80 the first uses up all 150 and the last gets 0. With 300 the last takes 200 although
    // it is only 80, so an overpayment is not lost.
    const Fall faelle[] = {
        {150, {100, 80}, {100, 50}}, {150, {200, 80}, {150, 0}}, {300, {100, 80}, {100, 200}},
        {50, {100}, {50}},           {0, {100, 80}, {0, 0}},
    };
    for (const Fall& f : faelle) {
        // BarZahlung lowers this remainder with each call, so it is set once per case, outside the
        // loop over the invoices.
        Currency rest = Currency::fromDouble(f.kassiert);
        QList<double> gezahlt;
        // The last invoice has to be marked, since it takes whatever is left instead of at most
        // its own amount. A single invoice is first and last at once.
        for (int i = 0; i < f.betraege.size(); ++i)
            gezahlt << TDMRechnungObjekt::BarZahlung(rest, Currency::fromDouble(f.betraege[i]),
                                                     i == f.betraege.size() - 1)
                           .toDouble();
        EXPECT_EQ(gezahlt, f.zahlungen) << f.kassiert;
    }
}

TEST(BarZahlung, ABookingTextIsCutToFortyCharacters)
{
    const QString lang = QStringLiteral("Ausgleich der Kehrung vom Mai, siehe Brief 17");
    ASSERT_EQ(lang.size(), 45);
    // The two leading blanks must go before the cut. Cutting first would leave only 38 characters
    // of the text instead of 40.
    EXPECT_EQ(TDMRechnungObjekt::BuchungText(QString(), QStringLiteral("  ") + lang), lang.left(40));
    // A voucher number is put in front as "BelNr 77", and the blank at the end of the text is
    // dropped.
    EXPECT_EQ(TDMRechnungObjekt::BuchungText(QStringLiteral("77"), QStringLiteral("Rest ")),
              QStringLiteral("BelNr 77 Rest"));
}

TEST_F(RechnungObjektBar, TheCashIsSpreadOverTheWrittenInvoicesInTurnOnTheCashAccount)
{
    struct Fall
    {
        const char* objekt;
        int kassenkonto;
        double gezeigt;
        QVariantList zahlungen;
        int konto;
    };
    // A kassenkonto of 0 means no account was chosen, and the payment is then expected on 153; C3
    // names 7990 and gets it. In C2 the 150 are used up by the invoice of 200, so the one of 80
    // has no payment booking and its entry is empty.
    const Fall faelle[] = {
        {"C1", 0, 180, {100.0, 100.0, 80.0, 50.0}, 153},
        {"C2", 0, 280, {200.0, 150.0, 80.0, QVariant()}, 153},
        {"C3", 7990, 180, {100.0, 100.0, 80.0, 50.0}, 7990},
    };
    TTestBarDialog::kassiert = Currency::fromInt(150);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.objekt);
        // The chosen account is set as HabenKontoID, but in the payment rows it is looked for on
        // the debit side, in SOLLKTO.
        ro->DMKonten->HabenKontoID = f.kassenkonto;
        ASSERT_TRUE(ro->CreateBarRechnung(liste(f.objekt)));
        EXPECT_EQ(TTestBarDialog::gezeigterBetrag, Currency::fromDouble(f.gezeigt));
        EXPECT_EQ(zahlungen(f.objekt), f.zahlungen);
        EXPECT_EQ(
            seen(QStringLiteral("SELECT DISTINCT B.SOLLKTO FROM BUCHUNG B JOIN OBJEKTABRECHNUNG OA ON "
                                "OA.RECHNUNG = B.RECHNUNG WHERE OA.OBJEKT = '%1' AND B.BUCHUNGSART = 'zz'")
                     .arg(QString::fromLatin1(f.objekt))),
            QVariantList{f.konto});
        // A payment below the invoice goes through the shortfall question of the payment module.
        EXPECT_EQ(TTestFehlbetrag::aufrufe, 1);
        // One question per case is right: C1 and C3 fall short on the second invoice (50 of 80),
        // C2 on the first (150 of 200). C2's second invoice gets nothing and asks nothing. The
        // counter is cleared here because SetUp does not run between the cases.
        TTestFehlbetrag::aufrufe = 0;
        // Both invoices are in the bookkeeping.
        EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM RECHNUNG R JOIN OBJEKTABRECHNUNG OA ON "
                                         "OA.RECHNUNG = R.ID WHERE OA.OBJEKT = '%1' AND R.UEBERNOMMEN = 'J'")
                              .arg(QString::fromLatin1(f.objekt))),
                  2);
    }
}

TEST_F(RechnungObjektBar, ASweepBilledBeforeIsShownButNotBilledAgain)
{
    // January is billed by the run before the cash invoice in May.
    ASSERT_TRUE(ro->CreateRechnung(liste("C4"), 1, Currency(), QDateTime(QDate(2024, 2, 1), QTime()),
                                   QDateTime(QDate(2024, 2, 15), QTime()), false, 5));
    // Set to the full 100 of the item, so the cash matches the amount the dialog is expected to
    // show.
    TTestBarDialog::kassiert = Currency::fromInt(100);
    ro->CreateBarRechnung(liste("C4"));
    // The dialog counts the months billed before again ...
    EXPECT_EQ(TTestBarDialog::gezeigterBetrag, Currency::fromInt(100));
    // ... but the sweep stays billed once.
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG WHERE KEHRBUCH = 78081")), 1);
}

TEST_F(RechnungObjektBar, APartInvoiceWritesWhatThePreviewLeftAndKeepsTheRemovedItemUnbilled)
{
    TTestErstellDialog::teilrechnung = true;
    // The preview drops the T12 item, so the T10 item 78041 is the one left to bill.
    TTestBerechnung::entfernen = 78042;
    ASSERT_TRUE(ro->CreateRechnungEinzeln(liste("BT"), true));
    // The two values also show that BT has exactly one invoice, since a second one would add
    // another pair. It is marked X and carries a single line.
    EXPECT_EQ(
        seen(QStringLiteral("SELECT R.EXTRARECHNUNG, (SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG LA WHERE "
                            "LA.RECHNUNG = R.ID) FROM RECHNUNG R JOIN OBJEKTABRECHNUNG OA ON OA.RECHNUNG = "
                            "R.ID WHERE OA.OBJEKT = 'BT'")),
        (QVariantList{QStringLiteral("X"), 1}));
    // ABRSTATUS follows the lines really written: 1 for the billed item, 0 for the one taken out
    // of the preview.
    EXPECT_EQ(seen(QStringLiteral("SELECT K.KBID, K.ABRSTATUS FROM KEHRBUCH K WHERE K.KBID IN (78041, 78042) "
                                  "ORDER BY K.KBID")),
              (QVariantList{78041, 1, 78042, 0}));
}

TEST_F(RechnungObjektBar, AkontoWritesAnAdvanceInvoiceOfTheAmount)
{
    TTestBarDialog::akonto = true;
    // The 48 differ from what B1's items would come to (120 and 60 gross), so the invoice amount
    // can only stem from the dialog.
    TTestBarDialog::akontoBetrag = Currency::fromInt(48);
    TTestBarDialog::kassiert = Currency::fromInt(48);
    ASSERT_TRUE(ro->CreateBarRechnung(liste("B1")));
    // One pair of values means one invoice with one line; billed sweep items would show up as
    // further rows.
    EXPECT_EQ(seen(QStringLiteral(
                  "SELECT R.RECHNUNGSBETRAG, LA.TARIFBEZ FROM RECHNUNG R JOIN OBJEKTABRECHNUNG OA ON "
                  "OA.RECHNUNG = R.ID JOIN LEISTUNGSABRECHNUNG LA ON LA.RECHNUNG = R.ID WHERE "
                  "OA.OBJEKT = 'B1'")),
              (QVariantList{48.0, QStringLiteral("Akontozahlung")}));
    // Index 1 is the payment of the first invoice. Had none been written, the value would be empty
    // and the check would fail.
    EXPECT_EQ(zahlungen("B1").value(1), 48.0);
}

TEST_F(RechnungObjektBar, TheFirmOfSweepInvoicesComesBackAlsoAfterAFailure)
{
    // The setting (2) and the firm picked in the dialog (1) differ on purpose, so a setting left
    // on the dialog's choice would be noticed.
    SetProgramSetting(QStringLiteral("FIRMAKEHRUNGEN"), 2);
    TTestBarDialog::auswaehlen = true;
    TTestBarDialog::firma = 1;
    TTestBarDialog::kassiert = Currency();
    ASSERT_TRUE(ro->CreateBarRechnung(liste("B1")));
    EXPECT_EQ(GetProgramSetting(QStringLiteral("FIRMAKEHRUNGEN")), QVariant(2));
    // The choice itself is kept in DialogFirma, while the program setting is back at its old
    // value.
    EXPECT_EQ(ro->DialogFirma, QVariant(1));

    // BX has a TX item, and the trigger TEST_ZEILE_ABWEISEN raises an exception when its line is
    // inserted. The writing thus breaks off midway, and the setting must be restored on this way
    // out too.
    EXPECT_ANY_THROW(ro->CreateBarRechnung(liste("BX")));
    EXPECT_EQ(GetProgramSetting(QStringLiteral("FIRMAKEHRUNGEN")), QVariant(2));
}

TEST_F(RechnungObjektBar, AManualBookingIsADebitOrCreditOn159WithItsTextCut)
{
    TTestBarDialog::kassiert = Currency();
    ASSERT_TRUE(ro->CreateBarRechnung(liste("B1")));
    ro->SMBuchung->SetActive(true);
    ro->TABuchung->Open();
    // liste() opened TAMaster before B1 had an invoice, so this key also relies on
    // CreateBarRechnung leaving the list on a new one. B1 gets an invoice per firm, and the
    // bookings go to the current one.
    const QVariant rechnung = NamedValue(ro->TAMaster, "ID");
    // The text has 45 characters, so the stored booking ends after 40, in the middle of "Brief".
    TTestBuchungDialog::text = QStringLiteral("Ausgleich der Kehrung vom Mai, siehe Brief 17");
    TTestBuchungDialog::soll = true;
    ro->BucheRechnung();
    TTestBuchungDialog::text = QStringLiteral("Gutschrift");
    TTestBuchungDialog::soll = false;
    ro->BucheRechnung();
    // The VAT goes in bookings of its own; these are the ones on the customer account.
    EXPECT_EQ(seen(QStringLiteral(
                       "SELECT SOLLKTO, HABENKTO, BRUTTO, TEXT, BELEGNR FROM BUCHUNG WHERE RECHNUNG = %1 "
                       "AND BUCHUNGSART = 'bk' AND 159 IN (SOLLKTO, HABENKTO) ORDER BY ID")
                       .arg(rechnung.toInt())),
              (QVariantList{159, 164, 12.0, QStringLiteral("Ausgleich der Kehrung vom Mai, siehe Bri"),
                            NamedText(ro->TAMaster, "RENR"), 164, 159, 12.0, QStringLiteral("Gutschrift"),
                            NamedText(ro->TAMaster, "RENR")}));
    // The list shows them; without a selection only the current booking goes.
    ASSERT_TRUE(ro->TABuchung->Locate(QStringLiteral("BUCHUNGSART"), QStringLiteral("bk")));
    // The key is noted before the deletion, while the cursor still stands on the booking that is
    // about to go.
    const QVariant erste = NamedValue(ro->TABuchung, "ID");
    ro->DeleteBuchungen({});
    // The credit is left, so the deletion took the debit the cursor stood on and did not touch the
    // other booking.
    EXPECT_EQ(
        seen(QStringLiteral("SELECT TEXT FROM BUCHUNG WHERE RECHNUNG = %1 AND BUCHUNGSART = 'bk' AND 159 IN "
                            "(SOLLKTO, HABENKTO)")
                 .arg(rechnung.toInt())),
        (QVariantList{QStringLiteral("Gutschrift")}));
    // The open list must have lost the row as well, not just the table.
    EXPECT_FALSE(ro->TABuchung->Locate(QStringLiteral("ID"), erste));
}

// Deleting selected bookings: a VAT row alone is refused and nothing goes; chosen with its booking, in
// any order, both go.
TEST_F(RechnungObjektBar, SelectedBookingsGoWithTheirVatRowsButAVatRowAloneStays)
{
    TTestBarDialog::kassiert = Currency();
    ASSERT_TRUE(ro->CreateBarRechnung(liste("B1")));
    ro->SMBuchung->SetActive(true);
    ro->TABuchung->Open();
    const int rechnung = NamedValue(ro->TAMaster, "ID").toInt();
    TTestBuchungDialog::text = QStringLiteral("Gutschrift");
    TTestBuchungDialog::soll = false;
    ro->BucheRechnung();
    // HAUPTID IS NULL picks the booking itself and leaves out the VAT row that hangs on it. The
    // way to that row is the booking's USTID, read next.
    const QString haupt = QStringLiteral("SELECT ID FROM BUCHUNG WHERE RECHNUNG = %1 AND BUCHUNGSART = 'bk' "
                                         "AND HAUPTID IS NULL")
                              .arg(rechnung);
    const QVariant buchung = seen(haupt).value(0);
    const QVariant ust =
        seen(QStringLiteral("SELECT USTID FROM BUCHUNG WHERE ID = %1").arg(buchung.toInt())).value(0);
    // Without a VAT row the key would turn into 0 below, and the refusal and the counts would
    // prove nothing.
    ASSERT_FALSE(ust.isNull());

    EXPECT_THROW(ro->DeleteBuchungen({ust}), fb::Error);
    // Both rows are still there after the refusal, and the transaction can still be used for the
    // next deletion.
    EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ID IN (%1, %2)")
                       .arg(buchung.toInt())
                       .arg(ust.toInt())),
              QVariantList{2});
    // The VAT row is named first, the order in which deleting row by row would run into the
    // refusal seen above. The selection therefore has to be judged as a whole.
    ro->DeleteBuchungen({ust, buchung});
    EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ID IN (%1, %2)")
                       .arg(buchung.toInt())
                       .arg(ust.toInt())),
              QVariantList{0});
}

TEST_F(RechnungObjektBar, AManualInvoiceIsPaidByPaymentSlipUnlessOption162AndTakesTheTemplateDiscount)
{
    liste("B1");
    ro->CreateRechnungManuell(QStringLiteral("K1"), 7001, true);
    const int id = ro->NeueRechnungID().toInt();
    ASSERT_GT(id, 0);
    // The payment type is 0 although K1 has '1', because option 162 is not set yet. The 2.0 is
    // K1's SKONTO, and firm 1 comes from the dialog.
    EXPECT_EQ(
        seen(QStringLiteral("SELECT EXTRARECHNUNG, ZAHLUNGSART, SKONTO, FIRMA FROM RECHNUNG WHERE ID = %1")
                 .arg(id)),
        (QVariantList{QStringLiteral("J"), 0, 2.0, 1}));
    // Without the property module as owner the invoice has no property number.
    EXPECT_EQ(TTestVorlagen::aufrufe, QStringList{QStringLiteral("%1  7,50 €").arg(id)});

    // The option is set after the module was made and still takes effect, so it is read when the
    // invoice is created. The next invoice then takes K1's own payment type, 1.
    SetOption(162, QStringLiteral("J"), true);
    ro->CreateRechnungManuell(QStringLiteral("K1"), 7001, false);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT ZAHLUNGSART FROM RECHNUNG WHERE ID = %1")
                          .arg(ro->NeueRechnungID().toInt())),
              1);
}

TEST_F(RechnungObjektBar, WithoutACustomerOrASourceNothingIsMade)
{
    liste("B1");
    // Without a customer number the call ends with a message and no exception, and NeueRechnungID
    // stays null.
    ro->CreateRechnungManuell(QString(), 7001, false);
    EXPECT_TRUE(ro->NeueRechnungID().isNull());
    EXPECT_EQ(boxes.value(0), QStringLiteral("Keine Kundennummer für die Rechnungserstellung angegeben !"));
    TDMBasisRechnung* basis = ro.get();
    // The return value 0 stands for no invoice made.
    EXPECT_EQ(basis->CreateFromVorlage(QStringLiteral("K1")), 0);
    // Counted in the test's own transaction, so an uncommitted invoice would show too. Other tests
    // also bill B1, so the 0 relies on their transactions being rolled back in TearDown.
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM OBJEKTABRECHNUNG WHERE OBJEKT = 'B1'")), 0);
}

} // namespace
