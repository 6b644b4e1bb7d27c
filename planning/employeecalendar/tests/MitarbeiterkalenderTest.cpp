// The employee calendar's data module on a schema database: the posting rules, the ends after a refresh,
// the periodic task in the module's transaction, the reloading of a range, placing a property of the day
// list, marking done with the type's service, the vacation days and the commit notice.
#include "planning/employeecalendar/tests/KalenderTestdaten.h"

#include "components/planmodel/ZPDBSource.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/employeecalendar/DatenLadeTagestermine.h"
#include "planning/employeecalendar/DatenMitarbeiterkalender.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QTime>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A time in 2025, the year that the fixture sets on the module. Without hour and minute it is
// midnight, as route dates and range bounds use it.
QDateTime mkZeit(int monat, int tag, int stunde = 0, int minute = 0)
{
    return QDateTime(QDate(2025, monat, tag), QTime(stunde, minute));
}

// The base of the calendar tests. Each test gets a new module whose changes stay in its
// transaction until something commits them. gesehen and zeile read inside that transaction,
// committed reads the saved state, and comparing the two shows whether a step has been saved yet.
class Mitarbeiterkalender : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const QString& sql : KalenderTestdaten())
            temp->db().executeImmediate(sql);
        // Type 9 gets the tariff KZT, which is the service offered when an appointment of that
        // type is marked done. The generator is created here because the trigger below refers to
        // it.
        for (const char* sql :
             {"INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, HAUPTZEIT) VALUES ('KZT', 'Kehrung', 150, 25)",
              "INSERT INTO PLANLEISTUNG (ID, OBJEKT) VALUES (98201, 'MK1')",
              "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, KEHRUNG) VALUES (98211, 98201, "
              "2025, "
              "'KZT', 1, 'FFTFFFFFFFFF')",
              "UPDATE TERMINTYPEN SET TARIF = 'KZT' WHERE ID = 9", "CREATE GENERATOR G_TEST_AUFGABE_UPD"})
            temp->db().executeImmediate(s(sql));
        // Counts each updated row of AUFGABEN. A generator is not subject to transactions in
        // Firebird, so the count can be read from another connection before the module commits,
        // and a rollback does not take it back.
        temp->db().executeImmediate(s("CREATE TRIGGER T_TEST_AUFGABE_UPD FOR AUFGABEN AFTER UPDATE AS "
                                      "DECLARE VARIABLE N INTEGER; BEGIN "
                                      "N = GEN_ID(G_TEST_AUFGABE_UPD, 1); END"));
    }
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // These statements run before each test, unlike KalenderTestdaten, which runs once for the
        // suite.
        for (const QString& sql : KalenderTermineWieAngelegt())
            temp->db().executeImmediate(sql);
        SetOptionTextReader([](int nummer) { return nummer == 1 ? s("2025") : QString(); });
        dm = CreateDataModule<TDMMitarbeiterkalender>(nullptr);
        dm->SetJahr(2025);
        dm->MSMaster->SetDataSet(nullptr);
        geoeffnet = 0;
        // Counts how often the appointment list is really opened, which shows whether a load was
        // skipped. The counter is set to zero before the handler is attached.
        dm->OnMasterAfterOpen = [this](data::DataSet&) { ++geoeffnet; };
    }
    void TearDown() override
    {
        if (dm) {
            // Rolling back first drops what the test has not saved. A test that commits has to
            // clean up for itself.
            if (dm->Trans->Active()) dm->Trans->Rollback();
            delete dm.data();
        }
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    // Sees the uncommitted changes of the module, because the query runs in the module's own
    // transaction.
    QVariantList gesehen(const QString& sql)
    {
        return fb::testing::seenIn(connection->DB(), *dm->Trans, sql);
    }
    // The first value as text. A query without a row gives an empty string and not an error, so a
    // missing row shows up as a failed comparison.
    QString zeile(const QString& sql) { return gesehen(sql).value(0).toString(); }
    // All of March with the done appointments included. The end of the range is passed before its
    // start.
    void maerz() { dm->LoadZeitraum(false, 0, mkZeit(3, 31), mkZeit(3, 1)); }
    // A new appointment of MK2 with the given values, posted.
    void neu(const QList<QPair<const char*, QVariant>>& werte)
    {
        // The range is loaded first so that TAMaster is open for the Append.
        maerz();
        dm->TAMaster->Append();
        SetNamed(dm->TAMaster, "OBJEKT", s("MK2"));
        SetNamed(dm->TAMaster, "MITARBEITER", s("E"));
        SetNamed(dm->TAMaster, "BEZEICHNUNG", s("Neu"));
        // Applied after the defaults, so a case can replace property, employee or description.
        // JAHR is not set here; the module has to supply it.
        for (const auto& w : werte)
            SetNamed(dm->TAMaster, w.first, w.second);
        dm->TAMaster->Post();
    }
    int aufgabenUpdates()
    {
        return fb::testing::firstColumn(temp->db(),
                                        s("SELECT GEN_ID(G_TEST_AUFGABE_UPD, 0) FROM RDB$DATABASE"))
            .value(0)
            .toInt();
    }

    QPointer<TDMMitarbeiterkalender> dm;
    int geoeffnet = 0;
};

// One line per appointment: start and end as clock numbers, day.month, hour:minute, MONAT, ZEIT,
// HK and JAHR. Nulls are replaced by -1, or 0 for the month, because a single null would make the
// whole concatenation null.
const char* const kNeuZeile =
    "SELECT COALESCE(VONZEIT, -1) || ' ' || COALESCE(BISZEIT, -1) || ' ' || "
    "EXTRACT(DAY FROM DATUM) || '.' || EXTRACT(MONTH FROM DATUM) || ' ' || EXTRACT(HOUR FROM DATUM) || ':' "
    "|| "
    "EXTRACT(MINUTE FROM DATUM) || ' ' || COALESCE(MONAT, 0) || ' ' || COALESCE(ZEIT, -1) "
    "|| ' ' || HK || ' ' || JAHR FROM TERMIN WHERE BEZEICHNUNG = 'Neu'";

TEST_F(Mitarbeiterkalender, PostingAnAppointmentFollowsTheRules)
{
    // An all-day entry loses its 800 and 900. A guide time from 9:15 to 10:45 is stored as 915,
    // 1045 and 90 minutes, with DATUM cut to midnight. A type 1 appointment without a month takes
    // 4 from 2 April, while type 9 gets none. A ZEIT of 0 becomes null and an empty HK becomes N.
    const struct
    {
        const char* fall;
        QList<QPair<const char*, QVariant>> werte;
        const char* erwartet;
    } faelle[] = {
        {"ganztägig",
         {{"DATUM", mkZeit(3, 20)}, {"ALLDAY", 1}, {"VONZEIT", 800}, {"BISZEIT", 900}, {"TERMINTYP", 9}},
         "-1 -1 20.3 0:0 0 -1 N 2025"},
        {"Richtzeit",
         {{"DATUM", mkZeit(3, 20, 9, 15)},
          {"BISDATUM", mkZeit(3, 20, 10, 45)},
          {"RICHTZEIT", 1},
          {"TERMINTYP", 9}},
         "915 1045 20.3 0:0 0 90 N 2025"},
        {"Kehrung ohne Monat", {{"DATUM", mkZeit(4, 2, 8)}, {"TERMINTYP", 1}}, "-1 -1 2.4 8:0 4 -1 N 2025"},
        {"Zeit 0",
         {{"DATUM", mkZeit(4, 2, 8)}, {"TERMINTYP", 9}, {"ZEIT", 0}, {"HK", s("")}},
         "-1 -1 2.4 8:0 0 -1 N 2025"},
    };
    // The row is found by its description "Neu", so each case is rolled back before the next one
    // adds a row with the same description.
    for (const auto& f : faelle) {
        neu(f.werte);
        EXPECT_EQ(zeile(s(kNeuZeile)), s(f.erwartet)) << f.fall;
        dm->Trans->Rollback();
    }
}

// The two lists use different lengths for an appointment without an end of its own: two hours in
// TAMaster, so 98105 ends at 10:00, and half an hour in the done list, so 98103 ends at 10:30.
// Locate first makes the row current that is refreshed and read.
TEST_F(Mitarbeiterkalender, ARefreshEndsUntimedAppointmentsAfterTwoHoursAndDoneOnesAfterHalfAnHour)
{
    maerz();
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 98105));
    dm->TAMaster->Refresh();
    EXPECT_EQ(NamedValue(dm->TAMaster, "BISDATUM").toDateTime(), mkZeit(3, 11, 10));
    dm->TATermineErledigt->Open();
    ASSERT_TRUE(dm->TATermineErledigt->Locate(s("ID"), 98103));
    dm->TATermineErledigt->Refresh();
    EXPECT_EQ(NamedValue(dm->TATermineErledigt, "BISDATUM").toDateTime(), mkZeit(3, 10, 10, 30));
}

TEST_F(Mitarbeiterkalender, AnAppointmentWithAPeriodGetsItsTaskInTheSameTransaction)
{
    // The period is not kept with the appointment but in a task that Post creates and links
    // through AUFGABENID. The join below finds no row if that link is missing.
    neu({{"DATUM", mkZeit(3, 20, 8)}, {"TERMINTYP", 9}, {"PERIODE", 12}});
    EXPECT_EQ(
        zeile(
            s("SELECT A.PERIODE || ' ' || A.OBJEKT || ' ' || A.MITARBEITER FROM TERMIN T JOIN AUFGABEN A ON "
              "A.ID = T.AUFGABENID WHERE T.BEZEICHNUNG = 'Neu'")),
        s("12 MK2 E"));
    // Undo takes the task with the appointment.
    dm->Undo();
    // Checked from both sides: nothing had been committed on the way, and the module's own view no
    // longer holds the task either.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'MK2'")).value(0).toInt(), 0);
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'MK2'")).value(0).toInt(), 0);
}

TEST_F(Mitarbeiterkalender, AnUnchangedPeriodWritesNoTaskAndAChangedOneOnlyThePeriod)
{
    neu({{"DATUM", mkZeit(3, 20, 8)}, {"TERMINTYP", 9}, {"PERIODE", 12}});
    maerz();
    // The call above asks for the same March range again, which does not reread it. Hiding the
    // done appointments changes the request, so the list is read anew and the new row comes with
    // its period from the task.
    dm->LoadZeitraum(true, 0, mkZeit(3, 31), mkZeit(3, 1));
    ASSERT_TRUE(dm->TAMaster->Locate(s("BEZEICHNUNG"), s("Neu")));
    const int vorher = aufgabenUpdates();
    // The updates are counted from vorher on, not per case. Posting 12 again writes nothing, 0
    // also writes nothing and leaves the task at 12, and 6 causes the one update.
    const struct
    {
        int periode;
        int updates;
        const char* erwartet;
    } faelle[] = {{12, 0, "12"}, {0, 0, "12"}, {6, 1, "6"}};
    for (const auto& f : faelle) {
        dm->TAMaster->Edit();
        SetNamed(dm->TAMaster, "PERIODE", f.periode);
        dm->TAMaster->Post();
        EXPECT_EQ(aufgabenUpdates() - vorher, f.updates) << f.periode;
        EXPECT_EQ(zeile(s("SELECT A.PERIODE FROM TERMIN T JOIN AUFGABEN A ON A.ID = T.AUFGABENID WHERE "
                          "T.BEZEICHNUNG = 'Neu'")),
                  s(f.erwartet))
            << f.periode;
    }
}

// The calendar's appointments as the general appointment procedure lists them in calendar mode, joined as
// the module joined them before it read the appointment table itself.
const char* const kTermineUeberProzedur =
    "SELECT T.TerminID ID, T.ERLEDIGTID, T.DATUM, T.JAHR, T.BISDATUM, T.OBJEKT, T.AllDay*(1-T.Richtzeit) "
    "ALLDAY, T.GANZTAG, T.RICHTZEIT, T.TERMINHK HK, T.REMINDER, T.TERMINMITARBEITER MITARBEITER, T.MONAT, "
    "T.TERMINTYP, T.DATUMDURCHFUEHRUNG, T.DURCHGEFUEHRTVON, T.DURCHGEFUEHRT, T.BEZEICHNUNG, T.TEXT, T.ZEIT, "
    "T.REFERENZID, T.REFERENZ, T.STATUSID, T.VONZEIT, T.BISZEIT, T.PARTEIID, T.KATEGORIE, "
    "T.MUSTERRECHNUNGID, "
    "T.RECHID, T.FARBE, T.KUNDE, P.TITEL, P.VORNAME, P.NAME1, P.TEL1, P.TEL2, P.TEL3, A.STRASSE, P.HNR, "
    "P.HNRTXT, Ort.PLZ, Ort.ORT, u_Str2SuchName(P.Titel, P.Vorname, P.NAME1) TITELNAME, "
    "u_Str2Adresse(A.Strasse, P.HNR, P.HNRTXT) ADRESSE, O.TERMINANMERKUNG, O.KEHRPLANTEXT, O.FREITEXT, "
    "T.Pauschalbetrag*(1+CAST(:USTPROZ AS DOUBLE PRECISION)/100) PAUSCHALBETRAG, T.WEGZEIT, T.OBJEKTID, "
    "T.AUFGABENID, COALESCE(AU.PERIODE, 0) PERIODE, R.KURZBEZEICHNUNG ROUTE, R.ROUTENNAME, T.KEHRBUCH "
    "FROM VWP_TerminPO(:VonDatum, :BisDatum, 12, 0, 5) T LEFT JOIN AUFGABEN AU ON AU.ID=T.AUFGABENID "
    "LEFT JOIN Person P ON P.ID=T.BEWOHNER LEFT JOIN Adresse A ON A.ID=P.ADRESSE "
    "LEFT JOIN Ort ON Ort.ID=A.ORT LEFT JOIN Objekt O ON O.NUMMER=T.OBJEKT LEFT JOIN Route R ON "
    "R.ID=T.ROUTE %1 ORDER BY T.Datum, T.TerminID";

// Every row of a data set: its fields' names, types, whether they need a value, and values.
QStringList mkZeilen(data::DataSet& ds)
{
    QStringList zeilen;
    // Walks the data set from its first row and leaves it at the end, so a caller that needs a
    // current row has to locate it again.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList werte;
        // Each field becomes name:type=value, with "!" before the equals sign if it is required.
        // Date-times are written in ISO form so that the comparison does not depend on display
        // formats.
        for (data::Field* f : ds.Fields())
            werte << QStringLiteral("%1:%2%3=%4")
                         .arg(f->FieldName())
                         .arg(int(f->DataType()))
                         .arg(f->Required() ? QStringLiteral("!") : QString())
                         .arg(f->IsNull() ? QStringLiteral("<null>")
                              : f->Value().typeId() == QMetaType::QDateTime
                                  ? f->Value().toDateTime().toString(Qt::ISODate)
                                  : f->AsString());
        zeilen << werte.join(u' ');
    }
    return zeilen;
}

// Compares two ways of reading the same range, the module's own query and the appointment
// procedure, field by field and row by row, with and without the done appointments.
TEST_F(Mitarbeiterkalender, TheRangeListsEveryAppointmentAsTheAppointmentProcedureInCalendarMode)
{
    // Beside the test data: a guide time with only an end, a bare day without a window, one without a
    // length, one done without a status, a party's appointment, one with a task, an own entry without a
    // property, and appointments just outside the range.
    SetInstallationUstProz(10);
    // Each row covers one special case. 98157 at 23:59 on 28 February and 98158 at midnight on 1
    // April lie just outside and must appear in neither list.
    for (const char* sql :
         {"UPDATE OR INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1, ADRESSE, HNRTXT) VALUES (98035, ' Mag. "
          "', "
          "'  ', ' Ott ', 98012, ' 7 ')",
          "UPDATE OR INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, KUNDE) VALUES (98301, 'MK2', '3', 98035, "
          "'KU9')",
          "UPDATE OR INSERT INTO AUFGABEN (ID, OBJEKT, PERIODE, BEZEICHNUNG) VALUES (98311, 'MK3', 6, "
          "'Halb')",
          "UPDATE OR INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP) "
          "VALUES (98321, 'MK4', 2025, 3, '2025-03-14 09:00', 'E', 9)",
          "UPDATE OBJEKT_JAHR SET PAUSCHALBETRAG = 50 WHERE OBJEKT = 'MK2'",
          "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, BISZEIT, MITARBEITER, TERMINTYP, HK) VALUES "
          "(98150, 'MK2', 2025, 3, '2025-03-13', 1145, 'E', 1, 'J')",
          "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP, HK, BEZEICHNUNG) VALUES "
          "(98151, 'MK3', 2025, '2025-03-13', 'F', 9, 'N', 'Ganzer Tag')",
          "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, ZEIT, MITARBEITER, TERMINTYP, HK) VALUES "
          "(98152, 'MK4', 2025, '2025-03-13 07:00', 0, 'F', 9, 'N')",
          "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, ZEIT, MITARBEITER, TERMINTYP, HK, ERLEDIGTID) VALUES "
          "(98153, 'MK4', 2025, '2025-03-14 09:00', 30, 'E', 9, 'N', 98321)",
          "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP, HK, PARTEIID, REMINDER) "
          "VALUES "
          "(98154, 'MK2', 2025, '2025-03-13 07:00', 'E', 9, 'N', 98301, 15)",
          "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP, HK, AUFGABENID, REFERENZ) "
          "VALUES (98155, 'MK3', 2025, '2025-03-31 23:30', 'F', 9, 'N', 98311, 'Kessel')",
          "INSERT INTO TERMIN (ID, JAHR, DATUM, ZEIT, MITARBEITER, TERMINTYP, HK, BEZEICHNUNG, TEXT) VALUES "
          "(98156, 2025, '2025-03-01 12:00', 60, 'E', 9, 'N', 'Schulung', 'Im Büro')",
          "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP, HK) VALUES "
          "(98157, 'MK1', 2025, '2025-02-28 23:59', 'E', 1, 'N')",
          "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP, HK) VALUES "
          "(98158, 'MK1', 2025, '2025-04-01', 'E', 1, 'N')"})
        temp->db().executeImmediate(s(sql));
    // The bounds' times of day do not narrow the range.
    const QDateTime von = mkZeit(3, 1, 10, 0);
    // 98155 starts at 23:30 on this day, after the 8:00 given here, and still belongs to the
    // range. Only the dates of the bounds count.
    const QDateTime bis = mkZeit(3, 31, 8, 0);
    for (const bool ohneErledigte : {false, true}) {
        SCOPED_TRACE(ohneErledigte);
        dm->LoadZeitraum(ohneErledigte, 0, bis, von);
        // Runs on the module's connection and in its transaction, so both queries see the same
        // data.
        TZPDataSet alt;
        alt.SetDatabase(&connection->DB());
        alt.SetTransaction(dm->Trans);
        // The placeholder takes the condition that hides done appointments, or nothing at all.
        alt.SetSelectSQL(QString::fromLatin1(kTermineUeberProzedur)
                             .arg(ohneErledigte ? s("WHERE T.Durchgefuehrt = 'N'") : QString()));
        alt.ParamByName(s("VONDATUM")).SetValue(von);
        alt.ParamByName(s("BISDATUM")).SetValue(bis);
        alt.ParamByName(s("USTPROZ")).SetValue(10.0);
        alt.Open();
        // The fields exist only once the data set is open. They are told to keep the time of day
        // so that they match the module's fields; the cast to a reference throws if one of them is
        // not a date field.
        for (const char* name : {"DATUM", "BISDATUM", "DATUMDURCHFUEHRUNG"})
            dynamic_cast<TZPDateField&>(*alt.FieldByName(s(name))).SetWithTime(true);
        const QStringList erwartet = mkZeilen(alt);
        // The test data has 9 appointments in March and 7 of the added ones fall inside, which
        // makes 16. Leaving out the done ones, 98103 and 98153, gives 14.
        EXPECT_EQ(erwartet.size(), ohneErledigte ? 14 : 16);
        // Whole lists are compared, so the order of the rows and of the fields must agree as well
        // as the values.
        EXPECT_EQ(mkZeilen(*dm->TAMaster), erwartet);
        alt.Close();
    }
    // The rate belongs to the installation and outlives this test's module, so it is set back for
    // the tests that follow.
    SetInstallationUstProz(20);
}

// Shows when a load really reads. The counter stays at 1 for an identical request and goes to 2
// when only the done filter changes.
TEST_F(Mitarbeiterkalender, TheSameRangeIsNotReadAgainAndYearModeShowsTheRouteDatesOfTheYear)
{
    maerz();
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_EQ(dm->TAMaster->RecordCount(), 9);
    maerz();
    EXPECT_EQ(geoeffnet, 1);
    dm->LoadZeitraum(true, 0, mkZeit(3, 31), mkZeit(3, 1));
    EXPECT_EQ(geoeffnet, 2);
    EXPECT_TRUE(dm->StatusErledigt());
    // The done sweep of MK3 is hidden, and so is the done route date.
    EXPECT_EQ(dm->TAMaster->RecordCount(), 8);
    EXPECT_EQ(dm->TARoutenTermine->RecordCount(), 1);
    // A year in the second argument switches to year mode and the dates are left empty. The
    // month's two lists are closed, the year's route dates are opened, and the done filter follows
    // the first argument back to false.
    dm->LoadZeitraum(false, 2025, QDateTime(), QDateTime());
    EXPECT_FALSE(dm->TAMaster->Active());
    EXPECT_FALSE(dm->TARoutenTermine->Active());
    EXPECT_EQ(dm->TAJahrestermine->RecordCount(), 3);
    EXPECT_FALSE(dm->StatusErledigt());
}

TEST_F(Mitarbeiterkalender, PlacingAPropertyBooksItsSweepTimeOrHalfAnHour)
{
    // MK1 has a sweep time and is booked with its 35 minutes. MK2 has none and gets the 30 minutes
    // used in that case.
    const struct
    {
        const char* objekt;
        int tag;
        int minuten;
    } faelle[] = {{"MK1", 11, 35}, {"MK2", 10, 30}};
    for (const auto& f : faelle) {
        maerz();
        // Fills the day list from which KehrterminFestlegen takes the appointment to place.
        dm->LoadTagesObjekte(s(f.objekt), QVariant(), true, false, false, false, QVariant(),
                             mkZeit(3, f.tag));
        ASSERT_FALSE(dm->LadeTagesTermine()->TAMaster->IsEmpty()) << f.objekt;
        // Read before placing, so that the check does not depend on what the day list shows
        // afterwards.
        const int id = NamedValue(dm->LadeTagesTermine()->TAMaster, "ID").toInt();
        dm->KehrterminFestlegen(s("F"), mkZeit(3, 18, 13));
        EXPECT_EQ(zeile(QStringLiteral(
                            "SELECT MITARBEITER || ' ' || ZEIT || ' ' || EXTRACT(DAY FROM DATUM) || ' ' || "
                            "EXTRACT(HOUR FROM DATUM) FROM TERMIN WHERE ID = %1")
                            .arg(id)),
                  QStringLiteral("F %1 18 13").arg(f.minuten))
            << f.objekt;
        EXPECT_TRUE(dm->Trans->UpdatesPending());
    }
    // The moves so far exist only in the module's transaction; the saved appointment still belongs
    // to E.
    EXPECT_EQ(committed(s("SELECT MITARBEITER FROM TERMIN WHERE ID = 98105")).value(0).toString(), s("E"));
}

TEST_F(Mitarbeiterkalender, MarkingDoneWritesTheRecordAndOffersTheTypesService)
{
    // The answer has to be set before the call, because the question about the service is asked
    // while TerminErledigt runs.
    answer = mrYes;
    maerz();
    // The done record takes its length from the two times: 11:00 to 11:40 gives 40 minutes.
    dm->TerminErledigt(s("MK4"), s("Messung"), 98104, 9, mkZeit(3, 10, 11), mkZeit(3, 10, 11, 40), s("F"));
    EXPECT_EQ(
        zeile(s(
            "SELECT E.ZEIT || ' ' || E.STATUSID || ' ' || E.MITARBEITER FROM TERMIN T JOIN TERMINERLEDIGT E "
            "ON E.ID = T.ERLEDIGTID WHERE T.ID = 98104")),
        s("40 101 F"));
    // The question names KZT because type 9 carries that tariff. Answering yes creates the planned
    // service checked below.
    EXPECT_EQ(boxes, QStringList{s("Leistung KZT anlegen ?")});
    EXPECT_EQ(
        gesehen(s("SELECT COUNT(*) FROM PLANLEISTUNG WHERE OBJEKT = 'MK4' AND LFDNR = 20")).value(0).toInt(),
        1);
}

TEST_F(Mitarbeiterkalender, VacationDaysOfAnEmployeeWithoutCalendarGetARow)
{
    // Deliberately out of order: the days must come back sorted by date, not in the order given.
    const QStringList tage{s("24.12.2025"), s("02.01.2025"), s("31.12.2025")};
    dm->SetUrlaubstage(2025, s("Franz Fuchs"), tage);
    // Only the employee's own row counts, the one that is not marked as inherited. There must be
    // exactly one.
    const QVariantList daten =
        gesehen(s("SELECT DATEN FROM KALENDER WHERE GESELLE = 'F' AND JAHR = 2025 AND VERERBT = 'N'"));
    ASSERT_EQ(daten.size(), 1);
    // The stored block has this size although only three days are set; Urlaubstage turns it back
    // into dates with the help of the year.
    EXPECT_EQ(daten.at(0).toByteArray().size(), 4758);
    EXPECT_EQ(TDMMitarbeiterkalender::Urlaubstage(daten.at(0).toByteArray(), 2025),
              (QStringList{s("02.01.2025"), s("24.12.2025"), s("31.12.2025")}));
    TMitarbeiterListe liste;
    dm->LoadMitarbeiter(liste);
    // Texts and data are parallel lists. This check has to stop the test on failure, because index
    // 1 is used right below.
    ASSERT_EQ(liste.Texte, (QStringList{s("Eva Ebner"), s("Franz Fuchs")}));
    EXPECT_EQ(liste.Daten.at(1)->Farbe, 65280u);
    EXPECT_EQ(liste.Daten.at(1)->Urlaub.size(), 3);
    // An unknown name writes nothing.
    dm->SetUrlaubstage(2025, s("Niemand"), tage);
    // Still the one row of Franz Fuchs, so the unknown name has added none.
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM KALENDER WHERE JAHR = 2025")).value(0).toInt(), 1);
}

TEST_F(Mitarbeiterkalender, AVacationToggleOverNewYearStoresEachYearInItsOwnRow)
{
    // Eva Ebner has 02.01.2026 already in the next year's row; the list in hand is 2025's.
    dm->SetUrlaubstage(2026, s("Eva Ebner"), {s("02.01.2026"), s("20.01.2026")});
    QStringList urlaub{s("31.12.2025"), s("15.06.2025")};
    // Each day from 30 December to 2 January is switched over, both ends included. 30.12. and
    // 01.01. were free and are added; 31.12. and 02.01. were taken and are removed.
    dm->UrlaubUmschalten(s("Eva Ebner"), urlaub, QDate(2025, 12, 30), QDate(2026, 1, 2));
    // The list is changed in place, comes back sorted and holds the days of 2025 only. The change
    // to January goes straight into the row of 2026.
    EXPECT_EQ(urlaub, (QStringList{s("15.06.2025"), s("30.12.2025")}));
    const auto tage = [this](int jahr) {
        const QVariantList daten =
            gesehen(QStringLiteral("SELECT DATEN FROM KALENDER WHERE GESELLE = 'E' AND JAHR = %1").arg(jahr));
        // Unless there is exactly one row, the number of rows is returned as text, so a failed
        // comparison shows what went wrong.
        return daten.size() == 1 ? TDMMitarbeiterkalender::Urlaubstage(daten.at(0).toByteArray(), jahr)
                                 : QStringList{s("rows: %1").arg(daten.size())};
    };
    EXPECT_EQ(tage(2025), (QStringList{s("15.06.2025"), s("30.12.2025")}));
    EXPECT_EQ(tage(2026), (QStringList{s("01.01.2026"), s("20.01.2026")}));
    EXPECT_TRUE(dm->UpdatesPending());
}

// The notice depends on a posted change and not on the call to Commit: the second Commit has
// nothing new to report.
TEST_F(Mitarbeiterkalender, ASaveAfterAPostedAppointmentSendsTheCommitNoticeOnce)
{
    int notices = 0;
    // Declared before the message source that refers to it, so it is destroyed after it.
    QObject fenster;
    TZPMessageSource quelle{&fenster, bus.get()};
    quelle.SetOnMessage([&notices](TZPMessage& m) {
        // Only commit notices with the value 1 are counted; other messages on the bus are ignored.
        if (m.Msg == MSG_COMMITTED && m.Value.toInt() == 1) ++notices;
    });
    neu({{"DATUM", mkZeit(3, 20, 8)}, {"TERMINTYP", 9}});
    dm->Commit();
    dm->Commit();
    EXPECT_EQ(notices, 1);
    // The committed appointment goes again, so that later tests see the suite's data.
    temp->db().executeImmediate(s("DELETE FROM TERMIN WHERE BEZEICHNUNG = 'Neu'"));
}

TEST_F(Mitarbeiterkalender, TheModuleIsMadeByItsName)
{
    RegisterTDMMitarbeiterkalender();
    EXPECT_TRUE(IsModuleClassRegistered(s("TDMMitarbeiterkalender")));
}

} // namespace

namespace {

// The planner sources set up by the module, on a database of their own (they save).
class KalenderPlaner : public Mitarbeiterkalender
{
public:
    // The month and the employees are loaded before the source is set up, and the source is made
    // active only once it is tied to the module's data.
    void SetUp() override
    {
        Mitarbeiterkalender::SetUp();
        maerz();
        dm->LoadMitarbeiter(liste);
        quelle = std::make_unique<TZPDBSource>();
        dm->SetupPlannerSource(*quelle, TKalenderQuelle::Termine);
        quelle->SetActive(true);
    }
    void TearDown() override
    {
        // The source works on the module's data sets, so it has to go before the base deletes the
        // module.
        quelle.reset();
        Mitarbeiterkalender::TearDown();
    }
    // Route dates are plain plan items and appointments are data-bound ones. The kind is checked
    // beside the key because the two take their keys from different tables and could share a
    // number. Returns null if nothing matches.
    TZPPlanItem* eintrag(const QVariant& key, bool ganztags)
    {
        for (TSPPlanItem* item : quelle->Items())
            if (auto* p = dynamic_cast<TZPPlanItem*>(item);
                p && (dynamic_cast<TZPDBPlanItem*>(p) == nullptr) == ganztags && p->Key() == key)
                return p;
        return nullptr;
    }
    TMitarbeiterListe liste;
    std::unique_ptr<TZPDBSource> quelle;
};

// The path of a drag in the planner: the item is changed, SaveItem writes it into the module's
// transaction, and Save commits it. From 10:00 to 11:00 gives a ZEIT of 60, and the name Franz
// Fuchs is turned into the code F.
TEST_F(KalenderPlaner, AMovedAppointmentIsWrittenByTheUpdateAndSavedWithTheWindow)
{
    TZPPlanItem* termin = eintrag(98102, false);
    ASSERT_NE(termin, nullptr);
    termin->SetStartTime(mkZeit(3, 13, 10));
    termin->SetEndTime(mkZeit(3, 13, 11));
    termin->SetResource(s("Franz Fuchs"));
    quelle->SaveItem(termin);
    const QString zeile =
        s("SELECT MITARBEITER || ' ' || EXTRACT(DAY FROM DATUM) || ' ' || EXTRACT(HOUR FROM DATUM) "
          "|| ' ' || ZEIT FROM TERMIN WHERE ID = 98102");
    // The local string hides the method of the same name, so the method is called through this.
    EXPECT_EQ(this->zeile(zeile), s("F 13 10 60"));
    EXPECT_EQ(committed(zeile).value(0).toString(), s("E 10 14 45"));
    dm->Save();
    EXPECT_EQ(committed(zeile).value(0).toString(), s("F 13 10 60"));
}

TEST_F(KalenderPlaner, AMovedRouteDateTakesTheRoutesSweepsAlongAfterSave)
{
    ASSERT_EQ(dm->TARoutenTermine->RecordCount(), 2);
    ASSERT_TRUE(dm->TARoutenTermine->Locate(s("ROUTE"), 98051));
    // Route dates are keyed by LFDNR, which is read from the located row instead of being fixed in
    // the test.
    TZPPlanItem* route = eintrag(NamedValue(dm->TARoutenTermine, "LFDNR"), true);
    ASSERT_NE(route, nullptr);
    // An all-day item for one day runs from midnight to the next midnight, here 17 to 18 March.
    route->SetStartTime(mkZeit(3, 17));
    route->SetEndTime(mkZeit(3, 18));
    route->SetResource(s("Franz Fuchs"));
    quelle->SaveItem(route);
    const QString termine =
        s("SELECT MITARBEITER || ' ' || EXTRACT(DAY FROM DATUM) FROM TERMIN WHERE ID IN (98101, "
          "98105) ORDER BY ID");
    // The sweep of that day follows; the next day's stays.
    EXPECT_EQ(gesehen(termine), (QVariantList{s("F 17"), s("E 11")}));
    // The sweeps have moved in the module's transaction only. Until Save, others still read the
    // old day and employee.
    EXPECT_EQ(committed(termine), (QVariantList{s("E 10"), s("E 11")}));
    dm->Save();
    EXPECT_EQ(committed(termine), (QVariantList{s("F 17"), s("E 11")}));
}

// A source of another kind beside the appointments' one, as the window switches its views.
struct KalenderQuelle
{
    // The source uses the data sets of dm. As a local of a test it is destroyed before TearDown
    // deletes the module.
    KalenderQuelle(TDMMitarbeiterkalender& dm, TKalenderQuelle art)
    {
        dm.SetupPlannerSource(quelle, art);
        quelle.SetActive(true);
    }
    // The timed (or all-day) items' keys, and the item of a key.
    QVariantList schluessel(bool ganztags) const
    {
        QVariantList keys;
        for (TSPPlanItem* item : quelle.Items())
            if (item->AllDayEvent() == ganztags) keys << static_cast<TZPPlanItem*>(item)->Key();
        return keys;
    }
    TZPPlanItem* eintrag(const QVariant& key) const
    {
        // Looks by key alone, without regard to timed or all-day, and returns the first match or
        // null.
        for (TSPPlanItem* item : quelle.Items())
            if (auto* p = static_cast<TZPPlanItem*>(item); p->Key() == key) return p;
        return nullptr;
    }
    TZPDBSource quelle;
};

// The done and the year sources, on a database of their own: the tests above save moved route dates.
class KalenderPlanerArten : public KalenderPlaner
{
};

// Flag, reminder and text are not part of the move, so they must still be J, 15 and "Hund im Hof"
// after it. The new times 9:00 to 9:45 give 45 minutes where no length was stored before.
TEST_F(KalenderPlanerArten, AMovedDoneAppointmentKeepsItsMainSweepFlagAndIsSavedWithTheWindow)
{
    temp->db().executeImmediate(
        s("UPDATE TERMIN SET HK = 'J', REMINDER = 15, TEXT = 'Hund im Hof' WHERE ID = 98103"));
    KalenderQuelle erledigt(*dm, TKalenderQuelle::TermineErledigt);
    // The done sweep of MK3 with its time, and the done route date of R2 (F's own row) all day.
    ASSERT_EQ(erledigt.schluessel(false), QVariantList{98103});
    ASSERT_EQ(erledigt.schluessel(true).size(), 1);
    ASSERT_TRUE(dm->TARoutenErledigt->Locate(s("ROUTE"), 98052));
    TZPPlanItem* termin = erledigt.eintrag(98103);
    // Also fails if the item was not found, since casting a null pointer gives null again.
    ASSERT_NE(dynamic_cast<TZPDBPlanItem*>(termin), nullptr);
    EXPECT_EQ(termin->EndTime(), mkZeit(3, 10, 11)); // done at 10:30, half an hour
    termin->SetStartTime(mkZeit(3, 14, 9));
    termin->SetEndTime(mkZeit(3, 14, 9, 45));
    termin->SetResource(s("Eva Ebner"));
    erledigt.quelle.SaveItem(termin);
    const QString zeile =
        s("SELECT MITARBEITER || ' ' || EXTRACT(DAY FROM DATUM) || ' ' || "
          "EXTRACT(HOUR FROM DATUM) || ' ' || COALESCE(ZEIT, 0) || ' ' || HK || ' ' || REMINDER || ' ' || "
          "CAST(TEXT AS VARCHAR(40)) FROM TERMIN WHERE ID = 98103");
    EXPECT_EQ(this->zeile(zeile), s("E 14 9 45 J 15 Hund im Hof"));
    EXPECT_EQ(committed(zeile).value(0).toString(), s("F 10 10 0 J 15 Hund im Hof"));
    dm->Save();
    EXPECT_EQ(committed(zeile).value(0).toString(), s("E 14 9 45 J 15 Hund im Hof"));
}

TEST_F(KalenderPlanerArten, AMovedRouteDateOfTheYearTakesTheRoutesSweepsAlongAfterSave)
{
    // Year mode has to be loaded first, because the year source shows the rows of TAJahrestermine.
    dm->LoadZeitraum(false, 2025, QDateTime(), QDateTime());
    KalenderQuelle jahr(*dm, TKalenderQuelle::Jahrestermine);
    // R1's two dates for E (the general row) and F's own date of R2; rows of the year set are data-bound.
    ASSERT_EQ(jahr.schluessel(true).size(), 3);
    EXPECT_TRUE(jahr.schluessel(false).isEmpty());
    // Located by date, so the route is checked next to make sure that this is the row of 98051.
    ASSERT_TRUE(dm->TAJahrestermine->Locate(s("DATUM"), mkZeit(3, 10)));
    ASSERT_EQ(NamedValue(dm->TAJahrestermine, "ROUTE").toInt(), 98051);
    TZPPlanItem* route = jahr.eintrag(NamedValue(dm->TAJahrestermine, "LFDNR"));
    ASSERT_NE(dynamic_cast<TZPDBPlanItem*>(route), nullptr);
    EXPECT_EQ(route->Resource(), s("Eva Ebner"));
    route->SetStartTime(mkZeit(3, 17));
    route->SetEndTime(mkZeit(3, 18));
    route->SetResource(s("Franz Fuchs"));
    jahr.quelle.SaveItem(route);
    const QString termine =
        s("SELECT MITARBEITER || ' ' || EXTRACT(DAY FROM DATUM) FROM TERMIN WHERE ID IN (98101, "
          "98105) ORDER BY ID");
    EXPECT_EQ(gesehen(termine), (QVariantList{s("F 17"), s("E 11")}));
    // Handing the date to F leaves exactly one row of F's own for this route, with the new date in
    // TERMIN3.
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM ROUTE_TERMINE WHERE ROUTE = 98051 AND MITARBEITER = 'F' AND "
                        "TERMIN3 = '2025-03-17'"))
                  .value(0)
                  .toInt(),
              1);
    EXPECT_EQ(committed(termine), (QVariantList{s("E 10"), s("E 11")}));
    dm->Save();
    EXPECT_EQ(committed(termine), (QVariantList{s("F 17"), s("E 11")}));
}

// The rate in force while loading counts: 100 with 10 percent gives 110. If the later 20 percent
// were applied on reading, it would be 120.
TEST_F(KalenderPlaner, TheFlatAmountCarriesTheInstallationsVat)
{
    temp->db().executeImmediate(s("UPDATE OBJEKT_JAHR SET PAUSCHALBETRAG = 100 WHERE OBJEKT = 'MK2'"));
    SetInstallationUstProz(10);
    // SetUp has already loaded March, so the changed done filter is what makes the module read
    // again and pick up the new amount and rate.
    dm->LoadZeitraum(true, 0, mkZeit(3, 31), mkZeit(3, 1));
    // Set back before the ASSERT, which could otherwise end the test with 10 percent still in
    // place.
    SetInstallationUstProz(20);
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 98102));
    EXPECT_DOUBLE_EQ(NamedValue(dm->TAMaster, "PAUSCHALBETRAG").toDouble(), 110.0);
}

} // namespace
