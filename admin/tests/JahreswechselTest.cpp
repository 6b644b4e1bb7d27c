/*
 * Checks how TDMJahreswechsel creates a year and repairs the rows of its control lists, against a
 * temporary Firebird database that carries the program's schema. The fixture wires message bus,
 * error handling and connection, and records message boxes instead of showing them. Tests insert
 * rows by plain SQL, let the module act and then compare two views: the module's own transaction,
 * which holds its uncommitted work, and a second attachment, which sees only what is committed.
 * The later tests reach the module through the year window. Options, the date function and the
 * module registration live outside the fixture, so the tests that change them put them back.
 */
#include "admin/DatenJahreswechsel.h"
#include "admin/FormSQLSkript.h"

#include "components/controls/ZPPageControl.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/masterdata/FormAllgemein.h"
#include "shell/masterdata/FormJahrAktualisieren.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Holds one temporary database per test and at most one current module. The helpers write through
// temp.db(), while the module works in its own transaction on connection, so a test can tell
// pending work from stored work.
class YearChange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message handler goes in first and comes out last in TearDown, so it is there for the
        // whole life of the error module and the connection.
        bus = std::make_unique<TZPMessageHandler>();
        SetProgramMessageHandler(bus.get());
        // Set before TDMErrorHandling is created, so that log files land in the temporary
        // directory from the start.
        TDMErrorHandling::SetLogFolderFunction([this] { return logDir.path(); });
        errors.reset(CreateDataModule<TDMErrorHandling>());
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp.params());
        connection->DB().attach();
        // The error module is handed the address of the connection's transaction. This is why
        // TearDown destroys errors before connection.
        errors->SetTransaction(&connection->Transaction());
        // Every box is answered with mrOk and its text kept in boxes. Tests compare the whole
        // list, so one box too many fails as well as a wrong text.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        // The module goes first because its transaction runs on the connection destroyed below.
        module.reset();
        // The function set in SetUp captures this fixture and would point to a dead object in the
        // next test. The same holds for the log folder function.
        SetMessageDlgFunction(nullptr);
        errors.reset();
        connection.reset();
        TDMErrorHandling::SetLogFolderFunction(nullptr);
        SetProgramMessageHandler(nullptr);
        bus.reset();
    }

    // Replaces the current module, so a reference from an earlier call is dead afterwards. The
    // working year is set before the module is handed out, as the lists select their rows by it.
    TDMJahreswechsel& make(int year)
    {
        module.reset(CreateDataModule<TDMJahreswechsel>());
        module->SetWorkingYear(year);
        return *module;
    }
    void sql(const char* statement) { temp.db().executeImmediate(QString::fromUtf8(statement)); }
    // Reads through a fresh attachment with a transaction of its own, so pending work of the
    // module stays invisible here. Gives the first column of the result, one entry per row.
    QVariantList committed(const char* query)
    {
        auto reader = temp.attachAnother();
        return fb::testing::firstColumn(*reader, QString::fromUtf8(query));
    }
    // What the module's own transaction sees.
    QVariant inModule(const QString& query)
    {
        // Running the query on module->Trans makes uncommitted changes visible. It needs a module,
        // so make() has to come first.
        return fb::Statement::selectRow(connection->DB(), *module->Trans, query).value(0);
    }
    // Walks the list from first to last row and leaves it at the end. Call First() before editing
    // a row afterwards.
    static QStringList column(TZPDataSet& list, const char* name)
    {
        QStringList values;
        for (list.First(); !list.Eof(); list.Next()) values << list.FieldByName(QString::fromUtf8(name))->AsString();
        return values;
    }

    // Property O1 (active), its occupant and address.
    void property(const char* nummer, const char* aktiviert)
    {
        temp.db().executeImmediate(s("INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (GEN_ID(G$ID, 1), '%1', '%2')")
                                       .arg(QString::fromUtf8(nummer), QString::fromUtf8(aktiviert)));
    }
    // Gives the property both of its rows for a year, the one in OBJEKT_JAHR and its partner in
    // OBJEKT_JAHR_RECH. A property that has them is not reported for missing year rows, which lets
    // a test isolate another reason for being listed.
    void yearRows(const char* nummer, int year, const char* aktiviert = "J")
    {
        temp.db().executeImmediate(s("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, AKTIVIERT) VALUES (GEN_ID(G$ID, 1), '%1', %2, '%3')")
                                       .arg(QString::fromUtf8(nummer))
                                       .arg(year)
                                       .arg(QString::fromUtf8(aktiviert)));
        temp.db().executeImmediate(s("INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR) VALUES (GEN_ID(G$ID, 1), '%1', %2)")
                                       .arg(QString::fromUtf8(nummer))
                                       .arg(year));
    }

    QTemporaryDir logDir;
    std::unique_ptr<TZPMessageHandler> bus;
    schema::testing::SchemaTestDatabase temp;
    std::unique_ptr<TDMErrorHandling> errors;
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TDMJahreswechsel> module;
    QStringList boxes;
};

} // namespace

TEST_F(YearChange, AYearUpTo2000RunsNothingAndALaterOneRunsTheProcedureOnceWithoutCommitting)
{
    sql("CREATE TABLE YEAR_LOG (JAHR INTEGER)");
    // Replaces the schema's procedure by one that only logs its argument, so the test sees whether
    // and how often it is called without depending on what it really creates.
    sql("CREATE OR ALTER PROCEDURE JAHR_ANLEGEN (JAHR INTEGER) AS BEGIN INSERT INTO YEAR_LOG VALUES (:JAHR); END");
    TDMJahreswechsel& dm = make(2026);
    // 2000 is the last year refused. The refusal comes without a call of the procedure, as the
    // empty log shows.
    EXPECT_FALSE(dm.JahrAnlegen(2000));
    EXPECT_EQ(inModule(s("SELECT COUNT(*) FROM YEAR_LOG")).toInt(), 0);
    // The line above has already read through the module's transaction, so reading alone must not
    // count as a pending update.
    EXPECT_FALSE(dm.UpdatesPending());

    EXPECT_TRUE(dm.JahrAnlegen(2026));
    EXPECT_TRUE(dm.UpdatesPending());
    // LIST joins all logged years with commas: a second call would give "2026,2026" instead of
    // "2026".
    EXPECT_EQ(inModule(s("SELECT LIST(JAHR) FROM YEAR_LOG")).toString(), s("2026"));
    // The other attachment still counts no rows, since JahrAnlegen leaves the commit to its
    // caller.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM YEAR_LOG"), fb::testing::ints({0}));
    dm.Trans->Commit();
    EXPECT_EQ(committed("SELECT JAHR FROM YEAR_LOG"), fb::testing::ints({2026}));
}

TEST_F(YearChange, ARefusedYearShowsTheHandlersMessageAndGivesFalse)
{
    sql("CREATE EXCEPTION TEST_NO_YEAR 'Jahr gesperrt'");
    // The procedure raises an exception whatever the year. 2027 is above the limit of 2000, so the
    // false below comes from the database and not from the module's own check.
    sql("CREATE OR ALTER PROCEDURE JAHR_ANLEGEN (JAHR INTEGER) AS BEGIN EXCEPTION TEST_NO_YEAR; END");
    TDMJahreswechsel& dm = make(2026);
    EXPECT_FALSE(dm.JahrAnlegen(2027));
    // The refused call still leaves the module pending, so the caller has a transaction to end
    // even after a false result.
    EXPECT_TRUE(dm.UpdatesPending());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_FALSE(boxes.constFirst().isEmpty());
}

// Runs the schema's own JAHR_ANLEGEN. O1 is active and has no row for 2026, O2 is inactive, and O3
// is active with a row already there, so creating, skipping and keeping are each covered once.
TEST_F(YearChange, CreatingAYearCompletesActivePropertiesAndKeepsWhatIsThere)
{
    property("O1", "J");
    property("O2", "N");
    property("O3", "J");
    // Works whether or not the schema already brings a route 55.
    sql("UPDATE OR INSERT INTO ROUTE (ID, KURZBEZEICHNUNG) VALUES (55, '55') MATCHING (ID)");
    // The route is the mark of the existing row: if creating the year replaced the row, 55 would
    // be lost. O3 gets no OBJEKT_JAHR_RECH row here, so that half still has to be added.
    sql("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, AKTIVIERT, ROUTE) VALUES (GEN_ID(G$ID, 1), 'O3', 2026, 'J', 55)");
    sql("INSERT INTO PLANLEISTUNG (ID, OBJEKT, JAHRESMODUS, KEHRUNGPLAN) VALUES (501, 'O1', 1, 'JFFFFFFFFFFF')");
    // Every three years from 2024 means 2024, 2027 and so on. In 2026 the service therefore gets a
    // sweep-book row without any planned sweep.
    sql("INSERT INTO PLANLEISTUNG (ID, OBJEKT, JAHRESMODUS, JAHRNEXT, KEHRUNGPLAN) VALUES (502, 'O1', 3, 2024, 'FFJFFFFFFFFF')");
    // The tariff T1 appears only in this row for 2025, so finding it in 2026 shows that it was
    // carried over from the year before.
    sql("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG) VALUES (601, 501, 2025, 'T1', 'JFFFFFFFFFFF')");
    TDMJahreswechsel& dm = make(2025);
    ASSERT_TRUE(dm.JahrAnlegen(2026));
    dm.Trans->Commit();

    // A missing route is shown as 0, because joining NULL to a string in SQL makes the whole
    // string NULL. O2 must not appear, being inactive.
    EXPECT_EQ(committed("SELECT TRIM(OBJEKT) || ' ' || COALESCE(ROUTE, 0) FROM OBJEKT_JAHR WHERE JAHR=2026 ORDER BY OBJEKT"),
              (QVariantList{s("O1 0"), s("O3 55")}));
    EXPECT_EQ(committed("SELECT TRIM(OBJEKT) FROM OBJEKT_JAHR_RECH WHERE JAHR=2026 ORDER BY OBJEKT"),
              (QVariantList{s("O1"), s("O3")}));
    // The yearly service keeps its tariff and plan; the three-yearly one is not due in 2026.
    EXPECT_EQ(committed("SELECT PLANLEISTUNG || ' ' || COALESCE(TARIF, '-') || ' ' || KEHRUNG FROM KEHRBUCH "
                        "WHERE JAHR=2026 ORDER BY PLANLEISTUNG"),
              (QVariantList{s("501 T1 JFFFFFFFFFFF"), s("502 - FFFFFFFFFFFF")}));
}

// Both directions of a wrong rhythm are covered: a sweep planned in a year that is not due, and
// none planned in a year that is.
TEST_F(YearChange, AThreeYearlyServiceIsListedByItsRhythmAndPostingFollowsIt)
{
    property("O1", "J");
    sql("INSERT INTO PLANLEISTUNG (ID, OBJEKT, JAHRESMODUS, JAHRNEXT, KEHRUNGPLAN, GELOESCHT, BEZEICHNUNG) "
        "VALUES (502, 'O1', 3, 2024, 'FFJFFFFFFFFF', 'N', 'Fang')");
    sql("INSERT INTO PLANLEISTUNG (ID, OBJEKT, JAHRESMODUS, JAHRNEXT, KEHRUNGPLAN, GELOESCHT, BEZEICHNUNG) "
        "VALUES (503, 'O1', 3, 2024, 'FFJFFFFFFFFF', 'N', 'Sonder')");
    sql("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, KEHRUNG) VALUES (701, 502, 2026, 'FFJFFFFFFFFF')");
    sql("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, KEHRUNG) VALUES (702, 502, 2027, 'FFFFFFFFFFFF')");
    // A sweep string with an "S" is never listed, whatever the rhythm says.
    sql("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, KEHRUNG) VALUES (703, 503, 2026, 'FFJFFSFFFFFF')");

    // With JAHRNEXT 2024 and a rhythm of 3, 2026 is two years on and not due, so posting clears
    // the planned sweep of row 701. 2027 is three years on and due, so posting copies the plan
    // FFJFFFFFFFFF into the empty row 702.
    struct
    {
        int year;
        const char* faellig;
        int kbid;
        const char* after;
    } cases[] = {{2026, "Nicht fällig", 701, "FFFFFFFFFFFF"}, {2027, "Wäre fällig", 702, "FFJFFFFFFFFF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        // Each pass has its own module and its own sweep-book row, so the second does not build on
        // the uncommitted repair of the first.
        TDMJahreswechsel& dm = make(c.year);
        dm.TARhytmus->Open();
        // The comparison with a list of one entry also shows that service 503 and the row of the
        // other year stay out.
        EXPECT_EQ(column(*dm.TARhytmus, "FAELLIG"), QStringList{QString::fromUtf8(c.faellig)});
        EXPECT_EQ(column(*dm.TARhytmus, "KBID"), QStringList{QString::number(c.kbid)});
        // column() has left the list at its end, so it must return to the row before Edit.
        dm.TARhytmus->First();
        // No field is changed between Edit and Post: posting itself is the order to repair the
        // row.
        dm.TARhytmus->Edit();
        dm.TARhytmus->Post();
        EXPECT_EQ(inModule(s("SELECT KEHRUNG FROM KEHRBUCH WHERE KBID=%1").arg(c.kbid)).toString(),
                  QString::fromUtf8(c.after));
        EXPECT_TRUE(dm.UpdatesPending());
        // The list has to be opened again to run its query anew. The repaired row no longer meets
        // the condition and drops out.
        dm.TARhytmus->Close();
        dm.TARhytmus->Open();
        EXPECT_TRUE(dm.TARhytmus->IsEmpty());
    }
}

namespace {

// A control list, the fixture that puts one row on it, the value its posting changes and what that
// value is before and after.
struct ListCase
{
    // Object name of the data set, by which the test finds it among the module's children.
    const char* list;
    // Run in order, so a table or property comes before the statements that use it.
    QStringList fixture;
    // Must give a single value on any state of the data, as the test reads it before posting,
    // after it and after the undo.
    const char* probe;
    const char* before;
    const char* after;
};

} // namespace

TEST_F(YearChange, PostingARowOfEachListRepairsItAndUndoTakesItBack)
{
    // Three cases need their numbers. In TATermine, 3002 stands for 30 February, a day that does
    // not exist, and posting calls the appointment procedure for T1 and 2026. In TARhytmus, every
    // two years from 2025 leaves 2026 out, so its sweep is cleared. In TANichtErledigt the last
    // sweep done was in 2024; two years on gives 2026, so JAHRNEXT goes back from 2027 to 2026 and
    // the plan is copied into the row of 2026.
    const ListCase cases[] = {
        {"TAKontrolle",
         {s("INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (11, 'K1', 'J')")},
         "SELECT COUNT(*) FROM OBJEKT_JAHR WHERE OBJEKT='K1' AND JAHR=2026",
         "0",
         "1"},
        {"TADeaktiviert",
         {s("INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (12, 'D1', 'N')"),
          s("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, AKTIVIERT) VALUES (1201, 'D1', 2025, 'N')"),
          s("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, AKTIVIERT) VALUES (1202, 'D1', 2026, 'J')")},
         "SELECT AKTIVIERT FROM OBJEKT_JAHR WHERE OBJEKT='D1' AND JAHR=2026",
         "J",
         "N"},
        {"TATermine",
         {s("INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (13, 'T1', 'J')"),
          s("INSERT INTO PLANLEISTUNG (ID, OBJEKT, JAHRESMODUS) VALUES (1301, 'T1', 1)"),
          s("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, PLANTAG) VALUES (1302, 1301, 2026, '1501+3002+1003')"),
          s("CREATE TABLE TERMIN_LOG (OBJEKT VARCHAR(10), JAHR INTEGER)"),
          s("CREATE OR ALTER PROCEDURE TERMINE_AKTUALISIEREN (OBJEKT VARCHAR(10), JAHR INTEGER) AS BEGIN "
            "INSERT INTO TERMIN_LOG VALUES (:OBJEKT, :JAHR); END")},
         "SELECT COALESCE(LIST(TRIM(OBJEKT) || ' ' || JAHR), '-') FROM TERMIN_LOG",
         "-",
         "T1 2026"},
        {"TARhytmus",
         {s("INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (14, 'R1', 'J')"),
          s("INSERT INTO PLANLEISTUNG (ID, OBJEKT, JAHRESMODUS, JAHRNEXT, KEHRUNGPLAN, GELOESCHT) "
            "VALUES (1401, 'R1', 2, 2025, 'JFFFFFFFFFFF', 'N')"),
          s("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, KEHRUNG) VALUES (1402, 1401, 2026, 'JFFFFFFFFFFF')")},
         "SELECT KEHRUNG FROM KEHRBUCH WHERE KBID=1402",
         "JFFFFFFFFFFF",
         "FFFFFFFFFFFF"},
        {"TANichtErledigt",
         {s("INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (15, 'N1', 'J')"),
          s("INSERT INTO PLANLEISTUNG (ID, OBJEKT, JAHRESMODUS, JAHRNEXT, KEHRUNGPLAN, GELOESCHT) "
            "VALUES (1501, 'N1', 2, 2027, 'FJFFFFFFFFFF', 'N')"),
          s("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, KEHRUNG, KEHRTAG) VALUES (1502, 1501, 2024, 'FJFFFFFFFFFF', '+0302')"),
          s("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, KEHRUNG) VALUES (1503, 1501, 2026, 'FFFFFFFFFFFF')")},
         "SELECT JAHRNEXT || ' ' || (SELECT KEHRUNG FROM KEHRBUCH WHERE KBID=1503) FROM PLANLEISTUNG WHERE ID=1501",
         "2027 FFFFFFFFFFFF",
         "2026 FJFFFFFFFFFF"},
    };
    // The cases share one database and their fixture rows stay in it. New cases therefore need IDs
    // and property numbers of their own, and must not put a row ahead of another case's row on the
    // same list.
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.list);
        for (const QString& statement : c.fixture) temp.db().executeImmediate(statement);
        TDMJahreswechsel& dm = make(2026);
        // A list that is renamed in the module fails here, not at compile time.
        auto* list = dm.findChild<TZPDataSet*>(QString::fromUtf8(c.list));
        ASSERT_NE(list, nullptr);
        const QString probe = QString::fromUtf8(c.probe);
        list->Open();
        ASSERT_FALSE(list->IsEmpty());
        // Not every list has to carry a year. Where one does, it must be the working year.
        if (data::Field* year = list->FindField(s("JAHR"))) {
            EXPECT_EQ(year->AsInteger(), 2026);
        }
        EXPECT_EQ(inModule(probe).toString(), QString::fromUtf8(c.before));
        // Edits the row the list stands on after Open, without changing a field, as posting alone
        // triggers the repair.
        list->Edit();
        list->Post();
        EXPECT_EQ(inModule(probe).toString(), QString::fromUtf8(c.after));
        // The repair is so far only in the module's transaction, and the other attachment still
        // reads the old value.
        EXPECT_EQ(committed(c.probe).value(0).toString(), QString::fromUtf8(c.before));
        // Undo has to drop the repair. An Undo that stored it would show up in the committed value
        // read next.
        dm.Undo();
        EXPECT_EQ(committed(c.probe).value(0).toString(), QString::fromUtf8(c.before));
    }
}

TEST_F(YearChange, TheListsNameTheirRows)
{
    property("D1", "N");
    sql("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, AKTIVIERT) VALUES (1201, 'D1', 2025, 'N')");
    sql("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, AKTIVIERT) VALUES (1202, 'D1', 2026, 'J')");
    property("D2", "N"); // active in both years: not a fresh reactivation
    sql("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, AKTIVIERT) VALUES (1203, 'D2', 2025, 'J')");
    sql("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, AKTIVIERT) VALUES (1204, 'D2', 2026, 'J')");
    property("K1", "J");
    yearRows("K1", 2026);
    // K1 has its year rows but no sweep-book row for this yearly service in 2026, and that alone
    // puts it on TAKontrolle.
    sql("INSERT INTO PLANLEISTUNG (ID, OBJEKT, JAHRESMODUS, GELOESCHT) VALUES (1601, 'K1', 1, 'N')");
    property("K2", "J");
    yearRows("K2", 2026);
    // K2 has no sweep-book row either, but a service with rhythm 0 and a deleted one do not need
    // any, so it stays off the list.
    sql("INSERT INTO PLANLEISTUNG (ID, OBJEKT, JAHRESMODUS, GELOESCHT) VALUES (1602, 'K2', 0, 'N')");
    sql("INSERT INTO PLANLEISTUNG (ID, OBJEKT, JAHRESMODUS, GELOESCHT) VALUES (1603, 'K2', 1, 'J')");
    sql("INSERT INTO PLANLEISTUNG (ID, OBJEKT, JAHRESMODUS, GELOESCHT) VALUES (1604, 'K1', 1, 'N')");
    // Each entry is day and month, and its place in the string is the month it belongs to. 1501
    // and 3103 fit. 3102 is 31 February, a day that does not exist. 0105 is a real day, 1 May, but
    // stands in fourth place, which is April. So the wrong entries are 3102 for month 2 and 0105
    // for month 4.
    sql("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, PLANTAG) VALUES (1605, 1604, 2026, '1501+3102+3103+0105')");

    TDMJahreswechsel& dm = make(2026);
    dm.TADeaktiviert->Open();
    EXPECT_EQ(column(*dm.TADeaktiviert, "OBJEKT"), QStringList{s("D1")});
    dm.TAKontrolle->Open();
    EXPECT_EQ(column(*dm.TAKontrolle, "OBJEKT"), QStringList{s("K1")});
    dm.TATermine->Open();
    EXPECT_EQ(column(*dm.TATermine, "TAGFALSCH"), (QStringList{s("3102"), s("0105")}));
    EXPECT_EQ(column(*dm.TATermine, "MONAT"), (QStringList{s("2"), s("4")}));
}

// Runs the correction with the schema's own procedures. The result stays pending, so the caller
// decides between commit and undo.
TEST_F(YearChange, TheCorrectionRunsInTheModulesTransaction)
{
    TDMJahreswechsel& dm = make(2026);
    EXPECT_NO_THROW(dm.ExecKorrektur());
    EXPECT_TRUE(dm.UpdatesPending());
}

TEST_F(YearChange, TheYearWindowMakesTheModuleByClassName)
{
    RegisterJahreswechselModule();
    // The module is asked for by a string and returned as its base class, so the cast checks that
    // the registered class is the right one.
    std::unique_ptr<TDMModuleVater> made(CreateModuleOfClass(s("TDMJahreswechsel"), nullptr));
    ASSERT_NE(qobject_cast<TDMJahreswechsel*>(made.get()), nullptr);
    // Starts as true so that the false below can only come from the call itself.
    bool created = true;
    // Called by name through Qt's meta-object system, so JahrAnlegen must stay invokable with this
    // spelling, an int argument and a bool result. 1999 is refused without touching the database.
    ASSERT_TRUE(QMetaObject::invokeMethod(made.get(), "JahrAnlegen", Q_RETURN_ARG(bool, created), Q_ARG(int, 1999)));
    EXPECT_FALSE(created);
    UnregisterModuleClass(s("TDMJahreswechsel"));
}

// The year window as the menu item "Leistungen fürs neue Jahr anlegen" opens it, by class name with the
// program's registrations: "Jahr anlegen" creates the next year on its module, says so, and saving
// stores the year rows and the year up to which services exist; a second window knows that year.
TEST_F(YearChange, TheMenusYearWindowCreatesTheNextYearAndSaysSo)
{
    RegisterAdminClasses();
    RegisterAllgemeinClasses();
    property("O1", "J");
    yearRows("O1", 2026);
    // The option values outlive the fixture, so the old ones are kept in raw form and written back
    // at the end.
    const QVariant oldJahr = GetOptionRaw(1);
    const QVariant oldBis = GetOptionRaw(104);
    SetOptionDirect(1, 2026);
    // A fixed date keeps the result independent of the day the test runs. Date and option 1 both
    // say 2026, and the window must offer 2027.
    TFOJahrAktualisieren::Today = [] { return QDate(2026, 11, 20); };
    std::unique_ptr<QWidget> made(CreateWindowOfClass(s("TFOJahrAktualisieren"), nullptr));
    auto* window = qobject_cast<TFOJahrAktualisieren*>(made.get());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(qobject_cast<TDMJahreswechsel*>(window->Module()), nullptr);
    EXPECT_EQ(window->EDJahr()->value(), 2027);

    auto* button = window->findChild<QPushButton*>(s("BtnJahrAnlegen"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(boxes, QStringList{s("Das Jahr 2027 wurde angelegt.\n\rMit Speichern werden die Leistungen übernommen.")});
    // The option already says 2027 before anything is saved. The stored rows are checked only
    // after SaveChanges.
    EXPECT_EQ(GetOptionInt(104), 2027);
    EXPECT_EQ(window->LblJahrBis()->text(), s("Die Leistungen sind angelegt bis zum Jahr 2027"));
    window->SaveChanges();
    EXPECT_EQ(committed("SELECT JAHR FROM OBJEKT_JAHR WHERE OBJEKT = 'O1' ORDER BY JAHR"),
              (QVariantList{2026, 2027}));
    EXPECT_EQ(committed("SELECT WERT FROM OPTIONS WHERE NAME = 'JAHRESWECHSEL_BIS'"), QVariantList{s("2027")});

    // The next window reads the stored year: the same year again first shows the warning.
    made.reset();
    // The first window is destroyed by the separate reset before this line. A single reset with
    // the new window would build the second while the first still existed.
    made.reset(CreateWindowOfClass(s("TFOJahrAktualisieren"), nullptr));
    window = qobject_cast<TFOJahrAktualisieren*>(made.get());
    ASSERT_NE(window, nullptr);
    // Drops the box of the creation above, so that only the warning is compared.
    boxes.clear();
    // The recorded dialog answers mrOk, and that is not taken as consent to create an existing
    // year again.
    EXPECT_FALSE(window->ConfirmExistingYear());
    EXPECT_EQ(boxes, QStringList{window->EDWarnung()->toPlainText()});

    // The window goes before the date, the options and the registration it works with are put
    // back.
    made.reset();
    TFOJahrAktualisieren::Today = [] { return QDate::currentDate(); };
    SetOptionDirect(1, oldJahr);
    SetOptionDirect(104, oldBis);
    UnregisterModuleClass(s("TDMJahreswechsel"));
}

// Without its module the window cannot create a year and says so instead of doing nothing.
TEST_F(YearChange, WithoutItsModuleTheYearWindowSaysItCannotCreateTheYear)
{
    RegisterAllgemeinClasses();
    // Takes the module class out in case an earlier test in the same run left it registered. The
    // window must still open, with a null Module().
    UnregisterModuleClass(s("TDMJahreswechsel"));
    std::unique_ptr<QWidget> made(CreateWindowOfClass(s("TFOJahrAktualisieren"), nullptr));
    auto* window = qobject_cast<TFOJahrAktualisieren*>(made.get());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Module(), nullptr);
    const QVariant oldBis = GetOptionRaw(104);
    window->findChild<QPushButton*>(s("BtnJahrAnlegen"))->click();
    EXPECT_EQ(boxes, QStringList{s("Das Jahr kann nicht angelegt werden: Das Modul für den Jahreswechsel fehlt.")});
    // The failed attempt must not move the year up to which services exist.
    EXPECT_EQ(GetOptionRaw(104), oldBis);
}

namespace {

// The year window of the shell on this module: it finds the master row and the lists by name, opens
// only the shown list and reaches the year creation.
TEST_F(YearChange, TheYearWindowWorksOnThisModule)
{
    RegisterJahreswechselModule();
    const QVariant oldJahr = GetOptionRaw(1);
    SetOptionDirect(1, 2026);
    TFOJahrAktualisieren::Today = [] { return QDate(2025, 6, 1); };
    auto* window = TFOVater::CreateForm<TFOJahrAktualisieren>();
    ASSERT_NE(qobject_cast<TDMJahreswechsel*>(window->Module()), nullptr);
    ASSERT_NE(window->JahrRow(), nullptr);
    // Every list index must resolve to a data set of the module. The index is printed on failure,
    // as the loop does not stop at the first gap.
    for (int i = 0; i < TFOJahrAktualisieren::ListenAnzahl; ++i) EXPECT_NE(window->Liste(i), nullptr) << i;

    window->PageControl()->setCurrentIndex(2);
    EXPECT_TRUE(window->Liste(TFOJahrAktualisieren::ListeDeaktiviert)->Active());
    EXPECT_FALSE(window->Liste(TFOJahrAktualisieren::ListeKontrolle)->Active());
    // Going back to the first list checks the other half of the rule: leaving a page closes its
    // list as well as opening the next one.
    window->PageControl()->setCurrentIndex(1);
    EXPECT_TRUE(window->Liste(TFOJahrAktualisieren::ListeKontrolle)->Active());
    EXPECT_FALSE(window->Liste(TFOJahrAktualisieren::ListeDeaktiviert)->Active());

    // A year up to 2000 is refused by the module; the stored year stays.
    const QVariant oldBis = GetOptionRaw(104);
    window->PageControl()->setCurrentIndex(0);
    window->EDJahr()->setValue(1999);
    window->CreateYear();
    EXPECT_EQ(GetOptionRaw(104), oldBis);

    // CreateForm returned a plain pointer, so the test deletes the window itself, while the
    // module's connection still exists.
    delete window;
    TFOJahrAktualisieren::Today = [] { return QDate::currentDate(); };
    SetOptionDirect(1, oldJahr);
    UnregisterModuleClass(s("TDMJahreswechsel"));
}

} // namespace
