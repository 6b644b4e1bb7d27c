// "Reports einstellen" headless against a schema database and a program ini in a temporary program
// folder: options stored as the user edits, the form selection, the menu sections of the ini.
#include "reports/engine/FormReports.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/core/BuildPaths.h"
#include "reports/engine/tests/ProgramFolder.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <memory>

namespace {

// Numbers of options. In the OPTIONS table 230 is stored under the name REP_RECHNUNG and 240 under
// REP_FORMULARAUSWAHL, the names the tests pass to Stored.
constexpr int kRechnung = 230;
constexpr int kFormularauswahl = 240;

// Each test gets its own program folder, ini file and cleared options, while the reports inserted
// for the suite are shared. A test calls Open first, works on window, and calls Close where it
// checks what closing does.
class FormReportsTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        // Must run first, because the inserts below use the database it puts into temp.
        ModuleDatabaseTest::SetUpTestSuite();
        // The rows cover the cases that matter to the window: two active reports of type 0, one
        // active input mask of type 1700, and one inactive report, 204, that must not be offered.
        for (const char* sql :
             {"INSERT INTO REPORT (ID, NAME, TYP, AKTIV) VALUES (201, 'Rechnung A4', 0, 'J')",
              "INSERT INTO REPORT (ID, NAME, TYP, AKTIV) VALUES (202, 'Rechnung A5', 0, 'J')",
              "INSERT INTO REPORT (ID, NAME, TYP, AKTIV) VALUES (203, 'Anlagenmaske', 1700, 'J')",
              "INSERT INTO REPORT (ID, NAME, TYP, AKTIV) VALUES (204, 'Alte Rechnung', 0, 'N')"})
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        folder = std::make_unique<reporttest::ProgramFolder>();
        // The MENU section gives the first frame one report to show. The other section is there so
        // that a test can check that rewriting the menu sections leaves it alone.
        ASSERT_TRUE(folder->Write(s("Ruvexa.ini"), "[Einstellungen]\r\nDRUCKER=Laser\r\n"
                                                   "[MENU-Rechnung]\r\nRechnung A5=EIN\r\n"));
        // The database outlives a single test, so options stored by an earlier one have to go
        // before the defaults are set.
        execute("DELETE FROM OPTIONS");
        // The selection is a list of report IDs, each followed by a semicolon. It starts with the
        // inactive 204, which the window drops.
        SetOptionDirect(kFormularauswahl, s("204;202;"));
        // Open creates the window by its class name, which works only after this registration;
        // TearDown takes it back.
        RegisterReportWindows();
    }
    void TearDown() override
    {
        // Frees the window of a test that didn't call Close or stopped at a failed ASSERT. After
        // Close the pointer is null and this does nothing. The window goes before the options and
        // the folder it works with.
        delete window;
        UnregisterWindowClass(s("TFOReports"));
        ClearOptions();
        folder.reset();
        ModuleDatabaseTest::TearDown();
    }
    // Gives null when the class can't be created or is of another type, hence the ASSERT_TRUE
    // around each call. It overwrites window, so an open window must be closed before the next
    // Open.
    TFOReports* Open()
    {
        window = qobject_cast<TFOReports*>(CreateWindowOfClass(s("TFOReports"), nullptr));
        return window;
    }
    // Closes the window as the user does; it frees itself.
    void Close()
    {
        // A QPointer becomes null when its object is destroyed, which makes the deletion visible
        // below.
        QPointer<TFOReports> closing(window);
        window->close();
        // Closing only schedules the deletion, and no event loop runs here to carry it out, so the
        // pending delete is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(closing) << "the window frees itself when closed";
        // Without this TearDown would delete the window a second time.
        window = nullptr;
    }
    // Reads the committed value from the database, not the option held in memory. The text "<keine
    // Zeile>" tells a missing row apart from a row whose value is empty.
    QString Stored(const char* name)
    {
        const QVariantList values =
            committed(s("SELECT WERT FROM OPTIONS WHERE NAME = '") + QString::fromLatin1(name) + u'\'');
        return values.isEmpty() ? s("<keine Zeile>") : values.first().toString();
    }
    static QStringList Items(const QListWidget* list)
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }

    std::unique_ptr<reporttest::ProgramFolder> folder;
    TFOReports* window = nullptr;
};

TEST_F(FormReportsTest, KeinLogoStoresTheNameWithAStarAndReopeningShowsIt)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(window->windowTitle(), s("Reports einstellen"));
    // Setting the text stores the option straight away, with no save button. The check box then
    // adds a star to the stored name: "Rechnung A4" becomes "Rechnung A4*".
    window->Lookup(kRechnung)->SetText(s("Rechnung A4"));
    EXPECT_EQ(GetOptionStr(kRechnung), s("Rechnung A4"));
    window->KeinLogo(kRechnung)->setChecked(true);
    EXPECT_EQ(GetOptionStr(kRechnung), s("Rechnung A4*")) << "stored at once";
    EXPECT_EQ(ReadUserOption(s("REP_RECHNUNG"), true), s("Rechnung A4*")) << "a per-user option";
    Close();
    EXPECT_EQ(Stored("REP_RECHNUNG"), s("Rechnung A4*"));
    EXPECT_EQ(
        committed(s("SELECT COUNT(*) FROM OPTIONS WHERE NAME = 'REP_RECHNUNG' AND ID IS NOT NULL")).value(0),
        QVariant(1))
        << "a new row takes its key from G$ID";

    // Reopening takes the stored name apart again: the lookup shows it without the star and the
    // box is checked. Filling the controls must not count as an edit, or the option could change
    // just by opening the window.
    ASSERT_TRUE(Open());
    EXPECT_EQ(window->Lookup(kRechnung)->Text(), s("Rechnung A4"));
    EXPECT_TRUE(window->KeinLogo(kRechnung)->isChecked());
    EXPECT_EQ(GetOptionStr(kRechnung), s("Rechnung A4*")) << "loading stores nothing";
}

TEST_F(FormReportsTest, AnEmptiedLookupStoresAnEmptyOption)
{
    SetOptionDirect(kRechnung, s("Rechnung A5"));
    ASSERT_TRUE(Open());
    EXPECT_EQ(window->Lookup(kRechnung)->Text(), s("Rechnung A5"));
    // Clearing the lookup keeps the row and empties its value. Stored would return "<keine Zeile>"
    // if the row were missing, so the last check covers both.
    window->Lookup(kRechnung)->SetText(QString());
    EXPECT_EQ(GetOptionStr(kRechnung), QString());
    Close();
    EXPECT_EQ(Stored("REP_RECHNUNG"), QString());
}

TEST_F(FormReportsTest, PlainTextsAreStoredAsTyped)
{
    ASSERT_TRUE(Open());
    // Option 278 has a plain edit in place of a lookup, so Lookup gives null for it, and its text
    // is stored without being matched to a report.
    ASSERT_FALSE(window->Lookup(278));
    window->PlainEdit(278)->setText(s("Befund.dotx"));
    EXPECT_EQ(GetOptionStr(278), s("Befund.dotx"));
    EXPECT_FALSE(window->KeinLogo(232)) << "the invoice log has no Kein Logo box";
}

TEST_F(FormReportsTest, TheFormSelectionDropsAnInactiveReportWhenTheWindowCloses)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(Items(window->LBVerfuegbar()),
              (QStringList{s("Anlagenmaske"), s("Rechnung A4"), s("Rechnung A5")}));
    EXPECT_EQ(Items(window->LBAuswahl()), QStringList{s("Rechnung A5")});

    // Items 0 and 2 are "Anlagenmaske" and "Rechnung A5". The second is already chosen, so only
    // the first is added, at the end and not in alphabetical order.
    window->LBVerfuegbar()->item(0)->setSelected(true);
    window->LBVerfuegbar()->item(2)->setSelected(true);
    window->BtnFormAdd()->click();
    EXPECT_EQ(Items(window->LBAuswahl()), (QStringList{s("Rechnung A5"), s("Anlagenmaske")}))
        << "names the list holds are not added again";
    Close();
    // The stored "204;202;" becomes "202;203;": the inactive 204 is gone, 202 keeps its place and
    // the added 203 follows. The list is written on closing, unlike the lookups, which store at
    // once.
    EXPECT_EQ(GetOptionStr(kFormularauswahl), s("202;203;"));
    EXPECT_EQ(Stored("REP_FORMULARAUSWAHL"), s("202;203;"));
    EXPECT_TRUE(boxes.isEmpty()) << "no restart without a change of the ini";
}

TEST_F(FormReportsTest, RemovingFromTheFormSelectionCanLeaveItEmpty)
{
    ASSERT_TRUE(Open());
    window->LBAuswahl()->item(0)->setSelected(true);
    window->BtnFormEntf()->click();
    EXPECT_EQ(window->LBAuswahl()->count(), 0);
    Close();
    EXPECT_EQ(GetOptionStr(kFormularauswahl), QString());
}

TEST_F(FormReportsTest, AddingANameTheFrameHoldsStillRewritesTheSectionsAndAsksForARestart)
{
    ASSERT_TRUE(Open());
    // The frames have a fixed order that the tests rely on: index 0 edits the section
    // MENU-Rechnung and index 3 MENU-Ausgabelisten.
    ASSERT_EQ(window->Frames().size(), 5);
    TFRReportEinstellen* frame = window->Frames().first();
    EXPECT_EQ(frame->toolTip(), s("Zusätzliche Reports für Menüpunkt \"Rechnungslegung\""));
    EXPECT_EQ(frame->Names(), QStringList{s("Rechnung A5")});

    // another program emptied the section meanwhile
    ASSERT_TRUE(folder->Write(s("Ruvexa.ini"), "[Einstellungen]\r\nDRUCKER=Laser\r\n[MENU-Rechnung]\r\n"));
    // The frame still lists this name from when the window opened, although the file no longer has
    // it. Adding it again must not double it in the list but must write it back to the file.
    frame->EDReport()->SetText(s("Rechnung A5"));
    frame->BtnAdd()->click();
    EXPECT_EQ(frame->Names(), QStringList{s("Rechnung A5")});
    EXPECT_TRUE(folder->Read(s("Ruvexa.ini")).contains("[MENU-Rechnung]\r\nRechnung A5=EIN"));

    // The ini text written above has no section for this frame, so the write has to create it.
    TFRReportEinstellen* listen = window->Frames().at(3);
    listen->EDReport()->SetText(s("Rechnung A4"));
    listen->BtnAdd()->click();
    const QByteArray ini = folder->Read(s("Ruvexa.ini"));
    EXPECT_TRUE(ini.contains("[MENU-Ausgabelisten]\r\nRechnung A4=EIN")) << ini.constData();
    EXPECT_TRUE(ini.contains("[Einstellungen]\r\nDRUCKER=Laser")) << "other sections stay";

    frame->LBReports()->item(0)->setSelected(true);
    frame->BtnDel()->click();
    // The name stood only in the first frame's section; the other frame holds "Rechnung A4", so no
    // trace of "Rechnung A5" may remain.
    EXPECT_FALSE(folder->Read(s("Ruvexa.ini")).contains("Rechnung A5"));
    Close();
    // Three changes to the ini lead to a single message, shown when the window closes.
    EXPECT_EQ(boxes, QStringList{s("Um die Änderungen zu übernehmen muss Ruvexa neu gestartet werden!")});
}

TEST_F(FormReportsTest, AMissingIniFileIsReportedOnReadingAndWriting)
{
    // Has to happen before Open, because the frames read the ini while the window is being
    // created. All five of them together may raise only one message.
    ASSERT_TRUE(QFile::remove(folder->File(s("Ruvexa.ini"))));
    ASSERT_TRUE(Open());
    EXPECT_EQ(boxes, QStringList{s("Fehler beim Lesen der Ini-Datei!")});
    EXPECT_TRUE(window->Frames().first()->Names().isEmpty());

    // Drops the message from reading, so that the next check sees only the one from writing.
    boxes.clear();
    window->Frames().first()->EDReport()->SetText(s("Rechnung A4"));
    window->Frames().first()->BtnAdd()->click();
    EXPECT_EQ(boxes, QStringList{s("Fehler beim Schreiben der Ini-Datei!")});
    EXPECT_FALSE(QFile::exists(folder->File(s("Ruvexa.ini")))) << "no new ini file";
    Close();
    // The count is still the one write error: a write that failed changes nothing, so closing
    // doesn't ask for a restart.
    EXPECT_EQ(boxes.size(), 1) << "no restart after a failed write";
}

TEST_F(FormReportsTest, TheInputMaskPageOffersOnlyInputMaskReports)
{
    ASSERT_TRUE(Open());
    data::DataSet* master = window->Module()->TAMaster;
    // Counts the active reports 201, 202 and 203. On the input mask page the type filter 1700
    // leaves just 203, and going back to the first page brings all three back.
    EXPECT_EQ(master->RecordCount(), 3);
    TZPPageControl* pages = window->PageControl();
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == s("Eingabemasken")) pages->setCurrentIndex(i);
    EXPECT_EQ(window->Module()->TypFilter(), 1700);
    EXPECT_EQ(master->RecordCount(), 1);
    EXPECT_EQ(master->FieldByName(s("NAME"))->AsString(), s("Anlagenmaske"));
    pages->setCurrentIndex(0);
    EXPECT_EQ(master->RecordCount(), 3);
}

// One notch of the mouse wheel over the middle of the widget (towards the user: down the list),
// delivered as the window system delivers it: to the innermost widget there, and on to its parents while
// none takes it.
void TurnWheel(QWidget* over, bool down = true)
{
    QPoint at(over->width() / 2, over->height() / 2);
    QWidget* target = over;
    // childAt gives null where no child lies under the point; then the widget itself is the target
    // and the point stays in its coordinates.
    if (QWidget* inner = over->childAt(at)) {
        at = inner->mapFrom(over, at);
        target = inner;
    }
    for (QWidget* w = target; w; w = w->parentWidget()) {
        const QPoint local = target->mapTo(w, at);
        // Each receiver needs the point in its own coordinates, so it is mapped again at every
        // step. Qt counts the angle in eighths of a degree, so 120 is one notch of 15 degrees, and
        // a negative value scrolls down.
        QWheelEvent wheel(local, w->mapToGlobal(QPointF(local)), QPoint(), QPoint(0, down ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
        // A widget that accepts the event ends the walk, and so does the window, as a wheel event
        // doesn't pass beyond it.
        if (wheel.isAccepted() || w->isWindow()) break;
    }
}

TEST_F(FormReportsTest, TheReportListsScrollWithTheMouseWheel)
{
    // sixty more reports, for this test only
    struct Reports
    {
        fb::Database& db;
        // A destructor also runs when a failed ASSERT leaves the test early, so the other tests
        // don't meet these rows. The added IDs are 301 to 360, which keeps the suite's 201 to 204.
        ~Reports() { db.executeImmediate(QStringLiteral("DELETE FROM REPORT WHERE ID > 300")); }
    } reports{temp->db()};
    for (int i = 1; i <= 60; ++i)
        temp->db().executeImmediate(
            QStringLiteral("INSERT INTO REPORT (ID, NAME, TYP, AKTIV) VALUES (%1, 'Liste %2', 0, 'J')")
                .arg(300 + i)
                .arg(i, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(Open());
    // A fixed, small size makes the lists longer than their space. Without that the scroll bars
    // would have no range and the wheel nothing to move.
    window->resize(900, 500);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    TZPPageControl* pages = window->PageControl();
    // Pages are found by caption, not by position. Processing events afterwards lets the layout
    // settle, since the scroll bar ranges are read right after the call.
    auto showPage = [&](const QString& caption) {
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == caption) pages->setCurrentIndex(i);
        QCoreApplication::processEvents();
    };

    // the available reports of the form selection
    showPage(s("Formularauswahl"));
    QScrollBar* available = window->LBVerfuegbar()->verticalScrollBar();
    ASSERT_GT(available->maximum(), 0) << "more reports than the list shows";
    TurnWheel(window->LBVerfuegbar()->viewport());
    EXPECT_GT(available->value(), 0) << "the available reports";

    // the page of the lists, turned over a report lookup
    showPage(s("Listen"));
    TZPLookupEdit* kehrbuch = window->Lookup(221);
    auto* page = kehrbuch->parentWidget();
    QScrollArea* area = nullptr;
    // Climbs from the lookup's parent to the nearest enclosing scroll area, and leaves area null
    // if there is none.
    for (QWidget* w = page; w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea*>(w);
    ASSERT_NE(area, nullptr);
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0) << "more print functions than the page shows";
    // The closed lookup must let the wheel through. If it took the event, the page would stop
    // scrolling whenever the pointer is over a lookup.
    TurnWheel(kehrbuch);
    EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the page under a report lookup";

    // the drop-down list of a report lookup
    kehrbuch->setFocus();
    kehrbuch->DropDown();
    TZPLookupGrid* grid = kehrbuch->Grid();
    ASSERT_TRUE(grid && grid->isVisible()) << "the lookup's list is down";
    QCoreApplication::processEvents();
    ASSERT_GT(grid->verticalScrollBar()->maximum(), 0) << "more reports than the drop-down shows";
    // it opens on the chosen report, here at the end: the wheel turns back up
    const int before = grid->verticalScrollBar()->value();
    ASSERT_GT(before, 0);
    TurnWheel(grid->viewport(), false);
    EXPECT_LT(grid->verticalScrollBar()->value(), before)
        << "the lookup's drop-down list, at " << before << " of " << grid->verticalScrollBar()->maximum();
    kehrbuch->CloseUp(false);

    // the additional reports of a menu point
    TFRReportEinstellen* frame = window->Frames().value(3);
    ASSERT_NE(frame, nullptr);
    QListWidget* extra = frame->findChild<QListWidget*>(s("LBReports"));
    ASSERT_NE(extra, nullptr);
    // The names go straight into the list widget and not through BtnAdd, since only the length of
    // the list matters here.
    for (int i = 1; i <= 60; ++i)
        extra->addItem(QStringLiteral("Liste %1").arg(i, 2, 10, QLatin1Char('0')));
    QCoreApplication::processEvents();
    ASSERT_GT(extra->verticalScrollBar()->maximum(), 0);
    TurnWheel(extra->viewport());
    EXPECT_GT(extra->verticalScrollBar()->value(), 0) << "the additional reports";
}

TEST_F(FormReportsTest, Screenshot)
{
    // One option has the star and the other hasn't, so the picture shows the box in both states.
    SetOptionDirect(kRechnung, s("Rechnung A4*"));
    SetOptionDirect(231, s("Rechnung A5"));
    ASSERT_TRUE(Open());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QString shots = ruvexa::BuildBinaryDir() + s("/screenshots");
    ASSERT_TRUE(QDir().mkpath(shots));
    EXPECT_TRUE(window->grab().save(shots + s("/reports-einstellen.png")));
}

} // namespace
