// The customer report modules on a schema database: customers "KA" (with a mandate) and "KB" (without),
// invoices of firms 1 and 2, collective numbers, due and not yet due, one in debt collection.
//   KA  6001 firm 1  01.02.2026 due 15.02.2026  saldo 100
//       6002 firm 2  01.03.2026 due 15.03.2026  saldo  40  level "I"
//       6003 firm 1  10.03.2026 due 30.04.2026  saldo  25  (not due on 31.03.2026)
//       6004 firm 1  01.05.2026 due 15.05.2026  saldo 999  (after the to-date)
//       6005 firm 1  05.03.2026 due 20.03.2026  saldo  10  collective number "S1"
//   KB  6010 firm 1  01.02.2026 due 15.02.2026  saldo  70
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenFRKunden.h"
#include "reports/modules/DatenFRRechnungVarianten.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <memory>

namespace {

// Checks the customer report modules against a Firebird test database, comparing their calculated
// fields with the stored procedure KUNDENSALDEN and with sums worked out by hand. The suite setup
// writes the rows once, so the tests share them. SetUp then fills the global options and the
// report selection and only afterwards creates the module. In a test, kunde() reopens the customer
// list and stands on one customer, direkt() asks the procedure for the same customer, and zahl()
// reads the field to compare. What a test changes in the shared rows has to be put back by that
// test.
class FRKunden : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        // Has to come first: the inserts below go through temp, which belongs to the base fixture.
        ModuleDatabaseTest::SetUpTestSuite();
        // PERSON and SEPAMANDAT rows stand before the KUNDE rows that name them in PERSON and
        // MANDATID, and the object before its year row. Customer KB gets no MANDATID, which the
        // mandate test relies on.
        const char* const rows[] = {
            "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (6001, 'Anna', 'Äpfel')",
            "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (6002, 'Bernd', 'Berg')",
            "INSERT INTO SEPAMANDAT (ID, IBAN, BIC) VALUES (6001, 'AT611904300234573201', 'BKAUATWW')",
            "INSERT INTO KUNDE (ID, NUMMER, PERSON, MANDATID) VALUES (6001, 'KÄ 1', 6001, 6001)",
            "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (6002, 'KB', 6002)",
            // KÄ 1's object of firm 1 with collective number "S1", flat amount 100,00 net
            "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT, FIRMA, SAMMELNR) VALUES (6101, "
            "'OK-1', "
            "'KÄ 1', 6001, 'J', 1, 'S1')",
            "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, FIRMA, PAUSCHALBETRAG, PREISKLASSE, "
            "ARBEITSSTATUS, HK) VALUES (6101, 'OK-1', 2026, 'KÄ 1', 6001, 1, 100, 0, '000000000000', 0)",
        };
        // The literals hold umlauts in UTF-8, so they are decoded explicitly before they reach the
        // database.
        for (const char* row : rows)
            temp->db().executeImmediate(QString::fromUtf8(row));
        struct R
        {
            int id;
            const char* kunde;
            int firma;
            const char* datum;
            const char* faellig;
            double saldo;
            // For this and sammelnr, nullptr becomes an SQL NULL in the insert; other text is put
            // in quotes.
            const char* art;
            const char* sammelnr;
        };
        const R rechnungen[] = {
            {6001, "KÄ 1", 1, "01.02.2026", "15.02.2026", 100, nullptr, nullptr},
            {6002, "KÄ 1", 2, "01.03.2026", "15.03.2026", 40, "I", nullptr},
            {6003, "KÄ 1", 1, "10.03.2026", "30.04.2026", 25, nullptr, nullptr},
            {6004, "KÄ 1", 1, "01.05.2026", "15.05.2026", 999, nullptr, nullptr},
            {6005, "KÄ 1", 1, "05.03.2026", "20.03.2026", 10, nullptr, "S1"},
            {6010, "KB", 1, "01.02.2026", "15.02.2026", 70, nullptr, nullptr},
        };
        for (const R& r : rechnungen) {
            // QString::arg replaces every occurrence of the lowest marker left, so the first call
            // fills both %1 and makes RECHNR equal to ID. The order of the arg calls must
            // therefore follow the marker numbers, not the order in the text.
            temp->db().executeImmediate(
                QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, KUNDE, DATUM, FAELLIG, "
                               "RECHNUNGSBETRAG, STATUS, RECHNUNGART, SAMMELNR) VALUES (%1, 2026, %2, %1, "
                               "'%3', '%4', '%5', %6, '9', %7, %8)")
                    .arg(r.id)
                    .arg(r.firma)
                    .arg(QString::fromUtf8(r.kunde), s(r.datum), s(r.faellig))
                    .arg(r.saldo)
                    .arg(r.art ? QStringLiteral("'%1'").arg(s(r.art)) : s("NULL"),
                         r.sammelnr ? QStringLiteral("'%1'").arg(s(r.sammelnr)) : s("NULL")));
            // The account row shares the invoice's ID. Nothing is paid yet, so SOLL, SALDO and
            // OFFEN take the same amount; invoice 6001 gets 100, 0, 100, 100.
            temp->db().executeImmediate(
                QStringLiteral("INSERT INTO RECHNUNGSKONTO (ID, SOLL, HABEN, SALDO, OFFEN) VALUES "
                               "(%1, %2, 0, %2, %2)")
                    .arg(r.id)
                    .arg(r.saldo));
        }
    }

    // Options and selection are global, so they are cleared before being set. The module comes
    // last, so that it is built with year 2026 and the to-date already in place.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        ClearOptions();
        SetOption(1, 2026);
        ClearReportSelection();
        // The to-date decides what counts: 6004, dated 01.05.2026, drops out altogether, while
        // 6003, due on 30.04.2026, belongs to the balance but not to the due balance.
        ReportSelection().BisDatum = QDate(2026, 3, 31);
        module.reset(CreateDataModule<TDMFRKunden>(nullptr));
    }
    // Undoes SetUp in reverse: the module works on the test database and has to be gone before the
    // base fixture tears down.
    void TearDown() override
    {
        module.reset();
        ClearReportSelection();
        ClearOptions();
        ModuleDatabaseTest::TearDown();
    }

    // Reopening the list makes the calculated fields follow the current selection and switches. A
    // customer that is not found is only recorded as a failure and the list is returned anyway.
    // The reference points into the module, so the next call moves the row under an earlier
    // result.
    data::DataSet& kunde(const QString& nummer)
    {
        module->TAMaster->Close();
        module->TAMaster->Open();
        EXPECT_TRUE(module->TAMaster->Locate(s("NUMMER"), nummer)) << nummer.toStdString();
        return *module->TAMaster;
    }
    // Asks KUNDENSALDEN directly, one query per result column, over a second connection. firma and
    // sammelnr are pasted into the SQL as they are, so a caller passes "NULL", "1" or "'S1'" with
    // its own quotes, while kunde is quoted here. A NULL result turns into 0.0.
    QVariantList direkt(const QString& kunde, const char* firma, const char* sammelnr)
    {
        auto reader = temp->attachAnother();
        QVariantList out;
        // Callers index the result by this order: 0 to 2 are the customer's balance, due balance
        // and collection, 3 to 5 the same by collective number, 6 to 8 by firm.
        for (const char* spalte :
             {"SALDO", "FAELLIGESSALDO", "INKASSO", "SALDOSAMMELNR", "FAELLIGESSALDOSAMMELNR",
              "INKASSOSAMMELNR", "SALDOFIRMA", "FAELLIGESSALDOFIRMA", "INKASSOFIRMA"})
            out << fb::testing::firstColumn(
                       *reader, QStringLiteral("SELECT %1 FROM KUNDENSALDEN('%2', '31.03.2026', %3, %4)")
                                    .arg(s(spalte), kunde, s(firma), s(sammelnr)))
                       .value(0)
                       .toDouble();
        return out;
    }
    static double zahl(const data::DataSet& ds, const char* name)
    {
        return ds.FindField(QString::fromLatin1(name))->AsFloat();
    }

    // Created without a parent, so this pointer is the only owner.
    std::unique_ptr<TDMFRKunden> module;
};

} // namespace

TEST_F(FRKunden, KundensaldenSumsByDateDueDateLevelCollectiveNumberAndFirm)
{
    // all firms and numbers: 100 + 40 + 25 + 10 up to the to-date; due 100 + 40 + 10; collection 40
    EXPECT_EQ(direkt(s("KÄ 1"), "NULL", "NULL"),
              (QVariantList{175.0, 150.0, 40.0, 175.0, 150.0, 40.0, 175.0, 150.0, 40.0}));
    // Firm 1 changes only the last three values: 100 + 25 + 10 = 135, due 100 + 10 = 110.
    // Collection falls to 0, because the one invoice at level "I" belongs to firm 2.
    EXPECT_EQ(direkt(s("KÄ 1"), "1", "NULL"),
              (QVariantList{175.0, 150.0, 40.0, 175.0, 150.0, 40.0, 135.0, 110.0, 0.0}));
    // "S1" narrows the middle three to invoice 6005 with 10. The last three apply firm and number
    // together, and firm 2 has no invoice with "S1", so they are 0.
    EXPECT_EQ(direkt(s("KÄ 1"), "2", "'S1'"),
              (QVariantList{175.0, 150.0, 40.0, 10.0, 10.0, 0.0, 0.0, 0.0, 0.0}));
    // With firm 1 the last three find invoice 6005 again, which was due on 20.03.2026 and so
    // counts as due as well.
    EXPECT_EQ(direkt(s("KÄ 1"), "1", "'S1'"),
              (QVariantList{175.0, 150.0, 40.0, 10.0, 10.0, 0.0, 10.0, 10.0, 0.0}));
}

TEST_F(FRKunden, CustomerBalancesMatchTheProcedureAndFirmZeroMeansAllFirms)
{
    // The selection says "all firms" with 0, the procedure with NULL; each case pairs the two
    // spellings.
    struct Fall
    {
        int firma;
        const char* firmaSql;
    };
    for (const Fall f : {Fall{0, "NULL"}, Fall{1, "1"}, Fall{2, "2"}}) {
        SCOPED_TRACE(f.firma);
        ReportSelection().Firma = f.firma;
        // Only positions 0 to 2 and 6 to 8 are compared here. The values by collective number are
        // checked on the objects in a later test.
        const QVariantList soll = direkt(s("KÄ 1"), f.firmaSql, "NULL");
        data::DataSet& ds = kunde(s("KÄ 1"));
        EXPECT_EQ(zahl(ds, "Saldo"), soll.at(0).toDouble());
        EXPECT_EQ(zahl(ds, "FaelligesSaldo"), soll.at(1).toDouble());
        EXPECT_EQ(zahl(ds, "Inkasso"), soll.at(2).toDouble());
        EXPECT_EQ(zahl(ds, "SaldoFirma"), soll.at(6).toDouble());
        EXPECT_EQ(zahl(ds, "FaelligesSaldoFirma"), soll.at(7).toDouble());
        EXPECT_EQ(zahl(ds, "InkassoFirma"), soll.at(8).toDouble());
        EXPECT_EQ(ds.FindField(s("DatumSaldo"))->AsDateTime().date(), QDate(2026, 3, 31));
    }
    // A fixed sum, 100 + 40 + 25 + 10, so that the test does not rest on the procedure alone.
    ReportSelection().Firma = 0;
    EXPECT_EQ(zahl(kunde(s("KÄ 1")), "SaldoFirma"), 175.0) << "firm 0: over all firms";
}

TEST_F(FRKunden, MandateReferenceOnlyWithAMandateAndEncoded)
{
    EXPECT_EQ(kunde(s("KÄ 1")).FindField(s("MandatsReferenz"))->AsString(), EncodeUmlauts(s("KÄ 1")));
    // Guards the expectation above: the customer number contains a blank, and the encoded
    // reference must not.
    EXPECT_FALSE(EncodeUmlauts(s("KÄ 1")).contains(u' '));
    EXPECT_TRUE(kunde(s("KB")).FindField(s("MandatsReferenz"))->IsNull());
}

TEST_F(FRKunden, CalcSaldoSwitchesCustomerBalancesOffAndObjectBalancesOn)
{
    // The first argument switches the customer balances, the second the object balances. The
    // blanks around 1 and the changing case of the function name show that neither matters.
    QVariantList args{s("0"), s(" 1 ")};
    QVariant val;
    ASSERT_TRUE(module->ExecuteUserFunction(s("uf_calcsaldo"), args, val));
    EXPECT_FALSE(module->KundenSaldo);
    EXPECT_TRUE(module->ObjektSaldo);
    // Switched off means the field is NULL, not 0, so a report can tell "not calculated" from
    // "nothing open".
    EXPECT_TRUE(kunde(s("KÄ 1")).FindField(s("Saldo"))->IsNull());
    QVariantList wieder{s("1"), s("0")};
    module->ExecuteUserFunction(s("UF_CalcSaldo"), wieder, val);
    EXPECT_TRUE(module->KundenSaldo);
    EXPECT_FALSE(module->ObjektSaldo);
    EXPECT_EQ(zahl(kunde(s("KÄ 1")), "Saldo"), 175.0);
}

TEST_F(FRKunden, ConstructionResetsRunParameter1003)
{
    // Set to "J" beforehand, because only a value other than "N" can show that the constructor
    // writes it.
    SetRunParameter(1003, s("J"));
    std::unique_ptr<TDMFRKunden> neu(CreateDataModule<TDMFRKunden>(nullptr));
    EXPECT_EQ(GetOptionStr(1003), s("N"));
}

// ClearParams asks over the message bus which customer is current and narrows the list to the
// answer. Without an answer the list holds every customer again.
TEST_F(FRKunden, StartedFromTheCustomerWindowItListsOnlyThatCustomer)
{
    QObject fenster;
    TZPMessageSource source(&fenster, bus.get());
    QString antwort = s("KB");
    source.SetOnMessage([&](TZPMessage& m) {
        // An empty antwort leaves the message unhandled, as if no customer window were open; the
        // same source thus plays both situations.
        if (m.Msg != MSG_GET_CURRENT_KEY || m.Value.toString() != u"KUNDE" || antwort.isEmpty()) return;
        m.Value = antwort;
        m.Result = 1;
        m.Handled = true;
    });
    const auto liste = [this] {
        QStringList nummern;
        // Closed first, so that OpenAll runs the statement with the parameters ClearParams has
        // just set.
        module->TAMaster->Close();
        module->OpenAll();
        for (module->TAMaster->First(); !module->TAMaster->Eof(); module->TAMaster->Next())
            nummern << module->TAMaster->FieldByName(s("NUMMER"))->AsString();
        return nummern;
    };
    module->ClearParams();
    EXPECT_EQ(liste(), QStringList{s("KB")});
    antwort.clear();
    module->ClearParams();
    EXPECT_TRUE(liste().contains(s("KÄ 1"))) << "from the menu again: every customer";
}

TEST_F(FRKunden, TheInvoicesOfACustomerCarryTheirOpenAmountAndBookings)
{
    // Called for its effect on the master row: the invoice list opened next shows the invoices of
    // the current customer, for KB just 6010.
    data::DataSet& ds = kunde(s("KB"));
    (void)ds;
    module->TARechnung->Open();
    ASSERT_EQ(module->TARechnung->RecordCount(), 1);
    EXPECT_EQ(module->TARechnung->FieldByName(s("OFFEN"))->AsFloat(), 70.0);
    EXPECT_EQ(module->TARechnung->FieldByName(s("SALDO"))->AsFloat(), 70.0);
    module->TABuchung->Open();
    EXPECT_TRUE(module->TABuchung->IsEmpty());
}

TEST_F(FRKunden, CustomerInvoiceModuleFiltersCustomersByTheInvoiceConditions)
{
    std::unique_ptr<TDMFRKundeRechnung> kr(CreateDataModule<TDMFRKundeRechnung>(nullptr));
    ASSERT_NE(kr->Rechnung(), nullptr);
    EXPECT_EQ(kr->Rechnung()->objectName(), s("KUNDERECHNUNG"));
    // The condition goes on the inner invoice module. SetRechnungFilter then carries it over to
    // the customer filter, which must happen before the list is opened.
    kr->Rechnung()->FLTMaster->SetCondition(s("R.FIRMA"), s("(R.FIRMA = 2)"), true);
    kr->SetRechnungFilter(kr->FLTMaster);
    kr->FLTMaster->SetActive(true);
    kr->TAMaster->Open();
    QStringList nummern;
    for (kr->TAMaster->First(); !kr->TAMaster->Eof(); kr->TAMaster->Next())
        nummern << kr->TAMaster->FieldByName(s("NUMMER"))->AsString();
    EXPECT_EQ(nummern, QStringList{s("KÄ 1")}) << "only KÄ 1 has an invoice of firm 2";
    // The transferred conditions arrive under the name "RECHNUNGEN". The text checked below comes
    // from the module itself, as the test only asked for firm 2.
    const int at = kr->FLTMaster->Conditions().indexOf(s("RECHNUNGEN"));
    ASSERT_GE(at, 0);
    EXPECT_TRUE(kr->FLTMaster->Conditions().at(at).text.contains(s("(R.SAMMELRECHNUNG='N')")));
}

TEST_F(FRKunden, RegisteredByTheirNames)
{
    RegisterReportModules();
    for (const char* name : {"TDMFRKunden", "TDMFRKundeRechnung"}) {
        std::unique_ptr<TDMModuleVater> m(CreateModuleOfClass(s(name), nullptr));
        ASSERT_NE(m, nullptr) << name;
        // The meta object gives the class's own name only if the class declares Q_OBJECT;
        // otherwise the name of a base class would appear here.
        EXPECT_STREQ(m->metaObject()->className(), name);
    }
    UnregisterReportModules();
}

TEST_F(FRKunden, ObjectBalancesByTheObjectsFirmAndCollectiveNumberWhenSwitchedOn)
{
    QVariantList args{s("0"), s("1")};
    QVariant val;
    module->ExecuteUserFunction(s("UF_CalcSaldo"), args, val);
    // Moves the master to the customer, whose objects TAObjekt then lists.
    kunde(s("KÄ 1"));
    module->TAObjekt->Open();
    ASSERT_EQ(module->TAObjekt->RecordCount(), 1);
    const QVariantList soll = direkt(s("KÄ 1"), "1", "'S1'");
    // Must stay in the column order of direkt(), since both are read with the same index. For
    // object OK-1, with firm 1 and "S1", the values are 175, 150, 40, 10, 10, 0, 10, 10, 0.
    const char* const felder[] = {"Saldo",         "FaelligesSaldo",         "Inkasso",
                                  "SaldoSammelNr", "FaelligesSaldoSammelNr", "InkassoSammelNr",
                                  "SaldoFirma",    "FaelligesSaldoFirma",    "InkassoFirma"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(zahl(*module->TAObjekt, felder[i]), soll.at(i).toDouble()) << felder[i];
}

TEST_F(FRKunden, TheFlatAmountOfTheYearsObjectsIsGrossAtTheInstallationsRate)
{
    // The rate is global, so the old one is kept and put back at the end. With 10 percent the
    // stored net 100 is shown as 110.
    const double vorher = GetInstallationUstProz();
    SetInstallationUstProz(10);
    std::unique_ptr<TDMFRKundenBasis> basis(CreateDataModule<TDMFRKundenBasis>(nullptr));
    basis->TAMaster->Open();
    ASSERT_TRUE(basis->TAMaster->Locate(s("NUMMER"), s("KÄ 1")));
    basis->TAObjekt->Open();
    ASSERT_EQ(basis->TAObjekt->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(basis->TAObjekt->FieldByName(s("PAUSCHALBETRAG"))->AsFloat(), 110.0);
    SetInstallationUstProz(vorher);
}

TEST_F(FRKunden, CustomerWithInvoicesFromAnObjectWindowShowsThatCustomerAndObject)
{
    std::unique_ptr<TDMFRKundeRechnung> kr(CreateDataModule<TDMFRKundeRechnung>(nullptr));
    QObject fenster;
    TZPMessageSource source(&fenster, bus.get());
    QString objekt = s("OK-1");
    source.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg != MSG_GET_CURRENT_KEY) return;
        const QString frage = m.Value.toString();
        // Both questions are answered, customer and object, since the module narrows its two lists
        // separately.
        if (frage == u"KUNDE")
            m.Value = s("KÄ 1");
        else if (frage == u"OBJEKT" && !objekt.isEmpty())
            m.Value = objekt;
        else
            return;
        m.Result = 1;
        m.Handled = true;
    });
    const auto objekte = [&kr] {
        // Asks for the current keys again; both lists are then reopened to take up the answers.
        kr->ClearParams();
        kr->TAMaster->Close();
        kr->TAMaster->Open();
        kr->TAObjekt->Close();
        kr->TAObjekt->Open();
        return std::pair{kr->TAMaster->RecordCount(), kr->TAObjekt->RecordCount()};
    };
    EXPECT_EQ(objekte(), (std::pair{1, 1}));
    objekt = s("XX");
    EXPECT_EQ(objekte(), (std::pair{1, 0})) << "another object: none of this customer's";
}

TEST_F(FRKunden, TheSearchCodeSelectionOrdersByTheCustomersSearchCodeFirst)
{
    execute("UPDATE KUNDE SET SUCHCODE = 'A' WHERE NUMMER = 'KB'");
    execute("UPDATE KUNDE SET SUCHCODE = 'Z' WHERE NUMMER = 'KÄ 1'");
    // As a run sets the order: on the closed list, so that the statement carries it (on an open list the
    // order only sorts the rows in memory, which the next opening does not keep).
    const auto nummern = [this] {
        module->TAMaster->Close();
        module->SetDefaultOrder();
        module->TAMaster->Open();
        QStringList out;
        for (module->TAMaster->First(); !module->TAMaster->Eof(); module->TAMaster->Next())
            out << module->TAMaster->FieldByName(s("NUMMER"))->AsString();
        return out;
    };
    // No search codes are in use yet, and by number KB comes before KÄ 1.
    EXPECT_EQ(nummern(), (QStringList{s("KB"), s("KÄ 1")}));
    TZPMessage an;
    an.Msg = MSG_RECH_SELECTION;
    an.Value = QVariantList{s("SUCHCODE"), true};
    module->ZPSoruceMessage(an);
    EXPECT_TRUE(module->OrderBySuchcode);
    EXPECT_EQ(nummern(), (QStringList{s("KB"), s("KÄ 1")}));
    // With codes A for KB and Z for KÄ 1 both orders look alike. Swapping the codes puts KÄ 1
    // first, which only the search code can explain.
    execute("UPDATE KUNDE SET SUCHCODE = 'Z' WHERE NUMMER = 'KB'");
    execute("UPDATE KUNDE SET SUCHCODE = 'A' WHERE NUMMER = 'KÄ 1'");
    EXPECT_EQ(nummern(), (QStringList{s("KÄ 1"), s("KB")}));
    TZPMessage aus;
    aus.Msg = MSG_RECH_SELECTION;
    aus.Value = QVariantList{s("SUCHCODE"), false};
    module->ZPSoruceMessage(aus);
    EXPECT_EQ(nummern(), (QStringList{s("KB"), s("KÄ 1")})) << "by number again";
    // The rows are shared by the suite, so the codes are cleared again.
    execute("UPDATE KUNDE SET SUCHCODE = NULL WHERE NUMMER IN ('KB', 'KÄ 1')");
}
