/*
 * Drives the synchronisation window, the device name dialog and the server choice with simulated
 * clicks and keys, then checks widgets, database rows and the files in the exchange folder. The
 * fixture makes a new window for each test and points the window's own module at the folders of
 * the fixture's sync object, so that both look at the same files. Message texts are compared
 * through boxes. The unattended tests set Arguments before show(), because being activated is what
 * starts such a run, and they wait for its outcome in the event loop.
 */
#include "programs/pvexa/tests/PVexaFixture.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPMaskEdit.h"
#include "programs/pvexa/windows/FormMobileName.h"
#include "programs/pvexa/windows/FormSyncPVexa.h"
#include "programs/pvexa/windows/FormSyncServer.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/windows/tests/AnswerModalDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

class SyncPVexaWindowTest : public PVexaTest
{
public:
    std::unique_ptr<TFOSyncPVexa> window;

    void SetUp() override
    {
        // The base class goes first: the folders copied below come from its sync and work members.
        PVexaTest::SetUp();
        window = std::make_unique<TFOSyncPVexa>();
        TDMSyncPVexa* s = window->Sync();
        s->ApplicationFolder = sync->ApplicationFolder;
        s->TempFolder = sync->TempFolder;
        s->ExchangeFolder = sync->ExchangeFolder;
        s->GrantUser()->SetAccountFolder(work.path());
        // A fixed year, so that the 2026 expected in the unattended test can only come from its
        // argument.
        window->UDJahr()->setValue(2025);
    }
    void TearDown() override
    {
        // Destroyed before the base class tears down; left to the member's destructor, the window
        // would outlive that step.
        window.reset();
        PVexaTest::TearDown();
    }
    void showWindow()
    {
        window->show();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
    }
    // Gives null for a name that is not listed, which the tests also use to prove a deletion. The
    // match is case-sensitive. Look the item up again after the list was refilled instead of
    // keeping the pointer.
    QListWidgetItem* item(const QString& name)
    {
        const auto found = window->LBMobile()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // the kind after a run is the last one tried: name the SQLite file itself
    QString deviceFile(const QString& name) const
    {
        // ExchangeFolder must end in a slash: "Liste1" gives ExchangeFolder +
        // "SDF/0_Liste1_PVexa.db".
        return sync->ExchangeFolder + QStringLiteral("SDF/0_") + name + QStringLiteral("_PVexa.db");
    }
    // Finds a private widget by its object name. A wrong name or type gives null, and the callers
    // dereference the result unchecked.
    template <class T> T* child(const char* name) { return window->findChild<T*>(QLatin1String(name)); }
};

TEST_F(SyncPVexaWindowTest, StartsWithItsControlsAndRevealsTheHiddenOnesOnShiftCtrlClick)
{
    // isVisible() is false for each child of a window that is not shown, so the checks for hidden
    // controls mean something only after this.
    showWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("MobileVexa Synchronisation"));
    EXPECT_EQ(child<QLabel>("LbVersion")->text(), QStringLiteral("3.8.0"));
    EXPECT_EQ(window->UDJahr()->minimum(), 1990);
    EXPECT_EQ(window->UDJahr()->maximum(), 2100);
    EXPECT_TRUE(child<QRadioButton>("RBSQLLite")->isChecked());
    EXPECT_TRUE(window->BtnStart()->isVisible());
    const char* hidden[] = {"BtnDelete", "CBSchrittweise", "RBSqlCe", "RBSQLLite", "BtnCancel"};
    for (const char* name : hidden)
        EXPECT_FALSE(child<QWidget>(name)->isVisible()) << name;

    // Shift alone must reveal nothing; the second click holds both keys.
    QTest::mouseClick(window->LbInfo(), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(window->BtnDelete()->isVisible());
    QTest::mouseClick(window->LbInfo(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    for (const char* name : {"BtnDelete", "CBSchrittweise", "RBSqlCe", "RBSQLLite"})
        EXPECT_TRUE(child<QWidget>(name)->isVisible()) << name;
    // The cancel button is not among the revealed controls: it shows while a run is going on.
    EXPECT_FALSE(window->BtnCancel()->isVisible());
    child<QCheckBox>("CBSchrittweise")->click();
    EXPECT_TRUE(window->Sync()->StepByStep);
    // Checked last, so that the revealed controls take part in the layout.
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList{});
}

TEST_F(SyncPVexaWindowTest, AddsADeviceThroughTheDialogAndDeletesIt)
{
    showWindow();
    QString title;
    QString deviceText;
    // The answer is registered before the click, since the click returns only once the modal
    // dialog is closed. The callback works on the open dialog and copies what is checked later
    // into locals, as the dialog may be gone by then.
    AnswerModalDialogs({ModalAnswer{
        QStringLiteral("BtnOK"), QString(), [&](QWidget* dialog) {
            title = dialog->windowTitle();
            dialog->findChild<QLineEdit*>(QStringLiteral("EDUser"))->setText(QStringLiteral("Mobil1"));
            dialog->findChild<QLineEdit*>(QStringLiteral("EDPasswort"))->setText(QStringLiteral("pw"));
            auto* id = dialog->findChild<TZPMaskEdit*>(QStringLiteral("EDDeviceId"));
            id->setFocus();
            // where a click into the empty edit puts the caret
            id->setCursorPosition(0);
            // 19 characters are typed but the mask holds four groups of four: "xyz" is dropped and
            // the letters become capitals.
            QTest::keyClicks(id, QStringLiteral("abcd1234efgh5678xyz"));
            deviceText = id->EditText();
        }}});
    child<QPushButton>("BtnNeu")->click();
    EXPECT_EQ(title, QStringLiteral("Name eingeben"));
    EXPECT_EQ(deviceText, QStringLiteral("ABCD 1234 EFGH 5678"));
    ASSERT_NE(item(QStringLiteral("Mobil1")), nullptr);
    // The blanks between the groups are display only; the database gets the 16 characters.
    EXPECT_EQ(scalar("SELECT DEVICEID FROM ANWENDER WHERE NAME='Mobil1'").toString(),
              QStringLiteral("ABCD1234EFGH5678"));

    QTest::mouseClick(window->LbInfo(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    window->LBMobile()->setCurrentItem(item(QStringLiteral("Mobil1")));
    window->BtnDelete()->click();
    EXPECT_EQ(item(QStringLiteral("Mobil1")), nullptr);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ANWENDER WHERE NAME='Mobil1'").toInt(), 0);
}

TEST(MobileNameDialog, ShowsTheConnectionNumberInCapitalGroupsAndHandsItOutWithoutBlanks)
{
    TFOMobileName dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.EDDeviceId()->setFocus();
    // 18 characters typed, 16 kept: "ij" finds no place.
    QTest::keyClicks(dialog.EDDeviceId(), QStringLiteral("ab12cd34ef56gh78ij"));
    EXPECT_EQ(dialog.EDDeviceId()->EditText(), QStringLiteral("AB12 CD34 EF56 GH78"));
    EXPECT_EQ(dialog.DeviceId(), QStringLiteral("AB12CD34EF56GH78"));
    // 16 characters and three blanks make 19.
    EXPECT_LE(dialog.EDDeviceId()->EditText().size(), 19);
    EXPECT_EQ(layouttest::LayoutFaults(&dialog), QStringList{});
}

TEST_F(SyncPVexaWindowTest, StartWantsASelectionAndCancelEndsAFillRestoringStart)
{
    showWindow();
    // Nothing is selected yet, so the click must end in this one message and start no run.
    window->BtnStart()->click();
    EXPECT_EQ(boxes, QStringList({"Bitte markieren Sie links alle Geräte, für die die Datenbank aktualisiert "
                                  "werden soll."}));

    // The device is added after the window was made, so the list has to be filled again before it
    // can be selected.
    addDevice(QStringLiteral("Abbruch1"));
    window->FillDeviceList();
    item(QStringLiteral("Abbruch1"))->setSelected(true);
    bool cancelSeen = false;
    // The click on start returns only after the run, so the cancel has to come from inside it: the
    // log's change signal is the hook.
    QObject::connect(window->MEStatus(), &QPlainTextEdit::textChanged, window.get(), [&] {
        if (window->MEStatus()->toPlainText().contains(QLatin1String("Ruvexa-Datenbank")) &&
            window->BtnCancel()->isVisible() && !cancelSeen) {
            // Set before the click: the log keeps its text, so the condition would hold again at
            // the next line logged, even one written during the click.
            cancelSeen = true;
            EXPECT_FALSE(window->BtnStart()->isVisible());
            window->BtnCancel()->click();
        }
    });
    window->BtnStart()->click();
    EXPECT_TRUE(cancelSeen);
    EXPECT_TRUE(window->MEStatus()->toPlainText().contains(QStringLiteral("konnte nicht befüllt werden")))
        << window->MEStatus()->toPlainText().toStdString();
    // A cancelled fill must leave no device file in the exchange folder.
    EXPECT_FALSE(QFileInfo::exists(deviceFile(QStringLiteral("Abbruch1"))));
    EXPECT_TRUE(window->BtnStart()->isVisible());
    EXPECT_FALSE(window->BtnCancel()->isVisible());
}

TEST_F(SyncPVexaWindowTest, TheServerDialogStaysOpenWithoutAChoice)
{
    TFOSyncServer dialog;
    dialog.SetNames({QStringLiteral("PC1"), QStringLiteral("PC2")}, QString());
    int result = -1;
    // The result stays -1 until the dialog really finishes, which tells a refused OK from an
    // accepted one.
    QObject::connect(&dialog, &QDialog::finished, [&](int r) { result = r; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Server auswählen"));
    dialog.findChild<QAbstractButton*>(QStringLiteral("BtnOk"))->click();
    EXPECT_EQ(boxes, QStringList({"Kein Anwender ausgewählt. Sie müssen einen Anwender zur Synchronisation "
                                  "auswählen !"}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(result, -1);
    // Rows count from zero, so this picks "PC2"; making it current also selects it, which Chosen
    // requires.
    dialog.LBAnwender()->setCurrentRow(1);
    dialog.findChild<QAbstractButton*>(QStringLiteral("BtnOk"))->click();
    EXPECT_EQ(result, int(mrOk));
    EXPECT_EQ(dialog.Chosen(), QStringLiteral("PC2"));

    // preselected: the computer's own name when it is a candidate
    dialog.SetNames({QStringLiteral("PC1"), QStringLiteral("PC2")}, QStringLiteral("pc1"));
    // The refill dropped the earlier choice "PC2", so this result comes from the preselection,
    // found despite its small letters.
    EXPECT_EQ(dialog.Chosen(), QStringLiteral("PC1"));
}

TEST_F(SyncPVexaWindowTest, UnattendedRunsSyncTheListedDevicesAndCloseOrLeaveTheirFailureFiles)
{
    addDevice(QStringLiteral("Liste1"));
    addDevice(QStringLiteral("Liste2"));
    window->FillDeviceList();
    // an unknown name is ignored; the year argument reaches the module
    window->Arguments = {QStringLiteral("Standard"), QStringLiteral("Liste2;Fremd;Liste1"),
                         QStringLiteral("2026")};
    window->show();
    // The window closes itself only on success, so the files and rows below are complete once this
    // holds.
    QTRY_VERIFY(window->ClosedItself());
    EXPECT_EQ(window->UDJahr()->value(), 2026);
    EXPECT_EQ(window->Sync()->Year(), 2026);
    for (const char* name : {"Liste1", "Liste2"}) {
        EXPECT_TRUE(QFileInfo::exists(deviceFile(QString::fromUtf8(name)))) << name;
        EXPECT_EQ(scalar(QStringLiteral("SELECT JAHR FROM ANWENDER WHERE NAME='%1'").arg(QLatin1String(name)))
                      .toInt(),
                  2026);
    }
    // shown again it closes again
    window->show();
    // ClosedItself() is still true from the first run, so visibility is what has to be awaited
    // here.
    QTRY_VERIFY(!window->isVisible());

    // the template gone: the run fails, the window stays with the failure files in the exchange folder
    auto failing = std::make_unique<TFOSyncPVexa>();
    QTemporaryDir empty;
    // QTemporaryDir gives its path without a trailing slash, which the folder settings need.
    failing->Sync()->ApplicationFolder = empty.path() + QLatin1Char('/');
    failing->Sync()->TempFolder = sync->TempFolder;
    failing->Sync()->ExchangeFolder = sync->ExchangeFolder;
    // "abc" is no year: the edit's stays
    failing->UDJahr()->setValue(2025);
    failing->Arguments = {QStringLiteral("Standard"), QStringLiteral("Liste1"), QStringLiteral("abc")};
    failing->show();
    const QString failure = sync->ExchangeFolder + QStringLiteral("SDF/0_Liste1_Fehler.acc");
    QTRY_VERIFY(QFileInfo::exists(failure));
    // Gives a close that is still queued the chance to happen, so that the window staying open is
    // a real result.
    QCoreApplication::processEvents();
    EXPECT_FALSE(failing->ClosedItself());
    EXPECT_TRUE(failing->isVisible());
    EXPECT_EQ(failing->UDJahr()->value(), 2025);
    EXPECT_FALSE(failing->BtnStart()->isVisible());
    // "Liste2" is in the database but not in this run's arguments, so it must get no failure file.
    EXPECT_FALSE(QFileInfo::exists(sync->ExchangeFolder + QStringLiteral("SDF/0_Liste2_Fehler.acc")));
    // every later activation evaluates again
    QFile::remove(failure);
    // The failure file was removed just before, so finding it again proves a second run. It is
    // checked without waiting: the call returns after the run.
    failing->EvaluateCommandLine();
    EXPECT_TRUE(QFileInfo::exists(failure));
}

TEST_F(SyncPVexaWindowTest, ARequestFileClosesTheWindowAndAMissingOneKeepsItOpen)
{
    // The test places the request itself, before a run could have made the folder.
    QDir().mkpath(sync->ExchangeFolder + QStringLiteral("SDF"));
    QFile f(sync->ExchangeFolder + QStringLiteral("SDF/geraet1.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("DeviceConfig:;FTablet;a\r\n");
    // Closing writes out the buffered bytes before the window reads the request.
    f.close();
    window->Arguments = {QStringLiteral("Standard"), QStringLiteral("/F:geraet1.txt")};
    window->show();
    QTRY_VERIFY(window->ClosedItself());
    // The answer carries the request's base name: "geraet1.txt" is answered by "geraet1.inf".
    EXPECT_TRUE(QFileInfo::exists(sync->ExchangeFolder + QStringLiteral("SDF/geraet1.inf")));

    TFOSyncPVexa missing;
    missing.Arguments = {QStringLiteral("Standard"), QStringLiteral("/F:fehlt.txt")};
    missing.show();
    // The message about the missing request marks the end of the attempt; only then does an open
    // window say anything.
    QTRY_VERIFY(!boxes.isEmpty());
    EXPECT_FALSE(missing.ClosedItself());
    EXPECT_TRUE(missing.isVisible());
}

TEST_F(SyncPVexaWindowTest, Screenshot)
{
    addDevice(QStringLiteral("Tablet1"));
    addDevice(QStringLiteral("Tablet2"));
    window->FillDeviceList();
    item(QStringLiteral("Tablet1"))->setSelected(true);
    showWindow();
    // A real run fills the log first, so that layout and picture show the window as it looks after
    // a synchronisation.
    window->BtnStart()->click();
    EXPECT_TRUE(QFileInfo::exists(deviceFile(QStringLiteral("Tablet1"))));
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList{});
    EXPECT_TRUE(layouttest::SaveScreenshot(window.get(), QStringLiteral("FOSyncPVexa")));
}
