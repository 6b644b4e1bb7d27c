// The calendar entry builder on a schema database and a calendar store in a temporary folder: the texts
// with and without script 301, sweep days and single entries, categories, the object a location names,
// the rows and links it stores, and what comes back from the calendar.
#include "interfaces/outlook/DatenLadeTagestermineSync.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/employeecalendar/tests/KalenderTestdaten.h"
#include "platform/firebird/FibQuery.h"
#include "reports/engine/TDMScript.h"
#include "shell/interfaces/IScriptStore.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The expected texts hold umlauts and ß, so the literals are decoded explicitly as UTF-8 before
// they are compared with texts from the database or the calendar.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Beside the calendar's day data: route R1 on the properties MK1, MK2 and a third one in the
// Bergstraße (MK5); a resident with a quote in the name (MK6); a measurement with a reminder on
// 13 March; the sweep type's category; a trigger that refuses the link of appointment 98124.
QStringList syncTestdaten()
{
    QStringList sql = KalenderTestdaten();
    // The statements run in this order: a person must exist before the object that names it as
    // BEWOHNER, and the exception before the trigger that raises it. An ID counts per table, so
    // 98501 is both the person Gruber and the appointment at MK5. The doubled quote in 'O''Brien'
    // stores a single one.
    sql << "UPDATE TERMINTYPEN SET KATEGORIE = 'Kehrtermin' WHERE ID = 1"
        << "UPDATE OBJEKT SET ROUTE = 98051 WHERE NUMMER IN ('MK1', 'MK2')"
        << "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (98501, 'Gruber', 'Hans', 98011, 9)"
        << "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (98502, 'O''Brien', 'Sean', 98012, "
           "4)"
        << "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR, ROUTE) VALUES (98565, 'MK5', 'KU5', "
           "98501, 2025, "
           "98051)"
        << "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (98566, 'MK6', 'KU6', 98502, 2025)"
        << "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) VALUES (98501, "
           "'MK5', "
           "2025, 3, '2025-03-10 07:00', 'E', 1, 'N')"
        << "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, ZEIT, MITARBEITER, TERMINTYP, HK, "
           "BEZEICHNUNG, TEXT, "
           "REMINDER) VALUES (98502, 'MK4', 2025, 3, '2025-03-13 09:00', 45, 'F', 9, 'N', 'Kessel', "
           "'Zählerstand', "
           "30)"
        << "CREATE EXCEPTION E_TEST_LINK 'Verknüpfung abgelehnt'"
        << "CREATE TRIGGER TEST_LINK FOR OUTLOOKAPPTERMIN BEFORE INSERT AS BEGIN IF (NEW.TERMINID = 98124) "
           "THEN "
           "EXCEPTION E_TEST_LINK; END";
    return sql;
}

// The fixture runs the module, the SQL helpers and the data sets in one transaction of the
// connection, so a test sees uncommitted results and the rollback in TearDown removes them. A
// usual test calls modul(), loads appointments, fills an entry from neu() and then reads the rows
// back with wert() or zeilen().
class LadeTagestermineSync : public ModuleDatabaseTest
{
public:
    // Runs once for the whole suite. The tests can share these rows because their own changes are
    // made in a transaction that is rolled back after each of them.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const QString& sql : syncTestdaten())
            temp->db().executeImmediate(sql);
    }
    // The transaction has to be open before modul() hands it to the module and before the helpers
    // run their statements. The folder is made here so that neu() has a calendar to add entries
    // to.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        connection->Transaction().StartTransaction();
        QDir().mkpath(kalender());
    }
    void TearDown() override
    {
        // The module goes first: it was given a pointer to the connection's transaction and must
        // not outlive the work done there. The SCRIPT rows need their own DELETE, since
        // mitSkript() writes them through temp->db() and not in the transaction that is rolled
        // back.
        dm.reset();
        script.reset();
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        fb::testing::execute(temp->db(), s("DELETE FROM SCRIPT"));
        ModuleDatabaseTest::TearDown();
    }

    // The script store with script 301 (none for an empty text).
    void mitSkript(const char* text)
    {
        // Clearing the table first keeps at most one script 301, however often a test calls this.
        // Only a null pointer skips the insert; a TDMScript is still created then, which gives a
        // store without the script.
        fb::testing::execute(temp->db(), s("DELETE FROM SCRIPT"));
        if (text)
            fb::testing::execute(temp->db(),
                                 s("INSERT INTO SCRIPT (TYP, DATA, ORIGINAL) VALUES (301, ?, 'J')"),
                                 {QByteArray(text)});
        script = std::make_unique<TDMScript>(temp->db());
    }
    // The fixture owns the module. The returned pointer is valid until the next modul() call or
    // TearDown, so a test that calls this again must use the new pointer.
    TDMLadeTagesTermineSync* modul()
    {
        dm.reset(CreateDataModule<TDMLadeTagesTermineSync>(nullptr));
        dm->SetTransaction(&connection->Transaction());
        return dm.get();
    }
    QString kalender() const { return store.filePath(s("Postfach/Kalender")); }
    TOutlookAppointmentItem neu() const { return office::CalendarItems(kalender()).Add(); }
    // Days are in March 2025 and the time defaults to midnight: tag(13, 9, 45) is 13 March, 09:45.
    static QDateTime tag(int d, int h = 0, int m = 0) { return QDateTime(QDate(2025, 3, d), QTime(h, m)); }

    // Loads the sweep day of E on route 98051, 10 March. It covers three appointments, 98101,
    // 98102 and 98501, and must come before FillItem, which builds the entry from what was loaded
    // last.
    bool ladeKehrtag(TDMLadeTagesTermineSync* m)
    {
        return m->LoadTermineExact(QVariant(), s("E"), tag(10), 98051, true, false, false);
    }

    // What the module's own transaction sees.
    QVariantList zeilen(const QString& sql)
    {
        // Each row becomes one text with its columns joined by '|', and NULL is written as <null>,
        // so a row of 7 and NULL reads "7|<null>". A statement that returns no rows gives an empty
        // list.
        fb::FibQuery q;
        q.SetDatabase(&connection->DB());
        q.SetTransaction(&connection->Transaction());
        q.SetSQL(sql);
        q.ExecQuery();
        QVariantList result;
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < q.FieldCount(); ++i)
                row << (q.Fields(i).IsNull() ? s("<null>") : q.Fields(i).AsString());
            result << row.join(u'|');
        }
        return result;
    }
    // The rows a synchronisation hands over, open in the module's transaction.
    TZPDataSet* offen(const QString& select, const QString& update = {}, const QString& loeschen = {})
    {
        // Needs modul() first, because the data set is requested from the current module. The
        // statements are set before Open; an empty update or delete text is not passed on, so a
        // test gives only those its call will use.
        TZPDataSet* ds = NamedDataSet(dm.get(), "TAZeilen", select);
        if (!update.isEmpty()) ds->SetUpdateSQL(update);
        if (!loeschen.isEmpty()) ds->SetDeleteSQL(loeschen);
        ds->SetTransaction(&connection->Transaction());
        ds->SetDatabase(&connection->DB());
        ds->Open();
        return ds;
    }
    void ausfuehren(const QString& sql)
    {
        fb::FibQuery q;
        q.SetDatabase(&connection->DB());
        q.SetTransaction(&connection->Transaction());
        q.SetSQL(sql);
        q.ExecQuery();
    }
    QVariant wert(const QString& sql)
    {
        // No row gives an invalid QVariant, whose text is empty and so fails a comparison with an
        // expected text. A NULL column is still a valid value, the text <null>.
        const QVariantList z = zeilen(sql);
        return z.isEmpty() ? QVariant() : z.first();
    }

    // Members are destroyed in reverse order, so the folder outlasts the script store and the
    // module even if TearDown did not free them.
    QTemporaryDir store;
    std::unique_ptr<TDMScript> script;
    std::unique_ptr<TDMLadeTagesTermineSync> dm;
};

TEST_F(LadeTagestermineSync, WithoutAScriptTheBuiltInTextsApply)
{
    // The checks in here are EXPECT and not ASSERT, because ASSERT returns without a value and
    // cannot be used in a function that returns one.
    const auto texte = [this](TDMLadeTagesTermineSync* m) {
        auto item = neu();
        EXPECT_TRUE(m->FillItem(item, 7, 98051, true));
        EXPECT_TRUE(item->AllDayEvent);
        return QStringList{item->Subject, item->Body, item->Location};
    };
    // what a script lacking the functions gives
    mitSkript("function Anderes: String; begin Result := 'x'; end;\nbegin end.");
    auto* m = modul();
    ASSERT_NE(m->Script(), nullptr);
    ASSERT_TRUE(ladeKehrtag(m));
    const QStringList eingebaut = texte(m);
    // Pins one text to a known value, so that the comparisons below cannot pass merely because
    // both sides are empty.
    ASSERT_EQ(eingebaut.value(0), s("Nordroute (3)"));

    // no script store at all, and a store without script 301 (a new installation)
    for (const bool mitStore : {false, true}) {
        // The pass without a store comes first; the second one then creates a store again through
        // mitSkript(). Both set up the store before modul() makes the module.
        SCOPED_TRACE(mitStore);
        if (mitStore)
            mitSkript(nullptr);
        else
            SetScriptStore(nullptr);
        m = modul();
        EXPECT_EQ(m->Script(), nullptr);
        ASSERT_TRUE(ladeKehrtag(m));
        EXPECT_EQ(texte(m), eingebaut);
    }
}

TEST_F(LadeTagestermineSync, ASweepDayWithAScriptLackingTheFunctionsGetsTheBuiltInTexts)
{
    mitSkript("function Anderes: String; begin Result := 'x'; end;\nbegin end.");
    auto* m = modul();
    ASSERT_NE(m->Script(), nullptr);
    ASSERT_TRUE(ladeKehrtag(m));
    auto item = neu();
    ASSERT_TRUE(m->FillItem(item, 7, 98051, true));
    // The names are formatted by the database function u_Str2Name, so the expected texts follow
    // its rules for title and first name instead of repeating them here.
    const QString anna =
        wert(s("SELECT u_Str2Name(Titel, Vorname, Name1) FROM PERSON WHERE ID = 98021")).toString();
    const QString max =
        wert(s("SELECT u_Str2Name(Titel, Vorname, Name1) FROM PERSON WHERE ID = 98022")).toString();
    const QString hans =
        wert(s("SELECT u_Str2Name(Titel, Vorname, Name1) FROM PERSON WHERE ID = 98501")).toString();
    EXPECT_EQ(item->Subject, s("Nordroute (3)"));
    // The lines follow the street and not the object number: both houses in Bergstraße, 5 and 9,
    // come before Am Bach, which puts MK5 ahead of MK2.
    EXPECT_EQ(item->Body, s("MK1: %1, Bergstraße 5, 5020 Salzburg\r\nMK5: %2, Bergstraße 9, 5020 Salzburg\r\n"
                            "MK2: %3, Am Bach 2, 4020 Linz")
                              .arg(anna, hans, max));
    // Each street appears once although two of the three properties are in Bergstraße. The name
    // with a blank is put in quotes, and the order differs from that of the body.
    EXPECT_EQ(item->Location, s("\"Am Bach\",Bergstraße"));
    EXPECT_TRUE(item->AllDayEvent);
    EXPECT_FALSE(item->ReminderSet);
    EXPECT_EQ(item->Start, tag(10)); // the first in the day's order
    EXPECT_EQ(item->Companies, s("Ruvexa"));
    const QString ebner =
        wert(s("SELECT u_Str2Name(Titel, Vorname, Name1) FROM PERSON WHERE ID = 98031")).toString();
    EXPECT_EQ(item->Categories, s("Kehrtermin; ") + ebner);
    // RVID holds the route for a sweep day, marked by RVIDTyp 0. For a single entry it holds the
    // appointment and RVIDTyp is 1, so the two properties have to be read together.
    EXPECT_EQ(GetItemUserProperty(item, s("RVID")).toInt(), 98051);
    EXPECT_EQ(GetItemUserProperty(item, s("RVMitarbeiter")).toString(), s("E"));
    EXPECT_EQ(GetItemUserProperty(item, s("RVIDTyp")).toInt(), 0);
    EXPECT_EQ(GetItemUserProperty(item, s("RVKalenderID")).toInt(), 7);
    // Written as another calendar program finds it.
    const auto datei = office::CalendarItem::Load(item->FileName());
    // The test never calls Save itself, so the matching texts in the file show that FillItem has
    // already written the entry.
    ASSERT_TRUE(datei);
    EXPECT_EQ(datei->Body, item->Body);
    EXPECT_EQ(datei->Location, item->Location);

    // And as another calendar program reads it (python3-icalendar).
    QProcess python;
    python.start(s("/usr/bin/python3"), {s(RUVEXA_ICAL_ORACLE), s("read"), item->FileName()});
    ASSERT_TRUE(python.waitForFinished(60000));
    // Only a missing Python module skips the rest. With any other failure the output holds no
    // usable JSON, the object stays empty and the comparisons below fail; a Python that cannot be
    // started fails at the wait above.
    if (python.exitCode() != 0 && python.readAllStandardError().contains("No module named"))
        GTEST_SKIP() << "python3-icalendar missing";
    const QJsonObject gelesen = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(gelesen[s("summary")].toString(), item->Subject);
    // The entry separates lines with CR LF while the reader reports a plain LF, so the line ends
    // are aligned before comparing.
    EXPECT_EQ(gelesen[s("description")].toString(), QString(item->Body).replace(s("\r\n"), s("\n")));
    EXPECT_EQ(gelesen[s("location")].toString(), item->Location);
    EXPECT_EQ(gelesen[s("dtstart")].toString(), s("2025-03-10"));
    // The user property is read back as a pair of its value and its type, which shows that the
    // number was not stored as plain text.
    EXPECT_EQ(gelesen[s("x")].toObject()[s("X-RVIDTYP")].toVariant().toStringList(),
              (QStringList{s("0"), s("INTEGER")}));
}

TEST_F(LadeTagestermineSync, TheScriptsAnswersReplaceTheBuiltInTextsAndSeeTheStreets)
{
    // The script defines functions for the subject and the location but none for the body, so the
    // fallback to the built-in text works function by function. It reads the loaded day through
    // TAMaster and StrStrassen; the latter counts 2, the distinct streets of three properties.
    mitSkript("function MacheKehrBetreffString: String;\n"
              "begin Result := 'Route ' + TAMaster.FieldByName('ROUTEKURZ').AsString; end;\n"
              "function MacheKehrOrtString: String;\n"
              "begin Result := IntToStr(StrStrassen.Count) + ' Straßen'; end;\n"
              "begin end.");
    auto* m = modul();
    ASSERT_TRUE(ladeKehrtag(m));
    auto item = neu();
    ASSERT_TRUE(m->FillItem(item, 7, 98051, true));
    EXPECT_EQ(item->Subject, s("Route R1"));
    EXPECT_EQ(item->Location, s("2 Straßen"));
    EXPECT_TRUE(item->Body.startsWith(s("MK1: ")));
}

TEST_F(LadeTagestermineSync, ASingleEntryEndsAfterItsTimeOrAtItsStart)
{
    mitSkript("begin end.");
    auto* m = modul();
    struct Fall
    {
        int termin;
        const char* mitarbeiter;
        QDateTime start;
        QDateTime ende;
    } faelle[] = {{98502, "F", tag(13, 9), tag(13, 9, 45)}, {98105, "E", tag(11, 8), tag(11, 8)}};
    // 98502 lasts 45 minutes, so 09:00 gives an end of 09:45. 98105 ends at 08:00, the moment it
    // starts, and still must not become an all-day entry.
    for (const Fall& f : faelle) {
        ASSERT_TRUE(m->LoadTerminById(f.termin, s(f.mitarbeiter))) << f.termin;
        auto item = neu();
        ASSERT_TRUE(m->FillItem(item, 7, f.termin, false));
        EXPECT_EQ(item->Start, f.start);
        EXPECT_EQ(item->End, f.ende);
        EXPECT_FALSE(item->AllDayEvent);
        EXPECT_EQ(GetItemUserProperty(item, s("RVIDTyp")).toInt(), 1);
    }
    const QString maier =
        wert(s("SELECT u_Str2Name(Titel, Vorname, Name1) FROM PERSON WHERE ID = 98024")).toString();
    // Loaded again because the loop ended with 98105, and FillItem takes its texts and reminder
    // from the appointment loaded last.
    ASSERT_TRUE(m->LoadTerminById(98502, s("F")));
    auto item = neu();
    ASSERT_TRUE(m->FillItem(item, 7, 98502, false));
    EXPECT_EQ(item->Subject, maier + s(": Kessel"));
    EXPECT_EQ(item->Body, s("Zählerstand"));
    EXPECT_EQ(item->Location, s("Am Bach 1a, 5020 Salzburg"));
    EXPECT_TRUE(item->ReminderSet);
    EXPECT_EQ(item->ReminderMinutesBeforeStart, 30);
}

TEST_F(LadeTagestermineSync, APassedReminderTheEntryNoLongerHasIsClearedFirst)
{
    auto* m = modul();
    ASSERT_TRUE(m->LoadTerminById(98502, s("F")));
    auto item = neu();
    ASSERT_TRUE(m->FillItem(item, 7, 98502, false));
    EXPECT_TRUE(item->ReminderSet) << "a new entry had no reminder to dismiss";
    EXPECT_EQ(wert(s("SELECT REMINDER FROM TERMIN WHERE ID = 98502")).toString(), s("30"));

    // The appointment still has its 30 minutes, so its reminder was due on 13 March 2025 at 08:30.
    // Filling the saved entry again has to take the dismissal over as NULL in TERMIN; otherwise
    // the reminder would be switched on again.
    item->ReminderSet = false; // dismissed in the calendar
    item->Save();
    ASSERT_TRUE(m->LoadTerminById(98502, s("F")));
    ASSERT_TRUE(m->FillItem(item, 7, 98502, false));
    EXPECT_FALSE(item->ReminderSet);
    EXPECT_EQ(wert(s("SELECT REMINDER FROM TERMIN WHERE ID = 98502")).toString(), s("<null>"));
}

TEST_F(LadeTagestermineSync, CategoriesNameATypeAnEmployeeOrNeither)
{
    auto* m = modul();
    const QString fuchs =
        wert(s("SELECT u_Str2Name(Titel, Vorname, Name1) FROM PERSON WHERE ID = 98032")).toString();
    const QString gruber =
        wert(s("SELECT u_Str2Name(Titel, Vorname, Name1) FROM PERSON WHERE ID = 98033")).toString();
    EXPECT_EQ(m->EmployeeTitle(s("F")), fuchs);
    // The employee key is case-sensitive, unlike the category names below, and an unknown key
    // gives an empty title.
    EXPECT_EQ(m->EmployeeTitle(s("f")), QString());
    EXPECT_EQ(m->EmployeeTitle(s("G")), QString()) << "G is not active";
    const struct
    {
        QString kategorien;
        int typ;
        QString mitarbeiter;
    } faelle[] = {
        {s("messung; ") + fuchs.toUpper(), 9, s("F")},
        {s("Urlaub; Kehrtermin"), 1, s("E")},
        {s("Urlaub; Privat"), 4, s("E")},
        {s(""), 4, s("E")},
        {s(" ; ") + gruber, 4, s("E")},
    };
    for (const auto& f : faelle) {
        // The second argument, 4 or E, is the fallback when no part of the list matches. Unknown
        // parts are passed over: "Urlaub; Kehrtermin" gives type 1 and keeps E. Gruber's title
        // leads back to E as well, because G is not active.
        EXPECT_EQ(m->CategoryToType(f.kategorien, 4).toInt(), f.typ) << f.kategorien.toStdString();
        EXPECT_EQ(m->CategoryToEmployee(f.kategorien, s("E")).toString(), f.mitarbeiter)
            << f.kategorien.toStdString();
    }
}

TEST_F(LadeTagestermineSync, ALocationNamesAnObject)
{
    auto* m = modul();
    // A star is followed by an object number, with blanks around it ignored. Otherwise the parts
    // are name, street and town, matched without regard to case; a beginning such as "bergstr" is
    // enough and an empty part sets no condition. Quotes belong to the text searched for, so
    // "o'brien" finds MK6 and the two OR texts find nothing.
    const struct
    {
        const char* ort;
        QVariant objekt;
    } faelle[] = {
        {"*MK3", s("MK3")},
        {"*  MK3 ", s("MK3")},
        {"*NIX", QVariant()},
        {"", QVariant()},
        {"huber, bergstr, salzburg", s("MK1")},
        {"HUBER,,", s("MK1")},
        {"huber, bergstr, linz", QVariant()},
        {"o'brien, am bach", s("MK6")},
        {"x' OR '1'='1", QVariant()},
        {"*MK1' OR '1'='1", QVariant()},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(m->FindObjektByLocation(s(f.ort)).toString(), f.objekt.toString()) << f.ort;
    // Several matches: the first answer row.
    const QString maier = m->FindObjektByLocation(s("maier, am bach")).toString();
    // MK3 and MK4 both fit and the test assumes no order between them, so either is accepted.
    EXPECT_TRUE(maier == s("MK3") || maier == s("MK4")) << maier.toStdString();
}

TEST_F(LadeTagestermineSync, StoreRowMakesANewRowWithOneLinkPerAppointment)
{
    auto* m = modul();
    ASSERT_TRUE(ladeKehrtag(m));
    auto item = neu();
    ASSERT_TRUE(m->FillItem(item, 7, 98051, true));
    // RDB$DATABASE is Firebird's system table with exactly one row, which makes this a single row
    // of constants. It has no ID column, and StoreRow creates the OUTLOOKAPPOINTMENT row itself.
    // The CAST gives the NULL column an integer type.
    TZPDataSet* neue =
        offen(s("SELECT 7 KALENDERID, 98051 ROUTEID, CAST(NULL AS INTEGER) TERMINID FROM RDB$DATABASE"));
    ASSERT_TRUE(m->StoreRow(item, neue));
    // The test does not know the new ID, so it finds the row by the entry's EntryID, which
    // StoreRow must have written.
    const QVariant id =
        wert(s("SELECT ID FROM OUTLOOKAPPOINTMENT WHERE ENTRYID = '%1'").arg(item->EntryID()));
    ASSERT_TRUE(id.isValid());
    // In SQL, joining text with NULL yields NULL, so COALESCE turns the empty TERMINID into 0 to
    // keep the whole result readable.
    EXPECT_EQ(
        wert(s("SELECT KALENDERID || '|' || ROUTEID || '|' || COALESCE(TERMINID, 0) FROM OUTLOOKAPPOINTMENT "
               "WHERE ID = %1")
                 .arg(id.toString()))
            .toString(),
        s("7|98051|0"));
    EXPECT_EQ(
        wert(s("SELECT COUNT(*) FROM OUTLOOKAPPOINTMENT WHERE ID = %1 AND DATUM = '2025-03-10 00:00' AND "
               "LASTMODIFICATION IS NOT NULL AND UPDSTATUS IS NULL")
                 .arg(id.toString()))
            .toString(),
        s("1"));
    EXPECT_EQ(zeilen(s("SELECT TERMINID FROM OUTLOOKAPPTERMIN WHERE APPOINTMENTID = %1 ORDER BY TERMINID")
                         .arg(id.toString())),
              (QVariantList{s("98101"), s("98102"), s("98501")}));
}

TEST_F(LadeTagestermineSync, StoreRowRewritesAnExistingRowAndItsLinks)
{
    auto* m = modul();
    // The row starts with an outdated EntryID, both status fields set and a link to 98101, an
    // appointment the new entry does not cover. Each of these has to be replaced or cleared by
    // StoreRow.
    ausfuehren(
        s("INSERT INTO OUTLOOKAPPOINTMENT (ID, KALENDERID, DATUM, ENTRYID, UPDSTATUS, SYNCSTATUS, TERMINID) "
          "VALUES (99001, 7, '2025-03-01', 'alt', 'U', '2', 98502)"));
    ausfuehren(s("INSERT INTO OUTLOOKAPPTERMIN (TERMINID, APPOINTMENTID) VALUES (98101, 99001)"));
    ASSERT_TRUE(m->LoadTerminById(98502, s("F")));
    auto item = neu();
    ASSERT_TRUE(m->FillItem(item, 7, 98502, false));
    TZPDataSet* rows =
        offen(s("SELECT * FROM OUTLOOKAPPOINTMENT WHERE ID = 99001"),
              s("UPDATE OUTLOOKAPPOINTMENT SET ENTRYID = :ENTRYID, DATUM = :DATUM, LASTMODIFICATION = "
                ":LASTMODIFICATION, UPDSTATUS = :UPDSTATUS, SYNCSTATUS = :SYNCSTATUS WHERE ID = :ID"));
    ASSERT_TRUE(m->StoreRow(item, rows));
    EXPECT_EQ(
        wert(s("SELECT ENTRYID || '|' || COALESCE(UPDSTATUS, '-') || COALESCE(SYNCSTATUS, '-') FROM "
               "OUTLOOKAPPOINTMENT WHERE ID = 99001 AND DATUM = '2025-03-13 09:00' AND LASTMODIFICATION IS "
               "NOT NULL"))
            .toString(),
        item->EntryID() + s("|--"));
    // Exactly one link remains: the one to 98101 was removed and not merely joined by the new one.
    EXPECT_EQ(zeilen(s("SELECT TERMINID FROM OUTLOOKAPPTERMIN WHERE APPOINTMENTID = 99001")),
              (QVariantList{s("98502")}));
}

TEST_F(LadeTagestermineSync, AFailingStoreGoesBackToTheSavepointOnly)
{
    auto* m = modul();
    // This row is written in the same transaction before StoreRow runs. It must survive the
    // failure, which a rollback of the whole transaction would not allow.
    ausfuehren(
        s("INSERT INTO OUTLOOKKALENDER (ID, NAME, MITARBEITER) VALUES (99100, 'Postfach\\Kalender', 'F')"));
    // The measurements of 12 March: the link of the last one is refused.
    ASSERT_TRUE(m->LoadTermineExact(QVariant(), s("F"), tag(12), QVariant(), true, false, false));
    auto item = neu();
    ASSERT_TRUE(m->FillItem(item, 99100, 1, true));
    TZPDataSet* neue =
        offen(s("SELECT 99100 KALENDERID, CAST(NULL AS INTEGER) ROUTEID, CAST(NULL AS INTEGER) "
                "TERMINID FROM RDB$DATABASE"));
    EXPECT_FALSE(m->StoreRow(item, neue));
    // The trigger refuses only 98124, yet the appointment row and the link of 98121 must be gone
    // too: a failed StoreRow leaves no partial result.
    EXPECT_EQ(wert(s("SELECT COUNT(*) FROM OUTLOOKAPPOINTMENT WHERE KALENDERID = 99100")).toString(), s("0"));
    EXPECT_EQ(wert(s("SELECT COUNT(*) FROM OUTLOOKAPPTERMIN WHERE TERMINID = 98121")).toString(), s("0"));
    EXPECT_EQ(wert(s("SELECT COUNT(*) FROM OUTLOOKKALENDER WHERE ID = 99100")).toString(), s("1"));
    EXPECT_TRUE(connection->Transaction().Active());
}

TEST_F(LadeTagestermineSync, AChangedEntryGoesBackIntoTheAppointment)
{
    auto* m = modul();
    const QString fuchs =
        wert(s("SELECT u_Str2Name(Titel, Vorname, Name1) FROM PERSON WHERE ID = 98032")).toString();
    const struct
    {
        // Seconds are rounded to whole minutes, with halves going to the even number: 1830 s is
        // 30.5 and gives 30, 1890 s is 31.5 and gives 32, 1769 s is just under 29.5 and gives 29.
        int sekunden;
        int zeit;
    } faelle[] = {{30 * 60 + 30, 30}, {31 * 60 + 30, 32}, {29 * 60 + 29, 29}};
    for (const auto& f : faelle) {
        // UpdateTerminFromItem gets no appointment ID and writes to the one loaded last, so each
        // case loads it first.
        ASSERT_TRUE(m->LoadTerminById(98502, s("F")));
        auto item = neu();
        item->Start = tag(14, 10);
        item->End = item->Start.addSecs(f.sekunden);
        // This is the subject the module would generate itself. It counts as unchanged, so
        // BEZEICHNUNG stays "Kessel" and does not take in the resident's name; the changed subject
        // further down is stored as it is.
        item->Subject = m->MacheExtraBetreffString();
        item->Body = s("Neuer Text");
        item->Categories = s("Privat; Kehrtermin; ") + fuchs;
        item->ReminderSet = false;
        m->UpdateTerminFromItem(item);
        EXPECT_EQ(
            wert(s("SELECT ZEIT || '|' || BEZEICHNUNG || '|' || TERMINTYP || '|' || MITARBEITER || '|' || "
                   "COALESCE(REMINDER, -1) FROM TERMIN WHERE ID = 98502 AND DATUM = '2025-03-14 10:00'"))
                .toString(),
            s("%1|Kessel|1|F|-1").arg(f.zeit));
        EXPECT_EQ(wert(s("SELECT TEXT FROM TERMIN WHERE ID = 98502")).toString(), s("Neuer Text"));
    }
    ASSERT_TRUE(m->LoadTerminById(98502, s("F")));
    auto item = neu();
    item->Start = tag(14, 10);
    item->End = tag(14, 11);
    item->Subject = s("Kessel tauschen");
    item->Body = s("Neuer Text");
    item->ReminderSet = true;
    // Zero minutes is a real reminder at the start and is stored as 0, whereas an entry without a
    // reminder stores NULL, read as -1 above.
    item->ReminderMinutesBeforeStart = 0;
    m->UpdateTerminFromItem(item);
    EXPECT_EQ(wert(s("SELECT BEZEICHNUNG || '|' || REMINDER FROM TERMIN WHERE ID = 98502")).toString(),
              s("Kessel tauschen|0"));
}

TEST_F(LadeTagestermineSync, ConflictsDeletionsAndTheRemovalOfARow)
{
    auto* m = modul();
    zeilen(s("INSERT INTO OUTLOOKAPPOINTMENT (ID, KALENDERID, DATUM, LASTMODIFICATION, UPDSTATUS, TERMINID) "
             "VALUES (99002, 7, '2025-03-13 09:00', '2025-03-01 12:00', 'U', 98502)"));
    ASSERT_TRUE(m->LoadTerminById(98502, s("F")));
    TZPDataSet* rows =
        offen(s("SELECT * FROM OUTLOOKAPPOINTMENT WHERE ID = 99002"),
              s("UPDATE OUTLOOKAPPOINTMENT SET SYNCSTATUS = :SYNCSTATUS, DATUM = :DATUM, SUBJECT = "
                ":SUBJECT, TEXT = :TEXT WHERE ID = :ID"),
              s("DELETE FROM OUTLOOKAPPOINTMENT WHERE ID = :ID"));
    auto item = neu();
    item->Start = tag(15, 8);
    item->End = tag(15, 9);
    item->Subject = s("Anders");
    item->Body = s("Im Kalender geändert");
    item->Save();
    // The row takes over the date, subject and text of the entry together with SYNCSTATUS 2.
    // UPDSTATUS and LASTMODIFICATION keep their old values, as the update statement of the data
    // set does not name them.
    m->MarkConflict(item, rows);
    EXPECT_EQ(
        wert(s("SELECT SYNCSTATUS || '|' || SUBJECT || '|' || UPDSTATUS FROM OUTLOOKAPPOINTMENT WHERE ID = "
               "99002 AND DATUM = '2025-03-15 08:00' AND LASTMODIFICATION = '2025-03-01 12:00'"))
            .toString(),
        s("2|Anders|U"));
    EXPECT_EQ(wert(s("SELECT TEXT FROM OUTLOOKAPPOINTMENT WHERE ID = 99002")).toString(),
              s("Im Kalender geändert"));
    // The row was inserted without a link, so this one was made by MarkConflict from the loaded
    // appointment.
    EXPECT_EQ(zeilen(s("SELECT TERMINID FROM OUTLOOKAPPTERMIN WHERE APPOINTMENTID = 99002")),
              (QVariantList{s("98502")}));

    m->MarkDeletedInOutlook(99002);
    EXPECT_EQ(wert(s("SELECT SYNCSTATUS FROM OUTLOOKAPPOINTMENT WHERE ID = 99002")).toString(), s("5"));

    // MarkDeletedInOutlook changed the row by its ID and not through this data set, so the data
    // set is read again before it is used for the deletion.
    rows->Refresh();
    m->DeleteRowAndItem(item, rows);
    EXPECT_EQ(wert(s("SELECT COUNT(*) FROM OUTLOOKAPPOINTMENT WHERE ID = 99002")).toString(), s("0"));
    EXPECT_FALSE(QFile::exists(item->FileName()));
    // Neither the row nor the file exists any more; a null data set and an entry already removed
    // must both be accepted.
    EXPECT_NO_THROW(m->DeleteRowAndItem(item, nullptr));
}

TEST_F(LadeTagestermineSync, AnEntryMadeInTheCalendarIsTakenOver)
{
    auto* m = modul();
    const struct
    {
        const char* ort;
        const char* kategorien;
        const char* objekt;
        int typ;
    } faelle[] = {{" *MK3 ", "Messung", "MK3", 9}, {"irgendwo", "Privat", "<null>", 7}};
    // The blanks around "*MK3" do not matter, and "Messung" gives type 9. "irgendwo" names no
    // object, so OBJEKT stays NULL, and "Privat" is no known category, so the import falls back to
    // type 7.
    for (const auto& f : faelle) {
        auto item = neu();
        item->Subject = s("Aus dem Kalender");
        item->Body = s("Notiz");
        item->Location = s(f.ort);
        item->Categories = s(f.kategorien);
        item->Start = tag(20, 9);
        item->End = tag(20, 9, 20);
        item->Save();
        m->ImportNewItem(item, 7, s("F"));
        // The import creates a TERMIN row and writes its ID back to the entry, which ties the two
        // together; the query below finds the new appointment by it.
        const QVariant id = GetItemUserProperty(item, s("RVID"));
        ASSERT_TRUE(id.isValid()) << f.ort;
        EXPECT_EQ(GetItemUserProperty(item, s("RVIDTyp")).toInt(), 1);
        EXPECT_EQ(GetItemUserProperty(item, s("RVKalenderID")).toInt(), 7);
        EXPECT_EQ(GetItemUserProperty(item, s("RVMitarbeiter")).toString(), s("F"));
        // Loaded anew from the file to show that the import saved its changes and did not only set
        // them on the object in memory.
        EXPECT_EQ(office::CalendarItem::Load(item->FileName())->Companies, s("Ruvexa"));
        EXPECT_EQ(
            wert(s("SELECT COALESCE(OBJEKT, '<null>') || '|' || MITARBEITER || '|' || TERMINTYP || '|' || "
                   "PFLICHTTERMIN || '|' || BEZEICHNUNG || '|' || ZEIT FROM TERMIN WHERE ID = %1 AND DATUM = "
                   "'2025-03-20 09:00'")
                     .arg(id.toString()))
                .toString(),
            s("%1|F|%2|J|Aus dem Kalender|20").arg(s(f.objekt)).arg(f.typ));
    }
    // ImportNewItem creates only the appointment and marks the entry; it stores no
    // OUTLOOKAPPOINTMENT row itself.
    EXPECT_EQ(wert(s("SELECT COUNT(*) FROM OUTLOOKAPPOINTMENT")).toString(), s("0"));
}

} // namespace
