// The two-way synchronisation of a relation on a schema database and a calendar store in a temporary
// folder, changed between runs by another calendar program (python3-icalendar): every case of the
// decision table, the item search, the remaining pass, relations, refused calendars, and the procedure
// and triggers of the database on their own.
#include "interfaces/outlook/tests/SyncOutlookFixture.h"

#include <QLocale>

namespace syncoutlooktest {

// One run over April on a new relation for E must leave three entries, the matching rows in
// OUTLOOKAPPOINTMENT and the links from the two sweeps to the one day. A second run then has to
// leave the file alone, which the test reads from its modification time.
TEST_F(SyncOutlook, AFirstRunWritesTheEmployeesOpenAppointmentsAndSweepDays)
{
    auto* m = modul();
    ASSERT_TRUE(april(m));
    // 98701 and 98702 of E, the sweep day of R1 on the 8th; not F's, not the done one.
    EXPECT_EQ(eintraege().size(), 3);
    const auto kessel = eintrag(98701);
    ASSERT_TRUE(kessel);
    EXPECT_EQ(kessel->Start, at(7, 9));
    EXPECT_EQ(kessel->End, at(7, 9, 30));
    EXPECT_EQ(GetItemUserProperty(kessel, s("RVMitarbeiter")).toString(), s("E"));
    EXPECT_EQ(GetItemUserProperty(kessel, s("RVKalenderID")).toInt(), kalenderId());
    // The sweep day is looked up under the route's number, not under one of its appointments. The
    // subject counts the sweeps in brackets: 98703 and 98704 make "Nordroute (2)".
    const auto kehrtag = eintrag(98051);
    ASSERT_TRUE(kehrtag);
    EXPECT_TRUE(kehrtag->AllDayEvent);
    EXPECT_EQ(kehrtag->Subject, s("Nordroute (2)"));
    EXPECT_EQ(GetItemUserProperty(kehrtag, s("RVIDTyp")).toInt(), 0);
    // A row carries either TERMINID or ROUTEID, so COALESCE gives one key column for both kinds. A
    // null UPDSTATUS is shown as '-', which here means that no change is waiting.
    EXPECT_EQ(
        zeilen(s("SELECT COALESCE(TERMINID, ROUTEID) || '|' || ENTRYID || '|' || COALESCE(UPDSTATUS, "
                 "'-') FROM OUTLOOKAPPOINTMENT WHERE KALENDERID = %1 ORDER BY 1")
                   .arg(kalenderId())),
        (QStringList{s("98051|") + kehrtag->EntryID() + s("|-"), s("98701|") + kessel->EntryID() + s("|-"),
                     s("98702|") + eintrag(98702)->EntryID() + s("|-")}));
    // The day's row has no TERMINID, so these links are the only place where the database notes
    // which sweeps the entry stands for.
    EXPECT_EQ(zeilen(s("SELECT L.TERMINID FROM OUTLOOKAPPTERMIN L JOIN OUTLOOKAPPOINTMENT A ON A.ID = "
                       "L.APPOINTMENTID WHERE A.ROUTEID = 98051 ORDER BY 1")),
              (QStringList{s("98703"), s("98704")}));

    // A second run finds everything in step: nothing is written again (case 7).
    const QDateTime zeit = QFileInfo(kessel->FileName()).lastModified();
    ASSERT_TRUE(april(m));
    EXPECT_EQ(eintraege().size(), 3);
    EXPECT_EQ(QFileInfo(kessel->FileName()).lastModified(), zeit);
}

// Only the program's side moves here. The old SYNCSTATUS is set by hand, so the run has to clear
// both marks and not just the one that the trigger sets.
TEST_F(SyncOutlook, AChangeInTheProgramOnlyRewritesTheEntryAndClearsBothStatuses)
{
    auto* m = modul();
    ASSERT_TRUE(april(m));
    const QString datei = eintrag(98701)->FileName();
    // No UPDSTATUS is written by the test itself: the U in the "U2" below comes from the trigger
    // on TERMIN. The new length also moves the end, 11:00 plus 45 minutes giving 11:45.
    ausfuehren(s("UPDATE TERMIN SET DATUM = '2025-04-10 11:00', ZEIT = 45 WHERE ID = 98701"));
    ausfuehren(s("UPDATE OUTLOOKAPPOINTMENT SET SYNCSTATUS = '2' WHERE TERMINID = 98701"));
    EXPECT_EQ(zeile(98701), s("U2"));
    ASSERT_TRUE(april(m));
    const auto kessel = eintrag(98701);
    ASSERT_TRUE(kessel);
    EXPECT_EQ(kessel->FileName(), datei) << "the same entry (case 5)";
    EXPECT_EQ(kessel->Start, at(10, 11));
    EXPECT_EQ(kessel->End, at(10, 11, 45));
    EXPECT_EQ(zeile(98701), s("--"));
    EXPECT_EQ(eintraege().size(), 3);
}

// The entry is edited outside the program, and the next run has to carry start, length, type,
// employee, reminder and text back into TERMIN while the appointment keeps its own name.
TEST_F(SyncOutlook, AChangeInTheCalendarOnlyGoesIntoTheSingleAppointment)
{
    if (!haveIcal()) GTEST_SKIP() << "python3-icalendar missing";
    auto* m = modul();
    ASSERT_TRUE(april(m));
    // This is the display name of person 98032. Written into the categories, it moves the
    // appointment from E to F, and "Kehrtermin" beside it turns the type into 1.
    const QString fuchs = wert(s("SELECT u_Str2Name(Titel, Vorname, Name1) FROM PERSON WHERE ID = 98032"));
    aendern(eintrag(98701),
            {s("DTSTART=2025-04-11T13:00"), s("DTEND=2025-04-11T13:20"), s("CATEGORIES=Kehrtermin; ") + fuchs,
             s("DESCRIPTION=Im Kalender"), s("NOALARM=1")});
    // Read before the run, so that the comparison further down proves that taking over the changes
    // did not rewrite the subject.
    const QString betreff = eintrag(98701)->Subject;
    ASSERT_TRUE(april(m));
    // 13:00 to 13:20 gives ZEIT 20. COALESCE shows a missing reminder as -1, the result of
    // NOALARM. BEZEICHNUNG is still "Kessel" because the subject was not edited.
    EXPECT_EQ(
        wert(s("SELECT ZEIT || '|' || TERMINTYP || '|' || MITARBEITER || '|' || COALESCE(REMINDER, -1) || "
               "'|' || "
               "TEXT || '|' || BEZEICHNUNG FROM TERMIN WHERE ID = 98701 AND DATUM = '2025-04-11 13:00'")),
        s("20|1|F|-1|Im Kalender|Kessel"))
        << "the subject as built stays the appointment's own";
    const auto kessel = eintrag(98701);
    EXPECT_EQ(betreff, kessel->Subject);
    EXPECT_EQ(zeile(98701), s("--"));
    // The row must also hold the new start and the entry's modification time to the second, both
    // as they stand after the run.
    EXPECT_EQ(wert(s("SELECT COUNT(*) FROM OUTLOOKAPPOINTMENT WHERE TERMINID = 98701 AND DATUM = '2025-04-11 "
                     "13:00' AND LASTMODIFICATION = '%1'")
                       .arg(kessel->LastModificationTime().toString(s("yyyy-MM-dd HH:mm:ss")))),
              s("1"));
}

// A sweep day stands for several appointments, so an edit in the calendar is not carried back. The
// run writes the entry again from the program's data, and both sweeps stay on 8 April.
TEST_F(SyncOutlook, AChangeInTheCalendarOfASweepDayIsRewrittenFromTheProgram)
{
    if (!haveIcal()) GTEST_SKIP() << "python3-icalendar missing";
    auto* m = modul();
    ASSERT_TRUE(april(m));
    aendern(eintrag(98051), {s("SUMMARY=Anders")});
    // Makes sure that the edit reached the file. Without this check the test could pass although
    // nothing had been changed and nothing had to be restored.
    ASSERT_EQ(eintrag(98051)->Subject, s("Anders"));
    ASSERT_TRUE(april(m));
    EXPECT_EQ(eintrag(98051)->Subject, s("Nordroute (2)"));
    EXPECT_EQ(anzahl(98051), 1);
    EXPECT_EQ(wert(s("SELECT COUNT(*) FROM TERMIN WHERE ID IN (98703, 98704) AND DATUM = '2025-04-08'")),
              s("2"));
}

// Each case takes three runs: the first brings both sides into step, the second finds both changed
// and only records the conflict, the third carries out the decision. Decision 4 lets the calendar
// win, so both sides end on the 12th at 08:00; decision 3 lets the program win, so both end on the
// 10th at 07:00.
TEST_F(SyncOutlook, BothSidesChangedWaitForADecision)
{
    if (!haveIcal()) GTEST_SKIP() << "python3-icalendar missing";
    const struct
    {
        const char* entscheidung;
        QDateTime termin;  // the appointment's date afterwards
        QDateTime eintrag; // the entry's start afterwards
    } faelle[] = {{"4", at(12, 8), at(12, 8)}, {"3", at(10, 7), at(10, 7)}};
    for (const auto& f : faelle) {
        auto* m = modul();
        ASSERT_TRUE(april(m));
        ausfuehren(s("UPDATE TERMIN SET DATUM = '2025-04-10 07:00' WHERE ID = 98701"));
        aendern(eintrag(98701), {s("DTSTART=2025-04-12T08:00"), s("DTEND=2025-04-12T08:30"), s("SUMMARY=Neu"),
                                 s("DESCRIPTION=Beide")});
        ASSERT_TRUE(april(m));
        // While undecided, the row holds the calendar's version (start, subject and text) next to
        // the marks U and 2. The appointment still has the program's date, so neither version is
        // lost.
        EXPECT_EQ(
            wert(s("SELECT UPDSTATUS || SYNCSTATUS || '|' || SUBJECT || '|' || TEXT FROM OUTLOOKAPPOINTMENT "
                   "WHERE TERMINID = 98701 AND DATUM = '2025-04-12 08:00'")),
            s("U2|Neu|Beide"));
        EXPECT_EQ(wert(s("SELECT COUNT(*) FROM TERMIN WHERE ID = 98701 AND DATUM = '2025-04-10 07:00'")),
                  s("1"));
        EXPECT_EQ(eintrag(98701)->Subject, s("Neu")) << "nothing written while undecided";

        // The start-up notices' decision.
        ausfuehren(
            s("UPDATE OUTLOOKAPPOINTMENT SET SYNCSTATUS = '%1', UPDSTATUS = 'U' WHERE TERMINID = 98701")
                .arg(s(f.entscheidung)));
        ASSERT_TRUE(april(m));
        EXPECT_EQ(zeile(98701), s("--")) << f.entscheidung;
        EXPECT_EQ(wert(s("SELECT COUNT(*) FROM TERMIN WHERE ID = 98701 AND DATUM = '%1'")
                           .arg(f.termin.toString(s("yyyy-MM-dd HH:mm")))),
                  s("1"))
            << f.entscheidung;
        EXPECT_EQ(eintrag(98701)->Start, f.eintrag) << f.entscheidung;
        // The decision must change the existing entry; a second one with the same key would show
        // up here.
        EXPECT_EQ(anzahl(98701), 1);
        // The rollback takes back the database side of this case only. The calendar entries are
        // files outside the transaction and have to be deleted one by one, or the next case would
        // find them.
        dm->Trans->Rollback();
        for (const auto& item : eintraege())
            item->Delete();
    }
}

// The files are removed behind the program's back. The single appointment keeps its row with
// SYNCSTATUS 5 and gets no new entry, whereas the sweep day is written again.
TEST_F(SyncOutlook, EntriesDeletedInTheCalendar)
{
    auto* m = modul();
    ASSERT_TRUE(april(m));
    QFile::remove(eintrag(98701)->FileName());
    QFile::remove(eintrag(98051)->FileName());
    ASSERT_TRUE(april(m));
    EXPECT_EQ(zeile(98701), s("-5")) << "a single entry is only marked";
    EXPECT_EQ(anzahl(98701), 0);
    EXPECT_EQ(anzahl(98051), 1) << "a sweep day is made again";
    // The new entry has an identifier of its own, so the row must have been pointed to it; with
    // the old one the next run would look for a file that is gone.
    EXPECT_EQ(wert(s("SELECT ENTRYID FROM OUTLOOKAPPOINTMENT WHERE ROUTEID = 98051")),
              eintrag(98051)->EntryID());
}

// Deleting an appointment does not remove its row at once. The trigger marks it D, and only the
// next run removes row and entry together, because the row is what leads to the entry.
TEST_F(SyncOutlook, AnAppointmentDeletedInTheProgramTakesRowAndEntry)
{
    auto* m = modul();
    ASSERT_TRUE(april(m));
    // The path is kept now, since the entry can no longer be looked up once the run has deleted
    // it.
    const QString datei = eintrag(98701)->FileName();
    ausfuehren(s("DELETE FROM TERMIN WHERE ID = 98701"));
    EXPECT_EQ(zeile(98701), s("D-"));
    ASSERT_TRUE(april(m));
    EXPECT_EQ(wert(s("SELECT COUNT(*) FROM OUTLOOKAPPOINTMENT WHERE TERMINID = 98701")), s("0"));
    EXPECT_FALSE(QFile::exists(datei));

    // A sweep appointment deleted: the day is written without it; the last one gone takes the day along.
    ausfuehren(s("DELETE FROM TERMIN WHERE ID = 98703"));
    // One of two sweeps is gone but 98704 remains, so the day is marked as changed (U) and not as
    // deleted. Its subject falls from "(2)" to "(1)" in the next run.
    EXPECT_EQ(wert(s("SELECT UPDSTATUS FROM OUTLOOKAPPOINTMENT WHERE ROUTEID = 98051")), s("U"));
    ASSERT_TRUE(april(m));
    EXPECT_EQ(eintrag(98051)->Subject, s("Nordroute (1)"));
    ausfuehren(s("DELETE FROM TERMIN WHERE ID = 98704"));
    ASSERT_TRUE(april(m));
    EXPECT_EQ(anzahl(98051), 0);
    EXPECT_EQ(wert(s("SELECT COUNT(*) FROM OUTLOOKAPPOINTMENT WHERE ROUTEID = 98051")), s("0"));
    // Of the three entries of the first run only that of 98702 is left.
    EXPECT_EQ(eintraege().size(), 1);
}

// Two rules are checked together: an entry that belongs to F is not touched by E's run, and an
// entry made in the calendar becomes an appointment only if the relation is two-way and the
// categories name the employee.
TEST_F(SyncOutlook, EntriesOfOtherEmployeesAndEntriesMadeInTheCalendar)
{
    const QString ebner = [this] {
        modul(nullptr);
        return wert(s("SELECT u_Str2Name(Titel, Vorname, Name1) FROM PERSON WHERE ID = 98031"));
    }();
    const struct
    {
        bool bidirektional;
        const char* kategorien;
        bool uebernommen;
    } faelle[] = {
        {true, "Privat; %1", true},
        {false, "Privat; %1", false},
        {true, "Privat", false},
        {true, "privat; %1x", true},
    };
    for (const auto& f : faelle) {
        auto* m = modul("E", f.bidirektional);
        const int kal = kalenderId();
        const QString kategorien = s(f.kategorien).replace(s("%1"), ebner);
        // This entry carries none of the program's keys, as if typed in by hand. The next one
        // differs in its hour and in its lower-case categories, and is not taken over in any of
        // the cases.
        const auto eigen = fremd(at(15, 9), 0, QString(), 0, kategorien);
        const auto klein = fremd(at(15, 10), 0, QString(), 0, kategorien.toLower());
        const auto anderer = fremd(at(16, 9), 98711, s("F"), kal);
        const QDateTime zeitAnderer = QFileInfo(anderer->FileName()).lastModified();
        ASSERT_TRUE(april(m));
        EXPECT_EQ(QFileInfo(anderer->FileName()).lastModified(), zeitAnderer) << "another employee's entry";
        EXPECT_EQ(GetItemUserProperty(anderer, s("RVID")).toInt(), 98711);
        // Loaded again from the file, because the object made above does not see what the run has
        // written.
        const auto danach = office::CalendarItem::Load(eigen->FileName());
        ASSERT_TRUE(danach);
        EXPECT_EQ(GetItemUserProperty(danach, s("RVID")).isValid(), f.uebernommen) << f.kategorien;
        EXPECT_EQ(
            wert(s("SELECT COUNT(*) FROM TERMIN WHERE MITARBEITER = 'E' AND DATUM = '2025-04-15 09:00'")),
            f.uebernommen ? s("1") : s("0"))
            << f.kategorien;
        EXPECT_FALSE(GetItemUserProperty(office::CalendarItem::Load(klein->FileName()), s("RVID")).isValid())
            << "categories compare with case";
        dm->Trans->Rollback();
        for (const auto& item : eintraege())
            item->Delete();
    }
}

// An entry with the relation's number and an appointment number that no row knows is deleted after
// the rows are done. A cancelled run must skip that pass: it has not looked at all rows, so an
// unclaimed entry proves nothing yet.
TEST_F(SyncOutlook, AnOrphanEntryGoesInTheRemainingPassUnlessTheRunIsCancelled)
{
    for (const bool abbrechen : {true, false}) {
        auto* m = modul();
        const auto waise = fremd(at(20, 9), 12345, s("E"), kalenderId());
        // The same kind of orphan under another relation's number. It has to survive in both
        // cases, as a run clears up after its own relation only.
        const auto andereZuordnung = fremd(at(20, 10), 12346, s("E"), kalenderId() + 1);
        int meldungen = 0;
        m->OnProgress = [&](int) {
            ++meldungen;
            if (abbrechen) m->Cancel();
        };
        ASSERT_TRUE(april(m));
        EXPECT_EQ(QFile::exists(waise->FileName()), abbrechen);
        EXPECT_TRUE(QFile::exists(andereZuordnung->FileName()));
        // The three reports belong to 98701, 98702 and the sweep day 98051. A cancelled run still
        // returns true; only Cancelled tells the two outcomes apart.
        EXPECT_EQ(meldungen, abbrechen ? 1 : 3) << "one report per row; the first stops the cancelled run";
        EXPECT_EQ(m->Cancelled(), abbrechen);
        dm->Trans->Rollback();
        for (const auto& item : eintraege())
            item->Delete();
    }
}

// An entry that already carries the key 98701 is not adopted, because no row holds its identifier.
// The run makes a new entry for the new row, and the old one goes in the remaining pass, so just
// one is left.
TEST_F(SyncOutlook, ANewAppointmentGetsAFreshEntryBesideAnOlderOneWithItsKey)
{
    auto* m = modul();
    const auto alt = fremd(at(7, 9), 98701, s("E"), kalenderId());
    ASSERT_TRUE(april(m));
    EXPECT_FALSE(QFile::exists(alt->FileName())) << "left unclaimed and deleted";
    ASSERT_EQ(anzahl(98701), 1);
    EXPECT_NE(eintrag(98701)->FileName(), alt->FileName());
    EXPECT_EQ(wert(s("SELECT ENTRYID FROM OUTLOOKAPPOINTMENT WHERE TERMINID = 98701")),
              eintrag(98701)->EntryID());
}

// The upper bound works differently for the two sides: the rows end with the 7th, but the calendar
// is read further once the time is past noon. At 12:00 exactly the entry of the 8th is out of
// reach and stays; just after 12:01 it is reached, unclaimed, and deleted.
TEST_F(SyncOutlook, AToDateFromNoonReachesIntoTheNextDayOfTheCalendarOnly)
{
    const struct
    {
        QDateTime bis;
        bool bleibt;
    } faelle[] = {{at(7, 12, 0, 0), true}, {at(7, 12, 1, 27), false}};
    for (const auto& f : faelle) {
        auto* m = modul();
        ASSERT_TRUE(april(m));
        const QString beratung = eintrag(98702)->FileName(); // the 8th, 10:00
        ASSERT_TRUE(m->SyncCalendar(at(7), f.bis));
        // The rows stop at the end of the 7th, so nothing claims the entry of the 8th when it is reached.
        EXPECT_EQ(QFile::exists(beratung), f.bleibt) << f.bis.toString().toStdString();
        // In both cases the row of 98702 stays, even where its entry has been deleted.
        EXPECT_EQ(wert(s("SELECT COUNT(*) FROM OUTLOOKAPPOINTMENT WHERE TERMINID = 98702")), s("1"));
        dm->Trans->Rollback();
        for (const auto& item : eintraege())
            item->Delete();
    }
}

// Refused calendars are listed as values under a registry key. The name of a value has no meaning,
// a value that is not text is passed over, and a path is compared without regard to case and outer
// blanks.
TEST_F(SyncOutlook, ARefusedCalendarReportsSuccessAndIsLeftAlone)
{
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(("\\" + GetUserRegistryBase() + s("Outlook\\Refused")).toStdString(), true));
    reg.WriteString("Anderer", "Archiv\\Alt");
    reg.WriteInteger("Zahl", 3);
    auto* m = modul();
    EXPECT_FALSE(m->IsRefused(kPfad));
    ASSERT_TRUE(april(m));
    EXPECT_EQ(eintraege().size(), 3);
    // The calendar is emptied first, so that the run after the refusal would have something to
    // write; a sweep day, for one, is normally made again. That it stays empty shows that the run
    // did nothing.
    for (const auto& item : eintraege())
        item->Delete();

    reg.WriteString("Meiner", "  postfach\\KALENDER ");
    EXPECT_TRUE(m->IsRefused(kPfad));
    ASSERT_TRUE(april(m));
    EXPECT_TRUE(eintraege().isEmpty());
}

// Follows a relation from the refused inputs through storing, finding again and listing to its
// deletion, and checks that each step touches only this workstation's relation and its entries.
TEST_F(SyncOutlook, RelationsAreStoredPerWorkstationAndDeletedWithTheirEntriesFromToday)
{
    auto* m = modul(nullptr);
    EXPECT_EQ(m->Calendars().size(), 1);
    QStringList kalender;
    EXPECT_TRUE(m->GetCalendars(&kalender));
    EXPECT_EQ(kalender, QStringList{kPfad});
    // A missing path and a missing employee are refused alike. ADD_FAILURE is reached only when
    // AddRelation returns without throwing.
    for (const auto& [pfad, mitarbeiter] : {std::pair{QString(), s("E")}, std::pair{kPfad, QString()}}) {
        try {
            m->AddRelation(pfad, mitarbeiter, false);
            ADD_FAILURE() << "no error";
        } catch (const EOutlookSyncError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), s("Kein Kalender oder kein Mitarbeiter angegeben."));
        }
    }
    EXPECT_THROW(m->DeleteRelation(kPfad, QString()), EOutlookSyncError);

    ASSERT_TRUE(m->AddRelation(kPfad, s("E"), false));
    const int id = kalenderId();
    // Adding the pair in another spelling updates the existing row: the number stays, while name,
    // employee and the two-way mark take the new values.
    ASSERT_TRUE(m->AddRelation(s("postfach\\kalender"), s("e"), true));
    EXPECT_EQ(kalenderId(), id) << "found again without regard to case";
    // LASTSYNC is compared in the database's own text form, such as 07-APR-2025. The C locale
    // supplies English month names whatever the language of the machine.
    EXPECT_EQ(wert(s("SELECT NAME || '|' || MITARBEITER || '|' || BIDIREKTIONAL || '|' || ANWENDER || '|' || "
                     "CAST(LASTSYNC AS VARCHAR(30)) FROM OUTLOOKKALENDER WHERE ID = %1")
                       .arg(id)),
              s("postfach\\kalender|e|J|") + connection->GetStationName() + u'|' +
                  QLocale::c().toString(QDate::currentDate(), s("dd-MMM-yyyy")).toUpper());
    // Stored once more in the first spelling, because the list below is compared with exactly that
    // text.
    ASSERT_TRUE(m->AddRelation(kPfad, s("E"), false));
    // Two relations that must not be listed: 99901 names a calendar that the store does not have,
    // and 99902 belongs to another workstation.
    ausfuehren(s("INSERT INTO OUTLOOKKALENDER (ID, NAME, MITARBEITER, ANWENDER) VALUES (99901, 'Fehlt\\Weg', "
                 "'F', '%1')")
                   .arg(connection->GetStationName()));
    ausfuehren(s("INSERT INTO OUTLOOKKALENDER (ID, NAME, MITARBEITER, ANWENDER) VALUES (99902, '%1', 'F', "
                 "'Andere Station')")
                   .arg(kPfad));
    m->LoadRelations();
    EXPECT_EQ(m->Relations(), QStringList{s("E=") + kPfad});

    const QDate heute = QDate::currentDate();
    // Four entries around the limits: yesterday's stays, tomorrow's and the one in two years go,
    // so there is no upper bound this near, and F's entry under relation 99902 stays.
    const auto gestern = fremd(QDateTime(heute.addDays(-1), QTime(9, 0)), 1, s("E"), id);
    const auto morgen = fremd(QDateTime(heute.addDays(1), QTime(9, 0)), 2, s("E"), id);
    const auto spaeter = fremd(QDateTime(heute.addYears(2), QTime(9, 0)), 3, s("E"), id);
    const auto vonF = fremd(QDateTime(heute.addDays(1), QTime(9, 0)), 4, s("F"), 99902);
    ausfuehren(s("INSERT INTO OUTLOOKAPPOINTMENT (ID, KALENDERID, DATUM, TERMINID) VALUES (99903, %1, "
                 "CAST('now' AS DATE) + 1, 2)")
                   .arg(id));
    EXPECT_TRUE(m->DeleteRelation(s("POSTFACH\\Kalender"), s("E")));
    EXPECT_TRUE(QFile::exists(gestern->FileName()));
    EXPECT_FALSE(QFile::exists(morgen->FileName()));
    EXPECT_FALSE(QFile::exists(spaeter->FileName()));
    EXPECT_TRUE(QFile::exists(vonF->FileName()));
    EXPECT_TRUE(m->Relations().isEmpty());
    EXPECT_EQ(wert(s("SELECT COUNT(*) FROM OUTLOOKKALENDER WHERE ID = %1").arg(id)), s("0"));
    // Only the relation and its calendar entries are deleted; the row in OUTLOOKAPPOINTMENT is
    // left behind.
    EXPECT_EQ(wert(s("SELECT COUNT(*) FROM OUTLOOKAPPOINTMENT WHERE ID = 99903")), s("1"));
    EXPECT_TRUE(m->DeleteRelation(kPfad, s("E"))) << "an unknown relation is no error";
}

// The folder is set before the data module is created, which finds no store there. Relations can
// still be added, but a run returns false, unlike the run on a refused calendar.
TEST_F(SyncOutlook, WithoutAReachableStoreTheCalendarListIsEmptyAndARunFails)
{
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(("\\" + GetUserRegistryBase() + s("Outlook")).toStdString(), true));
    reg.WriteString("Kalenderordner", store.filePath(s("fehlt")).toStdString());
    dm.reset(CreateDataModule<TDMSyncOutlookManuell>(nullptr));
    EXPECT_FALSE(dm->Outlook->Active());
    // The list starts with an old value to show that a failed call empties it and does not just
    // leave it as it was.
    QStringList kalender{s("alt")};
    EXPECT_FALSE(dm->GetCalendars(&kalender));
    EXPECT_TRUE(kalender.isEmpty());
    EXPECT_TRUE(dm->Relations().isEmpty());
    ASSERT_TRUE(dm->AddRelation(kPfad, s("E"), false));
    EXPECT_FALSE(april(dm.get()));
}

// The procedure and the triggers of the database, on their own.
class SyncOutlookSql : public SyncOutlook
{
public:
    // Gives the procedure's rows for employee E as text, the columns joined by '|'. A missing
    // TERMINID or ROUTEID appears as 0, which tells single appointments from sweep days.
    QStringList neue(int kalender, const char* von = "2025-04-01", const char* bis = "2025-04-30")
    {
        return zeilen(s("SELECT LFDNR, COALESCE(TERMINID, 0), COALESCE(ROUTEID, 0), TERMINTYP, MITARBEITER, "
                        "KALENDERID, DATUM, JAHR, ANZAHL FROM VWP_OUTLOOKTERMINE('%1', '%2', 'E', %3)")
                          .arg(s(von), s(bis))
                          .arg(kalender));
    }
};

// The procedure returns what has no link to an entry of the given relation yet. Sweeps of one
// route and day come back as one row with their number in ANZAHL, here 2 for route 98051.
TEST_F(SyncOutlookSql, TheProcedureListsWhatTheRelationStillLacks)
{
    modul(nullptr);
    EXPECT_EQ(neue(7), (QStringList{s("1|98701|0|9|E|7|07.04.2025 09:00:00|2025|1"),
                                    s("2|98702|0|4|E|7|08.04.2025 10:00:00|2025|1"),
                                    s("3|0|98051|1|E|7|08.04.2025|2025|2")}))
        << "a sweep day at midnight";
    EXPECT_EQ(neue(7, "2025-04-08", "2025-04-08").size(), 2) << "the To day's end included";
    EXPECT_TRUE(neue(7, "2025-04-09", "2025-04-30").isEmpty()) << "a done appointment is not listed";

    // Linked to an entry of relation 7: gone for 7, still there for 8; one sweep linked takes the day.
    ausfuehren(s("INSERT INTO OUTLOOKAPPOINTMENT (ID, KALENDERID, TERMINID) VALUES (99801, 7, 98701)"));
    ausfuehren(s("INSERT INTO OUTLOOKAPPTERMIN (TERMINID, APPOINTMENTID) VALUES (98701, 99801)"));
    ausfuehren(s("INSERT INTO OUTLOOKAPPOINTMENT (ID, KALENDERID, ROUTEID) VALUES (99802, 7, 98051)"));
    ausfuehren(s("INSERT INTO OUTLOOKAPPTERMIN (TERMINID, APPOINTMENTID) VALUES (98704, 99802)"));
    EXPECT_EQ(neue(7), QStringList{s("1|98702|0|4|E|7|08.04.2025 10:00:00|2025|1")});
    EXPECT_EQ(neue(8).size(), 3);
}

// The rows cover the cases that matter to the triggers: 98701 in two relations, two sweeps on one
// row, and 98702 as the only appointment of its row.
TEST_F(SyncOutlookSql, TheTriggersMarkTheRowsOfChangedAndDeletedAppointments)
{
    modul(nullptr);
    ausfuehren(s("INSERT INTO OUTLOOKAPPOINTMENT (ID, KALENDERID, TERMINID) VALUES (99811, 7, 98701)"));
    ausfuehren(s("INSERT INTO OUTLOOKAPPOINTMENT (ID, KALENDERID, TERMINID) VALUES (99812, 8, 98701)"));
    ausfuehren(s("INSERT INTO OUTLOOKAPPOINTMENT (ID, KALENDERID, ROUTEID) VALUES (99813, 7, 98051)"));
    ausfuehren(s("INSERT INTO OUTLOOKAPPOINTMENT (ID, KALENDERID, TERMINID) VALUES (99814, 7, 98702)"));
    for (const char* link : {"98701, 99811", "98701, 99812", "98703, 99813", "98704, 99813", "98702, 99814"})
        ausfuehren(s("INSERT INTO OUTLOOKAPPTERMIN (TERMINID, APPOINTMENTID) VALUES (%1)").arg(s(link)));
    const auto status = [this] {
        return zeilen(
            s("SELECT ID || COALESCE(UPDSTATUS, '-') FROM OUTLOOKAPPOINTMENT WHERE ID BETWEEN 99811 "
              "AND 99814 ORDER BY ID"));
    };
    ausfuehren(s("UPDATE TERMIN SET RECHID = 5 WHERE ID = 98701"));
    EXPECT_EQ(status(), (QStringList{s("99811-"), s("99812-"), s("99813-"), s("99814-")}))
        << "a column no entry shows";
    // The name appears in the entry, so the rows of both relations are marked, each waiting for
    // its own next run.
    ausfuehren(s("UPDATE TERMIN SET BEZEICHNUNG = 'Neu' WHERE ID = 98701"));
    EXPECT_EQ(status(), (QStringList{s("99811U"), s("99812U"), s("99813-"), s("99814-")}));
    ausfuehren(s("DELETE FROM TERMIN WHERE ID = 98703"));
    ausfuehren(s("DELETE FROM TERMIN WHERE ID = 98702"));
    // 99813 still has 98704 and gets U, while 99814 has lost its only appointment and gets D.
    EXPECT_EQ(status(), (QStringList{s("99811U"), s("99812U"), s("99813U"), s("99814D")}));
    // A deletion replaces a waiting U by D, so the next run removes the entry and does not rewrite
    // it.
    ausfuehren(s("DELETE FROM TERMIN WHERE ID = 98701"));
    EXPECT_EQ(status(), (QStringList{s("99811D"), s("99812D"), s("99813U"), s("99814D")}));
}

} // namespace syncoutlooktest
