/*
 * Drives a real TFOLiveUpdate through the three calls the engine makes on its window and reads the
 * outcome straight from the labels, buttons, gauge and memo. The calls share a numbering of rows,
 * but each maps its number differently, so the tables below pin every mapping separately. The
 * second half works on files: MoveFolders takes its targets from the program settings and paths
 * that InstallationFolders sets up in a temporary folder. Those tests therefore need that fixture,
 * while the pure window tests run without it.
 */
#include "programs/rvliveupdate/FormLiveUpdate.h"

#include "programs/rvliveupdate/tests/InstallFixture.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <utime.h>

using namespace rvliveupdate::testing;

namespace {

// The row of a label: "Text|enabled|colour" with the colour "green", "red" or "-".
QString state(const QLabel* label)
{
    // The colour is only visible in the label's style sheet, so it is searched for there. A sheet
    // with neither value, such as that of an untouched row, gives "-", and an untouched status
    // label therefore reads "......|aus|-".
    const QString sheet = label->styleSheet();
    const QString colour = sheet.contains(s("#008000"))   ? s("green")
                           : sheet.contains(s("#ff0000")) ? s("red")
                                                          : s("-");
    return label->text() + u'|' + (label->isEnabled() ? s("an") : s("aus")) + u'|' + colour;
}

} // namespace

// Every step: which row turns to which state; 0, 1 and 11 change the steps, 12 to 19 nothing.
TEST(FormLiveUpdate, SetStepStateShowsEachStepInItsRow)
{
    struct Case
    {
        int step;
        int row; // 0: no row
    };
    // A step is the component number plus one, so step 2 lights row 1 and step 9 lights row 8.
    // Step 10 (component 9) and the steps from 20 on share row 1 with the program itself, and 12
    // and 19 light nothing.
    const std::vector<Case> cases = {{2, 1}, {3, 2},  {4, 3},  {5, 4},  {6, 5},  {7, 6}, {8, 7},
                                     {9, 8}, {10, 1}, {12, 0}, {19, 0}, {20, 1}, {31, 1}};
    struct Flags
    {
        bool working, ok;
        const char* text;
        const char* colour;
    };
    for (const Flags& f : {Flags{true, false, "Working", "red"}, Flags{false, true, "OK", "green"},
                           Flags{false, false, "--> Fehler", "red"}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.step).arg(QString::fromLatin1(f.text)).toStdString());
            // A fresh window for each case: a row lit by the step before would otherwise still be
            // lit and fail the check that the other rows are untouched.
            TFOLiveUpdate w;
            w.SetStepState(c.step, f.working, f.ok);
            for (int row : {1, 2, 3, 4, 5, 6, 7, 8, 10}) {
                if (row == c.row) {
                    EXPECT_EQ(state(w.LblOK[row]), s(f.text) + s("|an|") + s(f.colour));
                    EXPECT_TRUE(w.LblUpd[row]->isEnabled());
                    // Only the third field is compared: "Text|an|red" gives "red". The text of
                    // this label is the row's own caption, which differs from row to row and is
                    // not part of the table.
                    EXPECT_EQ(state(w.LblUpd[row]).section(u'|', 2), s(f.colour));
                } else {
                    EXPECT_EQ(state(w.LblOK[row]), s("......|aus|-")) << row;
                }
            }
            // Progress in a single row must neither release the install button nor show the final
            // label; only steps 0 and 11 below do that.
            EXPECT_FALSE(w.BtnInstall->isEnabled());
            EXPECT_TRUE(w.LbLFertig->isHidden());
        }
    }
    // One window goes through 0, 1 and 11 in this order on purpose. Step 1 has to take back the
    // button that step 0 enabled, and step 11 has to hide the memo that step 1 showed, so with
    // separate windows some of these checks would hold without the call doing anything.
    TFOLiveUpdate w;
    w.SetStepState(0, false, true);
    EXPECT_TRUE(w.LblDownload->isHidden());
    EXPECT_TRUE(w.BtnInstall->isEnabled());
    EXPECT_TRUE(w.LblBtn->isEnabled());
    EXPECT_FALSE(w.LblCheckUpdates->isEnabled());
    w.SetStepState(1, true, false);
    EXPECT_FALSE(w.BtnInstall->isEnabled());
    EXPECT_FALSE(w.LblBtn->isEnabled());
    EXPECT_TRUE(w.LblInstallUpdates->isEnabled());
    EXPECT_FALSE(w.EDMemo->isHidden());
    w.SetStepState(11, false, true);
    EXPECT_FALSE(w.LbLFertig->isHidden());
    EXPECT_TRUE(w.EDMemo->isHidden());
}

// Waiting categories enable their rows; 10 ends the list, and false there means that packages wait.
TEST(FormLiveUpdate, ShowPendingEnablesTheWaitingRows)
{
    struct Case
    {
        int nr;
        int row;
    };
    // Here the number is the component itself, not component plus one as in SetStepState: 2 lights
    // row 2. 9 and the numbers from 20 on fall back to row 1, while 0, 11 and 19 have no row,
    // though the call still hides the download label.
    for (const Case& c : std::vector<Case>{{1, 1},
                                           {2, 2},
                                           {3, 3},
                                           {4, 4},
                                           {5, 5},
                                           {6, 6},
                                           {7, 7},
                                           {8, 8},
                                           {9, 1},
                                           {0, 0},
                                           {11, 0},
                                           {19, 0},
                                           {20, 1},
                                           {29, 1},
                                           {45, 1}}) {
        SCOPED_TRACE(c.nr);
        TFOLiveUpdate w;
        w.ShowPending(c.nr, true);
        EXPECT_TRUE(w.LblDownload->isHidden());
        EXPECT_FALSE(w.LblStart->isHidden());
        for (int row : {1, 2, 3, 4, 5, 6, 7, 8, 10}) {
            EXPECT_EQ(w.LblUpd[row]->isEnabled(), row == c.row) << row;
            EXPECT_EQ(w.LblOK[row]->isEnabled(), row == c.row) << row;
        }
        EXPECT_FALSE(w.BtnInstall->isEnabled());
        EXPECT_TRUE(w.LblCheckUpdates->isEnabled());
        // The same number with false has to switch its row off again, so the call sets the state
        // in both directions and is not a one-way switch.
        if (c.row) {
            w.ShowPending(c.nr, false);
            EXPECT_FALSE(w.LblUpd[c.row]->isEnabled());
        }
    }
    // For number 10 the flag has the opposite sense: true means nothing waits, which shows the "no
    // updates" panel and leaves the button off, and false enables the button. Row 10 exists but
    // stays off, since 10 is only the end mark here.
    for (bool nothing : {false, true}) {
        SCOPED_TRACE(nothing);
        TFOLiveUpdate w;
        w.ShowPending(10, nothing);
        EXPECT_FALSE(w.LblCheckUpdates->isEnabled());
        EXPECT_EQ(w.BtnInstall->isEnabled(), !nothing);
        EXPECT_EQ(w.LblBtn->isEnabled(), !nothing);
        EXPECT_EQ(w.PANoUpdates->isHidden(), !nothing);
        EXPECT_FALSE(w.LblUpd[10]->isEnabled());
    }
}

// Four calls leave two lines in the memo. Both files of number 0 are covered by one general line,
// and "a.fr3" is listed once although it reports 40 and then 60 percent, so repeated progress of a
// file must not add lines.
TEST(FormLiveUpdate, ShowProgressListsFilesAndPlacesTheGauge)
{
    TFOLiveUpdate w;
    w.ShowProgress(0, s("UpdInf.txt"), 10, s("Download"));
    w.ShowProgress(0, s("InclUser.txt"), 20, s("Download"));
    w.ShowProgress(7, s("a.fr3"), 40, s("Entpacken läuft"));
    w.ShowProgress(7, s("a.fr3"), 60, s("Entpacken läuft"));
    EXPECT_EQ(w.EDMemo->toPlainText(), s("Download Updateinformationen\na.fr3"));
    EXPECT_FALSE(w.Gauge->isHidden());
    EXPECT_EQ(w.Gauge->value(), 60);
    // The gauge sits 4 pixels below the top of the row's label. The test computes this from the
    // label, so moving the rows in the form does not break it, but changing the offset does.
    EXPECT_EQ(w.Gauge->y(), w.LblUpd[7]->y() + 4);
    struct Case
    {
        int nr;
        int percent;
        int row; // 0: hidden
    };
    // This mapping differs from ShowPending: 10 and 19 place the gauge at row 10 instead of being
    // ignored. Number 0 has no row and hides it, and 100 percent hides it even for the valid row
    // 7, because the file is finished.
    for (const Case& c : std::vector<Case>{{1, 5, 1},
                                           {9, 5, 1},
                                           {2, 5, 2},
                                           {8, 5, 8},
                                           {10, 5, 10},
                                           {19, 5, 10},
                                           {31, 5, 1},
                                           {0, 5, 0},
                                           {7, 100, 0}}) {
        SCOPED_TRACE(c.nr);
        w.ShowProgress(c.nr, s("f"), c.percent, QString());
        EXPECT_EQ(w.Gauge->isHidden(), c.row == 0);
        if (c.row) EXPECT_EQ(w.Gauge->y(), w.LblUpd[c.row]->y() + 4);
    }
    EXPECT_FALSE(w.EDMemo->toPlainText().contains(s("Entpacken"))) << "the text is not shown";
}

// Ctrl alone must leave the memo disabled and only Ctrl with Shift enables it. The order matters,
// because after the second click the first check could no longer tell the two apart.
TEST(FormLiveUpdate, CtrlShiftClickOnThePictureEnablesTheMemo)
{
    TFOLiveUpdate w;
    w.show();
    QTest::mouseClick(w.Image1, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(w.EDMemo->isEnabled());
    QTest::mouseClick(w.Image1, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(w.EDMemo->isEnabled());
}

// Three pending calls put the window in the state a user sees before installing, and then the
// whole window, frame included, must fit into 1366 x 768. The picture is written to disk only when
// RUVEXA_SCREENSHOT_DIR is set; otherwise it is only checked for not being empty.
TEST(FormLiveUpdate, FitsTheSmallestScreen)
{
    TFOLiveUpdate w;
    w.ShowPending(2, true);
    w.ShowPending(7, true);
    w.ShowPending(10, false);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_LE(w.frameGeometry().width(), 1366);
    EXPECT_LE(w.frameGeometry().height(), 768);
    EXPECT_EQ(w.windowTitle(), s("Ruvexa Update Engine"));
    const QImage shot = w.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QString folder = qEnvironmentVariable("RUVEXA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) shot.save(folder + s("/LiveUpdate.png"));
}

namespace {

// Adds a way to set a file's times by hand, because MoveFolders decides by them and files written
// within one test would otherwise lie too close together to compare reliably. Access and
// modification time both get the same value.
class MoveFoldersTest : public InstallationFolders
{
protected:
    static void accessed(const QString& file, qint64 seconds)
    {
        struct utimbuf times
        {
            static_cast<time_t>(seconds), static_cast<time_t>(seconds)
        };
        ASSERT_EQ(::utime(QFile::encodeName(file).constData(), &times), 0);
    }
};

} // namespace

// Old folders below the application folder: missing files are moved, a target read no later is
// replaced, a newer one stays where it is and so does the old file.
TEST_F(MoveFoldersTest, MovesReplacesAndKeeps)
{
    writeFile("prog/Vorlagen/neu.rtf", "neu");
    writeFile("prog/Vorlagen/ersetzt.rtf", "alt-ordner");
    writeFile("vorlagen/ersetzt.rtf", "ziel");
    writeFile("prog/Vorlagen/bleibt.rtf", "alt-ordner");
    writeFile("vorlagen/bleibt.rtf", "ziel neuer");
    writeFile("prog/Vorlagen/Unter/x.rtf", "x");
    writeFile("prog/Reports/r.fr3", "r");
    // The times are set after all files are written, since writing would change them again.
    // "ersetzt" has equal times on both sides, the limit case that still replaces the target;
    // "bleibt" was last read at 1900000000 in the old folder against 2000000000 in the target, so
    // the target wins.
    accessed(path("prog/Vorlagen/ersetzt.rtf"), 2000000000);
    accessed(path("vorlagen/ersetzt.rtf"), 2000000000);
    accessed(path("prog/Vorlagen/bleibt.rtf"), 1900000000);
    accessed(path("vorlagen/bleibt.rtf"), 2000000000);
    TFOLiveUpdate w;
    w.MoveFolders();
    EXPECT_EQ(readAt(path("vorlagen/neu.rtf")), QByteArray("neu"));
    EXPECT_FALSE(QFileInfo::exists(path("prog/Vorlagen/neu.rtf")));
    EXPECT_EQ(readAt(path("vorlagen/ersetzt.rtf")), QByteArray("alt-ordner"));
    EXPECT_EQ(readAt(path("vorlagen/bleibt.rtf")), QByteArray("ziel neuer"));
    EXPECT_EQ(readAt(path("prog/Vorlagen/bleibt.rtf")), QByteArray("alt-ordner"));
    EXPECT_EQ(readAt(path("vorlagen/Unter/x.rtf")), QByteArray("x"));
    EXPECT_EQ(readAt(path("data/Reports/r.fr3")), QByteArray("r"));
}

// The configured folder is the old one itself (in another case of letters): nothing moves.
TEST_F(MoveFoldersTest, TheConfiguredFolderItselfStays)
{
    writeFile("prog/Vorlagen/a.rtf", "a");
    // Where file names are case-sensitive, "prog/VORLAGEN/" is a different path from
    // "prog/Vorlagen". A plain comparison would take it for a new target and move the file away
    // from the place checked below.
    SetProgramSetting(s("VORLAGEN"), path("prog/VORLAGEN/"));
    TFOLiveUpdate w;
    w.MoveFolders();
    EXPECT_EQ(readAt(path("prog/Vorlagen/a.rtf")), QByteArray("a"));
}

// "Beenden" closes the window first, then moves the old folders.
TEST_F(MoveFoldersTest, BeendenClosesAndMoves)
{
    writeFile("prog/SQL/a.sql", "a");
    TFOLiveUpdate w;
    w.show();
    QTest::mouseClick(w.BtnClose, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(readAt(path("data/SQL/a.sql")), QByteArray("a"));
    EXPECT_FALSE(QFileInfo::exists(path("prog/SQL/a.sql")));
}
