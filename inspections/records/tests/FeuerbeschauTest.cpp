// The fire inspection module on a schema database: its statements, the processing status that reaches
// completion and defects, moving an inspection, the record filter, and the modules made by class name.
#include "components/edits/ZPDateEdit.h"
#include "customers/objects/DialogChangeObjekt.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/records/DatenMangelFB.h"
#include "inspections/records/IDLGFeuerbeschau.h"
#include "inspections/records/InspectionRecordsClasses.h"
#include "inspections/records/tests/MangelTestdaten.h"
#include "platform/firebird/FibDataSet.h"
#include "platform/firebird/SqlVar.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/windows/tests/AnswerModalDialog.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Property FS1 with two parties; a fire inspection (type 4) of party 1 on 5 March 2024 with one open
// defect and one remedied (of a catalogue entry of their own), a check (type 2) of party 2 on 7 April 2025;
// property FS2 is empty.
const char* const kZeilen[] = {
    "DELETE FROM BEFUND WHERE OBJEKT IN ('FS1', 'FS2')",
    "DELETE FROM MANGEL WHERE OBJEKT IN ('FS1', 'FS2')",
    "DELETE FROM TERMIN WHERE OBJEKT IN ('FS1', 'FS2')",
    "DELETE FROM TERMINERLEDIGT WHERE OBJEKT IN ('FS1', 'FS2')",
    "DELETE FROM AUFGABEN WHERE OBJEKT IN ('FS1', 'FS2')",
    "DELETE FROM PARTEI WHERE OBJEKT IN ('FS1', 'FS2')",
    "DELETE FROM OBJEKT WHERE NUMMER IN ('FS1', 'FS2')",
    "DELETE FROM MANGELINHALT WHERE ID = 96801",
    "DELETE FROM MANGELKATALOG WHERE ID = 96800",
    "INSERT INTO MANGELKATALOG (ID, BEZEICHNUNG, DATUM, AKTIV, INVERWENDUNG) VALUES (96800, 'FS', "
    "'2024-01-01', "
    "'J', 'J')",
    "INSERT INTO MANGELINHALT (ID, KATALOGID, NUMMER, TITEL, AKTIV) VALUES (96801, 96800, '1', 'Rauchrohr', "
    "'J')",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (96100, 'FS1', 'FSK', 2024, 0)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (96101, 'FS2', 'FSK', 2024, 0)",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR) VALUES (96110, 'FS1', '1', 1)",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR) VALUES (96111, 'FS1', '2', 2)",
    "INSERT INTO AUFGABEN (ID, OBJEKT, PARTEIID, TERMINTYP, BEZEICHNUNG, REFERENZID) VALUES (96200, 'FS1', "
    "96110, "
    "4, 'Feuerbeschau', 501)",
    "INSERT INTO AUFGABEN (ID, OBJEKT, PARTEIID, TERMINTYP, BEZEICHNUNG) VALUES (96201, 'FS1', 96111, 2, "
    "'Überprüfung')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, AUFGABENID, PARTEIID, REFERENZID, TERMINTYP, DATUM, ZEIT, "
    "STATUSID) "
    "VALUES (96300, 'FS1', 96200, 96110, 501, 4, '2024-03-05 10:30', 30, 104)",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, AUFGABENID, PARTEIID, TERMINTYP, DATUM, ZEIT, STATUSID) VALUES "
    "(96301, 'FS1', 96201, 96111, 2, '2025-04-07 09:15', 45, 104)",
    "INSERT INTO MANGEL (ID, OBJEKT, ERLEDIGTID, TABELLE, STATUS, MANGELID) VALUES (96400, 'FS1', 96300, "
    "100001, 1, 96801)",
    "INSERT INTO MANGEL (ID, OBJEKT, ERLEDIGTID, TABELLE, STATUS, BEHEBUNGSDATUM, MANGELID) VALUES (96401, "
    "'FS1', 96300, 100001, 1, '2024-04-01', 96801)",
};

// Fixture for the tests of one inspection module, with Modul as the data module class. The module
// reads and writes in the one transaction that the checks also use, so a test sees the effect of a
// call before anything is committed. What the module left uncommitted is rolled back in TearDown.
template <class Modul> class FeuerbeschauModul : public ModuleDatabaseTest
{
public:
    // Rebuilds the rows, makes the module and opens its list on property FS1. The statements in
    // kZeilen delete before they insert, so rows left by an earlier test do not collide with the
    // fixed keys.
    void SetUp() override
    {
        // The base class comes first: the statements and the transaction below need its
        // connection.
        ModuleDatabaseTest::SetUp();
        for (const char* sql : kZeilen)
            execute(sql);
        // Made without an owner, so the unique_ptr alone is responsible for deleting it.
        dm.reset(CreateDataModule<Modul>(nullptr));
        // The same transaction for writing and reading. With two of them, the lists would not show
        // rows that the module has just written and not yet committed.
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
        connection->Transaction().StartTransaction();
        // The property number has to be set before Open, as it decides which rows the query
        // fetches.
        dm->TAMaster->ParamByName(s("NUMMER")).SetValue(s("FS1"));
        dm->TAMaster->Open();
    }
    // Takes things down in reverse order of use: first the module, then the dataset it is linked
    // to, then the transaction, and the connection of the base class last.
    void TearDown() override
    {
        // The module goes before objekte because its MSMaster may still point to that dataset.
        dm.reset();
        objekte.reset();
        // Rolls back only when a transaction is still running, since a test may have ended it.
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }
    // The property record of the owner: the master link of the module.
    void objekt(const char* nummer)
    {
        objekte = std::make_unique<TZPDataSet>();
        objekte->SetDatabase(&connection->DB());
        objekte->SetTransaction(&connection->Transaction());
        // The number is put into the statement text as it is, so it must not contain an
        // apostrophe.
        objekte->SetSelectSQL(s("SELECT NUMMER, KUNDE FROM OBJEKT WHERE NUMMER = '%1'").arg(s(nummer)));
        objekte->Open();
        // Linking alone does not refresh the list. Reopening TAMaster makes it fetch the rows of
        // the property now set.
        dm->MSMaster->SetDataSet(objekte.get());
        ReopenDataSet(dm->TAMaster);
    }
    // Runs a query in the transaction of the module and returns its values, one for each row of a
    // single column. Tests that need several columns join them with ||. Since Null makes such a
    // whole expression Null, columns that may be empty are wrapped in COALESCE.
    QVariantList gesehen(const char* sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), s(sql));
    }
    // Collects the completion keys in the order of the list. A task without a completion gives a
    // Null entry. The loop leaves the cursor at the end, so a test that needs a certain row has to
    // locate it afterwards.
    QVariantList erledigte()
    {
        QVariantList ids;
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            ids << NamedValue(*dm->TAMaster, "ERLEDIGTID");
        return ids;
    }
    // Declared before dm, so that even without TearDown the module would be destroyed first and
    // its link would not outlive the dataset.
    std::unique_ptr<TZPDataSet> objekte;
    std::unique_ptr<Modul> dm;
};

using Feuerbeschau = FeuerbeschauModul<TDMFeuerbeschau>;

} // namespace

TEST_F(Feuerbeschau, EveryStatementPreparesAgainstTheSchema)
{
    // Gathers the statement texts of the datasets by name and those of the queries by search, so a
    // query added to the module as a direct child is checked without a change here.
    QStringList texte{
        dm->TAMaster->SelectSQL(),      dm->TAMaster->RefreshSQL(),     dm->TAMaster->InsertSQL(),
        dm->TAMaster->DeleteSQL(),      dm->TATermintypen->SelectSQL(), dm->TABefunde->SelectSQL(),
        dm->TAMitarbeiter->SelectSQL(), dm->TAEingabe->SelectSQL(),     dm->TAEingabe->InsertSQL(),
        dm->TAEingabe->UpdateSQL(),     dm->TAEingabe->DeleteSQL()};
    for (TZPQuery* q : dm->template findChildren<TZPQuery*>(QString(), Qt::FindDirectChildrenOnly))
        texte << q->SQL();
    // Needs no transaction, because only its statement texts are read.
    TDMPruefbericht pruef;
    texte << pruef.TAMaster->SelectSQL() << pruef.TAMaster->RefreshSQL();
    // Guards against a search that finds nothing: 11 texts from the list and 2 from the report
    // module make 13, so at least 6 must come from the queries of the module.
    ASSERT_GE(texte.size(), 19);
    for (const QString& sql : texte) {
        // Preparing has the server check the tables, columns and syntax without running the
        // statement. Thus the inserts and deletes change nothing here, and their parameters may
        // stay unset.
        fb::Statement st(connection->DB(), connection->Transaction());
        EXPECT_NO_THROW(st.prepare(sql)) << sql.toStdString();
    }
}

TEST_F(Feuerbeschau, ListsInspectionsNewestFirstWithTheirDisplayFields)
{
    // 96301 is of April 2025 and 96300 of March 2024, so the later one leads and Last below
    // reaches 96300.
    EXPECT_EQ(erledigte(), (QVariantList{96301, 96300}));
    dm->TAMaster->Last();
    EXPECT_EQ(NamedValue(*dm->TAMaster, "AnzDatum").toString(), s("05.03.2024"));
    // The stored date is the end of the work. With 30 minutes in ZEIT, an end of 10:30 gives the
    // start of 10:00 checked next.
    EXPECT_EQ(NamedValue(*dm->TAMaster, "DATUMDURCHFUEHRUNG").toDateTime(),
              QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    EXPECT_EQ(NamedValue(*dm->TAMaster, "STARTZEIT").toDateTime(),
              QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    EXPECT_EQ(NamedValue(*dm->TAMaster, "Name").toString(),
              NamedValue(*dm->TAMaster, "PARTEINAME").toString());
    EXPECT_EQ(dm->TAMaster->FieldByName(s("EndeDurchfuehrung"))->DisplayText(), s("05.03.2024"));
}

TEST_F(Feuerbeschau, StatusReachesTheCompletionAndItsOpenDefects)
{
    // Each case pairs a status of the completion with the status its open defect must then have. A
    // Null stands for a status that leaves the defect alone.
    const struct
    {
        int status;
        QVariant mangel;
    } faelle[] = {{10, 0}, {13, 3}, {16, 6}, {17, 7}, {19, 9}, {107, 4}, {108, 6}, {106, QVariant()}};
    // The open defect starts with status 1 from the fixture. From then on this holds what the
    // previous case left behind.
    int vorher = 1;
    for (const auto& f : faelle) {
        dm->SetTerminStatus(96300, f.status);
        EXPECT_EQ(gesehen("SELECT STATUSID FROM TERMINERLEDIGT WHERE ID = 96300"), QVariantList{f.status});
        // The last case, 106, has no status for defects, so the 6 set by 108 must remain. That is
        // why it comes last: it shows that the value is kept, not reset to 1.
        const int erwartet = f.mangel.isNull() ? vorher : f.mangel.toInt();
        EXPECT_EQ(gesehen("SELECT STATUS FROM MANGEL WHERE ID = 96400"), QVariantList{erwartet}) << f.status;
        vorher = erwartet;
    }
    // The remedied defect keeps its status.
    EXPECT_EQ(gesehen("SELECT STATUS FROM MANGEL WHERE ID = 96401"), QVariantList{1});
    EXPECT_TRUE(dm->UpdatesPending());
    // The mapping can be asked without a module. 12 gives 2, in line with 10 to 0 and 13 to 3
    // above, while 103 gives Null and so would leave the defects as they are.
    EXPECT_EQ(TDMBasisFeuerbeschau::MangelStatusFuer(12), QVariant(2));
    EXPECT_TRUE(TDMBasisFeuerbeschau::MangelStatusFuer(103).isNull());
}

TEST_F(Feuerbeschau, MovingToAnotherPropertyTakesTheDefectsAndToTheSameDoesNothing)
{
    // The move concerns the current row, so the row has to be located first.
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96300));
    // Source and target are equal: no row may change and nothing may be left to save.
    dm->MoveToObjekt(s("FS1"), s("FS1"));
    EXPECT_FALSE(dm->UpdatesPending());
    EXPECT_EQ(gesehen("SELECT OBJEKT FROM TERMINERLEDIGT WHERE ID = 96300"), QVariantList{s("FS1")});
    dm->MoveToObjekt(s("FS1"), s("FS2"));
    EXPECT_EQ(gesehen("SELECT OBJEKT FROM TERMINERLEDIGT WHERE ID = 96300"), QVariantList{s("FS2")});
    // LIST joins the values of both defects in one text, so the remedied defect is shown to move
    // along with the open one.
    EXPECT_EQ(gesehen("SELECT LIST(OBJEKT) FROM MANGEL WHERE ERLEDIGTID = 96300"),
              QVariantList{s("FS2,FS2")});
    // The fire inspection task stays with the property, now without a completion.
    EXPECT_EQ(erledigte(), (QVariantList{96301, QVariant()}));
    EXPECT_TRUE(dm->UpdatesPending());
}

TEST_F(Feuerbeschau, RecordFilterByDayTypePartyAndReference)
{
    // Each case gives the three filter values, the two kinds to show, the rows expected in list
    // order, and whether the call reports the wanted day as found.
    const struct
    {
        QVariant partei, referenz, datum;
        bool feuer, ueber;
        QVariantList zeilen;
        // True only where a date was asked for and a row of that day exists. Without a date the
        // result is false although rows are listed.
        bool tagGefunden;
    } faelle[] = {
        {QVariant(), QVariant(), QVariant(), true, true, {96301, 96300}, false},
        {QVariant(), QVariant(), QDate(2024, 3, 5), true, true, {96300}, true},
        {96111, QVariant(), QVariant(), true, true, {96301}, false},
        // The reference wins over the party: party 2 is named, yet the row of party 1 passes.
        {96111, 501, QVariant(), true, true, {96300}, false},
        {QVariant(), QVariant(), QVariant(), false, true, {96301}, false},
        {QVariant(), QVariant(), QVariant(), true, false, {96300}, false},
        {QVariant(), QVariant(), QDate(2025, 1, 1), true, true, {}, false},
    };
    for (const auto& f : faelle) {
        // Both switches are set before the call, so that the filter it builds takes them into
        // account.
        dm->ShowFeuerbeschau = f.feuer;
        dm->ShowUeberpruefung = f.ueber;
        EXPECT_EQ(dm->SetTerminFilter(true, f.partei, f.referenz, f.datum), f.tagGefunden);
        EXPECT_EQ(erledigte(), f.zeilen);
    }
    // The last case left both kinds switched on, so turning the filter off must bring back both
    // rows.
    dm->SetTerminFilter(false, QVariant(), QVariant(), QVariant());
    EXPECT_EQ(erledigte().size(), 2);
}

TEST_F(Feuerbeschau, TheModulesAreMadeByTheirClassNames)
{
    // The names have to be registered first, since the modules are looked up by their text below.
    RegisterInspectionRecordsClasses();
    for (const char* name : {"TDMBasisFeuerbeschau", "TDMFeuerbeschau", "TDMPruefbericht"}) {
        std::unique_ptr<TDMModuleVater> m(CreateModuleOfClass(s(name), nullptr));
        // Stops the test on a missing class, as the cast in the next check would otherwise report
        // a misleading failure.
        ASSERT_NE(m, nullptr) << name;
        EXPECT_NE(qobject_cast<TDMBasisFeuerbeschau*>(m.get()), nullptr) << name;
    }
}

TEST_F(Feuerbeschau, TheTestReportListsMeasurementsOnly)
{
    // A row of type 3 beside the fixture's rows of types 4 and 2. It has no task, and the report
    // module must list it and leave out the other two.
    execute(
        "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, TERMINTYP, DATUM) VALUES (96302, 'FS1', 3, '2024-06-01')");
    // A local module on the transaction of the fixture. It is destroyed at the end of the test
    // body, before TearDown ends that transaction.
    TDMPruefbericht pruef;
    pruef.SetTransaction(&connection->Transaction());
    pruef.SetReadTransaction(&connection->Transaction());
    pruef.TAMaster->ParamByName(s("NUMMER")).SetValue(s("FS1"));
    pruef.TAMaster->Open();
    QVariantList ids;
    for (pruef.TAMaster->First(); !pruef.TAMaster->Eof(); pruef.TAMaster->Next())
        ids << NamedValue(*pruef.TAMaster, "ERLEDIGTID");
    EXPECT_EQ(ids, QVariantList{96302});
    // The current row of the inspection list is offered to the report module, which must refuse
    // it.
    EXPECT_FALSE(pruef.AcceptTermin(*dm->TAMaster));
    // A new report starts now, period 0, everything else empty.
    pruef.TAMaster->Insert();
    EXPECT_FALSE(NamedValue(*pruef.TAMaster, "DATUM").isNull());
    EXPECT_FALSE(NamedValue(*pruef.TAMaster, "DATUMDURCHFUEHRUNG").isNull());
    EXPECT_EQ(NamedValue(*pruef.TAMaster, "PERIODE"), QVariant(0));
    for (const char* name :
         {"REFERENZ", "MITARBEITER", "STATUSID", "PARTEIID", "NAECHSTESDATUM", "FAELLIGBIS"})
        EXPECT_TRUE(NamedValue(*pruef.TAMaster, name).isNull()) << name;
    // Discards the new row, so the report is not stored.
    pruef.TAMaster->Cancel();
    // Outside the property input module there is no document store.
    EXPECT_EQ(dm->GetBlobdata(), nullptr);
}

TEST_F(Feuerbeschau, ASecondCompletionOfTheSameTaskAndPartyAddsARowAndBooksOnlyWithATariff)
{
    // Replaces the type row by one with no tariff and no template, whatever the schema database
    // holds for type 4.
    execute("DELETE FROM TERMINTYPEN WHERE ID = 4");
    execute("INSERT INTO TERMINTYPEN (ID, KATEGORIE) VALUES (4, 'Feuerbeschau')");
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96300));
    // Any question would be answered with yes and so lead to a booking. This gives weight to the
    // checks below that no question came and no order exists.
    answer = mrYes;
    dm->DefaultText = s("Dachboden");
    // Set beforehand to show that recording a completion clears the deadline.
    dm->Maengelfrist = QDate(2030, 1, 1);
    // Party 96110 and reference 501 match the existing task 96200, so only a completion is added.
    // The duration is Null, which makes the end equal to the start, 8:00.
    EXPECT_EQ(dm->InsertTermin(96110, 501, QVariant(), dm->DefaultText, s("Feuerbeschau"), 4, s("FS1"), 106,
                               0, QVariant(), s("A"), QVariant(), QVariant(),
                               QDateTime(QDate(2025, 6, 2), QTime(8, 0))),
              -1);
    // The task of the current row, a new completion beside the first; minutes Null store 0.
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE AUFGABENID = 96200"), QVariantList{2});
    EXPECT_EQ(
        gesehen(
            "SELECT ZEIT || ' ' || STATUSID FROM TERMINERLEDIGT WHERE AUFGABENID = 96200 AND ID <> 96300"),
        QVariantList{s("0 106")});
    // The list stands on the new completion after the call, without a search by the test.
    EXPECT_EQ(NamedValue(*dm->TAMaster, "DATUMDURCHFUEHRUNG").toDateTime(),
              QDateTime(QDate(2025, 6, 2), QTime(8, 0)));
    EXPECT_EQ(dm->TAMaster->RecordCount(), 3);
    EXPECT_TRUE(dm->Maengelfrist.isNull());
    EXPECT_TRUE(dm->UpdatesPending());
    // A type without tariff asks nothing and books no service.
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM AUFTRAG WHERE OBJEKT = 'FS1'"), QVariantList{0});

    // 45 minutes: the stored date is the end of the work, and the other party gets its own task.
    dm->InsertTermin(96111, QVariant(), QVariant(), QVariant(), s("Feuerbeschau neu"), 4, s("FS1"), 104, 0,
                     45, s("A"), QVariant(), QVariant(), QDateTime(QDate(2025, 6, 3), QTime(8, 0)));
    EXPECT_EQ(
        gesehen("SELECT DATUM || ' ' || ZEIT FROM TERMINERLEDIGT WHERE PARTEIID = 96111 AND TERMINTYP = 4"),
        QVariantList{s("03-JUN-2025 8:45:00.0000 45")});
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'FS1'"), QVariantList{3});
}

TEST_F(Feuerbeschau, TheCurrentKeyIsTheCompletionAndTheTextFilterTakesApostrophesLiterally)
{
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96300));
    TZPMessage m;
    m.Msg = MSG_GET_CURRENT_KEY;
    // Value carries the request in and the answer out: it names the key wanted and afterwards
    // holds that key as text.
    m.Value = s("OBJEKTID");
    dm->ZPSoruceMessage(m);
    EXPECT_EQ(m.Value.toString(), s("96300"));
    EXPECT_TRUE(m.Handled);

    // The doubled apostrophe is SQL notation, so the stored text is O'Brien with a single one.
    execute("UPDATE TERMINERLEDIGT SET BEZEICHNUNG = 'O''Brien' WHERE ID = 96301");
    TZPMessage f;
    f.Msg = MSG_LEISTUNG_FILTER;
    // The filter text is given with its plain apostrophe. It has to be matched as a character of
    // the text and must not end a literal in the statement.
    f.Value = QVariantList{s("TEXT"), s("O'Brien")};
    dm->ZPSoruceMessage(f);
    // The message only sets the filter. The list shows its effect once it has been reopened.
    ReopenDataSet(dm->TAMaster);
    EXPECT_EQ(erledigte(), QVariantList{96301});
    // A Null text removes the filter again, so both rows return.
    f.Value = QVariantList{s("TEXT"), QVariant()};
    dm->ZPSoruceMessage(f);
    ReopenDataSet(dm->TAMaster);
    EXPECT_EQ(erledigte().size(), 2);
}

TEST_F(Feuerbeschau, ADefectFromTheCatalogueNeedsAnExecutionDate)
{
    // The task without completion lists without an execution date.
    execute("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG) VALUES (96202, 'FS1', 4, 'Leer')");
    ReopenDataSet(dm->TAMaster);
    // Found by the key of the task, because this row has no completion key to search for.
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 96202));
    QVariant result;
    // Action 72 keeps the second value, 301, in DragInhaltID. Action 71 is then sent without a
    // value and must stop at the missing date, before any defect is written.
    dm->ReceiveAction(72, QVariantList{300, 301}, result);
    EXPECT_EQ(dm->DragInhaltID, QVariant(301));
    dm->ReceiveAction(71, QVariant(), result);
    EXPECT_EQ(boxes,
              QStringList{s("Feuerbeschau wurde noch nicht angelegt, bzw. Durchführungsdatum noch nicht "
                            "eingetragen.")});
    // The two defects are those of the fixture, so none was added.
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM MANGEL WHERE OBJEKT = 'FS1'"), QVariantList{2});
    EXPECT_FALSE(dm->UpdatesPending());
}

TEST_F(Feuerbeschau, ADefectFromTheCatalogueJoinsTheInspectionWhichThenHasDefects)
{
    // Further rows beside those of the fixture, written before the action that uses the keys 300
    // and 301.
    for (const char* sql : kMangelTestZeilen)
        execute(sql);
    // This completion has a date, unlike the task in the previous test, so the defect is accepted
    // without a message.
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96301));
    QVariant result;
    dm->ReceiveAction(71, QVariantList{300, 301}, result);
    EXPECT_TRUE(boxes.isEmpty());
    // The new defect takes its party, 96111, from the completion, and its DATENSATZ, 96100, is the
    // key of property FS1.
    EXPECT_EQ(
        gesehen("SELECT MANGELID || ' ' || TABELLE || ' ' || DATENSATZ || ' ' || PARTEIID FROM MANGEL WHERE "
                "ERLEDIGTID = 96301"),
        QVariantList{s("301 100001 96100 96111")});
    // The fixture stored 104, so adding the defect itself changed the status to 106.
    EXPECT_EQ(gesehen("SELECT STATUSID FROM TERMINERLEDIGT WHERE ID = 96301"), QVariantList{106});
    EXPECT_TRUE(dm->UpdatesPending());
}

namespace {

// What the dialog "Neue Feuerbeschau" was given and what it answers.
struct DialogStand
{
    TDMBasisFeuerbeschau* modul = nullptr;
    bool gezeigt = false;
    // A text that no test passes in, so a dialog that was given a Null party can be told from one
    // whose party was not set.
    QVariant partei = s("nie gesetzt");
    QVariant mitarbeiter;
    QTime start;
    QDate datum;
    int typ = 0;
    QString eingabeFilter;
    bool eingabeGefiltert = false;

    // From here on the answers. Unchanged, they accept a fire inspection of 3 June 2024 from 9:00
    // for 30 minutes, without defects, party or deadline. A test changes only what matters to it.
    bool ok = true;
    int antwortTyp = 4;
    QVariant antwortPartei;
    QDate antwortDatum = QDate(2024, 6, 3);
    QTime antwortStart = QTime(9, 0);
    QVariant dauer = 30;
    QVariant frist;
    QString maengel = s("Nein");
};

// Stands in for the real dialog. The setters record what the module passes and the getters return
// the prepared answers. All of it lies in the DialogStand of the fixture, so a test can still read
// it when the dialog object is gone.
class FakeDialog : public IDLGFeuerbeschau
{
public:
    explicit FakeDialog(DialogStand& Stand) : st(Stand) {}
    void SetModul(TDMBasisFeuerbeschau* Modul) override { st.modul = Modul; }
    void SetPartei(const QVariant& ParteiID) override { st.partei = ParteiID; }
    void SetMitarbeiter(const QVariant& Kennung) override { st.mitarbeiter = Kennung; }
    void SetStartzeit(const QTime& Zeit) override { st.start = Zeit; }
    void SetDatum(const QDate& Datum) override { st.datum = Datum; }
    void SetTermintyp(int Termintyp) override { st.typ = Termintyp; }
    // Notes the filter of the input list at the moment the dialog would be open, because the
    // module has removed it by the time the test can look. SetModul must have been called before,
    // as the module is used here without a check.
    bool Execute() override
    {
        st.gezeigt = true;
        st.eingabeFilter = st.modul->TAEingabe->Filter();
        st.eingabeGefiltert = st.modul->TAEingabe->Filtered();
        return st.ok;
    }
    int Termintyp() const override { return st.antwortTyp; }
    QVariant Bezeichnung() const override { return s("Feuerbeschau neu"); }
    QVariant Periode() const override { return 12; }
    QDate Datum() const override { return st.antwortDatum; }
    QTime Startzeit() const override { return st.antwortStart; }
    QVariant Dauer() const override { return st.dauer; }
    QVariant Mitarbeiter() const override { return s("A"); }
    QVariant Maengelfrist() const override { return st.frist; }
    QVariant Partei() const override { return st.antwortPartei; }
    QString Maengel() const override { return st.maengel; }

private:
    // Only a reference, so the DialogStand has to outlive the dialog.
    DialogStand& st;
};

// Extends the fixture with a prepared dialog and a listener that collects the captions sent over
// the bus.
class NeueFeuerbeschau : public Feuerbeschau
{
public:
    void SetUp() override
    {
        Feuerbeschau::SetUp();
        // Each call makes a new dialog, but all of them share the one stand. The object is handed
        // over to the caller.
        RegisterDLGFeuerbeschau([this](QWidget*) { return new FakeDialog(stand); });
        empfaenger = std::make_unique<TZPMessageSource>(nullptr, bus.get());
        empfaenger->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_CAPTION) titel << m.Value.toString();
        });
    }
    void TearDown() override
    {
        // The registered function holds a pointer to this fixture and would dangle in later tests
        // if it stayed registered.
        RegisterDLGFeuerbeschau(nullptr);
        // The listener is released before the base class takes down the rest, since it is attached
        // to the bus.
        empfaenger.reset();
        Feuerbeschau::TearDown();
    }
    // The completions of the property not in the fixture.
    QVariantList neue(const char* spalten)
    {
        return gesehen(
            QStringLiteral("SELECT %1 FROM TERMINERLEDIGT WHERE OBJEKT IN ('FS1', 'FS2') AND ID NOT "
                           "IN (96300, 96301) ORDER BY ID")
                .arg(s(spalten))
                .toUtf8()
                .constData());
    }
    // Checks both sides of the dialog: while it was open the input list was limited to type 46,
    // and afterwards the filter is off and its text empty. A filter left behind would hide entries
    // of other types.
    void eingabeFrei()
    {
        EXPECT_EQ(stand.eingabeFilter, s("TYP=46"));
        EXPECT_TRUE(stand.eingabeGefiltert);
        EXPECT_FALSE(dm->TAEingabe->Filtered());
        EXPECT_TRUE(dm->TAEingabe->Filter().isEmpty());
    }
    DialogStand stand;
    QStringList titel;
    std::unique_ptr<TZPMessageSource> empfaenger;
};

} // namespace

TEST_F(NeueFeuerbeschau, WithoutTheDialogTheUserIsToldSo)
{
    // Takes away the dialog that SetUp registered.
    RegisterDLGFeuerbeschau(nullptr);
    EXPECT_FALSE(dm->NeueFeuerbeschau());
    EXPECT_EQ(boxes, QStringList{s("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
    EXPECT_FALSE(dm->UpdatesPending());
}

TEST_F(NeueFeuerbeschau, OnAnEmptyListAFireInspectionWithoutTextOrReferenceAndNoDeadlineOfToday)
{
    // FS2 has neither tasks nor completions, so the module has no current row to take suggestions
    // from.
    objekt("FS2");
    ASSERT_TRUE(dm->TAMaster->IsEmpty());
    // The answer that there are defects leads to status 106 in the row checked below.
    stand.maengel = s("Ja");
    // A deadline of today counts as none, so Maengelfrist is expected to be Null after the call.
    stand.frist = QDate::currentDate();
    EXPECT_TRUE(dm->NeueFeuerbeschau());
    EXPECT_EQ(stand.typ, 4);
    EXPECT_TRUE(stand.partei.isNull());
    // With no row there is no date to suggest, and the dialog gets an invalid one.
    EXPECT_FALSE(stand.datum.isValid());
    EXPECT_TRUE(dm->DefaultText.isNull());
    eingabeFrei();
    // The stored date is the end: start 9:00 plus 30 minutes.
    EXPECT_EQ(neue("OBJEKT || ' ' || TERMINTYP || ' ' || STATUSID || ' ' || ZEIT || ' ' || "
                   "COALESCE(REFERENZID, 0) || ' ' || DATUM"),
              QVariantList{s("FS2 4 106 30 0 03-JUN-2024 9:30:00.0000")});
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'FS2' AND TEXT IS NULL"),
              QVariantList{1});
    EXPECT_EQ(dm->TAMaster->RecordCount(), 1);
    EXPECT_TRUE(dm->Maengelfrist.isNull());
    EXPECT_TRUE(dm->UpdatesPending());
    ASSERT_FALSE(titel.isEmpty());
    EXPECT_TRUE(titel.last().startsWith(s("FS2 "))) << titel.last().toStdString();
}

TEST_F(NeueFeuerbeschau, CancelledRecordsNothingAndFreesTheInputList)
{
    stand.ok = false;
    EXPECT_FALSE(dm->NeueFeuerbeschau());
    // Shows that the false result came from the cancelled dialog and not from a missing one.
    EXPECT_TRUE(stand.gezeigt);
    eingabeFrei();
    EXPECT_EQ(neue("ID"), QVariantList{});
    EXPECT_FALSE(dm->UpdatesPending());
}

TEST_F(NeueFeuerbeschau, OnAnOpenCheckAppointmentItsDateAndTextAndTheAppointmentIsCompleted)
{
    execute(
        "INSERT INTO TERMIN (ID, OBJEKT, AUFGABENID, PARTEIID, TERMINTYP, DATUM, TEXT, BEZEICHNUNG) VALUES "
        "(96500, 'FS1', 96201, 96111, 2, '2025-09-10 14:00', 'Heizraum', 'Überprüfung')");
    // Reopens the list through the property record, so the appointment just inserted appears in
    // it.
    objekt("FS1");
    ASSERT_TRUE(dm->TAMaster->Locate(s("TERMINID"), 96500));
    // The user chooses type 2, although the dialog was opened with type 4 as the suggestion, as
    // checked below.
    stand.antwortTyp = 2;
    stand.antwortPartei = 96111;
    stand.antwortDatum = QDate(2025, 9, 10);
    // This answer leads to status 103, and the empty duration is stored as 0 minutes.
    stand.maengel = s("Nicht zuhause");
    stand.dauer = QVariant();
    EXPECT_TRUE(dm->NeueFeuerbeschau());
    EXPECT_EQ(stand.datum, QDate(2025, 9, 10));
    EXPECT_EQ(stand.start, QTime(14, 0));
    EXPECT_EQ(stand.typ, 4);
    EXPECT_EQ(stand.partei, QVariant(96111));
    EXPECT_EQ(dm->DefaultText.toString(), s("Heizraum"));
    // The completion joins the existing task 96201 of the appointment.
    EXPECT_EQ(neue("AUFGABENID || ' ' || STATUSID || ' ' || ZEIT"), QVariantList{s("96201 103 0")});
    // The appointment must now point to a completion through ERLEDIGTID. The join finds nothing as
    // long as it is open.
    EXPECT_EQ(
        gesehen("SELECT COUNT(*) FROM TERMIN T JOIN TERMINERLEDIGT E ON E.ID = T.ERLEDIGTID WHERE T.ID = "
                "96500 AND E.STATUSID = 103"),
        QVariantList{1});
    EXPECT_EQ(NamedValue(*dm->TAMaster, "STATUSID"), QVariant(103));
}

TEST_F(NeueFeuerbeschau, OnACompletedRowItsTypeTheOpenAppointmentAndTheReferenceOfTheSameParty)
{
    // An open appointment of type 4 without a task or party, so it belongs to the property as a
    // whole.
    execute("INSERT INTO TERMIN (ID, OBJEKT, TERMINTYP, DATUM, TEXT) VALUES (96501, 'FS1', 4, '2025-11-20 "
            "10:00', 'Kamin')");
    objekt("FS1");
    const struct
    {
        QVariant partei;
        QVariant referenz;
        QVariant frist;
        QVariant maengelfrist;
    } faelle[] = {
        {96110, 501, QDate::currentDate().addDays(1), QDate::currentDate().addDays(1)},
        // Another party: no reference; no deadline.
        {96111, QVariant(), QVariant(), QVariant()},
    };
    for (const auto& f : faelle) {
        // Each pass has to start from the completed row again, because recording an inspection
        // makes the new row the current one.
        ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96300));
        stand.antwortPartei = f.partei;
        stand.frist = f.frist;
        // With no answer about defects the status is 0.
        stand.maengel.clear();
        EXPECT_TRUE(dm->NeueFeuerbeschau());
        EXPECT_EQ(stand.typ, 4);
        // The date comes from the open appointment and not from the completed row, which is of 5
        // March 2024. Both passes expect it, so the first one must leave this appointment open.
        EXPECT_EQ(stand.datum, QDate(2025, 11, 20));
        // The suggestion is the party of the current row in both cases, even where the user then
        // chooses the other one.
        EXPECT_EQ(stand.partei, QVariant(96110));
        EXPECT_EQ(dm->DefaultText.toString(), s("Kamin"));
        // A deadline of tomorrow is kept, in contrast to one of today.
        EXPECT_EQ(dm->Maengelfrist, f.maengelfrist);
        EXPECT_EQ(NamedValue(*dm->TAMaster, "REFERENZID"), f.referenz);
        EXPECT_EQ(NamedValue(*dm->TAMaster, "STATUSID"), QVariant(0));
    }
    EXPECT_EQ(neue("COALESCE(REFERENZID, 0) || ' ' || PARTEIID"),
              (QVariantList{s("501 96110"), s("0 96111")}));
}

TEST_F(Feuerbeschau, TheTypesServiceIsBookedOnYesAndItsOrderMadeForANewAppointmentOnly)
{
    // Answers option 1 with 2024, the year used by the property and the dates of this test, and
    // every other option with an empty text.
    SetOptionTextReader([](int nummer) { return nummer == 1 ? s("2024") : QString(); });
    // The order matters: the KEHRBUCH rows are found through PLANLEISTUNG, so they have to go
    // before the services themselves. After them the tariff, the template, the year and the type
    // are set up anew.
    for (const char* sql :
         {"DELETE FROM AUFTRAG WHERE OBJEKT = 'FS1'",
          "DELETE FROM KEHRBUCH WHERE PLANLEISTUNG IN (SELECT ID FROM PLANLEISTUNG WHERE "
          "OBJEKT = 'FS1')",
          "DELETE FROM PLANLEISTUNG WHERE OBJEKT = 'FS1'", "DELETE FROM OBJEKT_JAHR WHERE OBJEKT = 'FS1'",
          "DELETE FROM TERMINTYPEN WHERE ID = 4", "DELETE FROM MUSTER_PREIS WHERE MUSTERRECHNUNG = 96700",
          "DELETE FROM MUSTERRECHNUNG WHERE ID = 96700", "DELETE FROM TARIF WHERE TARIFNR = 'FST'",
          "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('FST', 'Feuerbeschau', 150)",
          "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, TEXT) VALUES (96700, 'FB', 'Kopf')",
          "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE) VALUES (96710, 'FS1', 2024, 'FSK')",
          "INSERT INTO TERMINTYPEN (ID, KATEGORIE) VALUES (4, 'Feuerbeschau')"})
        execute(sql);
    objekt("FS1");
    const struct
    {
        const char* typ;
        int antwort;
        QVariant partei, referenz;
        QStringList fragen;
        // Totals after each case, not additions, since nothing is deleted in between. The first
        // yes makes one service. The following no leaves it at one.
        int leistungen, auftraege;
    } faelle[] = {
        {"TARIF = 'FST', MUSTERRECHNUNGID = NULL", mrYes, 96110, 501, {s("Leistung FST anlegen ?")}, 1, 0},
        {"TARIF = 'FST', MUSTERRECHNUNGID = NULL", mrNo, 96110, 501, {s("Leistung FST anlegen ?")}, 1, 0},
        // The task of party 1 has no open appointment: no appointment key, no order.
        {"TARIF = NULL, MUSTERRECHNUNGID = 96700", mrYes, 96110, 501, {}, 1, 0},
        // A new task comes with its appointment, which gets the template's order.
        {"TARIF = NULL, MUSTERRECHNUNGID = 96700", mrYes, QVariant(), 777, {}, 1, 1},
    };
    for (const auto& f : faelle) {
        execute(QStringLiteral("UPDATE TERMINTYPEN SET %1 WHERE ID = 4").arg(s(f.typ)).toUtf8().constData());
        // The type was changed directly in the table, so the module's list of types has to be read
        // again before it can know the new tariff or template.
        ReopenDataSet(dm->TATermintypen);
        answer = f.antwort;
        // The questions pile up over the cases and are cleared, so each case sees only its own.
        boxes.clear();
        dm->InsertTermin(f.partei, f.referenz, QVariant(), QVariant(), s("Feuerbeschau"), 4, s("FS1"), 104, 0,
                         20, s("A"), QVariant(), QVariant(), QDateTime(QDate(2024, 6, 2), QTime(8, 0)));
        EXPECT_EQ(boxes, f.fragen) << f.typ;
        EXPECT_EQ(gesehen("SELECT COUNT(*) FROM PLANLEISTUNG WHERE OBJEKT = 'FS1'"),
                  QVariantList{f.leistungen})
            << f.typ;
        EXPECT_EQ(gesehen("SELECT COUNT(*) FROM AUFTRAG WHERE OBJEKT = 'FS1' AND MUSTERRECHNUNGID = 96700"),
                  QVariantList{f.auftraege})
            << f.typ;
    }
    // The one service belongs to party 96110 and carries the tariff of the type, which shows that
    // it stems from the first case.
    EXPECT_EQ(gesehen("SELECT P.PARTEIID || ' ' || P.BEZEICHNUNG || ' ' || K.TARIF || ' ' || P.LFDNR FROM "
                      "PLANLEISTUNG P JOIN KEHRBUCH K ON K.PLANLEISTUNG = P.ID WHERE P.OBJEKT = 'FS1'"),
              QVariantList{s("96110 Feuerbeschau FST 20")});
    // The reader applies beyond this test, so it is removed again.
    SetOptionTextReader(nullptr);
}

TEST_F(Feuerbeschau, PostingARowMovesTheEndWithTheStartAndWritesTheRiskClassToTheProperty)
{
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96300));
    dm->TAMaster->Edit();
    // Only the start is changed, from 10:00 to 9:00. The 30 minutes stay, so the end must follow
    // from 10:30 to 9:30.
    SetNamed(dm->TAMaster, "STARTZEIT", QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    // Entered on the inspection, but stored in the property row, as the check after Post shows.
    SetNamed(dm->TAMaster, "FBART", s("B"));
    dm->TAMaster->Post();
    EXPECT_EQ(gesehen("SELECT DATUM FROM TERMINERLEDIGT WHERE ID = 96300"),
              QVariantList{QDateTime(QDate(2024, 3, 5), QTime(9, 30))});
    EXPECT_EQ(gesehen("SELECT FBART FROM OBJEKT WHERE NUMMER = 'FS1'"), QVariantList{s("B")});
    // Unchanged start: the end stays.
    dm->TAMaster->Edit();
    SetNamed(dm->TAMaster, "BEMERKUNG", s("Hausmeister"));
    // Here the end is set by hand and the start is left alone. The 11:00 must be stored as entered
    // and not recalculated as start plus 30 minutes.
    SetNamed(dm->TAMaster, "DATUMDURCHFUEHRUNG", QDateTime(QDate(2024, 3, 5), QTime(11, 0)));
    dm->TAMaster->Post();
    EXPECT_EQ(gesehen("SELECT DATUM || ' ' || BEMERKUNG FROM TERMINERLEDIGT WHERE ID = 96300"),
              QVariantList{s("05-MAR-2024 11:00:00.0000 Hausmeister")});
    EXPECT_TRUE(dm->UpdatesPending());
}

TEST_F(Feuerbeschau, DeletingAskedFirstTakesTheDefectsAlong)
{
    // A task without completion has nothing to delete: no question.
    execute("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG) VALUES (96202, 'FS1', 4, 'Leer')");
    ReopenDataSet(dm->TAMaster);
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 96202));
    EXPECT_FALSE(dm->DeleteTermin());
    EXPECT_TRUE(boxes.isEmpty());

    const QString frage = s("Wollen Sie den Termin samt dazughörigen Mängeln wirklich löschen ?");
    // Cancelling comes first, because confirming removes the row that both cases need. It leaves
    // one completion and two defects; confirming leaves none, so the remedied defect goes as well.
    const struct
    {
        int antwort;
        bool geloescht;
        int erledigt, maengel;
    } faelle[] = {{mrCancel, false, 1, 2}, {mrOk, true, 0, 0}};
    for (const auto& f : faelle) {
        ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96300));
        // This question is confirmed with mrOk, unlike the one about booking a service, which
        // takes mrYes.
        answer = f.antwort;
        boxes.clear();
        EXPECT_EQ(dm->DeleteTermin(), f.geloescht);
        EXPECT_EQ(boxes, QStringList{frage});
        EXPECT_EQ(gesehen("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE ID = 96300"), QVariantList{f.erledigt});
        EXPECT_EQ(gesehen("SELECT COUNT(*) FROM MANGEL WHERE ERLEDIGTID = 96300"), QVariantList{f.maengel});
        // Changes are pending only when something was really deleted.
        EXPECT_EQ(dm->UpdatesPending(), f.geloescht);
    }
    EXPECT_FALSE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96300));
}

TEST_F(Feuerbeschau, TheRemedyDateReachesTheOpenDefectsOnly)
{
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96300));
    QString text;
    // Arranged before the call, since a modal dialog returns only once it is closed. The step
    // keeps the text shown and enters the date before the dialog is confirmed.
    AnswerModalDialogs({{s("BtnOK"), QString(), [&](QWidget* d) {
                             if (auto* l = d->findChild<QLabel*>(s("LBText"))) text = l->text();
                             d->findChild<TZPDateEdit*>(s("EDDatum"))->SetDate(QDate(2024, 5, 2));
                         }}});
    dm->SetBehebungsdatum();
    EXPECT_EQ(text, s("Bitte geben sie das Behebungsdatum ein:"));
    // In key order: 96400 was open and gets 2 May, while 96401 keeps its own date of 1 April.
    EXPECT_EQ(
        gesehen("SELECT BEHEBUNGSDATUM FROM MANGEL WHERE ERLEDIGTID = 96300 ORDER BY ID"),
        (QVariantList{QDateTime(QDate(2024, 5, 2), QTime(0, 0)), QDateTime(QDate(2024, 4, 1), QTime(0, 0))}));
    EXPECT_TRUE(dm->UpdatesPending());
}

TEST_F(Feuerbeschau, AnotherPropertyChosenInTheDialogTakesTheInspection)
{
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96300));
    // The property is entered only if the dialog is the expected one. With any other, the
    // inspection would stay at FS1 and the check below would fail.
    AnswerModalDialogs({{s("BtnOK"), QString(), [](QWidget* d) {
                             if (auto* dlg = qobject_cast<TDlgChangeObjekt*>(d)) dlg->SetObjekt(s("FS2"));
                         }}});
    dm->ChangeObjekt();
    EXPECT_EQ(gesehen("SELECT OBJEKT FROM TERMINERLEDIGT WHERE ID = 96300"), QVariantList{s("FS2")});
    EXPECT_TRUE(dm->UpdatesPending());
}

TEST_F(Feuerbeschau, ATypedDescriptionBecomesAnEntryAndTheCaptionFollows)
{
    QStringList titel;
    // Declared after titel, which its handler writes to, so it is destroyed first.
    TZPMessageSource empfaenger(nullptr, bus.get());
    empfaenger.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_CAPTION) titel << m.Value.toString();
    });
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96300));
    dm->TAEingabe->Open();
    dm->TAEingabe->Insert();
    // The key is assigned on Insert already, before the row is stored.
    EXPECT_GT(NamedValue(*dm->TAEingabe, "ID").toInt(), 0);
    SetNamed(dm->TAEingabe, "WERT", s("Feuerbeschau Dachboden"));
    // The type that the input list is filtered by while the dialog for a new inspection is open.
    SetNamed(dm->TAEingabe, "TYP", 46);
    dm->TAEingabe->Post();
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM EINGABE WHERE TYP = 46 AND WERT = 'Feuerbeschau Dachboden'"),
              QVariantList{1});
    ASSERT_FALSE(titel.isEmpty());
    EXPECT_TRUE(titel.last().startsWith(s("FS1 "))) << titel.last().toStdString();
    EXPECT_TRUE(dm->UpdatesPending());
}

TEST_F(Feuerbeschau, AFetchedFindingLeavesTheArchiveAndTheCaptionFollows)
{
    // REFERENZID is 96200, the task of completion 96300, so the finding belongs to that row.
    // ARCHIVID 5 marks it as not yet fetched.
    execute("INSERT INTO BEFUND (ID, OBJEKT, NAME, ART, DATUM, REFERENZID, ARCHIVID) VALUES (96600, 'FS1', "
            "'Befund', 'FOTO', '2024-03-05', 96200, 5)");
    QStringList titel;
    TZPMessageSource empfaenger(nullptr, bus.get());
    empfaenger.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_CAPTION) titel << m.Value.toString();
    });
    // The findings depend on the current row, so it is chosen before their list is opened.
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96300));
    dm->TABefunde->Open();
    ASSERT_EQ(dm->TABefunde->RecordCount(), 1);
    EXPECT_EQ(dm->TABefunde->FieldByName(s("DATUM"))->DisplayText(), s("05.03.2024"));
    dm->TABefunde->Edit();
    SetNamed(dm->TABefunde, "ARCHIVID", QVariant());
    dm->TABefunde->Post();
    // COALESCE turns the Null now stored into 0, which a remaining 5 would not give.
    EXPECT_EQ(gesehen("SELECT COALESCE(ARCHIVID, 0) FROM BEFUND WHERE ID = 96600"), QVariantList{0});
    // Taking the entry with value gives an empty text if no caption came, so the check fails
    // cleanly where an index would go out of range.
    EXPECT_EQ(titel.value(0).left(4), s("FS1 "));
    EXPECT_TRUE(dm->UpdatesPending());
}
