// The sweep and day list on the work list fixture: L1 of 2026 with its appointments of 10 April and 2 May
// 2099 and two more each test adds.
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMFIBVater.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/data/Field.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenFRKehrliste.h"
#include "reports/modules/DatenFRObjektliste.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

// Tests create the sweep list by type number or class name, choose a section and its parameters or
// attach a list of their own, open the data and compare the rows. The fixture's appointments 7701
// and 7702 are joined by 7703 and 7704 in SetUp. Options and the report selection are shared by
// the whole process, which is why they are set before and the selection is cleared after each
// test.
class FRKehrlisteTest : public CustomerDatabaseTest
{
public:
    // Runs once for the suite and only after the base class, which provides the database behind
    // temp.
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        temp->db().executeImmediate(QStringLiteral("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        for (const char* sql : kObjektListeFixture)
            execute(sql);
        // 7703 has a text and lies on 12 April, the last day of the range tested below. 7704
        // follows one day later and must stay out of that range.
        execute("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, TEXT) VALUES (7703, 'L1', "
                "2026, 4, "
                "'2099-04-12 09:00', 1, 'Kehrung')");
        execute("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (7704, 'L1', 2026, 4, "
                "'2099-04-13 09:00', 1)");
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        SetOptionDirect(210, 0);
        ClearReportSelection();
        ReportSelection().Jahr = 2026;
        RegisterReportModules();
    }
    // The module classes are unregistered and the selection cleared before the base class takes
    // down its own part.
    void TearDown() override
    {
        UnregisterReportModules();
        ClearReportSelection();
        CustomerDatabaseTest::TearDown();
    }

    // Null if the type is not registered or its module is not a sweep list, so the tests assert
    // the pointer before they use it. The owner passed in is responsible for the module.
    static TDMFRKehrliste* make(int DmTyp, QObject* owner)
    {
        TReportModuleCreator creator = GetReportModuleClass(DmTyp);
        return creator ? dynamic_cast<TDMFRKehrliste*>(creator(owner)) : nullptr;
    }
};

// Types 310 and 510 both have to yield a sweep list with the same day list, so the whole test runs
// for each.
TEST_F(FRKehrlisteTest, DayListOfARangeListsTheAppointmentsOfTheRange)
{
    for (int typ : {310, 510}) {
        SCOPED_TRACE(typ);
        QObject owner;
        TDMFRKehrliste* report = make(typ, &owner);
        ASSERT_NE(report, nullptr);
        report->ClearParams();
        // The section is chosen first, then its parameters are set, and OpenAll comes last because
        // it runs the statement with the values present at that moment.
        report->SelectMasterSQL(QStringLiteral("Tagesliste"));
        report->SetMasterParam(QStringLiteral("VonDatum"), QDateTime(QDate(2099, 4, 10), QTime(0, 0)));
        // The end is given as midnight of 12 April, yet 7703 at 09:00 that day is expected. The
        // last day therefore counts in full, and 7704 on 13 April is the first one outside.
        report->SetMasterParam(QStringLiteral("BisDatum"), QDateTime(QDate(2099, 4, 12), QTime(0, 0)));
        report->SetMasterParam(QStringLiteral("ErledigtTyp"), 0);
        report->SetMasterParam(QStringLiteral("Listentyp"), 0);
        report->OpenAll();
        QStringList termine;
        for (report->TAMaster->First(); !report->TAMaster->Eof(); report->TAMaster->Next())
            termine << report->TAMaster->FieldByName(QStringLiteral("TERMINID"))->AsString() + u'/' +
                           report->TAMaster->FieldByName(QStringLiteral("TERMINTEXT"))->AsString() + u'/' +
                           report->TAMaster->FieldByName(QStringLiteral("OBJEKT"))->AsString();
        // Sorted because the order of the rows is not part of this test.
        termine.sort();
        QStringList erwartet;
        // The procedure is asked for the same range, and its answer is checked against fixed IDs
        // as well. If the test fails, this shows whether the procedure or the report's own
        // statement is off.
        for (const QVariant& id : committed(QStringLiteral(
                 "SELECT TERMINID FROM VWP_TERMINPO('2099-04-10', '2099-04-12', 0, 0, 0) ORDER BY TERMINID")))
            erwartet << id.toString();
        EXPECT_EQ(erwartet, (QStringList{"7701", "7703"}));
        // The middle part is the appointment text; 7701 has none, which leaves two slashes in a
        // row.
        EXPECT_EQ(termine, (QStringList{"7701//L1", "7703/Kehrung/L1"}));
    }
}

// The long form belongs to the display text of the fields, so DisplayText is compared and not
// AsString. It consists of weekday, two-digit day, month name and year, with the Austrian "Jänner"
// for January.
TEST_F(FRKehrlisteTest, LastSweepAndNextInspectionAsLongGermanDates)
{
    execute("UPDATE PLANLEISTUNG SET LETZTEKEHRUNG = '2026-04-06' WHERE ID = 7901");
    execute(
        "UPDATE FEUERSTAETTE SET NAECHSTEPRUEFUNG1 = '2026-12-24', HDBDATUM = '2027-01-01' WHERE ID = 7951");
    QObject owner;
    TDMFRKehrliste* report = make(310, &owner);
    ASSERT_NE(report, nullptr);
    report->ClearParams();
    report->SetMasterParam(QStringLiteral("Listentyp"), 0);
    report->FLTMaster->SetEqualCondition(QStringLiteral("O.Objekt"), QStringLiteral("L1"));
    report->OpenAll();
    // Opens the detail sets only if OpenAll did not already do so; both must be active before they
    // can be moved to their first row.
    for (TZPDataSet* ds : {report->TALeistung, report->TAFeuer})
        if (!ds->Active()) ds->Open();
    report->TALeistung->First();
    report->TAFeuer->First();
    EXPECT_EQ(report->TALeistung->FieldByName(QStringLiteral("LETZTEKEHRUNG"))->DisplayText(),
              QStringLiteral("Montag, 06. April 2026"));
    EXPECT_EQ(report->TAFeuer->FieldByName(QStringLiteral("NAECHSTEPRUEFUNG1"))->DisplayText(),
              QStringLiteral("Donnerstag, 24. Dezember 2026"));
    EXPECT_EQ(report->TAFeuer->FieldByName(QStringLiteral("HDBDATUM"))->DisplayText(),
              QString::fromUtf8("Freitag, 01. J\u00e4nner 2027"));
}

// The day-list loading of planning works on a sweep list: the employee's appointments of that one day.
TEST_F(FRKehrlisteTest, DayListOfOneEmployeeAndDayLoadsOnTheSweepList)
{
    // Each near miss fails on one condition: 7702 is on the right day but belongs to C, 7703
    // belongs to B but is a day later. Only 7701 meets both.
    execute("UPDATE TERMIN SET MITARBEITER = 'B' WHERE ID IN (7701, 7703)");
    execute("UPDATE TERMIN SET DATUM = '2026-04-10 10:00' WHERE ID = 7701");
    execute("UPDATE TERMIN SET DATUM = '2026-04-10 15:00', MITARBEITER = 'C' WHERE ID = 7702");
    execute("UPDATE TERMIN SET DATUM = '2026-04-11 09:00' WHERE ID = 7703");
    QObject owner;
    TDMFRKehrliste* report = make(310, &owner);
    ASSERT_NE(report, nullptr);
    report->ClearParams();
    // Chooses the statement, fills in employee and day and opens the data in one call, so no
    // OpenAll follows and the master set must already be active.
    report->LoadTagesliste(QStringLiteral("B"), QDate(2026, 4, 10));
    ASSERT_TRUE(report->TAMaster->Active());
    QStringList termine;
    for (report->TAMaster->First(); !report->TAMaster->Eof(); report->TAMaster->Next())
        termine << report->TAMaster->FieldByName(QStringLiteral("TERMINID"))->AsString() + u'/' +
                       report->TAMaster->FieldByName(QStringLiteral("TERMINMITARBEITER"))->AsString();
    EXPECT_EQ(termine, QStringList{QStringLiteral("7701/B")});
}

// Both sections bring the object's own texts, marks and numbers and the party's stair and floor.
TEST_F(FRKehrlisteTest, SectionsCarryTheObjectsFreeFieldsAndThePartysStair)
{
    // Each of these columns gets a value that can be recognised in the joined row. The number 2.5
    // comes back as "2,5" because the text form uses the decimal comma.
    execute("UPDATE OBJEKT SET FREI1 = 'Schlüssel beim Nachbarn', B15 = 'J', Z01 = 2.5, GWZ3 = 'G3', "
            "SUBDIR = 'L1-Akte', DRUCKTERMINE = 'J' WHERE NUMMER = 'L1'");
    execute("UPDATE PARTEI SET STIEGE = '2', GESCHOSS = '3' WHERE ID = 7501");
    const struct
    {
        const char* abschnitt;
        int listentyp;
    } faelle[] = {{"Kehrliste", 2}, {"Tagesliste", 0}};
    // Listentyp 2 gives two rows for L1: one for the object, with empty stair and floor, and one
    // for its party with 2 and 3. Listentyp 0 gives the object row alone, for the one appointment
    // on 10 April.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.abschnitt);
        QObject owner;
        TDMFRKehrliste* report = make(310, &owner);
        ASSERT_NE(report, nullptr);
        report->ClearParams();
        report->SelectMasterSQL(QString::fromLatin1(fall.abschnitt));
        report->SetMasterParam(QStringLiteral("Listentyp"), fall.listentyp);
        report->SetMasterParam(QStringLiteral("VonDatum"), QDateTime(QDate(2099, 4, 10), QTime(0, 0)));
        report->SetMasterParam(QStringLiteral("BisDatum"), QDateTime(QDate(2099, 4, 10), QTime(0, 0)));
        report->OpenAll();
        QStringList zeilen;
        for (report->TAMaster->First(); !report->TAMaster->Eof(); report->TAMaster->Next()) {
            const auto text = [&](const char* name) {
                return report->TAMaster->FieldByName(QString::fromLatin1(name))->AsString();
            };
            // Rows of other objects are skipped, so the result does not depend on what else the
            // fixture holds.
            if (text("OBJEKT") != u"L1") continue;
            zeilen << QStringList{text("FREI1"),  text("B15"),          text("Z01"),    text("GWZ3"),
                                  text("SUBDIR"), text("DRUCKTERMINE"), text("STIEGE"), text("GESCHOSS")}
                          .join(u'|');
        }
        // Both lists are sorted before they are compared, since the order of object row and party
        // row is not tested.
        zeilen.sort();
        QStringList erwartet{QStringLiteral("Schlüssel beim Nachbarn|J|2,5|G3|L1-Akte|J||")};
        if (fall.listentyp == 2) erwartet << QStringLiteral("Schlüssel beim Nachbarn|J|2,5|G3|L1-Akte|J|2|3");
        erwartet.sort();
        EXPECT_EQ(zeilen, erwartet);
    }
}

// The work list's report module on the sweep list: a list row with DATUM instead of TERMIN gives the
// date texts, the time window and the wished time; a contact answer whose occupant kind nobody has
// leaves the row out.
TEST_F(FRKehrlisteTest, ObjectDataOfAListRowWithADateAndWithoutOccupant)
{
    execute("UPDATE OBJEKT SET FREI1 = 'Hund' WHERE NUMMER = 'L1'");
    QObject owner;
    auto* report =
        dynamic_cast<TDMFRObjektliste*>(CreateModuleOfClass(QStringLiteral("TDMFRObjektliste"), &owner));
    ASSERT_NE(report, nullptr);
    // The work list's module is itself a sweep list, which is why it also delivers columns such as
    // FREI1.
    EXPECT_NE(dynamic_cast<TDMFRKehrliste*>(report), nullptr);
    // Declared after owner and therefore destroyed first. That order matters for a stack object
    // with a parent: an owner that went first would try to delete it.
    TZPDataSet liste(&owner);
    // The list shares the database and the read transaction of the report, so both see the same
    // state of the data.
    liste.SetDatabase(report->TAMaster->Database());
    liste.SetTransaction(report->ReadTrans);
    // RDB$DATABASE is Firebird's system table with exactly one row, which makes this a list of one
    // made-up row. PARTEIID is null, so the row stands for the object without an occupant.
    liste.SetSelectSQL(QStringLiteral(
        "SELECT 'L1' AS OBJEKT, 2026 AS JAHR, CAST(NULL AS INTEGER) AS PARTEIID, "
        "CAST('2099-04-10 08:30' AS TIMESTAMP) AS DATUM, 830 AS VONZEIT, 1000 AS BISZEIT FROM RDB$DATABASE"));
    report->SetListe(&liste);
    // The list is attached to the report before it is opened. Its field objects are only looked up
    // afterwards, as the switch to showing the time needs the DATUM field of the open set.
    liste.Open();
    // as the work list shows its appointments: with their time of day
    dynamic_cast<TZPDateField&>(*liste.FieldByName(QStringLiteral("DATUM"))).SetWithTime(true);
    data::DataSet* objekt = report->ObjektDataSet();
    report->OpenObjektDataSet();
    ASSERT_TRUE(objekt->Active());
    ASSERT_FALSE(objekt->Eof());
    const auto text = [objekt](const char* name) {
        return objekt->FieldByName(QString::fromLatin1(name))->AsString();
    };
    const QDateTime datum(QDate(2099, 4, 10), QTime(8, 30));
    EXPECT_EQ(text("FREI1"), QStringLiteral("Hund")) << "the sweep list's columns";
    EXPECT_EQ(text("StrDatum"), QStringLiteral("10.04.2099"));
    EXPECT_EQ(text("StrZeit"), QStringLiteral("08:30"));
    EXPECT_EQ(objekt->FieldByName(QStringLiteral("Stunde"))->AsInteger(), 8);
    EXPECT_EQ(text("StrVonBisZeit"), FormatVonBisZeit(830, 1000, QString()));
    EXPECT_EQ(text("Zeitraum"), FormatTerminZeit(830, 1000, datum));
    EXPECT_EQ(objekt->FieldByName(QStringLiteral("Datum"))->AsDateTime(), datum);
    // Termin and Termintyp exist in the object data but stay null, since the list has no columns
    // of these names. DATUM alone feeds the date, time and hour texts.
    EXPECT_TRUE(objekt->FieldByName(QStringLiteral("Termin"))->IsNull()) << "the list has no TERMIN";
    EXPECT_TRUE(objekt->FieldByName(QStringLiteral("Termintyp"))->IsNull());
    EXPECT_EQ(objekt->FieldByName(QStringLiteral("TerminVonZeit"))->AsInteger(), 830);

    // From here a message source on the bus answers the question for the selection. It reacts to
    // this one message and leaves others untouched. The source is a child of kontakte and goes
    // away with it at the end of the test, before the report does.
    QObject kontakte;
    auto* source = new TZPMessageSource(&kontakte, bus.get());
    source->SetOnMessage([](TZPMessage& m) {
        if (m.Msg != MSG_GET_SELECTION_SQL) return;
        m.Value = QVariantList{1, 9, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0};
        m.Result = 1;
    });
    // Only the list is closed and opened again. The object data follows it without a call of its
    // own and now applies the answer given above.
    liste.Close();
    liste.Open();
    EXPECT_TRUE(objekt->Eof()) << "no occupant of kind 9";
}

// The day list of the sweep book: one row per appointment with the category of its type.
TEST_F(FRKehrlisteTest, SweepBookDayListBringsTheCategoryOfTheAppointmentType)
{
    QObject owner;
    // Made directly from the class and not through the registry, because this test is about the
    // sweep book's own day list.
    auto* report = CreateDataModule<TDMFRKehrbuch>(&owner);
    report->ClearParams();
    report->SelectMasterSQL(QStringLiteral("Tagesliste"));
    report->SetMasterParam(QStringLiteral("Listentyp"), 0);
    // Limits the list to appointment 7702, whose type 3 has a row of its own in TERMINTYPEN to
    // compare with.
    report->FLTMaster->SetEqualCondition(QStringLiteral("TX.ID"), QStringLiteral("7702"));
    report->OpenAll();
    ASSERT_FALSE(report->TAMaster->Eof());
    EXPECT_EQ(report->TAMaster->FieldByName(QStringLiteral("TERMINTYP"))->AsInteger(), 3);
    EXPECT_EQ(
        report->TAMaster->FieldByName(QStringLiteral("KATEGORIE"))->AsString(),
        committed(QStringLiteral("SELECT KATEGORIE FROM TERMINTYPEN WHERE ID = 3")).value(0).toString());
    // If type 3 had no category, the comparison above would match two empty texts and pass. This
    // line rules that out.
    EXPECT_FALSE(report->TAMaster->FieldByName(QStringLiteral("KATEGORIE"))->AsString().isEmpty());
}

// A list row carries its own year: the object data of a row of another year than the working year is
// that year's.
TEST_F(FRKehrlisteTest, ObjectDataOfAListRowOfAnotherYear)
{
    // The list row says 2025 while the working year is 2026. The year of the row has to win,
    // otherwise the report would show the object data of the wrong year.
    QObject owner;
    auto* report =
        dynamic_cast<TDMFRObjektliste*>(CreateModuleOfClass(QStringLiteral("TDMFRObjektliste"), &owner));
    ASSERT_NE(report, nullptr);
    TZPDataSet liste(&owner);
    liste.SetDatabase(report->TAMaster->Database());
    liste.SetTransaction(report->ReadTrans);
    liste.SetSelectSQL(QStringLiteral(
        "SELECT 'L1' AS OBJEKT, 2025 AS JAHR, CAST(NULL AS INTEGER) AS PARTEIID FROM RDB$DATABASE"));
    // the working year as every report module hears it
    TZPMessage jahr;
    // Handed straight to the module as a pair of name and value, without the bus. It comes before
    // the list is attached and opened, so the working year is already known when the object data
    // is loaded.
    jahr.Msg = MSG_REPORT_SELECTION;
    jahr.Value = QVariantList{QStringLiteral("JAHR"), QStringLiteral("2026")};
    report->ZPSoruceMessage(jahr);
    report->SetListe(&liste);
    liste.Open();
    report->OpenObjektDataSet();
    data::DataSet* objekt = report->ObjektDataSet();
    ASSERT_FALSE(objekt->Eof());
    EXPECT_EQ(objekt->FieldByName(QStringLiteral("JAHR"))->AsInteger(), 2025);
}
