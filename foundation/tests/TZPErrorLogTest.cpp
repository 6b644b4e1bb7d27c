/*
 * Checks the error log from three sides: the list settings for sorting and duplicates, the
 * callback for added messages, and the files it writes. Each test builds its own log, and files
 * are compared as raw bytes, so line ends and encoding belong to the expectation.
 */
#include "foundation/errors/TZPErrorLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ErrorLogTest, SortedIgnoringDuplicatesStillReportsEachAdd)
{
    TZPErrorLog log;
    log.SetSorted(true);
    log.SetDuplicates(TZPErrorLog::dupIgnore);
    QStringList reported;
    log.OnNewError = [&](const QString& m) { reported << m; };
    log.Add(QStringLiteral("b"));
    log.Add(QStringLiteral("a"));
    log.Add(QStringLiteral("b"));
    // The second "b" is dropped from the list but still reported, so three adds leave two lines.
    EXPECT_EQ(log.Lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(reported.size(), 3);

    log.SetDuplicates(TZPErrorLog::dupError);
    EXPECT_THROW(log.Add(QStringLiteral("a")), std::runtime_error);
}

TEST(ErrorLogTest, ErrorFlagPopAndFiles)
{
    QTemporaryDir dir;
    TZPErrorLog log;
    log.Add(QStringLiteral("Warnung"));
    EXPECT_FALSE(log.HasError());
    log.Add(QStringLiteral("Fehler: Straße"));
    log.MarkError();
    EXPECT_TRUE(log.HasError());

    const QString name = dir.filePath(QStringLiteral("Ruvexa.log"));
    log.AppendToFile(name, QStringLiteral("Kopf 1"));
    log.AppendToFile(name, QStringLiteral("Kopf 2"));
    // Writing does not empty the log, so the second append repeats both lines under its own
    // header. The ß is the single byte DF; the literal is split there because the following e
    // would be read as another hex digit.
    EXPECT_EQ(readAll(name), QByteArray("Kopf 1\r\nWarnung\r\nFehler: Stra\xdf"
                                        "e\r\nKopf 2\r\nWarnung\r\nFehler: Stra\xdf"
                                        "e\r\n"));
    log.SaveToFileWithHeader(name, QStringLiteral("Neu"));
    EXPECT_EQ(readAll(name), QByteArray("Neu\r\nWarnung\r\nFehler: Stra\xdf"
                                        "e\r\n"));

    EXPECT_EQ(log.PopLast(), QStringLiteral("Fehler: Straße"));
    // Clear drops the error flag along with the lines.
    log.Clear();
    EXPECT_EQ(log.GetCount(), 0);
    EXPECT_FALSE(log.HasError());
    EXPECT_THROW(log.PopLast(), std::out_of_range);
    EXPECT_THROW(log.SaveToFile(dir.filePath(QStringLiteral("fehlt/x.log"))), std::runtime_error);
}
