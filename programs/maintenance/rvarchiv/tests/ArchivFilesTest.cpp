// The archive's file name, the size advice over sparse files and the move of the findings database.
#include "programs/maintenance/rvarchiv/ArchivFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the file helpers on their own, without a database: names are compared as text, the size
// advice is fed from files made in a temporary folder, and the move runs on small real files
// there. The move test is one sequence in which each step relies on the files left by the one
// before.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(ArchiveFileName, NumberAndKindOfDatabase)
{
    EXPECT_EQ(ArchiveFileName(s("/srv/Archiv"), 1, s("/d/blobdata.fdb")), s("/srv/Archiv/Archiv_1.fdb"));
    // A folder that already ends in a slash gets no second one, and a server prefix before the
    // path does not disturb the choice of the ending, which is written in lower case.
    EXPECT_EQ(ArchiveFileName(s("/srv/Archiv/"), 12, s("srv:/d/BLOBDATA.FB3")),
              s("/srv/Archiv/Archiv_12.fb3"));
    // ".fb3" only where the findings string says ".FB3"
    EXPECT_EQ(ArchiveFileName(s("/a"), 2, s("/d/blobdata.fb3")), s("/a/Archiv_2.fdb"));
}

// One file size in bytes with the advice expected for it; a default QColor stands for no colour of
// its own.
struct SizeCase
{
    qint64 bytes;
    const char* size;
    const char* status;
    QColor colour;
    bool canStart;
};

TEST(ArchiveSizeAdvice, ThresholdsOverSparseFiles)
{
    QTemporaryDir dir;
    // The limits apply to the byte count, not to the rounded text: 5999999999 bytes already read
    // "6000,00 MB" but keep the middle advice, which changes only at 6000000000. 100 bytes also
    // show as "0,00 MB", yet only the empty file blocks the start.
    const SizeCase cases[] = {
        {0, "0,00 MB", "(Befunddatenbank konnte nicht analysiert werden !)", QColor(), false},
        {100, "0,00 MB", "(Befunddatenbank konnte nicht analysiert werden !)", QColor(), true},
        {1999990000, "1999,99 MB", "(Archivierung nicht notwendig!)", QColor(255, 0, 0), true},
        {2000000000, "2000,00 MB", "(Archivierung ev. sinnvoll!)", QColor(255, 128, 0), true},
        {5999999999, "6000,00 MB", "(Archivierung ev. sinnvoll!)", QColor(255, 128, 0), true},
        {6000000000, "6000,00 MB", "(Archivierung DRINGEND erforderlich!)", QColor(0, 128, 0), true},
    };
    for (const SizeCase& c : cases) {
        // A sparse file of the size: the advice reads the size the file system gives.
        const QString path = dir.filePath(QString::number(c.bytes));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(c.bytes));
        f.close();
        const ArchiveSizeAdvice a = AdviceForSize(QFileInfo(path).size());
        EXPECT_EQ(a.sizeText, s(c.size)) << c.bytes;
        EXPECT_EQ(a.statusText, s(c.status)) << c.bytes;
        EXPECT_EQ(a.colour, c.colour) << c.bytes;
        EXPECT_EQ(a.canStart, c.canStart) << c.bytes;
    }
}

TEST(MoveDatabaseFile, MovesOnceAndNeverReplaces)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(s("blobdata.fdb"));
    QDir().mkpath(dir.filePath(s("Archiv")));
    const QString to = dir.filePath(s("Archiv/Archiv_1.fdb"));
    QFile f(from);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("befunde");
    f.close();
    QFile existing(to);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("altes archiv");
    existing.close();
    // The target still holds an older archive, so the move must refuse and leave the source where
    // it is.
    EXPECT_FALSE(MoveDatabaseFile(from, to));
    EXPECT_TRUE(QFileInfo::exists(from));
    ASSERT_TRUE(QFile::remove(to));

    EXPECT_TRUE(MoveDatabaseFile(from, to));
    EXPECT_FALSE(QFileInfo::exists(from));
    QFile moved(to);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QByteArray("befunde"));
    // A missing source or a folder that is not there: nothing.
    EXPECT_FALSE(MoveDatabaseFile(from, dir.filePath(s("Archiv/Archiv_2.fdb"))));
    // The target folder does not exist, and the file must survive the failed attempt at its old
    // place.
    EXPECT_FALSE(MoveDatabaseFile(to, dir.filePath(s("fehlt/Archiv_2.fdb"))));
    EXPECT_TRUE(QFileInfo::exists(to));
}

} // namespace
