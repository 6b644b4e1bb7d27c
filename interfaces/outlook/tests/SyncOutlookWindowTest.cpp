// The window "Outlook Übertragung" offscreen through its real widgets, on the synchronisation's fixture:
// a new relation and a run with progress and the success message, choosing a stored relation, a cancel
// during a long run, the date errors, listing and removing the entries, deleting a relation, and the
// window when the calendars cannot be reached.
#include "interfaces/outlook/FormSyncOutlook.h"
#include "interfaces/outlook/tests/SyncOutlookFixture.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace syncoutlooktest {

// Drives the window through real clicks. Message boxes do not open: their texts are collected in
// boxes and answered with the value of answer. The window commits its work, so each test has to
// clear the tables itself.
class SyncOutlookWindow : public SyncOutlook
{
public:
    // The base class comes first because it provides the database. The block then adds 97000 to
    // 97199, one appointment an hour from 1 May 08:00 to 9 May 15:00, all inside the range that
    // the cancel test uses.
    static void SetUpTestSuite()
    {
        SyncOutlook::SetUpTestSuite();
        // A long list for F: 200 measurements in May.
        temp->db().executeImmediate(s(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 200) DO BEGIN INSERT INTO TERMIN (ID, "
            "OBJEKT, JAHR, DATUM, ZEIT, MITARBEITER, TERMINTYP, HK, BEZEICHNUNG) VALUES (97000 + :I, 'MK4', "
            "2025, DATEADD(:I * 60 MINUTE TO TIMESTAMP '2025-05-01 08:00'), 20, 'F', 9, 'N', 'Messung'); I = "
            "I "
            "+ 1; END END"));
    }
    // The window is closed before its tables are emptied. The links go first, then the rows they
    // point to, then the relations, and the base class clears up last.
    void TearDown() override
    {
        w.reset();
        // The window commits: the next test starts without relations and rows.
        for (const char* table : {"OUTLOOKAPPTERMIN", "OUTLOOKAPPOINTMENT", "OUTLOOKKALENDER"})
            fb::testing::execute(temp->db(), s("DELETE FROM %1").arg(s(table)));
        SyncOutlook::TearDown();
    }

    // A second call builds the new window while the old one still exists, as reset deletes the old
    // object only after the new one has been made. It therefore shows what was stored, not what
    // was left in the controls.
    TFOSyncOutlook* open()
    {
        w.reset(TFOVater::CreateForm<TFOSyncOutlook>(nullptr));
        w->show();
        layouttest::Settle();
        return w.get();
    }
    // The click on the add button comes first because the calendar and employee fields are
    // disabled until then. The default range is April 2025, in which E has three entries to write.
    void newRelation(const char* mitarbeiter, QDate von = QDate(2025, 4, 1), QDate bis = QDate(2025, 4, 30))
    {
        QTest::mouseClick(w->SBAddBeziehung, Qt::LeftButton);
        w->EDKalenderNames->SetText(kPfad);
        w->EDMitarbeiter->SetText(s(mitarbeiter));
        w->EDVonDatum->SetDate(von);
        w->EDBisDatum->SetDate(bis);
    }
    // Reads through committed, so a change that the window has made but not yet saved does not
    // count.
    QStringList toStrings(const QString& sql)
    {
        QStringList result;
        for (const QVariant& v : committed(sql))
            result << v.toString();
        return result;
    }

    std::unique_ptr<TFOSyncOutlook> w;
};

// Goes through the whole life of a relation: the fields are locked at first, the first run stores
// the relation together with its rows, and a second window offers it for choosing and fills the
// fields from it.
TEST_F(SyncOutlookWindow, ANewRelationRunsWithProgressAndIsChosenInTheNextWindow)
{
    open();
    EXPECT_EQ(w->windowTitle(), s("Outlook Übertragung"));
    EXPECT_EQ(w->EDKalenderNames->Items(), QStringList{kPfad});
    EXPECT_TRUE(w->EDBeziehung->Items().isEmpty());
    EXPECT_FALSE(w->BtnSync->isEnabled());
    EXPECT_FALSE(w->EDKalenderNames->isEnabled());
    EXPECT_EQ(w->EDBisDatum->Date().month(), 12);
    newRelation("E");
    EXPECT_TRUE(w->BtnSync->isEnabled() && w->EDKalenderNames->isEnabled() && w->EDMitarbeiter->isEnabled());
    EXPECT_FALSE(w->EDBeziehung->isEnabled());

    QList<int> fortschritt;
    // Values count only while the bar is visible, which leaves out a reset before or after the
    // run.
    QObject::connect(w->Gauge, &QProgressBar::valueChanged, w.get(), [&](int v) {
        if (w->Gauge->isVisible()) fortschritt << v;
    });
    QTest::mouseClick(w->BtnSync, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{s("Outlook-Termine wurden geschrieben")});
    // With no values recorded, value returns 0 for the index -1, so the check fails with a message
    // where direct indexing would stop the program.
    EXPECT_EQ(fortschritt.value(fortschritt.size() - 1), 100);
    EXPECT_GE(fortschritt.size(), 3);
    EXPECT_EQ(eintraege().size(), 3);
    EXPECT_FALSE(w->Gauge->isVisible());
    EXPECT_EQ(w->BtnSync->text(), s("Übertragen"));
    // Saved: another user sees the relation and its rows.
    EXPECT_EQ(toStrings(s("SELECT MITARBEITER || '=' || NAME FROM OUTLOOKKALENDER")),
              QStringList{s("E=") + kPfad});
    EXPECT_EQ(toStrings(s("SELECT COUNT(*) FROM OUTLOOKAPPOINTMENT")), QStringList{s("3")});

    open();
    ASSERT_EQ(w->EDBeziehung->Items(), QStringList{s("E=") + kPfad});
    EXPECT_FALSE(w->BtnSync->isEnabled());
    // Choosing the text "E=" and the path is enough to fill employee, calendar and the two-way box
    // and to enable both buttons.
    w->EDBeziehung->SetText(s("E=") + kPfad);
    EXPECT_TRUE(w->BtnSync->isEnabled());
    EXPECT_TRUE(w->BtnOutlook->isEnabled());
    EXPECT_EQ(w->EDMitarbeiter->Text(), s("E"));
    EXPECT_EQ(w->EDKalenderNames->Text(), kPfad);
    EXPECT_FALSE(w->CBBidirektional->isChecked());
    // the clerk reads what comes back from the calendar: changes of single appointments, no new entries
    EXPECT_FALSE(w->LBAbgleich->isHidden());
    EXPECT_TRUE(w->LBAbgleich->text().startsWith(
        s("Im Kalender geänderte Einzeltermine werden in den Mitarbeiterkalender übernommen")));
    EXPECT_TRUE(w->LBAbgleich->text().endsWith(s("neu angelegte Einträge werden nicht übernommen.")));
    // a relation stored as two-way takes new entries over
    w->CBBidirektional->setChecked(true);
    EXPECT_TRUE(w->LBAbgleich->text().endsWith(s("neu angelegte Einträge werden als Termine übernommen.")));
    w->CBBidirektional->setChecked(false);
    const QStringList faults = layouttest::LayoutFaults(w.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(layouttest::SaveScreenshot(w.get(), s("Outlook Übertragung")));
}

// The same button starts and cancels the run, with its caption telling which. The run must finish
// its current row, write nothing further and show no message, and a later run must be able to go
// on from there.
TEST_F(SyncOutlookWindow, ACancelDuringALongRunStopsAfterTheCurrentRowWithoutSuccess)
{
    open();
    newRelation("F", QDate(2025, 5, 1), QDate(2025, 5, 31));
    // The click arrives while the run lets the message loop work after its first row.
    QTimer::singleShot(0, w.get(), [this] {
        EXPECT_EQ(w->BtnSync->text(), s("Abbruch"));
        QTest::mouseClick(w->BtnSync, Qt::LeftButton);
        EXPECT_EQ(w->BtnSync->text(), s("Übertragen")) << "reset at once";
    });
    QTest::mouseClick(w->BtnSync, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Exactly one entry: the row in progress was completed, the other 199 were not begun.
    EXPECT_EQ(eintraege().size(), 1);
    EXPECT_EQ(w->BtnSync->text(), s("Übertragen"));
    EXPECT_FALSE(w->Gauge->isVisible());

    // A full run afterwards writes the rest.
    QTest::mouseClick(w->BtnSync, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{s("Outlook-Termine wurden geschrieben")});
    // 200 and not 201: the entry written before the cancel is found again and not doubled.
    EXPECT_EQ(eintraege().size(), 200);
}

// The checks on the dates come before anything is written. December to January fails although its
// dates are in order, and 30 April to 1 April fails although it lies within one year.
TEST_F(SyncOutlookWindow, OneCalendarYearAndAnOrderedRangeOnly)
{
    open();
    const struct
    {
        QDate von;
        QDate bis;
        const char* meldung;
    } faelle[] = {
        {QDate(2025, 12, 15), QDate(2026, 1, 15), "Synchronisation nur für ein Kalenderjahr möglich!"},
        {QDate(2025, 4, 30), QDate(2025, 4, 1), "Bis-Datum ist kleiner als das Von-Datum !"},
    };
    for (const auto& f : faelle) {
        boxes.clear();
        newRelation("E", f.von, f.bis);
        QTest::mouseClick(w->BtnSync, Qt::LeftButton);
        EXPECT_EQ(boxes, QStringList{s(f.meldung)});
        EXPECT_TRUE(eintraege().isEmpty());
    }
    // Without an employee the relation is refused with the module's message.
    boxes.clear();
    // The default range passes the date checks, so this run gets as far as the missing employee.
    newRelation("");
    QTest::mouseClick(w->BtnSync, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{s("Kein Kalender oder kein Mitarbeiter angegeben.")});
}

// What the grid lists is what the delete button removes. One foreign entry lies inside April but
// belongs to F, the other belongs to E but lies in March, and both must survive.
TEST_F(SyncOutlookWindow, ListThenRemoveDeletesExactlyTheListedEntriesAndKeepsTheRows)
{
    open();
    newRelation("E");
    QTest::mouseClick(w->BtnSync, Qt::LeftButton);
    ASSERT_EQ(eintraege().size(), 3);
    const auto anderer = fremd(at(9, 9), 98711, s("F"), 1);
    const auto maerz = fremd(QDateTime(QDate(2025, 3, 20), QTime(9, 0)), 555, s("E"), 1);
    // A range of one day shows that the list follows the dates: only 98701 lies on the 7th.
    w->EDVonDatum->SetDate(QDate(2025, 4, 7));
    w->EDBisDatum->SetDate(QDate(2025, 4, 7));
    QTest::mouseClick(w->BtnOutlook, Qt::LeftButton);
    EXPECT_EQ(w->Grid->model()->rowCount(), 1);
    EXPECT_EQ(w->Grid->TotalText(0), s("1")) << "the footer counts the entries under their start";
    w->EDVonDatum->SetDate(QDate(2025, 4, 1));
    w->EDBisDatum->SetDate(QDate(2025, 4, 30));
    QTest::mouseClick(w->BtnOutlook, Qt::LeftButton);
    ASSERT_EQ(w->Grid->model()->rowCount(), 3) << "E's entries only";
    EXPECT_EQ(w->Grid->TotalText(0), s("3"));
    EXPECT_TRUE(w->TBDeleteAll->isEnabled());

    boxes.clear();
    // After No all five entries are still there, the three from the run and the two foreign ones.
    // Yes removes the three listed, and the two texts in boxes are the two questions.
    answer = mrNo;
    QTest::mouseClick(w->TBDeleteAll, Qt::LeftButton);
    EXPECT_EQ(eintraege().size(), 5);
    answer = mrYes;
    QTest::mouseClick(w->TBDeleteAll, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.at(1).startsWith(s("ACHTUNG: Es werden alle hier angezeigten Termine")));
    EXPECT_EQ(w->Grid->model()->rowCount(), 0);
    EXPECT_EQ(w->Grid->TotalText(0), s("0"));
    EXPECT_FALSE(w->TBDeleteAll->isEnabled());
    EXPECT_EQ(eintraege().size(), 2);
    EXPECT_TRUE(QFile::exists(anderer->FileName()));
    EXPECT_TRUE(QFile::exists(maerz->FileName()));
    // The database is not told about the removal: all three rows stay.
    EXPECT_EQ(toStrings(s("SELECT COUNT(*) FROM OUTLOOKAPPOINTMENT")), QStringList{s("3")});
}

// The relation goes only after the question has been answered with OK. Of its entries, those from
// today on are deleted, while the older ones and the rows in the database remain.
TEST_F(SyncOutlookWindow, DeletingARelationRemovesItsEntriesFromToday)
{
    open();
    newRelation("E");
    QTest::mouseClick(w->BtnSync, Qt::LeftButton);
    ASSERT_EQ(eintraege().size(), 3);
    const int id = toStrings(s("SELECT ID FROM OUTLOOKKALENDER")).value(0).toInt();
    // April 2025 is past, so without this entry of tomorrow nothing would fall into the range that
    // gets deleted. It carries the relation's number, by which it is recognised.
    const auto morgen = fremd(QDateTime(QDate::currentDate().addDays(1), QTime(9, 0)), 1, s("E"), id);

    open();
    w->EDBeziehung->SetText(s("E=") + kPfad);
    boxes.clear();
    answer = mrCancel;
    QTest::mouseClick(w->SBDeleteBeziehung, Qt::LeftButton);
    EXPECT_EQ(w->EDBeziehung->Items().size(), 1);
    answer = mrOk;
    QTest::mouseClick(w->SBDeleteBeziehung, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.at(0).startsWith(s("Die aktuelle Beziehung wird gelöscht.")));
    EXPECT_TRUE(w->EDBeziehung->Items().isEmpty());
    EXPECT_TRUE(w->EDBeziehung->Text().isEmpty());
    EXPECT_FALSE(QFile::exists(morgen->FileName()));
    EXPECT_EQ(eintraege().size(), 3) << "the entries of April 2025 lie before today";
    EXPECT_TRUE(toStrings(s("SELECT ID FROM OUTLOOKKALENDER")).isEmpty());
    EXPECT_EQ(toStrings(s("SELECT COUNT(*) FROM OUTLOOKAPPOINTMENT")), QStringList{s("3")});
}

// The folder has to be set before the window opens, since that is when the connection is tried.
// The message then takes the place of the controls and fills more than half of the height.
TEST_F(SyncOutlookWindow, OnlyTheMessageShowsWhenTheCalendarsCannotBeReached)
{
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(("\\" + GetUserRegistryBase() + s("Outlook")).toStdString(), true));
    reg.WriteString("Kalenderordner", store.filePath(s("fehlt")).toStdString());
    open();
    EXPECT_FALSE(w->PAOben->isVisible());
    EXPECT_FALSE(w->Grid->isVisible());
    EXPECT_TRUE(w->PAError->isVisible());
    EXPECT_GT(w->PAError->height(), w->height() / 2);
    EXPECT_EQ(w->PAError->text(), s("Es konnte keine Verbindung zu Outlook hergestellt werden !"));
}

} // namespace syncoutlooktest
