// The work recording on a day list of three objects (L1 with an "S" service in May and a measurement
// task, L2 and L3 with a May sweep; appointments of 12 May 2026 for employee "A"): recording done, not
// done and refused through the public operations, the month flags, new and removed services, the save
// checked by SQL, a save failing in the middle, and the day takings through a recording stand-in.
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "planning/daywork/DatenArbeitEintragen.h"
#include "planning/daywork/DatenGeselle.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/ITageslosung.h"
#include "shell/wizards/ReportSelection.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The literals contain umlauts and the euro sign, so they are read as UTF-8.
QString gs(const char* text)
{
    return QString::fromUtf8(text);
}

// Tests record on dm's in-memory object and service tables, then call Save and compare what the
// database holds. Month texts work by position: FFFFTFFFFFFF has its T in place five, May. In day
// and attempt texts a month's entry follows as many plus signs as months precede it, so ++++1205+
// is 12 May.
class GeselleTest : public CustomerDatabaseTest
{
public:
    // These objects are created once for the suite and stay there between its tests; SetUp clears
    // just the rows.
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        temp->db().executeImmediate(gs("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
        // A save fails at a row named here (the lock, which changes nothing, passes).
        temp->db().executeImmediate(gs("CREATE TABLE GESELLE_FEHLER (KBID INTEGER)"));
        // The exception must exist before the trigger that names it. The trigger fires when a
        // listed row gets a different KEHRTAG, so a test can choose by KBID where a save breaks
        // off.
        temp->db().executeImmediate(gs("CREATE EXCEPTION E_GESELLETEST 'Testfehler'"));
        temp->db().executeImmediate(
            gs("CREATE TRIGGER T_GESELLETEST FOR KEHRBUCH BEFORE UPDATE AS BEGIN IF (EXISTS (SELECT 1 FROM "
               "GESELLE_FEHLER F WHERE F.KBID = NEW.KBID) AND NEW.KEHRTAG IS DISTINCT FROM OLD.KEHRTAG) THEN EXCEPTION E_GESELLETEST; END"));
    }

    std::unique_ptr<QObject> owner;
    TDMGeselle* dm = nullptr;

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        execute("DELETE FROM MITARBEITER");
        // A row left here by an earlier test would make the saves of the next one fail.
        execute("DELETE FROM GESELLE_FEHLER");
        // The shared fixture goes in first, since the statements after it build on its objects and
        // change its rows.
        for (const char* sql : kObjektListeFixture) execute(sql);
        for (const char* sql :
             {"INSERT INTO MITARBEITER (ID, BEZEICHNUNG) VALUES (9911, 'A')",
              "INSERT INTO MITARBEITER (ID, BEZEICHNUNG) VALUES (9912, 'B')",
              "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ARBEITSSTATUS) VALUES (7004, 'L3', 2026, "
              "'K2', 5003, '000000000000')",
              "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (7004, 'L3', 2026, 0)",
              "UPDATE OBJEKT_JAHR SET MITARBEITER = 'A' WHERE JAHR = 2026",
              "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS, KEHRUNGPLAN) VALUES "
              "(7902, 'L2', 'K2', 1, 'Kessel', 1, 'FFFFTFFFFFFF')",
              "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, KEHRTAG, STK) VALUES (7902, "
              "7902, 2026, 'K9', 'FFFFTFFFFFFF', '++++1205+', '', 1)",
              "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS, KEHRUNGPLAN) VALUES "
              "(7903, 'L3', 'K2', 1, 'Fang', 1, 'FFFFTFFFFFFF')",
              "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, KEHRTAG, STK) VALUES (7903, "
              "7903, 2026, 'K1', 'FFFFTFFFFFFF', '++++1205+', '', 1)",
              "INSERT INTO TARIF (TARIFNR, NAME, EXTRA, AKTIVIERT) VALUES ('V1', 'Kehrversuch', 'J', 'J')",
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES (7711, 'L1', 2026, "
              "5, '2026-05-12 08:00', 1, 'A')",
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES (7712, 'L2', 2026, "
              "5, '2026-05-12 09:00', 1, 'A')",
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES (7713, 'L3', 2026, "
              "5, '2026-05-12 10:00', 1, 'A')"})
            execute(sql);
        // The year has to be 2026 throughout, in the options and in the report selection, because
        // the rows and appointments above belong to that year.
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        SetOptionDirect(210, 0);
        ClearReportSelection();
        ReportSelection().Jahr = 2026;
        SetServerStation(true);
        owner = std::make_unique<QObject>();
        // Created after the rows and options are in place, then loaded for employee A on 12 May,
        // which brings in L1, L2 and L3 through appointments 7711 to 7713.
        dm = CreateDataModule<TDMGeselle>(owner.get());
        dm->SetMasterParam(gs("Listentyp"), 0);
        dm->LoadTagesliste(gs("A"), QDate(2026, 5, 12));
    }
    void TearDown() override
    {
        owner.reset();
        // The registered factory refers to a log that is local to one test, so it must not outlive
        // that test.
        RegisterTageslosung(nullptr);
        ClearReportSelection();
        CustomerDatabaseTest::TearDown();
    }

    // Makes the object current, and with it the services that the filtered table shows. A failed
    // ASSERT leaves this helper, not the calling test.
    void gehe(const char* objekt) { ASSERT_TRUE(dm->MAObjekt->Locate(gs("OBJEKT"), gs(objekt))); }
    QString lf(const char* feld) { return dm->MALeistung->FieldByName(gs(feld))->AsString(); }
    QString of(const char* feld) { return dm->MAObjekt->FieldByName(gs(feld))->AsString(); }
    // Switching the filter off and on has it evaluated again for the current object and the
    // current NichtFaellig, so the count is not that of an earlier state. The cursor may have
    // moved afterwards.
    int leistungen()
    {
        dm->MALeistung->SetFiltered(false);
        dm->MALeistung->SetFiltered(true);
        return dm->MALeistung->RecordCount();
    }
};

// Gives one value per row, which is why the queries join several columns with ||. COALESCE is
// needed there wherever a column can be Null, as one Null would make the whole joined text Null.
QVariantList sql(GeselleTest* t, const char* text)
{
    return t->committed(QString::fromUtf8(text));
}

TEST_F(GeselleTest, DoneWritesTheDayAndEmployeeAndTheSaveBooksTheDoneRecordWithItsTime)
{
    gehe("L2");
    dm->MarkErledigt(gs("12.05."), gs("B"), QTime(9, 30), QString());
    // The object is located again so that the checks don't depend on where the recording left the
    // cursor.
    gehe("L2");
    EXPECT_EQ(of("GEKEHRT"), gs("2"));
    EXPECT_TRUE(dm->MAObjekt->FieldByName(gs("INBEARBEITUNG"))->AsBoolean());
    // The day is passed without a year; 2026 comes from the list, and the time given is joined to
    // it.
    EXPECT_EQ(dm->MAObjekt->FieldByName(gs("KEHRDATUM"))->AsDateTime(), QDateTime(QDate(2026, 5, 12), QTime(9, 30)));
    ASSERT_EQ(leistungen(), 1);
    EXPECT_EQ(lf("KEHRUNGNEU"), gs("FFFFTFFFFFFF"));
    EXPECT_EQ(lf("KEHRTAG"), gs("++++1205+"));
    // The employee is stored by month as well: four blanks, then B in place five for May.
    EXPECT_EQ(lf("MITARBEITER"), gs("    B")) << "another employee than the object's own";
    EXPECT_FALSE(dm->InArbeit);
    dm->Save();
    EXPECT_EQ(sql(this, "SELECT KEHRTAG || '/' || MITARBEITER FROM KEHRBUCH WHERE KBID = 7902"),
              QVariantList{gs("++++1205+/    B")});
    // One value holds three facts: status 101 for work done, employee B, and hour 9 of the
    // recorded time.
    EXPECT_EQ(sql(this, "SELECT STATUSID || MITARBEITER || CAST(EXTRACT(HOUR FROM DATUM) AS VARCHAR(2)) FROM "
                        "TERMINERLEDIGT WHERE OBJEKT = 'L2' AND TERMINTYP = 1"),
              QVariantList{gs("101B9")});
    // The appointment itself is linked to the done record, so it no longer counts as open.
    EXPECT_EQ(sql(this, "SELECT COUNT(*) FROM TERMIN WHERE ID = 7712 AND ERLEDIGTID IS NOT NULL"), QVariantList{1});
}

TEST_F(GeselleTest, TheObjectOfTheObjectWindowIntoAFreshListIsRecordedAndSaved)
{
    // A window opened anew, no list loaded: "+" takes the object open in the object window.
    execute("UPDATE KEHRBUCH SET KEHRTAG = '' WHERE KBID = 7902");
    auto* frisch = CreateDataModule<TDMGeselle>(owner.get());
    TZPMessageSource objektFenster(nullptr, bus.get());
    // Plays the object window on the message bus. The handler answers the one request for the
    // object number and lets other messages pass; Value, Result and Handled together make up the
    // answer.
    objektFenster.SetOnMessage([](TZPMessage& m) {
        if (m.Msg != MSG_GET_OBJEKT_NUMMER) return;
        m.Value = gs("L2");
        m.Result = 1;
        m.Handled = true;
    });
    frisch->LoadAktuellesObjekt();
    ASSERT_EQ(frisch->MAObjekt->RecordCount(), 1);
    EXPECT_EQ(frisch->MAObjekt->FieldByName(gs("OBJEKT"))->AsString(), gs("L2"));
    // Title and address must be filled although no day list was loaded, so this way of adding an
    // object has to fetch them itself.
    EXPECT_FALSE(frisch->MAObjekt->FieldByName(gs("TITELNAME"))->AsString().trimmed().isEmpty());
    EXPECT_FALSE(frisch->MAObjekt->FieldByName(gs("ADRESSE"))->AsString().trimmed().isEmpty());
    // The same fresh filtering as in leistungen(), which can't be used because it works on dm.
    frisch->MALeistung->SetFiltered(false);
    frisch->MALeistung->SetFiltered(true);
    ASSERT_EQ(frisch->MALeistung->RecordCount(), 1) << "the object's service";
    frisch->MarkErledigt(gs("12.05."), gs("B"), QTime(9, 30), QString());
    frisch->Save();
    EXPECT_EQ(sql(this, "SELECT KEHRTAG FROM KEHRBUCH WHERE KBID = 7902"), QVariantList{gs("++++1205+")});
    EXPECT_EQ(sql(this, "SELECT STATUSID || MITARBEITER FROM TERMINERLEDIGT WHERE OBJEKT = 'L2' AND TERMINTYP = 1"),
              QVariantList{gs("101B")});
}

TEST_F(GeselleTest, AnAttemptIsAppendedOnceAndDroppedByALaterDone)
{
    dm->SetTarif(gs("V1"), false);
    gehe("L3");
    // The last argument asks for an attempt row with the tariff set before.
    dm->MarkNichtErledigt(gs("12.05."), gs("A"), false, QTime(), QString(), QString(), true);
    gehe("L3");
    EXPECT_EQ(of("GEKEHRT"), gs("3"));
    // Shows services that are not due as well, so the counts below cover all of the object's rows.
    // A row missing from them is really gone, not just hidden.
    dm->NichtFaellig = true;
    ASSERT_EQ(leistungen(), 2);
    // The attempt has no key until it is saved, so it is found under KBID 0. Its LFDNR is 2
    // because the object's one service has 1.
    ASSERT_TRUE(dm->MALeistung->Locate(gs("KBID"), 0));
    EXPECT_EQ(lf("LFDNR"), gs("2"));
    EXPECT_EQ(lf("KEHRUNG"), gs("FFFFTFFFFFFF"));
    // Tariff V1, marked as extra with J, and the sign S for the month, although the schedule text
    // itself has a T in May.
    EXPECT_EQ(lf("TARIF") + lf("TARIFEXTRA") + lf("KEHRZEICHEN"), gs("V1JS"));
    EXPECT_EQ(lf("MITARBEITER"), gs("    A"));
    dm->MarkNichtErledigt(gs("12.05."), gs("A"), false, QTime(), QString(), QString(), true);
    gehe("L3");
    EXPECT_EQ(leistungen(), 2) << "a row without key exists: no second attempt";
    // Ticked again and recorded done: the attempt goes.
    ASSERT_TRUE(dm->MALeistung->Locate(gs("KBID"), 7903));
    dm->MALeistung->Edit();
    // Only a ticked service is recorded as done, and the attempt disappears as part of that
    // recording.
    dm->MALeistung->FieldByName(gs("OK"))->SetValue(true);
    dm->MALeistung->Post();
    dm->MarkErledigt(gs("12.05."), gs("A"), QTime(), QString());
    gehe("L3");
    EXPECT_EQ(leistungen(), 1);
    EXPECT_EQ(of("GEKEHRT"), gs("2"));
}

TEST_F(GeselleTest, AnAttemptIsWrittenAsAOneOffServiceAtSave)
{
    dm->SetTarif(gs("V1"), true);
    gehe("L3");
    // The letter passed here replaces the T of the month: FFFFTFFFFFFF becomes FFFFVFFFFFFF. The
    // day goes to the attempt row, while the refused service gets its count of 1 for May.
    dm->MarkVerweigert(gs("12.05."), gs("A"), QTime(), gs("V"), true);
    dm->Save();
    EXPECT_EQ(sql(this, "SELECT P.EXTRA || K.KEHRUNG || K.KEHRTAG FROM KEHRBUCH K JOIN PLANLEISTUNG P ON P.ID = "
                        "K.PLANLEISTUNG WHERE P.OBJEKT = 'L3' AND K.TARIF = 'V1'"),
              QVariantList{gs("JFFFFTFFFFFFF++++1205+")});
    // Five plus signs and nothing between them mean that May has no day.
    EXPECT_EQ(sql(this, "SELECT KEHRUNG || '/' || COALESCE(KEHRTAG, '') || '/' || VERSUCHE FROM KEHRBUCH WHERE KBID = 7903"),
              QVariantList{gs("FFFFVFFFFFFF/+++++/++++1+")})
        << "with an attempt the refusal keeps no day";
}

TEST_F(GeselleTest, RefusedTwiceCountsTwoAttemptsAndBooksStatus102)
{
    gehe("L3");
    dm->MarkVerweigert(gs("12.05."), gs("A"), QTime(), gs("V"), false);
    gehe("L3");
    dm->NichtFaellig = true;
    ASSERT_EQ(leistungen(), 1);
    // The count stands in May's place. Without an attempt row the refused service keeps the day
    // itself, unlike in the test before.
    EXPECT_EQ(lf("VERSUCHE"), gs("++++1+"));
    EXPECT_EQ(lf("KEHRTAG"), gs("++++1205+"));
    EXPECT_EQ(lf("KEHRUNGNEU"), gs("FFFFVFFFFFFF"));
    // A refusal takes the tick away. The next call therefore finds nothing to count, and the row
    // must be ticked again before the number can go to 2.
    EXPECT_FALSE(dm->MALeistung->FieldByName(gs("OK"))->AsBoolean());
    dm->MarkVerweigert(gs("12.05."), gs("A"), QTime(), gs("V"), false);
    gehe("L3");
    EXPECT_EQ(lf("VERSUCHE"), gs("++++1+")) << "an unticked row only gets its schedule back";
    dm->MALeistung->Edit();
    dm->MALeistung->FieldByName(gs("OK"))->SetValue(true);
    dm->MALeistung->Post();
    dm->MarkVerweigert(gs("12.05."), gs("A"), QTime(), gs("V"), false);
    gehe("L3");
    EXPECT_EQ(lf("VERSUCHE"), gs("++++2+"));
    EXPECT_EQ(of("GEKEHRT"), gs("4"));
    dm->Save();
    // Three calls before one save leave a single done record, with status 102 for the refusal.
    EXPECT_EQ(sql(this, "SELECT STATUSID FROM TERMINERLEDIGT WHERE OBJEKT = 'L3' AND TERMINTYP = 1"),
              QVariantList{102});
}

TEST_F(GeselleTest, MonthFlagsMoveTheSweepAndAnSRowStaysTicked)
{
    gehe("L2");
    ASSERT_EQ(leistungen(), 1);
    dm->MALeistung->Edit();
    // The flags KZ5 and KZ7 belong to May and July. Changing them moves the T from place five to
    // place seven, and the recording carries that over into KEHRUNGNEU.
    dm->MALeistung->FieldByName(gs("KZ5"))->SetValue(false);
    dm->MALeistung->FieldByName(gs("KZ7"))->SetValue(true);
    dm->MALeistung->FieldByName(gs("OK"))->SetValue(true);
    dm->MALeistung->Post();
    dm->MarkErledigt(gs("12.05."), gs("A"), QTime(), QString());
    gehe("L2");
    // After the move the service is due in July and no longer in May, so it has to be shown as not
    // due before it can be counted.
    dm->NichtFaellig = true;
    ASSERT_EQ(leistungen(), 1);
    EXPECT_EQ(lf("KEHRUNGNEU"), gs("FFFFFFTFFFFF"));

    gehe("L1");
    ASSERT_EQ(leistungen(), 1);
    dm->MALeistung->Edit();
    dm->MALeistung->FieldByName(gs("OK"))->SetValue(true);
    dm->MALeistung->Post();
    // Not done would untick a T service. The S in place five of L1 makes the difference: the row
    // stays ticked, counts as worked on, and its schedule is unchanged in May.
    dm->MarkNichtErledigt(gs("12.05."), gs("A"), false, QTime(), QString(), QString(), false);
    gehe("L1");
    EXPECT_TRUE(dm->MALeistung->FieldByName(gs("OK"))->AsBoolean());
    EXPECT_TRUE(dm->MALeistung->FieldByName(gs("BEARBEITET"))->AsBoolean());
    EXPECT_EQ(lf("KEHRUNGNEU"), gs("TFFFSFFFFTFF"));
}

TEST_F(GeselleTest, ANewServiceIsOneRowAndARemovedNewServiceIsNotWritten)
{
    gehe("L3");
    TDMGeselle::TNeueLeistung neu;
    neu.Tarif = gs("K9");
    neu.Bezeichnung = gs("Ofen");
    neu.Kehrung = gs("FFFFTFFFFFFF");
    neu.KehrungPlan = neu.Kehrung;
    dm->AddNeueLeistung(neu);
    dm->MALeistung->SetFiltered(false);
    // Counted without the filter: the three objects have one service each, and the new one makes
    // four.
    EXPECT_EQ(dm->MALeistung->RecordCount(), 4) << "exactly one new row";
    dm->MALeistung->SetFiltered(true);
    gehe("L3");
    ASSERT_EQ(leistungen(), 2);
    // STATUS 1 marks a service that is new and not yet stored. It already carries the object, the
    // sign T for May and N for a tariff that is not an extra.
    ASSERT_TRUE(dm->MALeistung->Locate(gs("STATUS"), 1));
    EXPECT_EQ(lf("OBJEKT") + lf("KEHRZEICHEN") + lf("TARIFEXTRA"), gs("L3TN"));
    dm->AddNeueLeistung(neu);
    // Removing a service that is still new gives STATUS 5 instead of deleting the row; the save
    // then skips it.
    dm->ToggleLeistungStatus();
    EXPECT_EQ(lf("STATUS"), gs("5"));
    // A third one with a gross flat price: the sweep book keeps it net.
    const double ust = GetInstallationUstProz();
    // The percentage is changed just for this one call and restored before the save. A gross price
    // of 120 at 20 percent is 120 / 1.2 = 100 net.
    SetInstallationUstProz(20);
    neu.Tarif = gs("K1");
    neu.PauschaleBrutto = 120.0;
    dm->AddNeueLeistung(neu);
    SetInstallationUstProz(ust);
    dm->MarkErledigt(gs("12.05."), gs("A"), QTime(), QString());
    dm->Save();
    // The existing service 7903 is left out. Of the two K9 rows one is written, and -1 stands for
    // its Null flat price, which must not turn into 0.
    EXPECT_EQ(sql(this, "SELECT K.TARIF || ':' || COALESCE(CAST(K.PAUSCHALE AS INTEGER), -1) FROM KEHRBUCH K JOIN "
                        "PLANLEISTUNG P ON P.ID = K.PLANLEISTUNG WHERE P.OBJEKT = 'L3' AND K.KBID <> 7903 ORDER BY 1"),
              (QVariantList{gs("K1:100"), gs("K9:-1")}))
        << "one row each, the removed one not written, an empty flat price stays Null";
}

TEST_F(GeselleTest, AFailedSaveLeavesTheDatabaseAndKeepsTheRecordedState)
{
    execute("INSERT INTO GESELLE_FEHLER (KBID) VALUES (7903)");
    // Two objects are recorded so that one of them, L2, could be stored without trouble while L3
    // hits the trigger.
    for (const char* objekt : {"L2", "L3"}) {
        gehe(objekt);
        dm->MarkErledigt(gs("12.05."), gs("A"), QTime(), QString());
    }
    EXPECT_ANY_THROW(dm->Save());
    // The update of L2 must be taken back together with the failed one: the save is one unit for
    // all recorded objects.
    EXPECT_EQ(sql(this, "SELECT COALESCE(KEHRTAG, '') FROM KEHRBUCH WHERE KBID = 7902"), QVariantList{gs("")});
    EXPECT_TRUE(sql(this, "SELECT ID FROM TERMINERLEDIGT WHERE TERMINTYP = 1").isEmpty());
    // The object filter is lifted so that L2 can be found whatever the failed save left filtered.
    // The recording must still be complete in memory, as the second save relies on it without
    // marking anything again.
    dm->MAObjekt->SetFiltered(false);
    gehe("L2");
    EXPECT_TRUE(dm->MAObjekt->FieldByName(gs("INBEARBEITUNG"))->AsBoolean());
    EXPECT_EQ(of("GEKEHRT"), gs("2"));
    ASSERT_EQ(leistungen(), 1);
    EXPECT_EQ(lf("KEHRTAG"), gs("++++1205+"));
    // Mended, the same recording is saved again.
    execute("DELETE FROM GESELLE_FEHLER");
    dm->Save();
    EXPECT_EQ(sql(this, "SELECT KBID || KEHRTAG FROM KEHRBUCH WHERE KBID IN (7902, 7903) ORDER BY KBID"),
              (QVariantList{gs("7902++++1205+"), gs("7903++++1205+")}));
}

TEST_F(GeselleTest, AServiceHeldElsewhereStopsTheRecordingAndChangesNothing)
{
    // The lock needs a connection of its own. It is declared first and so destroyed last, after
    // the query and the transaction that use it.
    auto andereDb = temp->attachAnother();
    TZPTransaction andere(*andereDb);
    andere.StartTransaction();
    TZPQuery sperre;
    sperre.SetDatabase(andereDb.get());
    sperre.SetTransaction(&andere);
    // Sets the key to itself: no data changes, but the open transaction now holds the row. Closing
    // the query doesn't release it; the Rollback further down does.
    sperre.SetSQL(gs("UPDATE KEHRBUCH SET KBID = KBID WHERE KBID = 7902"));
    sperre.ExecQuery();
    sperre.Close();
    gehe("L2");
    // The conflict has to show up here, at the recording, and not as late as the save. The user
    // gets one message and the object stays as it was.
    dm->MarkErledigt(gs("12.05."), gs("A"), QTime(), QString());
    andere.Rollback();
    EXPECT_EQ(boxes, QStringList{gs("Objekt ist gerade in einem anderen Fenster in Bearbeitung\r\nAbhilfe: Im anderen "
                                    "Fenster SPEICHERN")});
    gehe("L2");
    EXPECT_EQ(of("GEKEHRT"), gs("0"));
    EXPECT_FALSE(dm->MAObjekt->FieldByName(gs("INBEARBEITUNG"))->AsBoolean());
    EXPECT_FALSE(dm->InArbeit);
    ASSERT_EQ(leistungen(), 1);
    EXPECT_EQ(lf("KEHRTAG"), QString());
}

TEST_F(GeselleTest, TheSweepListKeepsAnObjectWithoutOccupantAndCarriesTheRecordingColumns)
{
    // L4 gets a year row without BEWOHNER, so a query that insisted on an occupant would drop it.
    for (const char* sql :
         {"INSERT INTO OBJEKT (ID, NUMMER, KUNDE, AKTIVIERT) VALUES (6004, 'L4', 'K2', 'J')",
          "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, ARBEITSSTATUS) VALUES (7005, 'L4', 2026, 'K2', "
          "'000000000000')",
          "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (7005, 'L4', 2026, 0)"})
        execute(sql);
    auto* liste = CreateDataModule<TDMGeselle>(owner.get());
    // The order matters: prepare the query, clear the old parameters, set the list type, open, and
    // then fill the object table from the result.
    ASSERT_TRUE(liste->PrepareTagesliste(false));
    liste->ClearParams();
    liste->SetMasterParam(gs("Listentyp"), 0);
    liste->OpenAll();
    liste->LoadObjekte(false);
    EXPECT_TRUE(liste->MAObjekt->Locate(gs("OBJEKT"), gs("L4")));
    // Recording writes into these columns, so the list's query must already deliver them.
    for (const char* feld : {"STATUSID", "BEMERKUNG", "UNTERSCHRIFT", "ARBEITSSTATUS"})
        EXPECT_NE(liste->MAObjekt->FindField(gs(feld)), nullptr) << feld;
}

TEST_F(GeselleTest, ADoneMeasurementWithoutTesterIsNotConfirmedButItsBilledTaskLandsInTheDoneMonth)
{
    gehe("L1");
    dm->MAObjekt->Edit();
    // Month 0 means the object has no work month, so the month must come from the recorded day,
    // here June from 03.06.
    dm->MAObjekt->FieldByName(gs("MONAT"))->SetValue(0);
    dm->MAObjekt->Post();
    dm->NichtFaellig = true;
    dm->SetNichtFaellig(true);
    ASSERT_EQ(dm->MAEvidenz->RecordCount(), 1);
    dm->MAEvidenz->Edit();
    dm->MAEvidenz->FieldByName(gs("OK"))->SetValue(true);
    // OK marks the task as carried out and VERR as billed. The tariff K9 is what the billed task
    // is written with in the sweep book.
    dm->MAEvidenz->FieldByName(gs("VERR"))->SetValue(true);
    dm->MAEvidenz->FieldByName(gs("TARIF"))->SetValue(gs("K9"));
    dm->MAEvidenz->Post();
    // Ticked while shown, then hidden again: still recorded and written.
    dm->SetNichtFaellig(false);
    dm->MarkErledigt(gs("03.06."), gs("A"), QTime(10, 15), QString());
    dm->SetNichtFaellig(true);
    gehe("L1");
    EXPECT_EQ(dm->MAEvidenz->FieldByName(gs("DURCHGEFUEHRT"))->AsString(), gs("J"));
    dm->SetNichtFaellig(false);
    dm->Save();
    // One message about the missing tester number is expected, and no EMISSION row is written. The
    // billing doesn't depend on that and is stored all the same.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(gs("Prüfernummer")));
    EXPECT_TRUE(sql(this, "SELECT ID FROM EMISSION WHERE OBJEKT = 'L1'").isEmpty());
    // June is place six: the S in the schedule, five plus signs before 0306, and five blanks
    // before the A.
    EXPECT_EQ(sql(this, "SELECT K.KEHRUNG || K.KEHRTAG || K.MITARBEITER FROM KEHRBUCH K JOIN PLANLEISTUNG P ON "
                        "P.ID = K.PLANLEISTUNG WHERE P.OBJEKT = 'L1' AND K.TARIF = 'K9'"),
              QVariantList{gs("FFFFFSFFFFFF+++++0306+     A")})
        << "no work month: the month it was done";
}

TEST_F(GeselleTest, TheObjectFiltersMatchDayEmployeeAndListNumberAndShiftMonatMovesTheCodes)
{
    gehe("L2");
    dm->MarkErledigt(gs("12.05."), gs("B"), QTime(9, 30), QString());
    gehe("L3");
    dm->MarkNichtErledigt(gs("12.05."), gs("A"), false, QTime(11, 0), QString(), QString(), false);
    // Collects the objects that pass the current filter. It leaves the cursor at the end, hence
    // the gehe before the month is shifted.
    auto objekte = [this] {
        QStringList out;
        for (dm->MAObjekt->First(); !dm->MAObjekt->Eof(); dm->MAObjekt->Next()) out << of("OBJEKT");
        return out;
    };
    // Midnight is given, yet L2 at 9:30 and L3 at 11:00 both match, since just the day is
    // compared. L1 has no recording and drops out.
    dm->SetKehrdatumFilter(QDateTime(QDate(2026, 5, 12), QTime(0, 0)));
    EXPECT_EQ(objekte(), (QStringList{gs("L2"), gs("L3")})) << "by day, whatever the time of the recording";
    // Blanks around the employee are ignored. The two filters work together until each is cleared:
    // with empty text, an invalid date, or -1 for the list number.
    dm->SetKehrMitarbeiterFilter(gs(" B "));
    EXPECT_EQ(objekte(), QStringList{gs("L2")});
    dm->SetKehrMitarbeiterFilter(QString());
    dm->SetKehrdatumFilter(QDateTime());
    dm->SetEintragNrFilter(0);
    EXPECT_EQ(objekte(), (QStringList{gs("L2"), gs("L3")})) << "recorded under list number 0";
    dm->SetEintragNrFilter(-1);
    EXPECT_EQ(objekte().size(), 3);

    gehe("L2");
    // True goes one month back. The sign is read from the schedule at the new month: place four of
    // FFFFTFFFFFFF is F, and returning to May gives T again.
    dm->ShiftMonat(true);
    EXPECT_EQ(of("MONAT"), gs("4"));
    ASSERT_EQ(leistungen(), 1);
    EXPECT_EQ(lf("KEHRZEICHEN"), gs("F"));
    dm->ShiftMonat(false);
    EXPECT_EQ(lf("KEHRZEICHEN"), gs("T"));
}

// The day-takings window as the billing windows will make it: it answers with fixed values.
class TageslosungStandIn : public ITageslosung
{
public:
    // Set by the factory before the window is handed out. It belongs to the test, and its entries
    // show the order in which the module calls the window.
    QStringList* log = nullptr;
    void SetRechnungsdatum(const QDate& Datum) override { *log << gs("Datum ") + Datum.toString(Qt::ISODate); }
    void LoadObjekte(TZPTransaction* Transaction, TZPTransaction*, data::DataSet* Objekte) override
    {
        *log << QStringLiteral("Objekte %1 %2").arg(Objekte->RecordCount()).arg(Transaction != nullptr);
    }
    void LoadStateFile(const QString& FileName, int EintragNr) override
    {
        *log << QStringLiteral("Zustand %1 %2").arg(QFileInfo(FileName).suffix()).arg(EintragNr);
    }
    // As the window does: the lines of the ".vx4" beside the set.
    void LoadSettings(const QString& FileName) override
    {
        // Only the ending is exchanged: liste.vx1 leads to liste.vx4 in the same folder. Without
        // such a file nothing is logged.
        QFile datei(QFileInfo(FileName).path() + u'/' + QFileInfo(FileName).completeBaseName() + gs(".vx4"));
        if (!datei.open(QIODevice::ReadOnly)) return;
        *log << gs("Einstellungen ") + QString::fromLatin1(datei.readAll()).trimmed().split(gs("\r\n")).join(u'|');
    }
    // Plain lines without line ends; the module adds them when it writes the file.
    QStringList SaveSettings() override { return {gs("[Tageslosung]"), gs("Drucker=Kassa")}; }
    int ShowModal() override
    {
        *log << gs("Modal");
        return 1;
    }
    // Reports changed takings, so that the module has a reason to fetch them with
    // WriteBackObjekte.
    bool Modified() const override { return true; }
    void WriteBackObjekte(data::DataSet* Objekte) override
    {
        // The receipt number contains the object, so the test can see that each row received its
        // own values.
        for (Objekte->First(); !Objekte->Eof(); Objekte->Next()) {
            Objekte->Edit();
            Objekte->FieldByName(gs("BETRAGKASSA"))->SetValue(12.5);
            Objekte->FieldByName(gs("KASSIERT"))->SetValue(true);
            Objekte->FieldByName(gs("BELEGNR"))->SetValue(gs("B-") + Objekte->FieldByName(gs("OBJEKT"))->AsString());
            Objekte->Post();
        }
    }
};

TEST_F(GeselleTest, TheDayTakingsComeBackIntoTheObjectTableAndTheSettingsBesideTheSet)
{
    // No window is registered yet, so the call ends with a message.
    dm->OpenKassa(QDate(2026, 5, 12));
    EXPECT_EQ(boxes, QStringList{gs("Diese Funktion ist in dieser Version noch nicht verfügbar.")});

    QStringList log;
    RegisterTageslosung([&log](QObject*) {
        auto* f = new TageslosungStandIn;
        f->log = &log;
        return f;
    });
    QTemporaryDir dir;
    const QString datei = dir.filePath(gs("liste.vx1"));
    // The set must have been saved under this name before ExternDatei points to it, since the
    // state and the settings are looked up by that path.
    dm->SaveExtern(datei);
    dm->ExternDatei = datei;
    // Two objects in the list.
    gehe("L1");
    dm->DeleteObjekt();
    ASSERT_EQ(dm->MAObjekt->RecordCount(), 2);
    dm->OpenKassa(QDate(2026, 5, 12));
    // The whole conversation in order: date, the two objects with a transaction, the state of the
    // set, the settings, and the modal window last. The window must be filled completely before it
    // is shown.
    EXPECT_EQ(log, (QStringList{gs("Datum 2026-05-12"), gs("Objekte 2 1"), gs("Zustand vx1 -1"),
                                gs("Einstellungen [Tageslosung]|Drucker=Kassa"), gs("Modal")}));
    QStringList belege;
    for (dm->MAObjekt->First(); !dm->MAObjekt->Eof(); dm->MAObjekt->Next())
        belege << of("BELEGNR") + u' ' + of("BETRAGKASSA");
    EXPECT_EQ(belege, (QStringList{gs("B-L2 12,5"), gs("B-L3 12,5")}));
    // The takings count as a change that still has to be saved.
    EXPECT_TRUE(dm->UpdatesPending());
    QFile vx4(dir.filePath(gs("liste.vx4")));
    ASSERT_TRUE(vx4.open(QIODevice::ReadOnly));
    EXPECT_EQ(vx4.readAll(), QByteArray("[Tageslosung]\r\nDrucker=Kassa\r\n"));
    vx4.close();
    // The settings come from the file beside the set.
    ASSERT_TRUE(vx4.open(QIODevice::WriteOnly));
    vx4.write("[Tageslosung]\r\nDrucker=Nebenraum\r\n");
    vx4.close();
    log.clear();
    dm->OpenKassa(QDate(2026, 5, 12));
    EXPECT_TRUE(log.contains(gs("Einstellungen [Tageslosung]|Drucker=Nebenraum")));
}

} // namespace

// A count changed in the list is stored with the save of the recorded object, typed after or before the
// sweep is recorded, and is shown as a count; the list shows the appointment's time until a time is entered for the object.
TEST_F(GeselleTest, AChangedCountIsStoredAndTheListShowsTheAppointmentsTime)
{
    gehe("L2");
    // The display falls back on appointment 7712 at 9:00 while the value itself stays Null, so
    // showing the list doesn't record a time.
    EXPECT_EQ(dm->MAObjekt->FieldByName(gs("Uhrzeit"))->DisplayText(), gs("09:00"));
    EXPECT_TRUE(dm->MAObjekt->FieldByName(gs("Uhrzeit"))->IsNull()) << "the time of the work is not entered";
    dm->MarkErledigt(gs("12.05."), gs("A"), QTime(10, 15), QString());
    gehe("L2");
    ASSERT_EQ(leistungen(), 1);
    dm->MALeistung->Edit();
    // Set as text, the way it is typed. For L2 this comes after the recording, for L3 before it,
    // and the save has to pick up both.
    dm->MALeistung->FieldByName(gs("STK"))->SetAsString(gs("2"));
    dm->MALeistung->Post();
    EXPECT_EQ(dm->MALeistung->FieldByName(gs("STK"))->DisplayText().contains(u'€'), false)
        << dm->MALeistung->FieldByName(gs("STK"))->DisplayText().toStdString();
    // typed before the sweep is recorded done
    gehe("L3");
    ASSERT_EQ(leistungen(), 1);
    dm->MALeistung->Edit();
    dm->MALeistung->FieldByName(gs("STK"))->SetAsString(gs("3"));
    dm->MALeistung->Post();
    dm->MarkErledigt(gs("12.05."), gs("A"), QTime(10, 45), QString());
    dm->Save();
    // LIST joins the rows into one value; the inner query sorts them first so that the text has a
    // fixed order.
    EXPECT_EQ(sql(this, "SELECT LIST(KBID || ':' || CAST(STK AS INTEGER), ' ') FROM (SELECT KBID, STK FROM KEHRBUCH "
                        "WHERE KBID IN (7902, 7903) ORDER BY KBID)"),
              QVariantList{gs("7902:2 7903:3")});
    // Editing the count after the recording must not lose the recorded day.
    EXPECT_EQ(sql(this, "SELECT KEHRTAG FROM KEHRBUCH WHERE KBID = 7902"), QVariantList{gs("++++1205+")});
}
