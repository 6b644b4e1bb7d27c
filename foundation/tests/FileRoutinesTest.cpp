/*
 * Tests the file helpers: taking names and database paths apart, lock checks, searching and
 * clearing folders, and reading or writing file content. The name tests work on text alone and
 * need no files. The others build what they need in a temporary folder of their own through
 * make(), and deletion is watched through a recording shell backend instead of a real trash.
 */
#include "foundation/system/FileRoutines.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class FileRoutinesTest : public ::testing::Test
{
protected:
    // Replaces a file of the same name and returns the full path. Without a valid time the file
    // keeps the one it got from being written.
    QString make(const QString& name, const QByteArray& content, const QDateTime& written = {})
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        if (written.isValid()) f.setFileTime(written, QFileDevice::FileModificationTime);
        f.close();
        return path;
    }
    QTemporaryDir dir;
};

// Reports success but leaves the file where it is. Only the bare name is kept, so the result does
// not depend on the temporary folder.
class TrashRecorder : public ShellBackend
{
public:
    QStringList trashed;
    bool moveToTrash(const QString& path) override
    {
        trashed << QFileInfo(path).fileName();
        return true;
    }
};

} // namespace

TEST(FileNames, ExtensionsAndNameParts)
{
    // The name is cut at the first dot, not the last, so both parts together give the whole name
    // again.
    EXPECT_EQ(StripFileExt("a.b.txt"), "a");
    EXPECT_EQ(GetFileExt("a.b.txt"), ".b.txt");
    EXPECT_EQ(StripFileExt("ohne"), "ohne");
    EXPECT_EQ(GetFileExt("ohne"), "");
    // Both kinds of separator count, whatever system the program runs on.
    EXPECT_EQ(GetFileNamePart("C:\\Daten\\Brief.doc"), "Brief.doc");
    EXPECT_EQ(GetFileNamePart("/daten/sub/Brief.doc"), "Brief.doc");
    EXPECT_EQ(GetFileNamePart("Brief.doc"), "Brief.doc");
    for (const char* word : {"a.DOC", "b.rtf", "c.dotx", "d.docx"})
        EXPECT_TRUE(IsWordDocument(word)) << word;
    EXPECT_FALSE(IsWordDocument("e.pdf"));
}

TEST(FileNames, SplitDatabaseName)
{
    // In C:\\db\\x.fdb the colon belongs to the drive, so there is no server. In
    // srv/3050:C:\\db\\x.fdb the first colon ends the server part, and the slash before it splits
    // off the port.
    const struct
    {
        const char* name;
        const char* server;
        const char* port;
        const char* path;
    } cases[] = {
        {"srv/3050:C:\\db\\x.fdb", "srv", "3050", "C:\\db\\x.fdb"},
        {"C:\\db\\x.fdb", "", "", "C:\\db\\x.fdb"},
        {"\\\\server\\C:\\db\\x.fdb", "server", "", "C:\\db\\x.fdb"},
        {"srv:/daten/x.fdb", "srv", "", "/daten/x.fdb"},
        {"srv/3051:/daten/x.fdb", "srv", "3051", "/daten/x.fdb"},
        {"/daten/x.fdb", "", "", "/daten/x.fdb"},
    };
    for (const auto& c : cases) {
        // The port starts with an old value to show that it is cleared when the name holds none.
        QString server, port = "alt", path;
        SplitDatabaseName(c.name, server, port, path);
        EXPECT_EQ(server, c.server) << c.name;
        EXPECT_EQ(port, c.port) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
    }
}

TEST(FileNames, ProgramPathHasATrailingSeparator)
{
    SetProgramPath("/opt/ruvexa");
    EXPECT_EQ(GetProgramPath(), "/opt/ruvexa/");
    // An empty path does not give an empty result; callers can still append a file name directly.
    SetProgramPath(QString());
    EXPECT_TRUE(GetProgramPath().endsWith('/'));
}

TEST_F(FileRoutinesTest, LockedAndInUseFiles)
{
    const QString file = make("Vorlage.doc", "x");
    EXPECT_FALSE(IsFileLocked(file));
    EXPECT_FALSE(IsFileInUse(file));
    // The two checks differ for a missing file: it is not locked, but it counts as in use.
    EXPECT_FALSE(IsFileLocked(dir.filePath("fehlt.doc")));
    EXPECT_TRUE(IsFileInUse(dir.filePath("fehlt.doc")));

    // flock belongs to the open file, not to the process, so a second open in this same process
    // meets the lock as another program would.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0); // another program holds it
    EXPECT_TRUE(IsFileLocked(file));
    EXPECT_TRUE(IsFileInUse(file));
    ::close(fd);
    EXPECT_FALSE(IsFileLocked(file));

    // The office suite's marker file is enough by itself; no flock is held at this point.
    make(".~lock.Vorlage.doc#", "office"); // the office suite has it open
    EXPECT_TRUE(IsFileLocked(file));
}

TEST_F(FileRoutinesTest, NewestFileAndOldFilesToTheTrash)
{
    const QDateTime base(QDate(2026, 3, 1), QTime(12, 0));
    make("b.log", "", base.addDays(-10));
    make("a.log", "", base.addDays(-1));
    make("c.LOG", "", base.addDays(-1)); // same time: the first found wins
    make("d.txt", "", base);
    // A folder that fits the mask must be neither found as newest nor sent to the trash.
    ASSERT_TRUE(QDir(dir.path()).mkdir("e.log"));

    const TNewestFile newest = FindNewestFile(dir.path(), "*.log");
    EXPECT_EQ(newest.FileName, dir.path() + "/a.log");
    EXPECT_EQ(newest.FileDate, base.addDays(-1));
    // The folder may be given with or without a trailing slash.
    const TNewestFile none = FindNewestFile(dir.path() + "/", "*.pdf");
    EXPECT_TRUE(none.FileName.isEmpty());
    EXPECT_TRUE(none.FileDate.isNull());

    TrashRecorder recorder;
    Shell::setBackend(&recorder);
    // The limit lies 5 days back, so b.log with 10 days goes and a.log with 1 day stays.
    DeleteFilesOlderThan(dir.path(), "*.log", base.addDays(-5));
    // The shell holds only a pointer, which must be cleared before recorder goes out of scope.
    Shell::setBackend(nullptr);
    EXPECT_EQ(recorder.trashed, QStringList{"b.log"});
}

TEST_F(FileRoutinesTest, ProjectIdAndSavedText)
{
    const QString file =
        make("projekt.xml", "<a>\r\n<ProjectID>{1234-ABCD}</ProjectID>\r\n<ProjectID>{x}<\r\n");
    // The first ID counts and loses its braces; the unfinished second element does no harm.
    EXPECT_EQ(GetProjectID(file), "1234-ABCD");
    EXPECT_EQ(GetProjectID(make("leer.xml", "<a/>")), "");
    EXPECT_EQ(GetProjectID(dir.filePath("fehlt.xml")), "");

    const QString out = dir.filePath("code.txt");
    // 0 means success. The text is written as Windows-1252, one byte per character, with 0x80 for
    // the euro sign.
    EXPECT_EQ(SaveTextToFile("Zahlschein für Müller €", out), 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Zahlschein f\xFCr M\xFCller \x80"));
    // A missing folder is not created but raises an error.
    EXPECT_THROW(SaveTextToFile("x", dir.filePath("fehlt/x.txt")), ERuVexaError);
}

TEST_F(FileRoutinesTest, FileVersionText)
{
    EXPECT_EQ(GetFileVersionText(dir.filePath("fehlt.exe")), "-1");
    // A file without a version gives an empty text, a missing one "-1". The literal is split
    // because the E would otherwise be read as part of the hex escape.
    EXPECT_EQ(GetFileVersionText(make("linux", "\x7F"
                                               "ELF")),
              "");
    // a Windows program with a fixed file version 3.8.0.12
    QByteArray pe("MZ");
    // The signature 0xFEEF04BD follows at offset 62 with no PE headers around it, so the version
    // has to be found by the signature itself.
    pe += QByteArray(60, '\0');
    pe += QByteArray("\xBD\x04\xEF\xFE\x00\x00\x01\x00", 8);
    // Two little-endian numbers, high word first in the version: 0x00030008 gives 3.8 and
    // 0x0000000C gives 0.12. The explicit length keeps the zero bytes.
    pe += QByteArray("\x08\x00\x03\x00\x0C\x00\x00\x00", 8);
    EXPECT_EQ(GetFileVersionText(make("Blankora.exe", pe)), "3.8.0.12");
}
