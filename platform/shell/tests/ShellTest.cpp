#include "platform/shell/Shell.h"
#include "platform/shell/UrlDownload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

struct Call
{
    QString kind, target;
    QStringList arguments;
};

// Records what would have started, so that no desktop program ever opens.
class RecordingBackend : public ShellBackend
{
public:
    QList<Call> calls;
    bool startDetached(const QString& p, const QStringList& a, const QString&) override
    {
        calls.append({"start", p, a});
        return true;
    }
    bool openUrl(const QUrl& url) override
    {
        calls.append({"open", url.toString(), {}});
        return true;
    }
    bool moveToTrash(const QString& path) override
    {
        calls.append({"trash", path, {}});
        return true;
    }
};

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override { Shell::setBackend(&recorder); }
    void TearDown() override { Shell::setBackend(nullptr); }
    QString makeFile(const QString& name, const QByteArray& content, bool executable)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        f.close();
        if (executable) f.setPermissions(f.permissions() | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir dir;
    RecordingBackend recorder;
};

} // namespace

TEST_F(ShellTest, ProgramsStartWithTheirArgumentsAsAVector)
{
    const QString program = makeFile("Listora", "#!/bin/sh\nexit 0\n", true);
    const QStringList args{"Firma A; rm -rf ~", "$(id)"};
    EXPECT_EQ(Shell::open(program, args), ShellStatus::Ok);
    ASSERT_EQ(recorder.calls.size(), 1);
    EXPECT_EQ(recorder.calls[0].kind, "start");
    EXPECT_EQ(recorder.calls[0].target, QFileInfo(program).absoluteFilePath());
    EXPECT_EQ(recorder.calls[0].arguments, args);
}

TEST_F(ShellTest, DocumentsAndUrlsOpenInTheirPrograms)
{
    const QString document = makeFile("Brief.txt", "Sehr geehrte Damen und Herren", false);
    const QString markedDocument = makeFile("Plan.pdf", "%PDF-1.4\n", true); // executable bit from a share
    const struct
    {
        QString file, opened;
    } cases[] = {
        {document, QUrl::fromLocalFile(document).toString()},
        {markedDocument, QUrl::fromLocalFile(markedDocument).toString()},
        {"https://example.org/hilfe", "https://example.org/hilfe"},
        {"mailto:office@example.org", "mailto:office@example.org"},
        {dir.path(), QUrl::fromLocalFile(dir.path()).toString()},
    };
    for (const auto& c : cases) {
        recorder.calls.clear();
        EXPECT_EQ(Shell::open(c.file, {"nicht verwendet"}), ShellStatus::Ok) << c.file.toStdString();
        ASSERT_EQ(recorder.calls.size(), 1);
        EXPECT_EQ(recorder.calls[0].kind, "open");
        EXPECT_EQ(recorder.calls[0].target, c.opened);
    }
}

TEST_F(ShellTest, MissingFilesAndFoldersAreTold)
{
    EXPECT_EQ(Shell::open(dir.filePath("fehlt.exe")), ShellStatus::FileNotFound);
    EXPECT_EQ(Shell::open(dir.filePath("kein/ordner/x.exe")), ShellStatus::PathNotFound);
    EXPECT_EQ(Shell::open(""), ShellStatus::FileNotFound);
    EXPECT_EQ(Shell::showInFileManager(dir.filePath("fehlt.txt")), ShellStatus::FileNotFound);
    EXPECT_EQ(Shell::openFolder(dir.filePath("fehlt")), ShellStatus::PathNotFound);
    EXPECT_FALSE(Shell::moveToTrash(dir.filePath("fehlt.txt")));
    EXPECT_TRUE(recorder.calls.isEmpty());
}

TEST_F(ShellTest, FileManagerShowsTheFolderOfTheFileAndTrashGetsTheFile)
{
    const QString file = makeFile("alt.log", "x", false);
    EXPECT_EQ(Shell::showInFileManager(file), ShellStatus::Ok);
    EXPECT_TRUE(Shell::moveToTrash(file));
    ASSERT_EQ(recorder.calls.size(), 2);
    EXPECT_EQ(recorder.calls[0].target, QUrl::fromLocalFile(dir.path()).toString());
    EXPECT_EQ(recorder.calls[1].kind, "trash");
    EXPECT_EQ(recorder.calls[1].target, file);
}

TEST_F(ShellTest, RunAndWaitGivesTheExitCode)
{
    Shell::setBackend(nullptr); // a real start of a small script
    const QString script = makeFile("setup.sh", "#!/bin/sh\n[ \"$1\" = \"a b\" ] && exit 3\nexit 4\n", true);
    int exitCode = 0;
    EXPECT_EQ(Shell::runAndWait(script, {"a b"}, dir.path(), exitCode), ShellStatus::Ok);
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(Shell::runAndWait(dir.filePath("fehlt"), {}, {}, exitCode), ShellStatus::FileNotFound);
    const QString notExecutable = makeFile("daten.txt", "x", false);
    EXPECT_EQ(Shell::runAndWait(notExecutable, {}, {}, exitCode), ShellStatus::AccessDenied);
}

TEST(ShellProcesses, TheRunningTestProgramIsFound)
{
    const QString self = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).fileName();
    EXPECT_TRUE(Shell::isProcessRunning(self));
    EXPECT_TRUE(Shell::isProcessRunning(self.toUpper() + ".EXE"));
    EXPECT_TRUE(Shell::isProcessRunning("/irgendein/ordner/" + self));
    EXPECT_FALSE(Shell::isProcessRunning("Kein-solches-Programm-4711.exe"));
    EXPECT_FALSE(Shell::isProcessRunning(""));
}

TEST(ShellUrls, SchemesAreUrlsAndDrivePathsAreNot)
{
    EXPECT_TRUE(Shell::isUrl("https://example.org"));
    EXPECT_TRUE(Shell::isUrl("mailto:a@b.at"));
    EXPECT_FALSE(Shell::isUrl("C:\\Temp\\x.pdf"));
    EXPECT_FALSE(Shell::isUrl("/tmp/x.pdf"));
}

TEST(UrlDownloadTest, CopiesTheUrlIntoTheFileOrLeavesNothing)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("quelle.bin");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray content(100000, 'x');
    f.write(content);
    f.close();

    const QString target = dir.filePath("ziel.bin");
    QString error;
    ASSERT_TRUE(downloadUrlToFile(QUrl::fromLocalFile(source), target, &error)) << error.toStdString();
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), content);

    const QString other = dir.filePath("nichts.bin");
    EXPECT_FALSE(downloadUrlToFile(QUrl::fromLocalFile(dir.filePath("fehlt.bin")), other, &error));
    EXPECT_TRUE(error.startsWith("Download von"));
    EXPECT_FALSE(QFile::exists(other));
}

TEST(UrlDownload, AServerThatStopsAnsweringEndsTheDownload)
{
    // accepts the connection and never answers
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = silent.nextPendingConnection())
            held << s;
    });
    QTemporaryDir dir;
    const QString target = dir.filePath("ziel.bin");
    QString error;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(downloadUrlToFile(QUrl(QStringLiteral("http://127.0.0.1:%1/datei").arg(silent.serverPort())),
                                   target, &error, 300));
    EXPECT_TRUE(error.startsWith("Download von")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_LT(timer.elapsed(), 30000);
}

TEST_F(ShellTest, AWaitedProgramGetsTheGivenVariablesBesideTheCallersEnvironment)
{
    Shell::setBackend(nullptr);
    const QString script = makeFile(
        "env.sh", "#!/bin/sh\n[ \"$RV_GEHEIM\" = \"a=b c\" ] || exit 1\n[ -n \"$PATH\" ] || exit 2\nexit 0\n", true);
    int exitCode = -1;
    EXPECT_EQ(Shell::runAndWait(script, {}, {}, exitCode, {"RV_GEHEIM=a=b c"}), ShellStatus::Ok);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(Shell::runAndWait(script, {}, {}, exitCode), ShellStatus::Ok);
    EXPECT_EQ(exitCode, 1) << "the variable is given to that run only";
}
