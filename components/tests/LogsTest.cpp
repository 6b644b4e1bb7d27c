/*
 * Checks a text log that records files with their modification times. AddEntry appends a line to
 * LogFile, GetEntry parses a line back into a TLogRec, and IsFileChanged and IsLoggedAndCurrent
 * answer whether a logged file has moved on. The tests use real files in a temporary directory and
 * compare both the bytes on disk and the log's own Count() and HasNewEntry().
 */
#include "components/files/TZPFileLog.h"
#include "foundation/errors/ERuVexaError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so tests for
// absence ask QFile::exists instead.
QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The QFile closes on return, so the one byte is on disk before a caller reads the file's time.
QString makeFile(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

} // namespace

class FileLogTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TZPFileLog log;
    void SetUp() override
    {
        // Nothing creates "sub" here, so the first AddEntry has to make the folder itself.
        log.LogFile = dir.filePath(QStringLiteral("sub/FileChanges.txt"));
        log.ErrFile = dir.filePath(QStringLiteral("sub/FileErrors.txt"));
    }
};

TEST_F(FileLogTest, EntryForMissingFileWritesNothing)
{
    // A missing file is skipped silently: no exception, no log file and no new-entry flag.
    log.AddEntry(1, QStringLiteral("v"), dir.filePath(QStringLiteral("fehlt.doc")), QStringLiteral("BRIEF"));
    EXPECT_FALSE(QFile::exists(log.LogFile));
    EXPECT_FALSE(log.HasNewEntry());
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(FileLogTest, LinesCarryTheFieldsAndParseBack)
{
    const QString doc = makeFile(dir, QStringLiteral("Brief Müller.odt"));
    log.AddEntry(42, QVariant(), doc, QStringLiteral("BRIEF"));
    log.AddEntry(43, 7, doc, QStringLiteral("BEFUND"), QStringLiteral("extra"));
    EXPECT_TRUE(log.HasNewEntry());
    ASSERT_EQ(log.Count(), 2);

    // Built with the log's own helpers, so the expected lines follow its date format instead of
    // repeating it.
    const QString stamp = TZPFileLog::FormatDateTime(TZPFileLog::GetFileDateTime(doc));
    const QByteArray expected =
        ("42|BRIEF|" + doc + "|" + stamp + "|\r\n43|BEFUND|" + doc + "|" + stamp + "|7|extra\r\n").toLatin1();
    EXPECT_EQ(readAll(log.LogFile), expected); // Windows-1252, CR LF, an empty fifth field for Null

    TLogRec rec;
    // The index counts from 0, so 1 is the line for number 43.
    log.GetEntry(1, rec);
    EXPECT_EQ(rec.Number, 43);
    EXPECT_EQ(rec.Kind, QStringLiteral("BEFUND"));
    EXPECT_EQ(rec.FileName, doc);
    EXPECT_EQ(rec.LoggedDateTime, TZPFileLog::GetFileDateTime(doc));
    EXPECT_EQ(rec.Value, QStringLiteral("7"));
    EXPECT_EQ(rec.Extra, QVariant(QStringLiteral("extra")));
    EXPECT_FALSE(log.IsFileChanged(rec));
}

TEST_F(FileLogTest, ShortLineLeavesTheRecordAlone)
{
    // QFile does not create folders, and no AddEntry has run yet to do it.
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    QFile f(log.LogFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1|BRIEF|/x.doc\r\n");
    f.close();
    TLogRec rec;
    // Preset values make an untouched record distinguishable from one that was reset to defaults.
    rec.Number = 99;
    rec.Kind = QStringLiteral("ALT");
    log.GetEntry(0, rec);
    EXPECT_EQ(rec.Number, 99);
    EXPECT_EQ(rec.Kind, QStringLiteral("ALT"));
}

TEST_F(FileLogTest, ChangedFileAndFirstMatchingLine)
{
    const QString doc = makeFile(dir, QStringLiteral("a.odt"));
    log.AddEntry(1, 1, doc, QStringLiteral("BRIEF"));
    const QDateTime logged = TZPFileLog::GetFileDateTime(doc);
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Moving the time two minutes ahead avoids waiting and any dependence on the file system's
    // time resolution.
    f.setFileTime(logged.addSecs(120), QFileDevice::FileModificationTime);
    f.close();
    log.AddEntry(2, 2, doc, QStringLiteral("BRIEF"));

    TLogRec first;
    log.GetEntry(0, first);
    // The first line holds the time before the change, so the file, now 120 seconds later, counts
    // as changed.
    EXPECT_TRUE(log.IsFileChanged(first));
    EXPECT_EQ(first.CurrentDateTime, logged.addSecs(120));
    // With the file at 120 seconds past the first entry, 60 is accepted and 180 is not. The
    // upper-case path shows that names match regardless of case.
    EXPECT_TRUE(log.IsLoggedAndCurrent(doc.toUpper(), logged.addSecs(60)));
    EXPECT_FALSE(log.IsLoggedAndCurrent(doc, logged.addSecs(180)));
    EXPECT_FALSE(log.IsLoggedAndCurrent(dir.filePath(QStringLiteral("b.odt")), logged));

    log.AddError(first, QStringLiteral("Speichern fehlgeschlagen"));
    EXPECT_TRUE(readAll(log.ErrFile).endsWith("||Speichern fehlgeschlagen\r\n"));

    log.Clear();
    EXPECT_FALSE(QFile::exists(log.LogFile));
    EXPECT_FALSE(log.HasNewEntry());
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(FileLogTest, UnwritableLogGivesTheFixedMessage)
{
    // The document must exist, because an entry for a missing file would be skipped before any
    // write could fail.
    const QString doc = makeFile(dir, QStringLiteral("a.odt"));
    const QString blocker = makeFile(dir, QStringLiteral("datei"));
    log.LogFile = blocker + QStringLiteral("/FileChanges.txt"); // a file stands where the folder must be
    EXPECT_FALSE(log.CheckWritable());
    try {
        log.AddEntry(1, 1, doc, QStringLiteral("BRIEF"));
        FAIL();
    } catch (const ERuVexaError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Fehler beim Schreiben der Dateiänderungen!\r\n")));
    }
    // A failed write must not leave the flag set.
    EXPECT_FALSE(log.HasNewEntry());
}
