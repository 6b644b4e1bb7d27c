/*
 * Checks writing and unpacking of ZIP archives, with outside tools as referees. Archives from the
 * zipper are listed by unzip and tested by 7-Zip, while the unzipper also gets archives built with
 * libzip directly. The fixture gives each test its own temporary folder and helpers to write, read
 * and list files in it. Apart from the contents, the tests look at what is left on disk after an
 * error: a refused archive must leave the target folder as it was.
 */
#include "components/files/ZPUnZipper.h"
#include "components/files/ZPZipper.h"
#include "components/files/ZipArchiveSupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

struct ZipToolRun
{
    // Stays -1 when the program does not start or crashes, so a check for 0 fails in these cases
    // too.
    int exitCode = -1;
    QByteArray output;
};

ZipToolRun runZipTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    // Error messages end up in the same output, which the tests print when a check fails.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    ZipToolRun r;
    if (!p.waitForStarted(-1)) return r;
    p.waitForFinished(-1);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = p.readAll();
    return r;
}

// An archive in memory with the given entries (name, content), written by libzip directly, so that
// it may hold names the components would never write.
QByteArray rawZipArchive(const QList<std::pair<QByteArray, QByteArray>>& entries, const QTemporaryDir& dir)
{
    // The name comes from the hash of the first entry's name, so two archives with the same first
    // entry share one path and the later replaces the earlier. The callers are not affected, as
    // they get the bytes and not the file.
    const QString path = dir.filePath(QStringLiteral("roh-%1.zip").arg(qHash(entries.value(0).first)));
    QFile::remove(path);
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(za, nullptr);
    for (const auto& [name, content] : entries) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so entries must stay alive until then.
        zip_source_t* src = zip_source_buffer(za, content.constData(), content.size(), 0);
        EXPECT_GE(zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8), 0) << name.constData();
    }
    // Only closing writes the archive to disk, so the file can be read only after this.
    EXPECT_EQ(zip_close(za), 0);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

class ZipComponentsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    // Creates the folders on the way, replaces a file that is already there and returns the full
    // path.
    QString write(const QString& relative, const QByteArray& content)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QByteArray read(const QString& path)
    {
        QFile f(path);
        // The marker tells a file that cannot be opened from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }
    // Relative paths of the files at any depth, hidden ones included. Links to folders are not
    // followed, so what lies behind them has to be listed separately. Sorting makes the result
    // comparable, since the iterator promises no order.
    QStringList filesBelow(const QString& folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }
};

// The name is resolved as text, with backslashes counting as separators. "a/../b.txt" stays inside
// and becomes "b.txt", whereas "a/../../x" climbs one level too far. "a/.." is refused as well,
// because it leaves no name below the target. Absolute paths and drive letters are refused in
// either spelling.
TEST(ZipEntryRelativePath, KeepsEveryEntryInsideTheTargetFolder)
{
    const struct
    {
        const char* name;
        const char* path; // empty: refused
    } cases[] = {
        {"a.txt", "a.txt"},
        {"ordner/b.txt", "ordner/b.txt"},
        {"ordner\\b.txt", "ordner/b.txt"},
        {"ordner/", "ordner/"},
        {"./a//b.txt", "a/b.txt"},
        {"a/../b.txt", "b.txt"},
        {"../x", ""},
        {"..\\x", ""},
        {"a/../../x", ""},
        {"/etc/passwd", ""},
        {"\\x", ""},
        {"C:\\Windows\\x.dll", ""},
        {"c:x", ""},
        {"a/..", ""},
        {"", ""},
        {"..", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZipEntryRelativePath(QString::fromUtf8(c.name)), QString::fromUtf8(c.path)) << c.name;
}

// Both tools check the archives: unzip lists them, 7-Zip tests every entry with the password.
TEST_F(ZipComponentsTest, ArchivesWithAndWithoutPasswordAreReadByOtherTools)
{
    const QString folder = dir.filePath("daten");
    write("daten/Kunden.fbk", QByteArray(20000, 'k'));
    write("daten/Liste.TXT", "Zeile 1\r\nZeile 2\r\n");
    write("daten/.versteckt", "geheim");
    // The mask covers only the folder itself, so this file appears in neither of the expected
    // lists.
    write("daten/unter/tief.txt", "nicht ins Archiv");

    const struct
    {
        const char* what;
        QString password;
        bool hidden;
        QStringList entries;
    } cases[] = {
        {"folder without password", "", false, {"Kunden.fbk", "Liste.TXT"}},
        {"folder with hidden files and a password", "Kenn wort!", true, {".versteckt", "Kunden.fbk", "Liste.TXT"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = dir.filePath(QStringLiteral("archiv%1.zip").arg(++n));
        {
            // The block ends the zipper's life before the other tools open the archive.
            TZPZipper zipper;
            zipper.SetFileName(archive);
            zipper.Password = c.password;
            zipper.AddFiles(folder + "/*.*", c.hidden);
            zipper.Save();
            zipper.CloseArchive();
        }
        // -Z1 prints bare names, one per line. They are sorted because the order inside the
        // archive is not part of the check.
        const ZipToolRun list = runZipTool("unzip", {"-Z1", archive});
        ASSERT_EQ(list.exitCode, 0) << list.output.constData();
        QStringList listed = QString::fromUtf8(list.output).split(u'\n', Qt::SkipEmptyParts);
        listed.sort();
        EXPECT_EQ(listed, c.entries);

        const QString password = c.password.isEmpty() ? QString() : c.password;
        // Without a password this passes a bare -p, which keeps 7z from asking for one and waiting
        // for input.
        const ZipToolRun test = runZipTool("7z", {"t", "-p" + password, archive});
        EXPECT_EQ(test.exitCode, 0) << test.output.constData();
        const ZipToolRun technical = runZipTool("7z", {"l", "-slt", "-p" + password, archive});
        // The encryption method must be listed exactly when a password was given.
        EXPECT_EQ(technical.output.contains("AES-256"), !c.password.isEmpty()) << technical.output.constData();
        if (!c.password.isEmpty()) {
            EXPECT_NE(runZipTool("7z", {"t", "-pfalsch", archive}).exitCode, 0) << "a wrong password fails";
        }
    }
}

TEST_F(ZipComponentsTest, SingleFilesGoInWithoutFoldersAndReplaceTheirEntry)
{
    const QString archive = dir.filePath("einzeln.zip");
    const QString first = write("a/Bericht.txt", "alt");
    TZPZipper zipper;
    // Save is not called in this test, yet the archive read back below must hold the files.
    zipper.AutoSave = true;
    zipper.SetFileName(archive);
    zipper.AddFile(first);
    write("a/Bericht.txt", "neu");
    // Same file name, so the entry is replaced: the count stays 1 and the content read at the end
    // is "neu".
    zipper.AddFile(first);
    zipper.AddFile(write("a/.hidden", "x")); // only normal files
    EXPECT_EQ(zipper.Count(), 1);
    EXPECT_THROW(zipper.AddFile(dir.filePath("fehlt.txt")), EZipError);
    zipper.CloseArchive();

    TZPUnZipper unzipper;
    unzipper.SetFileName(archive);
    EXPECT_EQ(unzipper.EntryNames(), QStringList{"Bericht.txt"});
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The name is written in capitals here and still has to find "Bericht.txt".
    unzipper.ExtractToStream("BERICHT.TXT", read(archive), out);
    EXPECT_EQ(out.data(), QByteArray("neu"));
}

TEST_F(ZipComponentsTest, OneComponentExtractsFromTwoStreamsInTurn)
{
    const QByteArray first = rawZipArchive({{"eins.txt", "1"}, {"ordner/zwei.txt", "2"}}, dir);
    const QByteArray second = rawZipArchive({{"drei.txt", "3"}}, dir);
    const QString base = dir.filePath("ziel");
    QDir().mkpath(base);

    TZPUnZipper unzipper;
    int changes = 0;
    unzipper.OnChange = [&](QObject*) { ++changes; };
    unzipper.BaseDirectory = base;
    unzipper.ExtractAllFromStream(first);
    EXPECT_EQ(filesBelow(base), QStringList({"eins.txt", "ordner/zwei.txt"}));
    EXPECT_EQ(read(base + "/ordner/zwei.txt"), QByteArray("2"));

    unzipper.ExtractAllFromStream(second);
    // The names are those of the latest archive only, while the files of the first remain on disk.
    EXPECT_EQ(unzipper.EntryNames(), QStringList{"drei.txt"});
    EXPECT_EQ(filesBelow(base), QStringList({"drei.txt", "eins.txt", "ordner/zwei.txt"}));

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    unzipper.ExtractToStream("eins.txt", first, out);
    EXPECT_EQ(out.data(), QByteArray("1"));
    // One change for each archive handed over: first, second and first again, although the last
    // one only went into a stream.
    EXPECT_EQ(changes, 3);
    EXPECT_THROW(unzipper.ExtractToStream("fehlt.txt", first, out), EZipError);
}

TEST_F(ZipComponentsTest, EntriesLeadingOutOfTheTargetAreRefusedBeforeAnythingIsWritten)
{
    // Two levels deep, so that "../x" would land in "basis" and "../../draussen/x" in the outside
    // folder. Both lie in the temporary folder, where the checks at the end can find them.
    const QString base = dir.filePath("basis/ziel");
    const QString outside = dir.filePath("draussen");
    QDir().mkpath(base);
    QDir().mkpath(outside);
    // A link inside the target that points elsewhere.
    ASSERT_TRUE(QFile::link(outside, base + "/verweis"));

    const char* hostile[] = {"../x", "../../draussen/x", "a/../../x", "..\\x"};
    for (const char* name : hostile) {
        SCOPED_TRACE(name);
        TZPUnZipper unzipper;
        unzipper.BaseDirectory = base;
        // The good entry comes first. An unzipper that checked names only while writing would
        // already have put "gut.txt" on disk when it met the bad one.
        const QByteArray archive = rawZipArchive({{"gut.txt", "gut"}, {name, "böse"}}, dir);
        try {
            unzipper.ExtractAllFromStream(archive);
            ADD_FAILURE() << "not refused";
        } catch (const EZipError& e) {
            // The message quotes the name as it stands in the archive, backslash included.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(name))) << e.what();
            EXPECT_TRUE(e.message().contains("außerhalb des Zielordners")) << e.what();
        }
        EXPECT_EQ(filesBelow(base), QStringList()) << "nothing is written, not even the good entry";
    }
    {
        TZPUnZipper unzipper;
        unzipper.BaseDirectory = base;
        // As text "verweis/x" stays inside the target; only the link on disk leads out of it. The
        // name check alone would therefore let it pass.
        EXPECT_THROW(unzipper.ExtractAllFromStream(rawZipArchive({{"verweis/x", "böse"}}, dir)), EZipError);
    }
    // Listed on its own, because the listing of "basis" does not go through the link.
    EXPECT_EQ(filesBelow(dir.filePath("draussen")), QStringList());
    EXPECT_EQ(filesBelow(dir.filePath("basis")), QStringList());
    EXPECT_FALSE(QFile::exists(dir.filePath("basis/x")));
}

// An entry that unpacks to more than the limit ends the extraction: into a folder before anything is
// written, into a stream before more than the limit is.
TEST_F(ZipComponentsTest, AnEntryLargerThanTheLimitIsNotUnpacked)
{
    const QString base = dir.filePath("ziel");
    QDir().mkpath(base);
    const QByteArray big(3 * 1024 * 1024, '\0');
    const QByteArray archive = rawZipArchive({{"klein.txt", "klein"}, {"gross.bin", big}}, dir);
    // Proves that the archive itself is far below the limit, so only the unpacked size can trigger
    // the refusal.
    ASSERT_LT(archive.size(), 64 * 1024) << "zeros pack small";
    TZPUnZipper unzipper;
    unzipper.BaseDirectory = base;
    unzipper.MaxEntrySize = 2 * 1024 * 1024;
    try {
        unzipper.ExtractAllFromStream(archive);
        ADD_FAILURE() << "not refused";
    } catch (const EZipError& e) {
        // The limit of 2 * 1024 * 1024 bytes is shown as 2 MB. "Stream.zip" is the name used for
        // an archive that comes from memory.
        EXPECT_EQ(e.message(), "Die Datei \"gross.bin\" im ZIP-Archiv \"Stream.zip\" ist größer als 2 MB und "
                               "wird nicht entpackt.");
    }
    EXPECT_EQ(filesBelow(base), QStringList());

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_THROW(unzipper.ExtractToStream("gross.bin", archive, out), EZipError);
    // Part of the entry may already be in the stream when the error comes, but no more than the
    // limit.
    EXPECT_LE(out.data().size(), unzipper.MaxEntrySize);

    // An entry of exactly the limit is still unpacked.
    unzipper.MaxEntrySize = big.size();
    unzipper.ExtractAllFromStream(archive);
    EXPECT_EQ(filesBelow(base), QStringList({"gross.bin", "klein.txt"}));
}

TEST_F(ZipComponentsTest, AStreamWithoutAnArchiveOrAWrongPasswordRaises)
{
    TZPUnZipper unzipper;
    unzipper.BaseDirectory = dir.path();
    try {
        // Starts with the signature of a ZIP entry, but nothing after it forms an archive, so the
        // first bytes alone must not be enough.
        unzipper.ExtractAllFromStream("PK\x03\x04 das ist kein Archiv");
        ADD_FAILURE() << "no error";
    } catch (const EZipError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("\"Stream.zip\" ist kein gültiges ZIP-Archiv."));
    }
    EXPECT_THROW(unzipper.ExtractAllFromStream(QByteArray()), EZipError);
    EXPECT_TRUE(unzipper.EntryNames().isEmpty());

    const QString archive = dir.filePath("geschuetzt.zip");
    {
        TZPZipper zipper;
        zipper.SetFileName(archive);
        zipper.Password = "richtig";
        zipper.AddFile(write("Mandat.xml", "<Mandat/>"));
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_THROW(unzipper.ExtractToStream("Mandat.xml", read(archive), out), EZipError) << "no password";
    unzipper.Password = "falsch";
    EXPECT_THROW(unzipper.ExtractToStream("Mandat.xml", read(archive), out), EZipError);
    unzipper.Password = "richtig";
    // Both steps are needed after the failed attempts: clear removes bytes they may have written,
    // and seek brings the write position back to the start.
    out.buffer().clear();
    out.seek(0);
    unzipper.ExtractToStream("Mandat.xml", read(archive), out);
    EXPECT_EQ(out.data(), QByteArray("<Mandat/>"));
}

TEST_F(ZipComponentsTest, AFileThatIsNoArchiveIsNotOverwritten)
{
    const QString notAZip = write("kein.zip", "Text, kein Archiv");
    TZPZipper zipper;
    // The content is checked as soon as the name is set. After the error no name is kept, and the
    // file still holds its text.
    EXPECT_THROW(zipper.SetFileName(notAZip), EZipError);
    EXPECT_TRUE(zipper.FileName().isEmpty());
    EXPECT_EQ(read(notAZip), QByteArray("Text, kein Archiv"));
}

} // namespace
