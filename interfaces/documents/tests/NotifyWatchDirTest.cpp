// "Benachrichtigung" as the clerk sees it: the newest file of the watched folder, OK while the scanner
// still writes the file, and the answer of the store.
#include "components/controls/ZPDBComponent.h"
#include "foundation/system/FileRoutines.h"
#include "interfaces/documents/DirMonitor.h"
#include "interfaces/documents/FormNotifyWatchDir.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class NotifyWatchDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.reset(TFOVater::CreateForm<TFONotifyWatchDir>());
        window->SetWatchDir(folder.path());
        window->StoreCallback = [this](const QString& fileName) {
            stored << fileName;
            return storeSucceeds;
        };
    }

    QString Write(const QString& name)
    {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 Scan");
        return f.fileName();
    }

    QTemporaryDir folder;
    std::unique_ptr<TFONotifyWatchDir> window;
    QStringList stored;
    bool storeSucceeds = true;
};

TEST_F(NotifyWatchDirTest, ShowsItsTextsAndFitsTheSmallScreen)
{
    EXPECT_EQ(window->WatchDir(), folder.path() + u'/');
    window->ShowFile(QStringLiteral("Scans 2026/Befund Huber Hauptstraße 12.pdf"));
    layouttest::Settle();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Benachrichtigung"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LblText"))->text(),
              QStringLiteral("Das überwachte Verzeichnis meldet folgende neue Datei:"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LblHinweis"))->text(),
              QStringLiteral(
                  "Bitte wechseln Sie zum Objekt, dem diese Datei zugeordnet werden soll und klicken Sie "
                  "dann auf OK !"));
    EXPECT_EQ(window->BtnSpeichern->text(), QStringLiteral("OK"));
    EXPECT_EQ(window->BtnEsc->text(), QStringLiteral("Abbruch"));
    EXPECT_EQ(window->ZPTimer->Interval(), 1000);
    EXPECT_FALSE(window->ZPTimer->Enabled());
    window->LblMessage->setText(QStringLiteral("Datei konnte nicht zum Objekt gespeichert werden !"));
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(window.get(), QStringLiteral("benachrichtigung")));
}

TEST_F(NotifyWatchDirTest, TwoFilesInARowLeaveTheSecondNameAndShowingAgainEmptiesTheMessage)
{
    TDirMonitor monitor;
    monitor.SetDirectory(folder.path());
    monitor.SetWatchSubtree(true);
    monitor.SetFilterAction(faADDED | faMODIFIED | faRENAMED_NEW_NAME);
    int reports = 0;
    monitor.OnChange = [&](QObject*, TFileAction, const QString& name) {
        ++reports;
        window->ShowFile(name);
    };
    monitor.SetActive(true);
    Write(QStringLiteral("erste.pdf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports >= 1; }, 20000));
    EXPECT_TRUE(window->isVisible());
    Write(QStringLiteral("zweite.pdf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports >= 2; }, 20000));
    EXPECT_EQ(window->LblFilename->text(), QStringLiteral("zweite.pdf"));

    window->LblMessage->setText(QStringLiteral("alt"));
    window->hide();
    window->ShowFile(QStringLiteral("dritte.pdf"));
    EXPECT_EQ(window->LblMessage->text(), QString());
}

TEST_F(NotifyWatchDirTest, OkWhileAnotherProgramHoldsTheFileWaitsUntilItIsFreeAndThenStores)
{
    const QString file = Write(QStringLiteral("scan.pdf"));
    const QString release = folder.filePath(QStringLiteral("fertig"));
    QProcess scanner; // holds the file locked until told to finish
    scanner.start(QStringLiteral("flock"),
                  {file, QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("while [ ! -e '%1' ]; do sleep 0.05; done").arg(release)});
    ASSERT_TRUE(scanner.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsFileLocked(file); }, 20000));

    window->ShowFile(QStringLiteral("scan.pdf"));
    QTest::mouseClick(window->BtnSpeichern, Qt::LeftButton);
    EXPECT_EQ(window->LblMessage->text(), QStringLiteral("Datei wird noch geschrieben. Bitte noch warten !"));
    EXPECT_TRUE(window->ZPTimer->Enabled());
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_TRUE(window->isVisible());

    QFile(release).open(QIODevice::WriteOnly);
    ASSERT_TRUE(scanner.waitForFinished(20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ZPTimer->Enabled(); }, 20000));
    EXPECT_EQ(window->LblMessage->text(), QString());

    QTest::mouseClick(window->BtnSpeichern, Qt::LeftButton);
    EXPECT_EQ(stored, QStringList{file});
    EXPECT_FALSE(window->isVisible());
}

TEST_F(NotifyWatchDirTest, AFailingStoreShowsItsTextAndKeepsTheWindow)
{
    const QString file = Write(QStringLiteral("scan.pdf"));
    storeSucceeds = false;
    window->ShowFile(QStringLiteral("scan.pdf"));
    QTest::mouseClick(window->BtnSpeichern, Qt::LeftButton);
    EXPECT_EQ(stored, QStringList{file});
    EXPECT_EQ(window->LblMessage->text(),
              QStringLiteral("Datei konnte nicht zum Objekt gespeichert werden !"));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(NotifyWatchDirTest, AbbruchAndOkWithoutAStoreOnlyDoWhatTheySay)
{
    Write(QStringLiteral("scan.pdf"));
    window->StoreCallback = nullptr;
    window->ShowFile(QStringLiteral("scan.pdf"));
    QTest::mouseClick(window->BtnSpeichern, Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->LblMessage->text(), QString());
    QTest::mouseClick(window->BtnEsc, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
