/*
 * Runs imports that first start a device driver, with small shell scripts in place of the real
 * programs. configure() or SetProgramSetting() names the program, run() starts the import, and the
 * script leaves its arguments, its working folder and its result files in the temporary folder.
 * From there the path leads either to the reader, whose calls are noted in gelesen, or to the log
 * when the driver is missing, fails or stays silent. The last test follows the log to the desktop
 * or, if that cannot open it, to a message box.
 */
#include "appliances/tests/MessdatenImportFixture.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

// A driver program as a shell script: it notes its arguments and working folder and does what the test
// says (`body`), in its working folder.
void writeDriver(const QString& path, const QByteArray& body)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // printf repeats its format for each argument, so every argument gets its own line and one
    // with a blank in it stays recognisable. Both note files have relative names and land in the
    // folder the import chose for the driver.
    f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\npwd > cwd.txt\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class MessdatenImportTreiberTest : public MessdatenImportTest
{
public:
    QString temp(const QString& name) const { return tempDir.filePath(name); }
    QString bin(const QString& name) const { return tempDir.filePath(QStringLiteral("bin/") + name); }
    void configure(const QString& key, const QString& value)
    {
        IniFile ini(dm->ProgramIni);
        ini.WriteString(QStringLiteral("Treiber"), key, value);
    }
    // datei carries the port for interface 2 and stays empty for the device programs 6 to 8. A
    // failing ASSERT leaves only run(), not the calling test.
    void run(int typ, const QString& datei = {})
    {
        TMessParams p = params(typ);
        p.Datei = datei;
        ASSERT_TRUE(dm->SetImportParams(p));
        dm->RunImport();
    }
};

TEST_F(MessdatenImportTreiberTest, TheTestoDriverGetsItsPortAndLeavesTheFileToRead)
{
    // The script reports success in T300.err with a leading 0 and writes the measurements to the
    // file named by its first argument.
    writeDriver(bin(QStringLiteral("t300.exe")), "printf '0 OK\\r\\n' > T300.err\nprintf 'neu' > \"$1\"\n");
    configure(QStringLiteral("TESTO_T300"), bin(QStringLiteral("t300.exe")));
    run(2, QStringLiteral("COM3"));
    // COM3 reaches the driver as the bare number 3.
    EXPECT_EQ(readAll(temp(QStringLiteral("args.txt"))), "T300.in\nin\n3\n");
    // Both sides are made canonical, as the temporary folder may be reached through a symbolic
    // link; trimmed() drops the line end of pwd.
    EXPECT_EQ(QDir(QString::fromUtf8(readAll(temp(QStringLiteral("cwd.txt"))).trimmed())).canonicalPath(),
              QDir(tempDir.path()).canonicalPath());
    EXPECT_EQ(gelesen, QStringList{QStringLiteral("2|") + temp(QStringLiteral("T300.in"))});
    EXPECT_EQ(readAll(temp(QStringLiteral("T300.in"))), "neu");
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(MessdatenImportTreiberTest, ADriverErrorIsLoggedAndNothingIsRead)
{
    // The files of an earlier run are gone before the driver starts.
    QFile old(temp(QStringLiteral("T300.in")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    // A report that begins with 3 instead of 0 is an error; only its first line goes into the log.
    // The script writes no T300.in, so its absence below shows that the old one was removed.
    writeDriver(bin(QStringLiteral("t300.exe")), "printf '3 Schnittstelle belegt\\r\\nzweite Zeile\\r\\n' > T300.err\n");
    configure(QStringLiteral("TESTO_T300"), bin(QStringLiteral("t300.exe")));
    run(2, QStringLiteral("USB"));
    EXPECT_EQ(readAll(temp(QStringLiteral("args.txt"))), "T300.in\nin\nUSB\n");
    EXPECT_FALSE(QFile::exists(temp(QStringLiteral("T300.in"))));
    EXPECT_TRUE(gelesen.isEmpty());
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("3 Schnittstelle belegt")});
    EXPECT_TRUE(QFile::exists(temp(QStringLiteral("ErrorLog.txt"))));
}

TEST_F(MessdatenImportTreiberTest, ADriverThatDoesNotStartOrAnswerIsNamedInTheLog)
{
    configure(QStringLiteral("TESTO_T300"), bin(QStringLiteral("fehlt.exe")));
    run(2, QStringLiteral("COM1"));
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("Gerätetreiber konnte nicht gestartet werden: ") +
                                      bin(QStringLiteral("fehlt.exe"))});
    EXPECT_TRUE(gelesen.isEmpty());

    // A report left by an earlier run is no answer of this one.
    QFile oldErr(temp(QStringLiteral("T300.err")));
    ASSERT_TRUE(oldErr.open(QIODevice::WriteOnly));
    oldErr.write("0 OK\r\n");
    oldErr.close();
    // An empty body still starts and notes its arguments but leaves no T300.err. Were the old
    // report still there, its 0 would pass for success.
    writeDriver(bin(QStringLiteral("stumm.exe")), "");
    configure(QStringLiteral("TESTO_T300"), bin(QStringLiteral("stumm.exe")));
    run(2, QStringLiteral("COM1"));
    // The line of the first run is gone: each run begins with an empty log.
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("Gerätetreiber hat keine Rückmeldung (T300.err) hinterlassen: ") +
                                      bin(QStringLiteral("stumm.exe"))});
    EXPECT_TRUE(gelesen.isEmpty());
}

TEST_F(MessdatenImportTreiberTest, TheDriverIsChosenOnceAndRemembered)
{
    writeDriver(bin(QStringLiteral("t300.exe")), "printf '0\\r\\n' > T300.err\n");
    int asked = 0;
    QString chosen;
    // Plays the file dialog: chosen is captured by reference, so the test can switch from cancel
    // (empty, returns false) to a path between the runs.
    dm->FindTreiber = [&](QString& pfad) {
        ++asked;
        pfad = chosen;
        return !chosen.isEmpty();
    };
    // Cancel starts nothing.
    run(2, QStringLiteral("COM1"));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(temp(QStringLiteral("args.txt"))));
    EXPECT_TRUE(gelesen.isEmpty());
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_EQ(dm->ReadTreiber(QStringLiteral("TESTO_T300")), "*");

    chosen = bin(QStringLiteral("t300.exe"));
    run(2, QStringLiteral("COM2"));
    EXPECT_EQ(readAll(temp(QStringLiteral("args.txt"))), "T300.in\nin\n2\n");
    EXPECT_EQ(IniFile(dm->ProgramIni).ReadString(QStringLiteral("Treiber"), QStringLiteral("TESTO_T300"), {}), chosen);
    // With the path stored, ReadTreiber answers without the dialog, so the count must not rise any
    // more.
    const int before = asked;
    EXPECT_EQ(dm->ReadTreiber(QStringLiteral("TESTO_T300")), chosen);
    EXPECT_EQ(asked, before);
}

TEST_F(MessdatenImportTreiberTest, DeviceProgramsLeaveTheZivFile)
{
    // A value without ".exe" is the file itself; nothing starts.
    SetProgramSetting(QStringLiteral("TREIBER_MESSGERAET1"), temp(QStringLiteral("Messung.txt")));
    run(6);
    EXPECT_EQ(gelesen, QStringList{QStringLiteral("6|") + temp(QStringLiteral("Messung.txt"))});
    EXPECT_FALSE(QFile::exists(temp(QStringLiteral("args.txt"))));

    // A program: split at its first blank, its parameters as arguments; the old ZIV file is gone first.
    // On Linux the program may lack the ".exe" of its configured name.
    QFile old(temp(QStringLiteral("EMDat.txt")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    // Writes only if EMDat.txt is gone, so an old file left in place would still read "alt" at the
    // end.
    writeDriver(bin(QStringLiteral("geraet")), "test -e EMDat.txt || printf 'neu' > EMDat.txt\n");
    SetProgramSetting(QStringLiteral("TREIBER_MESSGERAET2"), bin(QStringLiteral("geraet.exe")) + QStringLiteral(" -p \"a b\""));
    gelesen.clear();
    run(7);
    // The quotes group a b into one argument and are not passed on.
    EXPECT_EQ(readAll(temp(QStringLiteral("args.txt"))), "-p\na b\n");
    EXPECT_EQ(gelesen, QStringList{QStringLiteral("7|") + temp(QStringLiteral("EMDat.txt"))});
    EXPECT_EQ(readAll(temp(QStringLiteral("EMDat.txt"))), "neu");

    // A program that is not there: the log names it, nothing is read.
    SetProgramSetting(QStringLiteral("TREIBER_MESSGERAET3"), bin(QStringLiteral("weg.exe")));
    gelesen.clear();
    run(8);
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("Gerätetreiber konnte nicht gestartet werden: ") +
                                      bin(QStringLiteral("weg.exe"))});
    EXPECT_TRUE(gelesen.isEmpty());
}

TEST_F(MessdatenImportTreiberTest, TheFilesOfTheOtherInterfaces)
{
    // Interface 0 ignores the given path, 1, 3, 4 and 5 return it as it is, and the unknown 9
    // gives an empty name.
    EXPECT_EQ(dm->GetImportFile(0, QStringLiteral("egal")), temp(QStringLiteral("EMDat.txt")));
    for (int typ : {1, 3, 4, 5}) EXPECT_EQ(dm->GetImportFile(typ, QStringLiteral("/a/b.csv")), "/a/b.csv");
    EXPECT_EQ(dm->GetImportFile(9, QStringLiteral("/a/b.csv")), "");
    SetProgramSetting(QStringLiteral("ZIVDATEI"), QVariant());
    EXPECT_EQ(dm->GetImportFile(0, QString()), temp(QStringLiteral("EMDat.txt")));
}

namespace {

// Opens nothing; notes what the desktop would have opened.
class RecordingShell : public ShellBackend
{
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

} // namespace

TEST_F(MessdatenImportTreiberTest, TheLogOpensWhenTheUserAsksForIt)
{
    RecordingShell shell;
    // Shell gets a pointer to an object on the stack, so the backend is reset right after the run,
    // before an ASSERT could leave the test with it still set.
    Shell::setBackend(&shell);
    configure(QStringLiteral("TESTO_T300"), bin(QStringLiteral("fehlt.exe")));
    answer = mrYes;
    run(2, QStringLiteral("COM1"));
    Shell::setBackend(nullptr);
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened.at(0).toLocalFile(), temp(QStringLiteral("ErrorLog.txt")));

    // Without a program for text files the lines are shown in the program, umlauts and all.
    struct NoAssociation : ShellBackend
    {
        bool openUrl(const QUrl&) override { return false; }
    } none;
    Shell::setBackend(&none);
    boxes.clear();
    run(2, QStringLiteral("COM1"));
    Shell::setBackend(nullptr);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(
        boxes.at(1).startsWith(QStringLiteral("Die Fehlerliste ") + temp(QStringLiteral("ErrorLog.txt")) +
                               QStringLiteral(" lässt sich nicht öffnen. Sie enthält:\n\nGerätetreiber")))
        << boxes.at(1).toStdString();
    QFile log(temp(QStringLiteral("ErrorLog.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().startsWith("\xEF\xBB\xBF"
                                         "Ger\xC3\xA4tetreiber"));

    // A log that cannot be written is said so, and nothing is asked.
    SetProgramSetting(QStringLiteral("TEMP"), temp(QStringLiteral("fehlt/")));
    boxes.clear();
    // The missing driver still yields a log line, but the folder fehlt does not exist. answer is
    // still mrYes, so the single box shows that no question followed.
    run(2, QStringLiteral("COM1"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Fehler beim Schreiben des Logfiles.")});
}
