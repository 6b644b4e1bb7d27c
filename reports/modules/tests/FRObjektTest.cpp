// The object report module on the work list fixture: default order by option 210, the selection pool,
// the day list of one employee and the refused year change.
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "reports/modules/DatenFRObjekt.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/core/OptionsRegistry.h"

#include <QStringList>

namespace {

// A dataset-definition reader that only says whether its definition asks for the selection pool.
class PoolFlagReader : public QObject, public IReportDataReader
{
public:
    PoolFlagReader(QObject* owner, bool pool) : QObject(owner), m_pool(pool) {}
    QObject* ReaderObject() override { return this; }
    void LoadDefinition(const QString&, const QString&, bool) override {}
    void ReopenDataSets() override {}
    QList<QPair<QString, QString>> UserFunctionDeclarations() override { return {}; }
    bool CallUserFunction(const QString&, QVariantList&, QVariant&) override { return false; }
    void SetEngine(TDMREPEngineBasis*) override {}
    void SetOnCalcDataSet(std::function<void(const QString&)>) override {}
    // The one answer that differs between instances. The other overrides do nothing or return
    // empty results, so whatever a test sees change in the pool comes from this flag.
    bool HasObjectSelection() const override { return m_pool; }

private:
    bool m_pool;
};

} // namespace

// Fixture for the object report: the work list rows are loaded afresh for each test and adjusted
// so that L1 and L2 change places as soon as the list is sorted by anything but its plain order.
class FRObjektTest : public CustomerDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        temp->db().executeImmediate(s("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        for (const char* sql : kObjektListeFixture)
            execute(sql);
        // L1 sorts after L2 by sweep sheet, customer and house number
        execute("UPDATE OBJEKT_JAHR SET KEHRBUCH = 'B', KUNDE = 'K2' WHERE ID = 7001");
        execute("UPDATE OBJEKT_JAHR SET KEHRBUCH = 'A', KUNDE = 'K1' WHERE ID = 7002");
        execute("UPDATE PERSON SET HNR = 1 WHERE ID = 5003");
        // Option 1 is the working year. The day list test depends on it: a day in April 2026 lies
        // inside that year, while one in January 2027 would need a year change.
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        // The tests make the module by its class name, which works only while the report classes
        // are registered. TearDown takes the registration back, so it doesn't reach the next test.
        RegisterReportModules();
    }
    void TearDown() override
    {
        UnregisterReportModules();
        // A test may have installed a message function that captures its own locals by reference.
        // Those are gone by now, so the function has to be removed before anything else can raise
        // a message.
        SetMessageDlgFunction(nullptr);
        CustomerDatabaseTest::TearDown();
    }

    // Makes the report by name and yields null when the result is of another type. The tests pass
    // a QObject on the stack as owner and never delete the module themselves.
    TDMFRObjekt* make(QObject* owner)
    {
        return dynamic_cast<TDMFRObjekt*>(CreateModuleOfClass(s("TDMFRObjekt"), owner));
    }
    // Collects the OBJEKT column in list order. It moves the cursor of the dataset handed in and
    // leaves it at the end, so a caller that reads fields afterwards gets no first row.
    static QStringList objekte(TZPDataSet* ds)
    {
        QStringList list;
        for (ds->First(); !ds->Eof(); ds->Next())
            list << ds->FieldByName(s("OBJEKT"))->AsString();
        return list;
    }
};

TEST_F(FRObjektTest, Option210OrdersTheListAndASortierungParameterTakesTheKindInstead)
{
    // Kind 0 keeps L1 before L2. Kinds 1 to 3 each expect L2 first, because SetUp gave L2 sweep
    // sheet "A" and customer "K1" but L1 "B" and "K2". A kind that was ignored would therefore
    // show as L1, L2.
    const struct
    {
        int sortart;
        QStringList erwartet;
    } faelle[] = {
        {0, {s("L1"), s("L2")}}, {1, {s("L2"), s("L1")}}, {2, {s("L2"), s("L1")}}, {3, {s("L2"), s("L1")}}};
    for (const auto& f : faelle) {
        SetOptionDirect(210, f.sortart);
        QObject owner;
        TDMFRObjekt* report = make(&owner);
        ASSERT_NE(report, nullptr) << "made by class name";
        report->ClearParams();
        report->OpenAll();
        EXPECT_EQ(objekte(report->TAMaster), f.erwartet) << "option 210 = " << f.sortart;
    }
    for (int sortart : {0, 1, 2}) {
        SetOptionDirect(210, sortart);
        QObject owner;
        TDMFRObjekt* report = make(&owner);
        // A statement that has its own :SORTIERUNG parameter sorts by itself. SetDefaultOrder then
        // has to pass the option's number to the parameter and leave ORDMaster empty, or two sort
        // rules would compete. The dataset is never opened here.
        report->TAMaster->SetSelectSQL(s("SELECT OBJEKT FROM OBJEKT WHERE 1 = :SORTIERUNG OR 1 = 1"));
        report->SetDefaultOrder();
        EXPECT_TRUE(report->ORDMaster->Order().isEmpty()) << sortart;
        EXPECT_EQ(report->TAMaster->FindParam(s("SORTIERUNG"))->Value().toInt(), sortart);
    }
}

TEST_F(FRObjektTest, ErledigtTypOfDoneWorkStopsAfterTheTimeSort)
{
    QObject owner;
    TDMFRObjekt* report = make(&owner);
    report->TAMaster->SetSelectSQL(
        s("SELECT OBJEKT, VONZEIT FROM VW_TERMIN TX WHERE TERMINTYP = :ERLEDIGTTYP OR 1 = 1"));
    report->TAMaster->CreateMissingFields();
    report->SetMasterParam(s("UhrzeitSort"), true);
    // With type 4 and the time sort switched on, VONZEIT is the whole order. With type 2 the same
    // call builds three fields, the second being TX.Datum, so ApplyOrder must read the parameter
    // anew and replace the earlier order.
    report->TAMaster->FindParam(s("ERLEDIGTTYP"))->SetValue(4);
    report->ApplyOrder(0, true);
    EXPECT_EQ(report->ORDMaster->GetOrderText().isEmpty(), false);
    ASSERT_EQ(report->ORDMaster->Order().count(), 1);
    EXPECT_EQ(report->ORDMaster->Order().at(0), s("VONZEIT"));
    report->TAMaster->FindParam(s("ERLEDIGTTYP"))->SetValue(2);
    report->ApplyOrder(0, true);
    ASSERT_EQ(report->ORDMaster->Order().count(), 3);
    EXPECT_EQ(report->ORDMaster->Order().at(1), s("TX.Datum"));
}

TEST_F(FRObjektTest, DayListOfOneEmployeeAndTheRefusedYearChange)
{
    // Both appointments are put on 10.04.2026, 7701 for employee B and 7702 for C. The day alone
    // would list two objects, so getting just L1 proves that the employee is filtered as well.
    execute("UPDATE TERMIN SET MITARBEITER = 'B' WHERE ID = 7701");
    execute("UPDATE TERMIN SET DATUM = '2026-04-10 10:00' WHERE ID = 7701");
    execute("UPDATE TERMIN SET DATUM = '2026-04-10 15:00', MITARBEITER = 'C' WHERE ID = 7702");
    QObject owner;
    TDMFRObjekt* report = make(&owner);
    report->LoadTagesliste(s("B"), QDate(2026, 4, 10));
    ASSERT_TRUE(report->TAMaster->Active());
    EXPECT_EQ(objekte(report->TAMaster), QStringList{s("L1")});
    EXPECT_EQ(report->TAMaster->FieldByName(s("TERMINID"))->AsInteger(), 7701);

    int boxen = 0;
    SetMessageDlgFunction([&](const QString& text, TMsgDlgType, int) {
        ++boxen;
        EXPECT_EQ(text, s("Für das angegebene Jahr sind noch keine Leistungen angelegt !"));
        return int(mrOk);
    });
    // Closed first, because the list of April is still open. Otherwise Active() could not tell a
    // refused load from the earlier one.
    report->TAMaster->Close();
    // Two different days of 2027 are asked for, so the second refusal is silent because of the
    // module's memory and not because the request is the same. The working year must still be 2026
    // afterwards.
    report->LoadTagesliste(s("B"), QDate(2027, 1, 5));
    report->LoadTagesliste(s("B"), QDate(2027, 1, 6));
    EXPECT_FALSE(report->TAMaster->Active()) << "nothing is loaded";
    EXPECT_EQ(boxen, 1) << "the refusal is shown once per module";
    EXPECT_EQ(GetOptionInt(1), 2026);
}

TEST_F(FRObjektTest, TerminGedrucktDeclarationEndsInOneQuote)
{
    QObject owner;
    TDMFRObjekt* report = make(&owner);
    report->RegisterUserFunctions();
    const auto& list = report->UserFunctionList();
    ASSERT_FALSE(list.isEmpty());
    // The test looks at the last entry, so a function registered after UF_TerminGedruckt would
    // break it. The first part of a pair is the declaration and the second its help text.
    EXPECT_EQ(list.last().first, s("procedure UF_TerminGedruckt(TerminID: Integer; StatusID: Integer; "
                                   "MangelStatus: Integer; Seitennr: Integer; Info: String)"));
    EXPECT_TRUE(list.last().second.endsWith(u'"'));
}

TEST_F(FRObjektTest, StartedFromAnObjectWindowItListsThatObjectOnly)
{
    QObject fenster;
    TZPMessageSource source(&fenster, bus.get());
    QString antwort;
    // Plays the window the report is started from. With an empty answer the message stays
    // unhandled, as if no window knew a current key.
    source.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg != MSG_GET_CURRENT_KEY || antwort.isEmpty()) return;
        m.Value = antwort;
        m.Result = 1;
        m.Handled = true;
    });
    const struct
    {
        const char* antwort;
        // "L2" narrows the list to that object. An empty answer lists both, and so does "OBJEKT",
        // which is merely the name of the requested key coming back and must not be taken for an
        // object number.
        QStringList erwartet;
    } faelle[] = {{"L2", {s("L2")}}, {"", {s("L1"), s("L2")}}, {"OBJEKT", {s("L1"), s("L2")}}};
    for (const auto& f : faelle) {
        antwort = QString::fromLatin1(f.antwort);
        SetOptionDirect(210, 0);
        QObject owner;
        TDMFRObjekt* report = make(&owner);
        report->ClearParams();
        report->OpenAll();
        EXPECT_EQ(objekte(report->TAMaster), f.erwartet) << f.antwort;
    }
    antwort = s("OBJEKTID");
    QObject owner;
    EXPECT_EQ(make(&owner)->GetRefIDString(), QString()) << "the request echoed is no answer";
    antwort = s("6002");
    EXPECT_EQ(make(&owner)->GetRefIDString(), s("(6002)"));
}

TEST_F(FRObjektTest, ThePoolHoldsTheListedObjectsOnlyWhenTheDefinitionAsksForIt)
{
    execute("INSERT INTO POOLOBJEKT (POOLID, OBJEKT) VALUES (1, 'L3')");
    // The pass with false has to run first: it expects the L3 row untouched, and the pass with
    // true then replaces that row with the listed L1.
    for (bool pool : {false, true}) {
        ClassRegistry<TReportDataReaderCreator>::Register(
            s("TDMLeseWSQReport"), [pool](QObject* owner, TZPTransaction*) -> IReportDataReader* {
                return new PoolFlagReader(owner, pool);
            });
        QObject owner;
        TDMFRObjekt* report = make(&owner);
        report->CreateWSQReader();
        report->ClearParams();
        report->FLTMaster->SetEqualCondition(s("O.Objekt"), s("L1"));
        report->OpenAll();
        report->PrepareAuswahl();
        TZPDataSet pool1(&owner);
        pool1.SetDatabase(report->TAMaster->Database());
        pool1.SetTransaction(report->ReadTrans);
        pool1.SetSelectSQL(s("SELECT OBJEKT FROM POOLOBJEKT WHERE POOLID = 1 ORDER BY OBJEKT"));
        pool1.Open();
        EXPECT_EQ(objekte(&pool1), pool ? QStringList{s("L1")} : QStringList{s("L3")}) << pool;
        // An empty creator is put in its place, so that no later test is given this reader.
        ClassRegistry<TReportDataReaderCreator>::Register(s("TDMLeseWSQReport"), {});
    }
}

TEST_F(FRObjektTest, AppointmentsAreWrittenBackOnlyForPrintedPages)
{
    QObject owner;
    TDMFRObjekt* report = make(&owner);
    report->ResetData();
    // The arguments follow the declaration: appointment 7701, status 4, defect status 0, page 1
    // and the info text.
    QVariantList args{7701, 4, 0, 1, s("gedruckt")};
    QVariant val;
    ASSERT_TRUE(report->ExecuteUserFunction(s("UF_TerminGedruckt"), args, val));
    EXPECT_EQ(val, QVariant(true));
    // A first argument of 0 reports a preview and 2 a real print. The noted appointment isn't
    // registered again between the two runs, so AfterPrint must keep it when it writes nothing.
    report->DoProgress(0, 1);
    report->AfterPrint();
    EXPECT_EQ(committed(s("SELECT COALESCE(STATUSID, 0) FROM TERMIN WHERE ID = 7701")), QVariantList{0})
        << "a preview writes nothing";
    report->DoProgress(2, 1);
    report->AfterPrint();
    EXPECT_EQ(committed(s("SELECT STATUSID FROM TERMIN WHERE ID = 7701")), QVariantList{4});
}

TEST_F(FRObjektTest, TheFlatAmountIsGrossAtTheInstallationsRate)
{
    execute("UPDATE OBJEKT_JAHR SET PAUSCHALBETRAG = 100 WHERE ID = 7001");
    // The stored 100 is net: at 20 percent the field shows 120, at 10 percent 110. The rate is set
    // before the module is made and opened.
    for (const double ust : {20.0, 10.0}) {
        SetInstallationUstProz(ust);
        QObject owner;
        TDMFRObjekt* report = make(&owner);
        report->ClearParams();
        report->FLTMaster->SetEqualCondition(s("O.Objekt"), s("L1"));
        report->OpenAll();
        EXPECT_DOUBLE_EQ(report->TAMaster->FieldByName(s("PAUSCHALBETRAG"))->AsFloat(), 100.0 + ust) << ust;
    }
    // The rate is shared by the whole program, so it is put back for the tests that follow.
    SetInstallationUstProz(20);
}
