// The defect modules on a real database: a catalogue, property "M1" with two parties, a flue, an
// appliance and a fire inspection of 10 February. New defects from catalogue entries with their
// deadlines and running numbers, the two-step delete, remedy and danger-to-life rules, a hand-typed
// number, the list filter, and the explorer's helper writing a defect for each selection level.
#include "appliances/data/AnlTreeData.h"
#include "appliances/data/AnlageSeams.h"
#include "customers/objectwindow/ObjektTabSeams.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "inspections/records/DatenHelperMangel.h"
#include "inspections/records/DatenMangel.h"
#include "inspections/records/DatenMangelFB.h"
#include "inspections/records/InspectionRecordsClasses.h"
#include "inspections/records/tests/MangelTestdaten.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives the defect modules through their public calls and compares the list's current row, the
// stored rows and the bus messages with fixed expectations. The fixture chains a one-row property
// table, a data source and the module, and puts the module on the connection's transaction, so the
// queries here see its uncommitted changes. Program clock and work date are both pinned, on
// different days, which shows which of the two a date was taken from. Each test starts with an
// empty defect table, and the teardown rolls back whatever the module wrote.
QString ms(const char* text)
{
    return QString::fromUtf8(text);
}

// Three days after the work date on purpose: deadlines and remedy dates count from this clock,
// while creation dates take the work date.
const QDateTime kJetzt(QDate(2026, 3, 15), QTime(10, 0));

// Midnight of the day, because the modules store these dates without a time of day; the remedy
// date is 15 March 0:00 although the clock says 10:00.
QDateTime tag(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}
const QDateTime kArbeitsdatum(QDate(2026, 3, 12), QTime(0, 0));

// Loaded after the catalogue rows, since entry 305 belongs to catalogue 300. Its period is 0,
// whereas entry 302 has none at all, which gives both ways of having no deadline. The two
// inspections of the same property let a test tell one inspection's defects from another's.
const char* const kObjektZeilen[] = {
    "INSERT INTO MANGELINHALT (ID, KATALOGID, NUMMER, TITEL, INHALT, VORSCHLAG, GRUPPE, FRIST, SORTNR, AKTIV) "
    "VALUES (305, 300, '5', 'Ohne Frist', 'Kein Termin', 'Nichts', 1, 0, 'C1', 'J')",
    "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (8101, 'Huber', 'Anna')",
    "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (8102, 'Maier', 'Karl')",
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (8001, 'M1')",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, LFDNR, STIEGE, GESCHOSS) VALUES (8201, 'M1', 'W1', 8101, "
    "1, '1', 'EG')",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, LFDNR) VALUES (8202, 'M1', 'W2', 8102, 2)",
    "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (8301, 'M1', '1')",
    "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG) VALUES (8401, 'M1', 'F1', '1')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, BEZEICHNUNG, MITARBEITER) VALUES "
    "(8501, 'M1', 2026, 2, '2026-02-10 09:00', 4, 'Feuerbeschau', 'A')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, BEZEICHNUNG) VALUES "
    "(8502, 'M1', 2026, 1, '2026-01-20 09:00', 4, 'Feuerbeschau alt')",
};

// Records what the defect modules put on the bus.
struct BusRecorder
{
    explicit BusRecorder(TZPMessageHandler* bus) : source(nullptr, bus)
    {
        // The handler keeps a pointer to this recorder, so the object must not be copied or moved
        // while it listens. Other messages on the bus are ignored.
        source.SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_MANGEL_CHANGED || m.Msg == MSG_MANGEL_REFRESH) seen << qMakePair(m.Msg, m.Value);
        });
    }
    TZPMessageSource source;
    // Messages in order of arrival. Tests compare the whole list, so an additional message fails
    // them too; they clear it before a new step.
    QList<QPair<int, QVariant>> seen;
};

class MangelTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kMangelTestZeilen) temp->db().executeImmediate(QString::fromUtf8(sql));
        for (const char* sql : kObjektZeilen) temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    // The master row the defect list hangs on: one property, number M1. The data source points to
    // this table and the module to the data source, so they are built in this order and released
    // in reverse.
    std::unique_ptr<data::MemTable> objekt;
    std::unique_ptr<TZPDataSource> objektQuelle;
    std::unique_ptr<TDMMangel> dm;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Rows inserted through execute outlive a test, and running numbers and record counts
        // depend on what is in the table.
        execute("DELETE FROM MANGEL");
        // Clock and work date are set before the module exists, so nothing it does can pick up the
        // real date.
        SetProgramClock([] { return kJetzt; });
        SetArbeitsdatum(kArbeitsdatum);
        objekt = std::make_unique<data::MemTable>();
        objekt->FieldDefs().Add(ms("NUMMER"), data::FieldType::String, 10);
        objekt->CreateDataSet();
        objekt->AppendRecord({ms("M1")});
        objektQuelle = std::make_unique<TZPDataSource>();
        objektQuelle->SetDataSet(objekt.get());
        dm.reset(CreateDataModule<TDMMangel>());
        // Transaction and master source have to be in place before the list is opened. Sharing the
        // connection's transaction is what lets gespeichert read rows that were never committed.
        dm->SetTransaction(&connection->Transaction());
        dm->SetMasterSource(objektQuelle.get());
        dm->OpenMangel();
    }
    void TearDown() override
    {
        // The module goes first because it uses both the transaction and the master source.
        dm.reset();
        // Discards the defects of the test; the check avoids a rollback when no transaction was
        // started.
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        objektQuelle.reset();
        objekt.reset();
        // Work date and clock are program-wide and would otherwise carry over into later tests.
        ClearArbeitsdatum();
        SetProgramClock(nullptr);
        ModuleDatabaseTest::TearDown();
    }

    data::DataSet* liste() const { return dm->TAMaster; }
    // Reads the list's current row including values not yet posted; use gespeichert to see what
    // reached the table.
    QVariant feld(const char* name) const { return liste()->FieldByName(ms(name))->Value(); }
    // The list must already be in edit or insert mode, so callers start with Edit.
    void setze(const char* name, const QVariant& v) { liste()->FieldByName(ms(name))->SetValue(v); }
    // What the module's transaction sees of the stored defects.
    QVariantList gespeichert(const QString& sql)
    {
        TZPQuery q;
        q.SetDatabase(&connection->DB());
        q.SetTransaction(&connection->Transaction());
        q.SetSQL(sql);
        q.ExecQuery();
        QVariantList row;
        // Only the first row is returned. Without a row the result is empty, and value(0) on it
        // then gives an invalid variant, which toInt turns into 0.
        if (!q.Eof())
            for (int i = 0; i < q.FieldCount(); ++i) row << q.Fields(i).Value();
        q.Close();
        return row;
    }
    int anzahl(const char* where)
    {
        return gespeichert(ms("SELECT COUNT(*) FROM MANGEL WHERE ") + ms(where)).value(0).toInt();
    }
};

TEST_F(MangelTest, NewDefectsTakeTheirDeadlineFromTheCommonOneTheEntryOrNone)
{
    // The base of an entry's period is the inspection's day if there is one, otherwise the program
    // clock. With entry 301 and its 30 days, 15 March gives 14 April and 10 February gives 12
    // March. A common deadline is taken as it is, and an empty period counts like 0: no deadline.
    const struct
    {
        const char* name;
        QVariant frist;
        QVariant erledigtID;
        int eintrag;
        QVariant erstellt;
        QVariant warndatum;
    } faelle[] = {
        {"common deadline wins", tag(2026, 4, 1), QVariant(), 301, kArbeitsdatum, tag(2026, 4, 1)},
        {"entry period 30 days from now", QVariant(), QVariant(), 301, kArbeitsdatum, tag(2026, 4, 14)},
        {"entry period 0", QVariant(), QVariant(), 305, kArbeitsdatum, QVariant()},
        {"entry without period", QVariant(), QVariant(), 302, kArbeitsdatum, QVariant()},
        {"the inspection's day is the base", QVariant(), 8501, 301, tag(2026, 2, 10), tag(2026, 3, 12)},
    };
    // The rows of earlier cases stay in the list, so both the record count and the running number
    // go up by one with each case.
    int lfdNr = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        dm->AddMangel(ms("M1"), 300, f.frist, 8201, f.erledigtID, 8001, 100001, f.eintrag);
        ++lfdNr;
        ASSERT_EQ(liste()->RecordCount(), lfdNr);
        EXPECT_EQ(feld("LFDNR").toInt(), lfdNr);
        EXPECT_EQ(feld("ERSTELLDATUM").toDateTime(), f.erstellt.toDateTime());
        // An empty deadline is compared as an empty variant; converting it first would give a
        // variant holding an invalid date, which is not equal to it.
        EXPECT_EQ(feld("WARNDATUM"), f.warndatum.isNull() ? QVariant() : QVariant(f.warndatum.toDateTime()));
        EXPECT_EQ(feld("MANGELID").toInt(), f.eintrag);
        EXPECT_EQ(feld("ERLEDIGTID"), f.erledigtID);
        const QVariantList zeile = gespeichert(
            ms("SELECT M.TEXT, M.ZUSATZ, M.NUMMER, M.DATENSATZ, M.TABELLE, M.PARTEIID, M.BEANSTANDUNG FROM MANGEL M "
               "WHERE M.ID = %1")
                .arg(feld("ID").toInt()));
        // Text, suggestion and number must be copied from the catalogue entry, so the expectation
        // is read from there rather than repeated here.
        const QVariantList eintrag =
            gespeichert(ms("SELECT INHALT, VORSCHLAG, NUMMER FROM MANGELINHALT WHERE ID = %1").arg(f.eintrag));
        EXPECT_EQ(zeile.mid(0, 3), eintrag);
        EXPECT_EQ(zeile.mid(3), (QVariantList{8001, 100001, 8201, ms("J")}));
    }
    // An inactive entry adds nothing.
    dm->AddMangel(ms("M1"), 300, QVariant(), QVariant(), QVariant(), 8001, 100001, 304);
    EXPECT_EQ(liste()->RecordCount(), lfdNr);
}

TEST_F(MangelTest, TheInspectionListNumbersOverItsOwnOpenDefectsOnly)
{
    // Of these three defects only this one counts: it belongs to inspection 8501 and is open. The
    // next has status 7, the last belongs to inspection 8502. The next number is therefore 1 + 1 =
    // 2, not 6 or 8.
    execute("INSERT INTO MANGEL (ID, OBJEKT, ERLEDIGTID, LFDNR, MANGELID, NUMMER, STATUS) VALUES (8601, 'M1', 8501, "
            "1, 301, '12', 1)");
    execute("INSERT INTO MANGEL (ID, OBJEKT, ERLEDIGTID, LFDNR, MANGELID, NUMMER, STATUS) VALUES (8602, 'M1', 8501, "
            "5, 301, '12', 7)");
    execute("INSERT INTO MANGEL (ID, OBJEKT, ERLEDIGTID, LFDNR, MANGELID, NUMMER, STATUS) VALUES (8603, 'M1', 8502, "
            "7, 301, '12', 1)");
    // The inspection list hangs on an inspection rather than on a property, so its master row
    // carries ERLEDIGTID as well.
    data::MemTable inspektion;
    inspektion.FieldDefs().Add(ms("ERLEDIGTID"), data::FieldType::Integer);
    inspektion.FieldDefs().Add(ms("OBJEKT"), data::FieldType::String, 10);
    inspektion.CreateDataSet();
    inspektion.AppendRecord({8501, ms("M1")});
    std::unique_ptr<TDMMangelFB> fb(CreateDataModule<TDMMangelFB>());
    fb->SetTransaction(&connection->Transaction());
    // Set before OpenMangel, because the master row decides which defects the list shows.
    fb->MSMaster->SetDataSet(&inspektion);
    fb->OpenMangel();
    ASSERT_EQ(fb->TAMaster->RecordCount(), 1);
    fb->AddMangel(ms("M1"), 300, QVariant(), QVariant(), 8501, 8001, 100001, 303);
    EXPECT_EQ(fb->TAMaster->FieldByName(ms("LFDNR"))->AsInteger(), 2);
    // The inspection's day, not the work date, because the defect was added with inspection 8501.
    EXPECT_EQ(fb->TAMaster->FieldByName(ms("ERSTELLDATUM"))->AsDateTime(), tag(2026, 2, 10));
    EXPECT_EQ(fb->TAMaster->FieldByName(ms("STATUS"))->AsInteger(), 1);
    EXPECT_EQ(fb->TAMaster->FieldByName(ms("LEBENSGEFAHR"))->AsString(), ms("N"));

    // A new row of the inspection's list only gets the work date.
    fb->TAMaster->Append();
    EXPECT_EQ(fb->TAMaster->FieldByName(ms("ERSTELLDATUM"))->AsDateTime(), kArbeitsdatum);
    // Unlike the property's list, where an appended row continues the previous row's inspection.
    EXPECT_TRUE(fb->TAMaster->FieldByName(ms("ERLEDIGTID"))->IsNull());
    // The empty row must not be posted along with the edits that follow.
    fb->TAMaster->Cancel();

    // The parties with their address write back only their object type.
    data::MemTable haus;
    haus.FieldDefs().Add(ms("NUMMER"), data::FieldType::String, 10);
    haus.CreateDataSet();
    haus.AppendRecord({ms("M1")});
    TZPDataSource hausQuelle;
    hausQuelle.SetDataSet(&haus);
    fb->TAPartei->SetDataSource(&hausQuelle);
    fb->TAPartei->Open();
    ASSERT_EQ(fb->TAPartei->RecordCount(), 2);
    // Edit changes the current row, so a failed search has to stop the test here.
    ASSERT_TRUE(fb->TAPartei->Locate(ms("ID"), 8201));
    fb->TAPartei->Edit();
    fb->TAPartei->FieldByName(ms("OBJEKTTYP"))->SetValue(ms("Wohnung"));
    fb->TAPartei->Post();
    // The apartment number is read along to show that the update left the other column alone.
    EXPECT_EQ(gespeichert(ms("SELECT OBJEKTTYP, WGSNR FROM PARTEI WHERE ID = 8201")),
              (QVariantList{ms("Wohnung"), ms("W1")}));
}

TEST_F(MangelTest, DeleteDeactivatesFirstAndRemovesSecondReactivationGivesStatusOne)
{
    // The local name hides the fixture's bus, hence the explicit this.
    BusRecorder bus(this->bus.get());
    dm->AddMangel(ms("M1"), 300, QVariant(), QVariant(), QVariant(), 8001, 100001, 301);
    const int id = feld("ID").toInt();
    // Adding a defect sends one message, with the value 5.
    EXPECT_EQ(bus.seen, (QList<QPair<int, QVariant>>{{MSG_MANGEL_CHANGED, 5}}));
    dm->DeleteMangel();
    // The first delete keeps the row: status 7, and it no longer counts as an objection.
    EXPECT_EQ(gespeichert(ms("SELECT STATUS, BEANSTANDUNG FROM MANGEL WHERE ID = %1").arg(id)),
              (QVariantList{7, ms("N")}));
    dm->SetAktiv(true);
    EXPECT_EQ(gespeichert(ms("SELECT STATUS FROM MANGEL WHERE ID = %1").arg(id)).value(0).toInt(), 1);
    // Activating an active defect must leave its status at 1.
    dm->SetAktiv(true);
    EXPECT_EQ(gespeichert(ms("SELECT STATUS FROM MANGEL WHERE ID = %1").arg(id)).value(0).toInt(), 1);
    dm->SetAktiv(false);
    EXPECT_EQ(gespeichert(ms("SELECT STATUS FROM MANGEL WHERE ID = %1").arg(id)).value(0).toInt(), 7);
    // Hidden by the filter, and a second delete removes it.
    dm->SetHideDeaktiviert(true);
    // The only defect has status 7 at this point, so the filter empties the list.
    EXPECT_EQ(liste()->RecordCount(), 0);
    dm->SetHideDeaktiviert(false);
    // The list changed twice, and DeleteMangel works on the current row, so the row is looked up
    // again.
    ASSERT_TRUE(dm->LocateMangel(id));
    bus.seen.clear();
    dm->DeleteMangel();
    EXPECT_EQ(anzahl("OBJEKT = 'M1'"), 0);
    // Removing the row sends a refresh without an ID, as there is no defect left to go to.
    EXPECT_EQ(bus.seen, (QList<QPair<int, QVariant>>{{MSG_MANGEL_REFRESH, QVariant()}}));
    // Nothing of it is committed: the owner's save would.
    EXPECT_TRUE(committed(ms("SELECT COUNT(*) FROM MANGEL WHERE OBJEKT = 'M1'")).value(0).toInt() == 0);
}

TEST_F(MangelTest, RemedyDangerToLifeAndAHandTypedNumber)
{
    // The deadline is the day before the pinned clock, so it has already passed.
    dm->AddMangel(ms("M1"), 300, tag(2026, 3, 14), QVariant(), QVariant(), 8001, 100001, 301);
    // Remedied: today and status 6; unticked: the date goes, the status stays.
    liste()->Edit();
    setze("BEHOBEN", 1);
    liste()->Post();
    // The date comes from the program clock; the work date would give 12 March.
    EXPECT_EQ(feld("BEHEBUNGSDATUM").toDateTime(), tag(2026, 3, 15));
    EXPECT_EQ(feld("STATUS").toInt(), 6);
    liste()->Edit();
    setze("BEHOBEN", 0);
    liste()->Post();
    EXPECT_TRUE(feld("BEHEBUNGSDATUM").isNull());
    EXPECT_EQ(feld("STATUS").toInt(), 6);

    // Danger to life: yesterday's deadline stays, next month's becomes today.
    const struct
    {
        QDateTime frist;
        QDateTime erwartet;
    } gefahr[] = {{tag(2026, 3, 14), tag(2026, 3, 14)}, {tag(2026, 4, 15), tag(2026, 3, 15)}};
    for (const auto& g : gefahr) {
        SCOPED_TRACE(g.frist.toString().toStdString());
        liste()->Edit();
        // Posting N with a new deadline first makes sure that each case is a real change from N to
        // J.
        setze("LEBENSGEFAHR", ms("N"));
        setze("WARNDATUM", g.frist);
        liste()->Post();
        liste()->Edit();
        setze("LEBENSGEFAHR", ms("J"));
        // Read before Post: the deadline moves as soon as the field is set.
        EXPECT_EQ(feld("WARNDATUM").toDateTime(), g.erwartet);
        liste()->Post();
    }

    // A number that no active entry has springs back with a message; the rest of the edit stays.
    liste()->Edit();
    // Catalogue 300 has no entry 99. The suggestion text is changed in the same edit to show that
    // only the number is rejected.
    setze("NUMMER", ms("99"));
    setze("ZUSATZ", ms("Anders beheben"));
    liste()->Post();
    EXPECT_EQ(feld("NUMMER").toString(), ms("12"));
    EXPECT_EQ(boxes, QStringList{ms("Mängelnummer 99 ist im Katalog nicht vorhanden.")});
    // The link to the entry must stay with the number: 12 still goes with entry 301.
    EXPECT_EQ(gespeichert(ms("SELECT NUMMER, MANGELID, ZUSATZ FROM MANGEL WHERE ID = %1").arg(feld("ID").toInt())),
              (QVariantList{ms("12"), 301, ms("Anders beheben")}));
    // An existing number takes its entry, and with an empty remedy the entry's suggestion.
    liste()->Edit();
    // Emptied before the number is typed, since a remedy that is already filled in is not meant to
    // be replaced by the suggestion.
    setze("ZUSATZ", QVariant());
    setze("NUMMER", ms("2"));
    liste()->Post();
    EXPECT_EQ(gespeichert(ms("SELECT NUMMER, MANGELID, ZUSATZ FROM MANGEL WHERE ID = %1").arg(feld("ID").toInt())),
              (QVariantList{ms("2"), 303, ms("Österreich")}));
}

TEST_F(MangelTest, ANewRowContinuesThePreviousInspectionAndPartyAndTheListFilters)
{
    // The row whose inspection and party the appended one takes over.
    dm->AddMangel(ms("M1"), 300, QVariant(), 8202, 8501, 8001, 100001, 301);
    liste()->Append();
    EXPECT_EQ(feld("ERLEDIGTID").toInt(), 8501);
    EXPECT_EQ(feld("PARTEIID").toInt(), 8202);
    // The inspection is carried over but not its date: the new row has the work date 12 March, not
    // 10 February.
    EXPECT_EQ(feld("ERSTELLDATUM").toDateTime(), kArbeitsdatum);
    EXPECT_EQ(feld("BEANSTANDUNG").toString(), ms("J"));
    // Drops the appended row, so the filter counts below see just the two added defects.
    liste()->Cancel();
    dm->AddMangel(ms("M1"), 300, QVariant(), 8201, QVariant(), 8001, 100001, 302);

    QVariant partei;
    // The 2 is the party's running number, which belongs to party 8202. The call below with no
    // number has to empty the variable again, not leave 8202 in it.
    dm->GetParteiIDByLfdNr(2, partei);
    EXPECT_EQ(partei.toInt(), 8202);
    dm->GetParteiIDByLfdNr(QString(), partei);
    EXPECT_TRUE(partei.isNull());

    // Hands the filter message straight to the module's handler, with the kind and the value in a
    // list, and returns how many rows remain visible.
    const auto filter = [this](const char* art, const QVariant& wert) {
        TZPMessage m;
        m.Msg = MSG_LEISTUNG_FILTER;
        m.Value = QVariantList{ms(art), wert};
        dm->ZPSoruceMessage(m);
        return liste()->RecordCount();
    };
    EXPECT_EQ(filter("TEXT", ms("Putz")), 1);
    EXPECT_EQ(filter("TEXT", ms("O'Brien")), 0) << "an apostrophe is part of the text";
    // A new filter replaces the one before: party 8202 has the flue pipe defect, which does not
    // contain Putz, so combined filters would find nothing.
    EXPECT_EQ(filter("PARTEI", 8202), 1);
    EXPECT_EQ(filter("OFF", QVariant()), 2);
}

TEST_F(MangelTest, TheExplorersHelperWritesTheDefectForTheDeepestSelectedLevel)
{
    // Number 4 is open and 9 is deactivated. Only open ones count, so the helper continues with 5.
    execute("INSERT INTO MANGEL (ID, OBJEKT, LFDNR, MANGELID, STATUS) VALUES (8611, 'M1', 4, 301, 1)");
    execute("INSERT INTO MANGEL (ID, OBJEKT, LFDNR, MANGELID, STATUS) VALUES (8612, 'M1', 9, 301, 7)");
    // The class must be registered before it can be created by its name.
    RegisterInspectionRecordsClasses();
    std::unique_ptr<TDMModuleVater> made(CreateModuleOfClass(ms("TDMHelperMangel"), nullptr));
    auto* helper = dynamic_cast<TDMHelperMangel*>(made.get());
    ASSERT_NE(helper, nullptr);
    helper->SetTransaction(&connection->Transaction());
    auto* receiver = dynamic_cast<IActionReceiver*>(helper);
    ASSERT_NE(receiver, nullptr);
    BusRecorder bus(this->bus.get());
    // An ID of 0 means that the level is not selected. Table number and record ID must come from
    // the deepest level that is, even when the levels above it are set too.
    const struct
    {
        const char* name;
        QVariant partei, fang, feuer;
        int tabelle;
        int datensatz;
    } ebenen[] = {
        {"property", 0, 0, 0, 100001, 8001},
        {"party", 8201, 0, 0, 100010, 8201},
        {"flue", 8201, 8301, 0, 100011, 8301},
        {"appliance", 8201, 8301, 8401, 100012, 8401},
    };
    int lfdNr = 5;
    for (const auto& e : ebenen) {
        SCOPED_TRACE(e.name);
        TAnlTreeData& auswahl = CurrentAnlTreeData();
        // The selection is shared program-wide, so it is cleared before each case; otherwise a
        // level from the previous one could remain.
        auswahl = TAnlTreeData();
        auswahl.Objekt = ms("M1");
        auswahl.ObjektID = 8001;
        auswahl.ParteiID = e.partei;
        auswahl.FangID = e.fang;
        auswahl.FeuerID = e.feuer;
        auswahl.ErledigtID = 8501;
        bus.seen.clear();
        QVariant result;
        // Action 72 hands over catalogue and entry, and action 71 then writes the defect. Sent
        // without a value, 71 relies on what 72 handed over before.
        receiver->ReceiveAction(72, QVariantList{300, 303}, result);
        receiver->ReceiveAction(71, QVariant(), result);
        ASSERT_EQ(bus.seen.size(), 2);
        EXPECT_EQ(bus.seen[0], qMakePair(int(MSG_MANGEL_CHANGED), QVariant(5)));
        // The refresh carries the ID of the new defect, which the query below uses to find the
        // row.
        EXPECT_EQ(bus.seen[1].first, int(MSG_MANGEL_REFRESH));
        const QVariantList zeile = gespeichert(
            ms("SELECT TABELLE, DATENSATZ, LFDNR, NUMMER, ERLEDIGTID, PARTEIID, WARNDATUM, ZUSATZ FROM MANGEL "
               "WHERE ID = %1")
                .arg(bus.seen[1].second.toInt()));
        // The deadline is 15 March plus the 7 days of entry 303. The selected inspection is stored
        // but does not move the base to its own day, which would give 17 February. On property
        // level the party stays empty rather than 0.
        EXPECT_EQ(zeile, (QVariantList{e.tabelle, e.datensatz, lfdNr, ms("2"), 8501,
                                       e.partei.toInt() ? e.partei : QVariant(), tag(2026, 3, 22), ms("Österreich")}));
        ++lfdNr;
    }
    // The entry handed with action 71 itself, and a missing entry writes nothing.
    QVariant result;
    receiver->ReceiveAction(71, QVariantList{300, 305}, result);
    EXPECT_EQ(anzahl("NUMMER = '5'"), 1);
    receiver->ReceiveAction(71, QVariantList{300, 304}, result);
    // Two rows inserted at the start, four from the levels and one from entry 305. Entry 304 is
    // inactive and adds none.
    EXPECT_EQ(anzahl("OBJEKT = 'M1'"), 2 + 5);
    // Leaves no selection behind for other tests.
    CurrentAnlTreeData() = TAnlTreeData();
}

TEST_F(MangelTest, TheDefectModuleServesBothSeamsByItsClassName)
{
    RegisterInspectionRecordsClasses();
    // Callers get the module by name and reach it through the interfaces, so both casts must
    // succeed on the object made here.
    std::unique_ptr<TDMModuleVater> made(CreateModuleOfClass(ms("TDMMangel"), nullptr));
    ASSERT_NE(made, nullptr);
    auto* anlage = dynamic_cast<IAnlageMangel*>(made.get());
    ASSERT_NE(anlage, nullptr);
    EXPECT_NE(dynamic_cast<IObjektMangel*>(made.get()), nullptr);
    // The same order as in the fixture: transaction, master source, then open.
    made->SetTransaction(&connection->Transaction());
    anlage->SetMasterSource(objektQuelle.get());
    anlage->OpenMangel();
    anlage->NewMangel(ms("M1"), 8401, QVariant(), 8201, QVariant(), 100012, 300, 301);
    const QVariant id = anlage->CurrentMangelID();
    ASSERT_FALSE(id.isNull());
    const QVariant kopie = anlage->CopyMangel(id);
    ASSERT_FALSE(kopie.isNull());
    EXPECT_NE(kopie, id);
    // The copy gets its own ID but keeps the record, table, number and party of the original.
    EXPECT_EQ(gespeichert(ms("SELECT DATENSATZ, TABELLE, NUMMER, PARTEIID FROM MANGEL WHERE ID = %1").arg(kopie.toInt())),
              (QVariantList{8401, 100012, ms("12"), 8201}));
    // The original must still be in the list after copying.
    EXPECT_TRUE(anlage->LocateMangel(id));
}

} // namespace
