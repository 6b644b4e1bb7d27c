// The object price report module on the work list fixture: L1 swept every month at 10,00 net (12,00
// gross), priced by the module's own price engine month by month.
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/core/Currency.h"
#include "platform/data/Field.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenFRObjektPreis.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"
#include "tariffs/master/DatenPreiseDruck.h"

#include <QStringList>
#include <ostream>

// Failed comparisons of amounts print them as amounts.
inline void PrintTo(const Currency& value, std::ostream* os)
{
    *os << value.format(4, Currency::Symbol::None, Currency::Grouping::None).toStdString();
}

namespace {

// These rows run after kObjektListeFixture, because the UPDATE lines only change rows that already
// exist. Tariff K1 gets a net price of 10 through an account with 20 percent tax, hence 12 gross.
// PREISKLASSE is 0 both in the price row and in the object years, and KEHRUNG holds one letter per
// month, T marking a sweep.
const char* const kPreisZeilen[] = {
    "INSERT INTO KONTONAME (ID, NUMMER, UST_PROZ) VALUES (151, '151', 20)",
    "UPDATE TARIF SET KONTONAME = 151 WHERE TARIFNR = 'K1'",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (1, 'K1', 0, '2026-01-01', "
    "10)",
    "UPDATE KEHRBUCH SET KEHRUNG = 'TTTTTTTTTTTT', STK = 1 WHERE KBID = 7901",
    "UPDATE OBJEKT_JAHR SET PREISKLASSE = 0 WHERE JAHR = 2026",
};

// Callers here pass whole amounts such as "12". The text goes to parse unchanged, whereas the
// tolerance in the selections test first has its decimal point turned into a comma.
Currency eur(const char* text)
{
    return Currency::parse(QString::fromLatin1(text));
}

} // namespace

// A test normally calls make for a module and then zeileL1 for its computed master row.
// Price-print parameters are set between the two: after make, which sends the engine its refresh
// message, and before the opening that computes the fields. The report selection, the role and the
// registered modules are shared by all tests, so SetUp and TearDown put them back.
class FRObjektPreisTest : public CustomerDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        // The base class goes first, since the next line already uses the database behind temp.
        CustomerDatabaseTest::SetUpTestSuite();
        // Created once for the suite; SetUp neither drops nor refills it.
        temp->db().executeImmediate(s("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // The invoice shares go before the invoices they point to. Tests insert invoices from ID
        // 9001 upwards, so the fixed IDs are free again for the next test.
        execute("DELETE FROM OBJEKTABRECHNUNG");
        execute("DELETE FROM RECHNUNG WHERE ID >= 9001");
        for (const char* sql : kObjektListeFixture)
            execute(sql);
        // Clears all prices, so that the single K1 row from kPreisZeilen is the only one left.
        // Account 151 is removed for the same reason: both are inserted again with fixed IDs.
        execute("DELETE FROM TARIFPREIS");
        execute("DELETE FROM KONTONAME WHERE ID = 151");
        for (const char* sql : kPreisZeilen)
            execute(sql);
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        SetOptionDirect(210, 0);
        ClearReportSelection();
        // make depends on this, as it looks the creator up in the registry by module type.
        RegisterReportModules();
    }
    void TearDown() override
    {
        UnregisterReportModules();
        // Some tests log on with a restricted role; left in place, it would take the prices away
        // from the tests that follow.
        SetConnectionCredentials(QString(), QString());
        ClearReportSelection();
        CustomerDatabaseTest::TearDown();
    }

    // The module as the catalogue makes it for DMTYP 210, its price engine on the price-print values.
    TDMFRObjektPreis* make(QObject* owner)
    {
        const TReportModuleCreator create = GetReportModuleClass(210);
        if (!create) return nullptr;
        // The cast gives null if type 210 creates another class, so callers see the same null as
        // for an unregistered type.
        auto* report = dynamic_cast<TDMFRObjektPreis*>(create(owner));
        // The whole year is only the starting range. Opening the master for month 6 moves BisMonat
        // to 6 unless FesterZeitraum is set.
        ReportSelection().Jahr = 2026;
        ReportSelection().VonMonat = 1;
        ReportSelection().BisMonat = 12;
        if (report) report->Preise()->PreisDruckMessage(refresh);
        return report;
    }
    // The master row of L1 with the price fields computed for selection month Monat.
    data::DataSet* zeileL1(TDMFRObjektPreis* report, int Monat)
    {
        // The month has to be set before OpenAll, because the computed price fields depend on it.
        // The condition on L1 is likewise added after ClearParams and before opening, so that it
        // takes part in the query.
        ReportSelection().Monat = Monat;
        report->ClearParams();
        report->FLTMaster->SetEqualCondition(s("O.Objekt"), s("L1"));
        report->OpenAll();
        // The data set is a member of the report, so it may be used only while the report's owner
        // is alive.
        return report->TAMaster;
    }
    // The temporary UTF-8 buffer lives until the end of the full expression, so the pointer stays
    // valid while execute runs.
    void ausfuehren(const QString& sql) { execute(sql.toUtf8().constData()); }
    static Currency betrag(data::DataSet* ds, const char* name)
    {
        return ds->FieldByName(QString::fromLatin1(name))->AsCurrency();
    }

    TZPMessage refresh = [] {
        TZPMessage m;
        m.Msg = 27;
        m.Value = 1;
        return m;
    }();
};

TEST_F(FRObjektPreisTest, MadeForModuleType210AndByClassNameWithItsEngineNamedAfterIt)
{
    QObject owner;
    TDMFRObjektPreis* report = make(&owner);
    ASSERT_NE(report, nullptr);
    // The engine's name is derived from the module's name and has to follow a later rename, which
    // the next two lines check.
    EXPECT_EQ(report->Preise()->objectName(), report->objectName() + s("_PREISE"));
    report->setObjectName(s("DMFRListe"));
    EXPECT_EQ(report->Preise()->objectName(), s("DMFRListe_PREISE")) << "renaming the module renames it";
    EXPECT_NE(dynamic_cast<TDMFRObjektPreis*>(CreateModuleOfClass(s("TDMFRObjektPreis"), &owner)), nullptr);
}

TEST_F(FRObjektPreisTest, MonthsOpenAmountAndBilledMonthOfAPricedObject)
{
    // billed up to March, printed for June: April and May are open
    execute("UPDATE OBJEKT_JAHR_RECH SET ABRMONAT = 3 WHERE ID = 7001");
    QObject owner;
    TDMFRObjektPreis* report = make(&owner);
    data::DataSet* ds = zeileL1(report, 6);
    ASSERT_FALSE(ds->Eof());
    // the engine prices the months after the billed one up to the record's month, gross
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(ds->FieldByName(s("MonPr%1").arg(m))->AsCurrency(),
                  m > 3 && m <= 6 ? eur("12") : Currency())
            << m;
    // The price of the print month alone, June, not a sum.
    EXPECT_EQ(betrag(ds, "MonPr"), eur("12"));
    // Open are the months between the billed one and the print month: April and May, 2 x 12 = 24.
    // June itself is not counted.
    EXPECT_EQ(betrag(ds, "MonOffen"), eur("24"));
    // Net and gross do include June: three months from April to June give 3 x 10 = 30 and 3 x 12 =
    // 36.
    EXPECT_EQ(betrag(ds, "Netto"), eur("30"));
    EXPECT_EQ(betrag(ds, "Brutto"), eur("36"));
    // make had set 12; opening the record has pulled the end of the range back to the print month.
    EXPECT_EQ(ReportSelection().BisMonat, 6);
    EXPECT_EQ(ds->FieldByName(s("AbgerechnetBis"))->AsString(), s("3/2026"));
    EXPECT_EQ(ds->FieldByName(s("Print"))->AsBoolean(), true);
}

TEST_F(FRObjektPreisTest, TheLockedPriceMonthStaysAsTheParametersSetIt)
{
    ReportSelection().FesterZeitraum = true;
    QObject owner;
    TDMFRObjektPreis* report = make(&owner);
    // Set again after make, so that the lock certainly holds when the master is opened.
    ReportSelection().FesterZeitraum = true;
    data::DataSet* ds = zeileL1(report, 6);
    // Although the print month is 6, the range keeps the 12 from make, and the net price covers
    // twelve months: 12 x 10 = 120.
    EXPECT_EQ(ReportSelection().BisMonat, 12);
    EXPECT_EQ(betrag(ds, "Netto"), eur("120"));
}

TEST_F(FRObjektPreisTest, PricesApplyByRoleModeAndPaymentKind)
{
    // Gives K2 the payment kind that mode 2 looks for; K1 keeps the one from the fixture.
    execute("UPDATE KUNDE SET ZAHLUNGSART = '2' WHERE NUMMER = 'K2'");
    const struct
    {
        const char* rolle;
        int modus;
        const char* kunde;
        // Mode 0 gives no price even to the master. In mode 1 the role decides: master yes,
        // journeyman and technician no. In mode 2 the customer's payment kind decides, so the
        // journeyman gets prices for K2 while the master gets none for K1.
        bool preis;
    } faelle[] = {
        {"ROLLE_MEISTER", 1, "K1", true},  {"ROLLE_GESELLE", 1, "K1", false},
        {"ROLLE_TECHNIK", 1, "K1", false}, {"ROLLE_MEISTER", 0, "K2", false},
        {"ROLLE_MEISTER", 2, "K1", false}, {"ROLLE_MEISTER", 2, "K2", true},
        {"ROLLE_GESELLE", 2, "K2", true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.rolle) + " " + std::to_string(f.modus) + " " + f.kunde);
        ausfuehren(QString::fromLatin1("UPDATE OBJEKT_JAHR SET KUNDE = '%1' WHERE ID = 7001").arg(f.kunde));
        SetConnectionCredentials(QString(), QString::fromLatin1(f.rolle));
        QObject owner;
        TDMFRObjektPreis* report = make(&owner);
        // Set after make, whose refresh message puts the engine on its price-print values, and
        // before the row is computed.
        ParaPreisDruck().Preisberechnung = f.modus;
        data::DataSet* ds = zeileL1(report, 6);
        ASSERT_FALSE(ds->Eof());
        // Nothing is billed yet, so January to June count: 6 x 10 = 60 net.
        EXPECT_EQ(betrag(ds, "Netto"), f.preis ? eur("60") : Currency());
        EXPECT_EQ(betrag(ds, "MonPr"), f.preis ? eur("12") : Currency());
        // Without prices the field stays null, which is different from false: no decision was made
        // about printing.
        EXPECT_EQ(ds->FieldByName(s("Print"))->IsNull(), !f.preis) << "no verdict without prices";
        // The billed month is filled in whether or not the role may see prices.
        EXPECT_EQ(ds->FieldByName(s("AbgerechnetBis"))->AsString(), s("0/2026"));
    }
}

TEST_F(FRObjektPreisTest, AFlatAmountIsSplitOverTheSweepsOfTheYear)
{
    // 100 net is 120 gross; four sweep months, then none
    execute("UPDATE OBJEKT_JAHR SET PAUSCHALBETRAG = 100 WHERE ID = 7001");
    const struct
    {
        const char* kehrung;
        // 120 gross over four sweep months is 30 each. With no sweep month there is nothing to
        // divide by, and the full 120 stays.
        const char* monPr;
    } faelle[] = {{"TFFTFFTFFTFF", "30"}, {"FFFFFFFFFFFF", "120"}};
    for (const auto& f : faelle) {
        ausfuehren(
            QString::fromLatin1("UPDATE KEHRBUCH SET KEHRUNG = '%1' WHERE KBID = 7901").arg(f.kehrung));
        QObject owner;
        TDMFRObjektPreis* report = make(&owner);
        data::DataSet* ds = zeileL1(report, 6);
        // Comparing with a std::string compares the text, not the pointers.
        EXPECT_EQ(report->GetAnzahlKehrungen(s("L1"), 2026), f.monPr == std::string("30") ? 4 : 0);
        // June has no sweep in either pattern, yet MonPr holds the share: it does not depend on a
        // sweep in the print month.
        EXPECT_EQ(betrag(ds, "MonPr"), eur(f.monPr)) << f.kehrung;
    }
}

TEST_F(FRObjektPreisTest, BilledAmountLeavesOutExtraAndCancelledInvoicesAndIsGrossAtTheInstallationsRate)
{
    // Each invoice but the first varies one thing: the extra flag, the status or the year. The
    // rows that must not count carry later months than 9001, so counting one would also push the
    // billed month above 4.
    const char* rechnungen[] = {
        "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, STATUS, EXTRARECHNUNG, BISMONAT) VALUES (9001, 2026, 'K1', "
        "9, 'N', 4)",
        "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, STATUS, EXTRARECHNUNG, BISMONAT) VALUES (9002, 2026, 'K1', "
        "9, 'J', 9)",
        "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, STATUS, EXTRARECHNUNG, BISMONAT) VALUES (9003, 2026, 'K1', "
        "7, 'N', 10)",
        "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, STATUS, EXTRARECHNUNG, BISMONAT) VALUES (9004, 2026, 'K1', "
        "0, 'N', 11)",
        "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, STATUS, EXTRARECHNUNG, BISMONAT) VALUES (9005, 2025, 'K1', "
        "9, 'N', 12)",
        "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, STATUS, EXTRARECHNUNG, BISMONAT) VALUES (9006, 2026, 'K1', "
        "1, 'N', 2)",
        "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, STATUS, EXTRARECHNUNG, BISMONAT) VALUES (9007, 2026, 'K1', "
        "'A', 'N', 3)",
    };
    for (const char* sql : rechnungen)
        execute(sql);
    // Every invoice carries the same 50 net, so one counted too many or too few shifts the total
    // by exactly 50.
    for (int id = 9001; id <= 9007; ++id)
        ausfuehren(QString::fromLatin1(
                       "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG) VALUES ('L1', %1, 50)")
                       .arg(id));
    // The tariff's account stays at 20 percent in both rounds. Three invoices give 150 net, thus
    // 180 gross at 20 and 165 at 10, which shows that the installation's rate is applied.
    for (const double ust : {20.0, 10.0}) {
        SetInstallationUstProz(ust);
        QObject owner;
        TDMFRObjektPreis* report = make(&owner);
        // Starts at a value that is no month, so the check fails if GetGezahlt does not write it.
        int bisMonat = -1;
        EXPECT_EQ(report->GetGezahlt(s("L1"), bisMonat), Currency::fromInt(150) * (1.0 + ust / 100.0)) << ust;
        EXPECT_EQ(bisMonat, 4);
        data::DataSet* ds = zeileL1(report, 6);
        // The record's fields must agree with the direct call to GetGezahlt above.
        EXPECT_EQ(betrag(ds, "BisherVerrechnet"), Currency::fromInt(150) * (1.0 + ust / 100.0));
        EXPECT_EQ(ds->FieldByName(s("RechAbrMonat"))->AsInteger(), 4);
    }
    // SetUp does not set this rate, so it is put back here for the tests that follow.
    SetInstallationUstProz(20);
}

TEST_F(FRObjektPreisTest, SelectionsFourToEightAtTheirBoundaries)
{
    // With its 50 net share this invoice gives the billed side of the comparisons: 60 gross,
    // billed up to May.
    execute("INSERT INTO RECHNUNG (ID, JAHR, KUNDE, STATUS, EXTRARECHNUNG, BISMONAT) VALUES (9001, 2026, "
            "'K1', 9, "
            "'N', 5)");
    execute("INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG) VALUES ('L1', 9001, 50)");
    // one sweep in January at the tariff's price, priced up to June
    execute("UPDATE KEHRBUCH SET KEHRUNG = 'TFFFFFFFFFFF' WHERE KBID = 7901");
    struct Fall
    {
        const char* name;
        int auswahl;
        // Inserted into the SQL text as it stands, therefore written with a decimal point.
        const char* preis;     // the tariff's net price: Netto, and Brutto with 20 %
        const char* toleranz;  // amount, percent for selection 8
        const char* pauschale; // net flat amount; empty for none
        int wegzeit;
        int monatsgrenze;
        bool print;
    };
    // Cases come in pairs around a limit, and a value exactly on the limit is not printed.
    // Selection 6: 49 net is 58,80 gross, 60 - 58,80 = 1,20 equals the tolerance; 48,99 gives
    // 58,788 and a difference of 1,212, so it prints. Selection 8 adds the percentage to the
    // service price: 120 + 10 % = 132, or 120 - 10 % = 108 for a negative tolerance, where flat
    // amounts below the limit print. Without a flat amount selection 8 never prints here.
    const Fall faelle[] = {
        {"4: 0,10 is no price", 4, "0.10", "1", "", 7, 0, false},
        {"4: 0,11 is a price", 4, "0.11", "1", "", 7, 0, true},
        {"5: price 0", 5, "0", "1", "", 7, 0, true},
        {"5: price above 0", 5, "0.01", "1", "", 7, 0, false},
        {"3: billed up to 5, limit 5", 3, "10", "1", "", 7, 5, false},
        {"3: billed up to 5, limit 6", 3, "10", "1", "", 7, 6, true},
        {"6: billed 60 - 58,80 = tolerance", 6, "49", "1.2", "", 7, 0, false},
        {"6: difference above the tolerance", 6, "48.99", "1.2", "", 7, 0, true},
        {"7: travel 7 - 6 = tolerance", 7, "5", "1", "", 7, 0, false},
        {"7: travel differs more", 7, "4.99", "1", "", 7, 0, true},
        {"8: flat 132,00 at 10 % of 120,00", 8, "100", "10", "110", 7, 0, false},
        {"8: flat 132,012 at 10 %", 8, "100", "10", "110.01", 7, 0, true},
        {"8: no flat amount", 8, "100", "10", "", 7, 0, false},
        {"8: negative: flat 107,988 below 108", 8, "100", "-10", "89.99", 7, 0, true},
        {"8: negative: flat at the limit", 8, "100", "-10", "90", 7, 0, false},
        {"8: negative: no flat amount", 8, "100", "-10", "", 7, 0, false},
    };
    SetInstallationUstProz(20);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ausfuehren(QString::fromLatin1("UPDATE TARIFPREIS SET HAUPTBETRAG = %1 WHERE ID = 1").arg(f.preis));
        // Both columns are rewritten for every case, so nothing carries over. An empty text
        // becomes NULL, which means no flat amount rather than one of zero.
        ausfuehren(
            QString::fromLatin1("UPDATE OBJEKT_JAHR SET PAUSCHALBETRAG = %1, WEGZEIT = %2 WHERE ID = 7001")
                .arg(*f.pauschale ? QString::fromLatin1(f.pauschale) : s("NULL"))
                .arg(f.wegzeit));
        // the flat amount is compared with the price of the services, not priced itself
        ReportSelection().AuswPauschalIgnorieren = true;
        ReportSelection().AuswProbe = true;
        QObject owner;
        TDMFRObjektPreis* report = make(&owner);
        // as the wizard's billing page sets them
        TParaPreisDruck& para = ParaPreisDruck();
        // Set after make and before zeileL1, so that these values are the ones in force when Print
        // is computed.
        para.ZeigeBetrag = f.auswahl != 5 && f.auswahl != 6;
        para.ZeigeKleinbetrag = f.auswahl != 4;
        para.ZeigeAbgerechnet = f.auswahl != 3;
        para.Abrechnungsmonat = f.monatsgrenze;
        para.Auswahl = f.auswahl;
        // Toleranz holds the raw value of a Currency, for the percentage of selection 8 as well.
        // The point becomes a comma before parsing, so "1.2" is read as 1,20.
        para.Toleranz = Currency::parse(QString::fromLatin1(f.toleranz).replace(u'.', u',')).raw();
        data::DataSet* ds = zeileL1(report, 6);
        ASSERT_FALSE(ds->Eof());
        // The verdict is also used as a filter on the master. The row is still read here, even
        // where Print is false.
        EXPECT_EQ(report->TAMaster->Filtered(), true) << "price mode 1 with a selection";
        EXPECT_EQ(ds->FieldByName(s("Print"))->AsBoolean(), f.print)
            << "Netto " << betrag(ds, "Netto").toString().toStdString() << " Brutto "
            << betrag(ds, "Brutto").toString().toStdString() << " Pauschale "
            << ds->FieldByName(s("PAUSCHALBETRAG"))->AsString().toStdString();
    }
}

TEST_F(FRObjektPreisTest, SelectionsOneAndTwoLeaveTheVerdictToTheRestrictions)
{
    for (int auswahl : {1, 2}) {
        QObject owner;
        TDMFRObjektPreis* report = make(&owner);
        // Unlike selections 3 to 8, these two compare no amount with a limit, so the priced row is
        // printed.
        ParaPreisDruck().Auswahl = auswahl;
        ParaPreisDruck().ZeigeKleinbetrag = true;
        data::DataSet* ds = zeileL1(report, 6);
        EXPECT_EQ(ds->FieldByName(s("Print"))->AsBoolean(), true) << auswahl;
    }
}

TEST_F(FRObjektPreisTest, JahrespreisFillsTheTemporaryVariablesAndResetClearsTheStatistics)
{
    QObject owner;
    TDMFRObjektPreis* report = make(&owner);
    zeileL1(report, 6);
    QVariantList args{2026, 1};
    QVariant val(s("unverändert"));
    // The function hands its results over in Temp and not as a return value, so it reports false
    // and must leave val untouched.
    EXPECT_FALSE(report->ExecuteUserFunction(s("UF_Jahrespreis"), args, val));
    EXPECT_EQ(val, QVariant(s("unverändert")));
    // Temp[0] is net, Temp[2] the tax and Temp[1] gross. For January to June that is 60 + 12 = 72.
    EXPECT_EQ(ReportSelection().Temp[0].value<Currency>(), eur("60"));
    EXPECT_EQ(ReportSelection().Temp[2].value<Currency>(), eur("12"));
    EXPECT_EQ(ReportSelection().Temp[1].value<Currency>(), eur("72"));
    // Pricing has filled the statistics, otherwise the reset below would prove nothing.
    EXPECT_GT(report->Preise()->TAStatistik->RecordCount(), 0);
    EXPECT_FALSE(report->ExecuteUserFunction(s("UF_ResetStatistik"), args, val));
    EXPECT_EQ(report->Preise()->TAStatistik->RecordCount(), 0);

    // the price engine's functions answer through the module, not for a journeyman
    QVariantList mon{s("L1"), 3};
    EXPECT_TRUE(report->ExecuteUserFunction(s("UF_MonPreis"), mon, val));
    // Three months at 12 gross.
    EXPECT_EQ(val.value<Currency>(), eur("36"));
    // The report already exists when the role changes, so the role has to be checked on each call
    // and not just when the module is made.
    SetConnectionCredentials(QString(), s("ROLLE_GESELLE"));
    EXPECT_FALSE(report->ExecuteUserFunction(s("UF_MonPreis"), mon, val));

    report->RegisterUserFunctions();
    QStringList namen;
    // Cuts the bare name out of a declaration: everything from the bracket on is dropped, then the
    // first word, then a result type after a colon for functions without parameters.
    for (const auto& [decl, hilfe] : report->UserFunctionList())
        namen << decl.section(u'(', 0, 0).section(u' ', 1).section(u':', 0, 0);
    // Only the last five names are compared, in order; whatever is registered before them is left
    // open.
    EXPECT_EQ(namen.mid(namen.size() - 5), (QStringList{s("UF_PREIS"), s("UF_GetSaldo"), s("UF_Jahrespreis"),
                                                        s("UF_MonPreis"), s("UF_ResetStatistik")}));
}

TEST_F(FRObjektPreisTest, TheCustomerDetailCarriesTheSepaMandate)
{
    execute("INSERT INTO SEPAMANDAT (ID, DATUMUNTERSCHRIFT, AKTIV, IBAN, BIC) VALUES (44, '2025-03-01', 'J', "
            "'AT611904300234573201', 'BKAUATWW')");
    // The mandate hangs on the customer through MANDATID, so K1 needs the link before the detail
    // is read.
    execute("UPDATE KUNDE SET MANDATID = 44 WHERE NUMMER = 'K1'");
    QObject owner;
    TDMFRObjektPreis* report = make(&owner);
    zeileL1(report, 6);
    // The detail is opened after the master row is in place, as it shows the customer of that row.
    report->TAKunde->Open();
    ASSERT_FALSE(report->TAKunde->Eof());
    EXPECT_EQ(report->TAKunde->FieldByName(s("IBAN"))->AsString(), s("AT611904300234573201"));
    EXPECT_EQ(report->TAKunde->FieldByName(s("KUNDENAME1"))->AsString(), s("Huber"));
}

TEST_F(FRObjektPreisTest, ZeitraumIsTheTimeWindowOnTheAppointmentsDayOrOnToday)
{
    // Two distinct texts are registered, so the expected "zwischen" shows that the format with
    // both times was chosen.
    RebuildZeitFormat(276, s("um VonZeit Uhr"), s("07:00"));
    RebuildZeitFormat(277, s("zwischen VonZeit und BisZeit"), s("07:00"));
    // The times are whole numbers in hour-minute form: 900 appears as 09:00 and 1200 as 12:00.
    execute("UPDATE OBJEKT_JAHR SET VONZEIT = 900, BISZEIT = 1200 WHERE ID = 7001");
    // The day list is loaded for employee B, so the appointment has to belong to B to be found.
    execute("UPDATE TERMIN SET MITARBEITER = 'B' WHERE ID = 7701");
    const struct
    {
        const char* name;
        const char* termin; // the appointment's date of the day list; empty: the object list
        const char* zeitraum;
    } faelle[] = {
        // an object list has no day: the wished window of the object from VONZEIT, whatever the clock says
        {"object list", "", "zwischen 09:00 und 12:00"},
        {"day list", "2026-04-10", "zwischen 09:00 und 12:00"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        QObject owner;
        TDMFRObjektPreis* report = make(&owner);
        data::DataSet* ds = nullptr;
        if (*f.termin) {
            ausfuehren(QString::fromLatin1("UPDATE TERMIN SET DATUM = '%1' WHERE ID = 7701").arg(f.termin));
            // This branch does not go through zeileL1, so the month must be set here.
            ReportSelection().Monat = 6;
            report->LoadTagesliste(s("B"), QDate(2026, 4, 10));
            ds = report->TAMaster;
            // The DATUM column exists only in the day list. Checking for it here, and for its
            // absence below, proves that each case really runs on its own kind of list.
            ASSERT_NE(ds->FindField(s("DATUM")), nullptr);
        } else {
            ds = zeileL1(report, 6);
            ASSERT_EQ(ds->FindField(s("DATUM")), nullptr);
        }
        ASSERT_TRUE(ds->Active());
        ASSERT_FALSE(ds->Eof());
        EXPECT_EQ(ds->FieldByName(s("OBJEKT"))->AsString(), s("L1"));
        EXPECT_EQ(ds->FieldByName(s("Zeitraum"))->AsString(), s(f.zeitraum));
    }
    // The formats are held outside the report and TearDown does not remove them.
    ClearZeitFormate();
}
