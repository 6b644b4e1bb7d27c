/*
 * Checks how files, programs and mails are handed to the shell and how failures are reported. The
 * fixture puts a recording backend and a message collector in place before each test and removes
 * them afterwards, so the tests can compare the program, the arguments and the encoded address
 * without starting anything. One test goes back to the standard backend because it needs real exit
 * codes. Splitting a command line and downloading a file use neither and run without the fixture.
 */
#include "foundation/system/ShellRoutines.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/shell/Shell.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class Recorder : public ShellBackend
{
public:
    QStringList started, opened;
    QList<QStringList> arguments;
    bool urlResult = true;
    bool startDetached(const QString& p, const QStringList& a, const QString&) override
    {
        started << p;
        arguments << a;
        return true;
    }
    bool openUrl(const QUrl& url) override
    {
        // The encoded form is kept so that the percent escapes can be compared exactly.
        opened << QString::fromLatin1(url.toEncoded());
        return urlResult;
    }
};

class ShellRoutinesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Shell::setBackend(&recorder);
        // An error is marked by a leading "!", so one string holds both the text and its kind.
        SetShellMessageFunction(
            [this](const QString& text, bool error) { messages << (error ? "!" : "") + text; });
    }
    void TearDown() override
    {
        // Backend and message function both refer to this fixture and must be released before it
        // is destroyed.
        Shell::setBackend(nullptr);
        SetShellMessageFunction(nullptr);
    }
    QString program(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        // New files are not executable. Without this bit ShellOpenFile would treat the file as a
        // document and open it by URL, as happens in the next test.
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        return path;
    }
    QTemporaryDir dir;
    Recorder recorder;
    QStringList messages;
};

} // namespace

TEST_F(ShellRoutinesTest, RecordTextNeverBecomesACommandLine)
{
    const QString exe = program("Zustora");
    const QString parameter = "Firma \"A\" & Co; rm -rf /";
    EXPECT_TRUE(ShellOpenFile(exe, parameter));
    ASSERT_EQ(recorder.arguments.size(), 1);
    // Quotes, "&" and ";" arrive unchanged in a single argument; an empty parameter gives no
    // argument at all, not an empty one.
    EXPECT_EQ(recorder.arguments[0], QStringList{parameter});
    EXPECT_TRUE(ShellOpenFile(exe, QString()));
    EXPECT_EQ(recorder.arguments[1], QStringList());
    EXPECT_TRUE(RunAsAdmin(dir.path(), "Zustora", {"/a", "/b"}));
    EXPECT_EQ(recorder.started[2], exe);
    EXPECT_EQ(recorder.arguments[2], (QStringList{"/a", "/b"}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ShellRoutinesTest, FailuresShowTheirGermanMessage)
{
    const QString missing = dir.filePath("fehlt.pdf");
    EXPECT_FALSE(ShellOpenFile(missing));
    // Plays a system where no application is assigned to the file; the file itself exists, so the
    // check for a missing one passes.
    recorder.urlResult = false;
    QFile doc(dir.filePath("x.unbekannt"));
    doc.open(QIODevice::WriteOnly);
    doc.close();
    EXPECT_FALSE(ShellOpenFile(doc.fileName()));
    EXPECT_FALSE(RunAsAdminAndWait(dir.path(), "fehlt.exe"));
    EXPECT_EQ(messages, (QStringList{"Die Datei wurde im angegebenen Pfad nicht gefunden\n" + missing,
                                     "Der Datei ist keine Anwendung zugeordnet\n" + doc.fileName(),
                                     "Datei oder Pfad nicht gefunden\n" + dir.path() + "/fehlt.exe"}));
}

TEST_F(ShellRoutinesTest, RunAsAdminAndWaitIsTrueOnlyForExitCodeZero)
{
    // Null brings back the standard backend, which really runs the scripts below.
    Shell::setBackend(nullptr);
    for (const auto& [code, expected] : {std::pair{0, true}, std::pair{2, false}}) {
        const QString path = dir.filePath(QString("setup%1.sh").arg(code));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("#!/bin/sh\nexit ") + QByteArray::number(code) + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        // The folder is passed with a closing slash here and without one in the tests above; both
        // forms work.
        EXPECT_EQ(RunAsAdminAndWait(dir.path() + "/", QFileInfo(path).fileName()), expected) << code;
    }
    // A nonzero exit code is reported by the result alone, not by a message.
    EXPECT_TRUE(messages.isEmpty());
}

TEST(SplitCommandLineTest, QuotedProgramBlankAndNothing)
{
    const struct
    {
        const char *line, *program, *parameters;
    } cases[] = {
        {"\"C:\\Program Files\\X\\x.exe\" /a /b", "\"C:\\Program Files\\X\\x.exe\"", "/a /b"},
        {"notepad.exe file.txt", "notepad.exe", "file.txt"},
        {"notepad.exe", "notepad.exe", ""},
        {"\"offen", "\"offen", ""},
    };
    for (const auto& c : cases) {
        // The old value shows that the parameters are cleared when the line has none. The quotes
        // stay part of the program, and with an unclosed quote the whole line is the program.
        QString program, parameters = "alt";
        SplitCommandLine(c.line, program, parameters);
        EXPECT_EQ(program, c.program) << c.line;
        EXPECT_EQ(parameters, c.parameters) << c.line;
    }
}

TEST_F(ShellRoutinesTest, MailsGoToTheMailProgramAsMailtoAddress)
{
    EXPECT_TRUE(
        SendOutlookMail("office@example.org", "Rechnung 4711 & Mahnung", "Sehr geehrte Damen,\nanbei ü+"));
    // The line feed is sent as CR LF, and "+" is escaped because some programs read a bare one as
    // a blank.
    EXPECT_EQ(recorder.opened.value(0), "mailto:office@example.org?subject=Rechnung%204711%20%26%20Mahnung"
                                        "&body=Sehr%20geehrte%20Damen%2C%0D%0Aanbei%20%C3%BC%2B");
    EXPECT_TRUE(SendOutlookMailBcc("", "a@x.at; b@y.at", "Termin", ""));
    // The semicolon list becomes a comma list without blanks, and the empty body still gets its
    // "body=" part.
    EXPECT_EQ(recorder.opened.value(1), "mailto:?bcc=a@x.at,b@y.at&subject=Termin&body=");

    // The same failure is treated in two ways: SendOutlookMail just returns false,
    // SendOutlookMailBcc also shows an error.
    recorder.urlResult = false;
    EXPECT_FALSE(SendOutlookMail("a@x.at", "s", "b"));
    EXPECT_TRUE(messages.isEmpty()); // swallowed
    EXPECT_FALSE(SendOutlookMailBcc("a@x.at", "b@y.at", "s", "b"));
    EXPECT_EQ(messages, QStringList{"!Das E-Mail-Programm konnte nicht gestartet werden."});
}

TEST(DownloadFileTest, FailureReachesTheCaller)
{
    QTemporaryDir dir;
    // A local file address makes the download fail without any network.
    EXPECT_THROW(DownloadFile(QUrl::fromLocalFile(dir.filePath("fehlt")).toString(), dir.filePath("ziel")),
                 ERuVexaError);
    // No empty target file may remain after the failure.
    EXPECT_FALSE(QFile::exists(dir.filePath("ziel")));
}
