// The changes reported by mobile devices on a real database: the list with its joins and stems, what
// each kind of change shows and deletes, acknowledging one row or the filtered list, the write of each
// page's record and the undo that gives a deleted record back.
#include "database/testing/ModuleDatabaseTest.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "interfaces/review/DatenMobileChanges.h"
#include "interfaces/review/FormFilterMobileChanges.h"
#include "platform/data/Field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QObject>
#include <gtest/gtest.h>

namespace {

// Reports changes through change(), opens the module on them and checks the result in committed
// data. The records that the changes name are put back by seed() before each test.
class MobileChangesTest : public ModuleDatabaseTest
{
public:
    std::unique_ptr<QObject> owner;

    // Holds what the tests leave alone: the resident of M1 with an address, and two devices. A
    // change finds its device by IDRANGE, 11 for 'Tablet 1' and 12 for "Mario's Handy".
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        fb::Database& db = temp->db();
        for (const char* sql : {
                 "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9501, '8010', 'Graz', 'A')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9502, 'Herrengasse', 9501)",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR, TEL1) VALUES (9503, 'Huber', 'Anna', "
                 "9502, 7, '0316 1')",
                 "INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('Tablet 1', '5', 11)",
                 "INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('Mario''s Handy', '5', 12)",
             })
            db.executeImmediate(QString::fromUtf8(sql));
        // Some of these table numbers may already be in the database, so a row with the same TABID
        // is updated instead of inserted twice. Tables whose name no test reads are just called X.
        for (int id : {23, 30, 41, 48, 56, 62, 73, 79, 300}) {
            const char* name = id == 30   ? "KEHRBUCH"
                               : id == 23 ? "FEUERSTAETTE"
                               : id == 62 ? "RAUCHFANG"
                                          : "X";
            db.executeImmediate(
                QStringLiteral("UPDATE OR INSERT INTO LOG_TABLES (TABID, TABNAME) VALUES (%1, '%2') "
                               "MATCHING (TABID)")
                    .arg(id)
                    .arg(QString::fromLatin1(name)));
        }
    }

    // The records are in place before a test can create a module under the new owner.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        seed();
        owner = std::make_unique<QObject>();
    }
    // The properties and records the changes name, as at the start of every test.
    void seed()
    {
        // The deletes come first so that this can run again in the middle of a test, after records
        // were deleted or changed. The changes themselves are emptied too, which frees their ids
        // for the next use.
        for (const char* sql : {
                 "DELETE FROM MOBILECHANGES",
                 "DELETE FROM OBJEKT WHERE NUMMER STARTING WITH 'M'",
                 "DELETE FROM FEUERSTAETTE WHERE OBJEKT STARTING WITH 'M'",
                 "DELETE FROM RAUCHFANG WHERE OBJEKT STARTING WITH 'M'",
                 "DELETE FROM TERMIN WHERE ID BETWEEN 9600 AND 9699",
                 "DELETE FROM AUFGABEN WHERE ID BETWEEN 9600 AND 9699",
                 "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER, AKTIVIERT) VALUES (9511, 'M1', 9503, 'J')",
                 "INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (9512, 'M2', 'J')",
                 "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, TYPBEZEICHNUNG) VALUES (9521, 'M1', "
                 "'K1', "
                 "'Gastherme')",
                 "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, TYPBEZEICHNUNG) VALUES (9522, 'M1', 'F1', "
                 "'Fang')",
                 "INSERT INTO TERMIN (ID, OBJEKT, BEZEICHNUNG) VALUES (9601, 'M1', 'Kehrung')",
                 "INSERT INTO AUFGABEN (ID, OBJEKT, BEZEICHNUNG) VALUES (9602, 'M1', 'Rückruf')",
             })
            execute(sql);
    }
    // Modules that a test left under owner go before the database does.
    void TearDown() override
    {
        owner.reset();
        ModuleDatabaseTest::TearDown();
    }

    // The id is also the day of the report, so change 3 is dated 3 May 2024 at 10:00; this works
    // for ids 1 to 9. Without further arguments the change comes from device 11 and is not yet
    // acknowledged.
    void change(int id, int tabId, int referenz, const char* objekt, int state, const char* msg,
                int idRange = 11, const char* quittiert = "N")
    {
        temp->db().executeImmediate(
            QStringLiteral(
                "INSERT INTO MOBILECHANGES (ID, REFERENZID, OBJEKT, TABID, DATUM, STATE, MSG, IDRANGE, "
                "QUITTIERT) VALUES (%1, %2, '%3', %4, '2024-05-0%1 10:00', %5, '%6', %7, '%8')")
                .arg(id)
                .arg(referenz)
                .arg(QString::fromLatin1(objekt))
                .arg(tabId)
                .arg(state)
                .arg(QString::fromUtf8(msg))
                .arg(idRange)
                .arg(QString::fromLatin1(quittiert)));
    }

    // Returns the module with its list open. Callers put it into a unique_ptr, so it is gone
    // before owner is deleted.
    TDMMobileChanges* open()
    {
        auto* dm = CreateDataModule<TDMMobileChanges>(owner.get());
        dm->TAMaster->Open();
        return dm;
    }
    // Takes the first value of the result; a query without rows counts as 0.
    int count(const char* sql) { return committed(QString::fromUtf8(sql)).value(0).toInt(); }
    // Gives the committed flag, so an acknowledgement that is not saved yet still reads as "N". A
    // change that does not exist gives an empty text.
    QString quittiert(int id)
    {
        return committed(QStringLiteral("SELECT QUITTIERT FROM MOBILECHANGES WHERE ID = %1").arg(id))
            .value(0)
            .toString();
    }
    static QString text(data::DataSet* ds, const char* name)
    {
        return ds->FieldByName(QString::fromLatin1(name))->AsString();
    }
};

TEST_F(MobileChangesTest, ListsTheChangesInIdOrderWithDeviceTableResidentAndStem)
{
    // Change 2 is inserted before change 1, so the expected order has to come from sorting by id.
    change(2, 23, 9521, "M1", 2, "Feuerstätte: Typ geändert");
    change(1, 30, 0, "M2", 1, "Neue Leistung", 12);
    std::unique_ptr<TDMMobileChanges> dm(open());
    data::DataSet* ds = dm->TAMaster;
    ds->First();
    EXPECT_EQ(text(ds, "ID"), s("1"));
    EXPECT_EQ(text(ds, "GERAET"), s("Mario's Handy"));
    EXPECT_EQ(text(ds, "TABNAME"), s("KEHRBUCH"));
    EXPECT_EQ(text(ds, "MsgStamm"), s("Neue Leistung")); // no ":" keeps the whole text
    ds->Next();
    EXPECT_EQ(text(ds, "GERAET"), s("Tablet 1"));
    // The stem is the part of the message before the colon.
    EXPECT_EQ(text(ds, "MsgStamm"), s("Feuerstätte"));
    // The name and address come from the resident entered for M1. M2, the property of the first
    // row, has no resident and is listed all the same.
    EXPECT_EQ(text(ds, "TITELNAME"), s("Anna Huber"));
    EXPECT_EQ(text(ds, "ADRESSE"), s("Herrengasse 7"));
    EXPECT_EQ(text(ds, "PLZ"), s("8010"));
    EXPECT_EQ(text(ds, "ORT"), s("Graz"));
    EXPECT_EQ(text(ds, "TEL1"), s("0316 1"));
}

TEST_F(MobileChangesTest, EachKindShowsItsRecord)
{
    // detailTab is the page the module resolves, which differs from tabId for kind 300. There the
    // wording of the message decides: "Rauchfang gelöscht" leads to page 62 and "Feuerstätte
    // gelöscht" to 23, while "Kessel gelöscht" gives 0 and no record. Kind 48 has the reference 0,
    // because its record is found through the property number.
    struct Case
    {
        int tabId;
        int referenz;
        const char* msg;
        int detailTab;
        const char* field;
        const char* value;
    } cases[] = {
        {23, 9521, "Feuerstätte: neu", 23, "TYPBEZEICHNUNG", "Gastherme"},
        {62, 9522, "Rauchfang: neu", 62, "TYPBEZEICHNUNG", "Fang"},
        {48, 0, "Info", 48, "NUMMER", "M1"},
        {73, 9601, "Termin", 73, "BEZEICHNUNG", "Kehrung"},
        {79, 9602, "Aufgabe", 79, "BEZEICHNUNG", "Rückruf"},
        {300, 9522, "Rauchfang gelöscht", 62, "BEZEICHNUNG", "F1"},
        {300, 9521, "Feuerstätte gelöscht", 23, "BEZEICHNUNG", "K1"},
        {300, 9521, "Kessel gelöscht", 0, nullptr, nullptr},
        {99, 9521, "Sonstiges", 0, nullptr, nullptr},
    };
    // Ids are given in the order of the table, and the list is sorted by id, so the cases and the
    // rows advance together in the loop below.
    int id = 1;
    for (const Case& c : cases)
        change(id++, c.tabId, c.referenz, "M1", 2, c.msg);
    std::unique_ptr<TDMMobileChanges> dm(open());
    dm->TAMaster->First();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        EXPECT_EQ(dm->DetailTabID(), c.detailTab);
        // Page 0 has no data set, so null is the right answer there and is checked before anything
        // is read from it.
        TZPDataSet* detail = dm->DetailDataSet();
        if (!c.field) {
            EXPECT_EQ(detail, nullptr);
        } else {
            ASSERT_NE(detail, nullptr);
            ASSERT_TRUE(detail->Active());
            EXPECT_EQ(text(detail, c.field), s(c.value));
        }
        // Only the page of the current change is open.
        int open = 0;
        for (TZPDataSet* ds : {dm->TALeistung, dm->TAFeuerstaette, dm->TARauchfang, dm->TAMangel,
                               dm->TAObjekt, dm->TAPartei, dm->TATermin, dm->TAAufgabe})
            open += ds->Active() ? 1 : 0;
        EXPECT_EQ(open, c.field ? 1 : 0);
        // Moving the list is enough to change pages: the next pass finds the new record open and
        // the previous one closed.
        dm->TAMaster->Next();
    }
}

TEST_F(MobileChangesTest, DeleteRequestsDeleteOnlyWithTheBoxAndAfterTheSave)
{
    // Each case is one delete request, acknowledged with or without the box. The count afterwards
    // is 0 if the named record was deleted and 1 if it stayed; in the last case it counts an
    // appliance the request does not name.
    struct Case
    {
        int tabId;
        int referenz;
        const char* msg;
        bool deleteForReal;
        const char* remaining; // counts what the request names
        int expected;
    } cases[] = {
        {23, 9521, "Feuerstätte", false, "SELECT COUNT(*) FROM FEUERSTAETTE WHERE ID = 9521", 1},
        {23, 9521, "Feuerstätte", true, "SELECT COUNT(*) FROM FEUERSTAETTE WHERE ID = 9521", 0},
        {62, 9522, "Rauchfang", true, "SELECT COUNT(*) FROM RAUCHFANG WHERE ID = 9522", 0},
        {73, 9601, "Termin", true, "SELECT COUNT(*) FROM TERMIN WHERE ID = 9601", 0},
        {79, 9602, "Aufgabe", true, "SELECT COUNT(*) FROM AUFGABEN WHERE ID = 9602", 0},
        {300, 9522, "Rauchfang: weg", true, "SELECT COUNT(*) FROM RAUCHFANG WHERE ID = 9522", 0},
        // Names neither flue nor appliance: nothing is deleted.
        {300, 9522, "Kessel: weg", true, "SELECT COUNT(*) FROM RAUCHFANG WHERE ID = 9522", 1},
        // A record that is gone already is skipped.
        {23, 4711, "Feuerstätte", true, "SELECT COUNT(*) FROM FEUERSTAETTE WHERE ID = 9521", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.msg) + (c.deleteForReal ? " deleted" : " kept"));
        // The case before may have deleted the record, and its change still has id 1; both are set
        // back here.
        seed();
        change(1, c.tabId, c.referenz, "M1", 4, c.msg);
        // A new module for each case. It is deleted at the end of the pass, before seed() changes
        // the same tables again.
        std::unique_ptr<TDMMobileChanges> dm(open());
        dm->Acknowledge(false, c.deleteForReal);
        // Nothing reaches other users before the save.
        EXPECT_EQ(quittiert(1), s("N"));
        // The deletion and the acknowledgement reach the database together with this call.
        dm->Save();
        EXPECT_EQ(count(c.remaining), c.expected);
        // The change is acknowledged in every case, also when the box was off, the message named
        // no known kind or the record was already gone.
        EXPECT_EQ(quittiert(1), s("J"));
    }
}

TEST_F(MobileChangesTest, DeleteRequestForThePropertyDeletesThePropertyRow)
{
    // The reference is 0 here, so the property can be found only by its number. M2 is counted as
    // well, to show that the deletion does not reach beyond M1.
    change(1, 48, 0, "M1", 4, "Objekt löschen");
    std::unique_ptr<TDMMobileChanges> dm(open());
    dm->Acknowledge(false, true);
    dm->Save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM OBJEKT WHERE NUMMER = 'M1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OBJEKT WHERE NUMMER = 'M2'"), 1);
}

TEST_F(MobileChangesTest, AcknowledgingAllTakesOnlyTheRowsOfTheStemAndDeviceFilter)
{
    // Only changes 1 and 4 meet both conditions: 2 has another stem and 3 comes from the other
    // device. Change 4 has no colon, so its whole text is its stem.
    change(1, 99, 0, "M1", 2, "Termin: verschoben", 11);
    change(2, 99, 0, "M1", 2, "Zähler: neu", 11);
    change(3, 99, 0, "M1", 2, "Termin: neu", 12);
    change(4, 99, 0, "M1", 2, "Termin", 11);
    std::unique_ptr<TDMMobileChanges> dm(open());
    dm->TAMaster->Last(); // all starts from the first row wherever the list stands
    // The two conditions take different ways, the stems through the module and the device through
    // the filter of the list. Acknowledging all has to respect both.
    dm->SetStems({s("Termin")});
    dm->FLTMaster->SetCondition(s("AN.NAME"), s("(AN.NAME='Tablet 1')"), true);
    dm->FLTMaster->SetActive(true);
    dm->Acknowledge(true, false);
    dm->Save();
    // Flags in the order of the ids; "N" for 2 and 3 means that rows outside the filter were left
    // alone.
    EXPECT_EQ((QStringList{quittiert(1), quittiert(2), quittiert(3), quittiert(4)}),
              (QStringList{s("J"), s("N"), s("N"), s("J")}));
}

TEST_F(MobileChangesTest, AcknowledgingOneRowMovesOnAndAnEmptyListDoesNothing)
{
    {
        // SetUp has emptied the changes, so this module has no current row. The block ends before
        // the rows are inserted, and a new module reads them below.
        std::unique_ptr<TDMMobileChanges> dm(open());
        EXPECT_NO_THROW(dm->Acknowledge(true, true));
        EXPECT_NO_THROW(dm->Acknowledge(false, true));
    }
    change(1, 99, 0, "M1", 2, "a");
    change(2, 99, 0, "M1", 2, "b");
    std::unique_ptr<TDMMobileChanges> dm(open());
    dm->TAMaster->First();
    dm->Acknowledge(false, false);
    // After acknowledging change 1 the list stands on change 2, so repeated clicks work through
    // the list without moving it by hand.
    EXPECT_EQ(text(dm->TAMaster, "ID"), s("2"));
    dm->Save();
    EXPECT_EQ(quittiert(1), s("J"));
    EXPECT_EQ(quittiert(2), s("N"));
}

TEST_F(MobileChangesTest, UndoGivesBackADeletedAppliance)
{
    change(1, 23, 9521, "M1", 4, "Feuerstätte: löschen");
    std::unique_ptr<TDMMobileChanges> dm(open());
    // Deletes the appliance and acknowledges the change, both still unsaved.
    dm->Acknowledge(false, true);
    // Set before Undo, so that a question it may ask is answered with OK.
    answer = mrOk;
    dm->Undo();
    EXPECT_EQ(count("SELECT COUNT(*) FROM FEUERSTAETTE WHERE ID = 9521"), 1);
    // The list is opened to read the state after the undo: the change is open again and its page
    // finds the appliance.
    dm->TAMaster->Open();
    EXPECT_EQ(text(dm->TAMaster, "QUITTIERT"), s("N"));
    EXPECT_EQ(dm->TAFeuerstaette->RecordCount(), 1);
}

TEST_F(MobileChangesTest, EachPageWritesItsRecord)
{
    execute("INSERT INTO PERSON (ID, NAME1) VALUES (9531, 'Alt')");
    // seed() does not cover PARTEI and MANGEL, so their ids are cleared here before the rows are
    // inserted.
    execute("DELETE FROM PARTEI WHERE ID = 9532");
    execute("INSERT INTO PARTEI (ID, OBJEKT, PERSON, WGSNR, GWZ1) VALUES (9532, 'M1', 9531, '3', 42)");
    execute("DELETE FROM MANGEL WHERE ID = 9533");
    execute("INSERT INTO MANGEL (ID, OBJEKT, TEXT) VALUES (9533, 'M1', 'Riss')");
    // field is edited on the page, and check reads the place where the value must arrive. The two
    // can be in different tables: for kind 56 the reference is a row of PARTEI, but NAME1 is
    // written to person 9531. Kind 56 comes twice, since the second case edits one field and
    // checks another.
    struct Case
    {
        int tabId;
        int referenz;
        const char* field;
        const char* value;
        const char* check;
    } cases[] = {
        {23, 9521, "TYPBEZEICHNUNG", "Pelletkessel",
         "SELECT TYPBEZEICHNUNG FROM FEUERSTAETTE WHERE ID = 9521"},
        {62, 9522, "DURCHMESSER1", "18", "SELECT DURCHMESSER1 FROM RAUCHFANG WHERE ID = 9522"},
        {48, 0, "VEREINBARUNG", "Schlüssel beim Nachbarn",
         "SELECT VEREINBARUNG FROM OBJEKT WHERE NUMMER = 'M1'"},
        {73, 9601, "BEZEICHNUNG", "Messung", "SELECT BEZEICHNUNG FROM TERMIN WHERE ID = 9601"},
        {79, 9602, "TEXT", "bitte anrufen", "SELECT TEXT FROM AUFGABEN WHERE ID = 9602"},
        {56, 9532, "NAME1", "Neu", "SELECT NAME1 FROM PERSON WHERE ID = 9531"},
        // The meter field the page does not show is handed on unchanged.
        {56, 9532, "WGSNR", "4", "SELECT GWZ1 FROM PARTEI WHERE ID = 9532"},
        {41, 9533, "TEXT", "Riss im Kopf", "SELECT TEXT FROM MANGEL WHERE ID = 9533"},
    };
    int id = 1;
    for (const Case& c : cases)
        change(id++, c.tabId, c.referenz, "M1", 2, "x");
    std::unique_ptr<TDMMobileChanges> dm(open());
    dm->TAMaster->First();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        TZPDataSet* detail = dm->DetailDataSet();
        ASSERT_NE(detail, nullptr);
        detail->Edit();
        detail->FieldByName(QString::fromLatin1(c.field))->SetAsString(s(c.value));
        // Posted before the list moves on, because the move closes this page's data set. The
        // posted changes of all pages then wait for the one save after the loop.
        detail->Post();
        dm->TAMaster->Next();
    }
    dm->Save();
    // Same order as the cases. The texts repeat the values entered except for the seventh, where
    // WGSNR was set to 4 and the untouched meter field must still be 42.
    const QStringList expected{s("Pelletkessel"),
                               s("18"),
                               s("Schlüssel beim Nachbarn"),
                               s("Messung"),
                               s("bitte anrufen"),
                               s("Neu"),
                               s("42"),
                               s("Riss im Kopf")};
    // Checked only after the save, in committed data, so a page that merely kept its value in
    // memory would fail.
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(committed(QString::fromUtf8(cases[i].check)).value(0).toString(), expected.at(i))
            << cases[i].check;
}

// Adds four changes that differ in stem, device, day and flag. Changes 1, 2 and 4 are open and 3
// is acknowledged; 1 and 4 come from the tablet, 2 and 3 from the phone; each is dated on the day
// of its id.
class FilterMobileChangesTest : public MobileChangesTest
{
public:
    void SetUp() override
    {
        MobileChangesTest::SetUp();
        change(1, 99, 0, "M1", 2, "Termin: verschoben", 11);
        change(2, 99, 0, "M1", 2, "Zähler: neu", 12);
        change(3, 99, 0, "M1", 2, "Termin: neu", 12, "J");
        change(4, 99, 0, "M1", 2, "Zähler", 11);
    }
    // Walks the filtered list and leaves it behind the last row.
    static QStringList ids(data::DataSet* ds)
    {
        QStringList list;
        for (ds->First(); !ds->Eof(); ds->Next())
            list << text(ds, "ID");
        return list;
    }
};

TEST_F(FilterMobileChangesTest, TheDialogsSettingsReachTheListWhenItCloses)
{
    // Each case starts from a new dialog and changes only what set does, so the default "open
    // changes" applies unless the case alters the box. That is why the device "Mario's Handy"
    // finds change 2 but not 3, which is acknowledged.
    struct Case
    {
        const char* name;
        std::function<void(TFOFilterMobileChanges&)> set;
        QStringList expected;
    } cases[] = {
        {"open changes at first", [](TFOFilterMobileChanges&) {}, {s("1"), s("2"), s("4")}},
        {"acknowledged only",
         [](TFOFilterMobileChanges& f) { f.CBQuittiert->setCheckState(Qt::Checked); },
         {s("3")}},
        {"greyed lists all",
         [](TFOFilterMobileChanges& f) { f.CBQuittiert->setCheckState(Qt::PartiallyChecked); },
         {s("1"), s("2"), s("3"), s("4")}},
        // A device with an apostrophe in its name is a name, not SQL.
        {"device with a quote",
         [](TFOFilterMobileChanges& f) { f.EDGeraet->setCurrentText(s("Mario's Handy")); },
         {s("2")}},
        {"typed injection finds nothing",
         [](TFOFilterMobileChanges& f) { f.EDGeraet->setCurrentText(s("x') OR (1=1")); },
         {}},
        {"from date, open end",
         [](TFOFilterMobileChanges& f) {
             // The check box switches the date condition on and the date edit supplies its value.
             // The acknowledged box is greyed here, so that change 3 is not filtered out for
             // another reason.
             f.CBVonDatum->setChecked(true);
             f.EDVonDatum->setDate(QDate(2024, 5, 2));
             f.CBQuittiert->setCheckState(Qt::PartiallyChecked);
         },
         {s("2"), s("3"), s("4")}},
        {"to date, open start",
         [](TFOFilterMobileChanges& f) {
             f.CBBisDatum->setChecked(true);
             f.EDBisDatum->setDate(QDate(2024, 5, 2));
         },
         {s("1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is not opened here; closing the dialog has to do that, as the check of Active()
        // below shows.
        std::unique_ptr<TDMMobileChanges> dm(CreateDataModule<TDMMobileChanges>(owner.get()));
        // Declared after the module it works on, so it is destroyed before it.
        TFOFilterMobileChanges dialog(dm.get());
        dialog.show();
        c.set(dialog);
        dialog.close();
        ASSERT_TRUE(dm->TAMaster->Active());
        EXPECT_EQ(ids(dm->TAMaster), c.expected);
    }
    // Covers all cases, also the typed text with quote and bracket: it must find nothing without
    // causing an error message.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(FilterMobileChangesTest, CheckedStemsFilterTheListAndTheBoxIsEmptiedOnClose)
{
    std::unique_ptr<TDMMobileChanges> dm(CreateDataModule<TDMMobileChanges>(owner.get()));
    TFOFilterMobileChanges dialog(dm.get());
    // The dialog is not shown in this test, so its default settings are applied directly. The list
    // then holds the open changes 1, 2 and 4, and Last stands on 4.
    dialog.ApplyFilter(dm->FLTMaster);
    dm->TAMaster->Last();
    // Collects the stem of each listed row once: "Zähler: neu" and "Zähler" share one entry. It
    // has to walk the list for this and returns to the row it started from.
    TFOFilterMobileChanges::LoadStems(dm->TAMaster, dialog.LB);
    EXPECT_EQ(text(dm->TAMaster, "ID"), s("4")); // the current row is kept
    QStringList stems;
    for (int i = 0; i < dialog.LB->count(); ++i)
        stems << dialog.LB->item(i)->text();
    EXPECT_EQ(stems, (QStringList{s("Termin"), s("Zähler")}));
    // The second entry is "Zähler", the stem of changes 2 and 4.
    dialog.LB->item(1)->setCheckState(Qt::Checked);
    dialog.accept();
    EXPECT_EQ(ids(dm->TAMaster), (QStringList{s("2"), s("4")}));
    // Emptied on closing, so old entries do not remain when stems are loaded for the next use.
    EXPECT_EQ(dialog.LB->count(), 0);
}

} // namespace
