// The rules of the object window's property actions that need no window: owner-change proposal,
// document paths and files from the template, the sketch program and its command line, the answers to
// form and text requests.
#include "customers/objects/ObjektAktionen.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ObjektAktionen;

namespace {

// Creates missing parent folders, replaces the content of an existing file and returns the path,
// so a caller can use the result directly. The file is closed when f goes out of scope, before the
// caller reads it again. Without text mode the bytes are written unchanged.
QString aktionenDatei(const QString& pfad, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
    return pfad;
}

// A file that cannot be opened yields the marker "<fehlt>", which keeps a missing file apart from
// an existing empty one. The template test needs that difference, because two of its cases expect
// an empty file.
QByteArray aktionenInhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

} // namespace

TEST(ObjektAktionenRegeln, TheOwnerChangeProposalIsTheFirstNineCharactersAndAHash)
{
    const struct
    {
        const char* nummer;
        const char* vorschlag;
    } faelle[] = {{"1234567890", "123456789#"}, {"123456789", "123456789#"}, {"K17", "K17#"}, {"", "#"}};
    // The hash is added after the cut, so a proposal has at most ten characters: 1234567890 and
    // 123456789 both become 123456789#. Shorter numbers are not padded, and an empty one leaves
    // the hash alone.
    for (const auto& fall : faelle)
        EXPECT_EQ(BesitzerwechselVorschlag(s(fall.nummer)), s(fall.vorschlag)) << fall.nummer;
}

TEST(ObjektAktionenRegeln, StoredDocumentPathsAreRelativeToTheDocumentsFolderOnlyBelowIt)
{
    const QString ordner = s("/daten/Dokumente/");
    EXPECT_EQ(DokumentDatei(s("P1/brief.doc"), ordner), s("/daten/Dokumente/P1/brief.doc"));
    // A path with a drive letter counts as absolute on every platform, also where Qt itself would
    // take it for a relative name. Otherwise the documents folder would be put in front of it.
    EXPECT_EQ(DokumentDatei(s("C:\\Briefe\\a.doc"), ordner), s("C:\\Briefe\\a.doc"));
    EXPECT_EQ(DokumentDatei(s("/anderswo/a.doc"), ordner), s("/anderswo/a.doc"));
    // A folder given without its trailing separator gets one, so the name is not glued to
    // "Dokumente".
    EXPECT_EQ(DokumentDatei(s("a.doc"), s("/daten/Dokumente")), s("/daten/Dokumente/a.doc"));
    // The way back from the first case: below the documents folder only the rest of the path is
    // stored, elsewhere the full path stays.
    EXPECT_EQ(DokumentPfad(s("/daten/Dokumente/P1/brief.doc"), ordner), s("P1/brief.doc"));
    EXPECT_EQ(DokumentPfad(s("/anderswo/a.doc"), ordner), s("/anderswo/a.doc"));
    // The name is cut at backslashes as well as slashes, whatever the platform, and blanks in it
    // survive.
    EXPECT_EQ(DateiName(s("C:\\Briefe\\Angebot 3.doc")), s("Angebot 3.doc"));
    EXPECT_EQ(DateiName(s("/tmp/x/Plan.pdf")), s("Plan.pdf"));
    EXPECT_EQ(DateiName(s("Plan.pdf")), s("Plan.pdf"));
}

TEST(ObjektAktionenRegeln, ANewDocumentGetsTheTemplateOnlyWhenItsNameContainsDoc)
{
    QTemporaryDir ordner;
    SetProgramSetting(s("VORLAGEN"), ordner.filePath(s("Vorlagen")));
    // The template path is made of the folder in the setting and the file name that option 71
    // supplies. Any other option number answers with an empty text here, so asking for the wrong
    // one would not give the expected path.
    SetOptionTextReader([](int n) { return n == 71 ? s("Brief.doc") : QString(); });
    const QString vorlage = DokumentVorlage();
    EXPECT_EQ(vorlage, ordner.filePath(s("Vorlagen/Brief.doc")));
    // Line end and control characters are in the content so that a copy made in text mode or cut
    // short would differ from the template.
    aktionenDatei(vorlage, "VORLAGE\r\n\x01\x02");

    const struct
    {
        const char* name;
        const char* inhalt;
    } faelle[] = {{"Brief.DOC", "VORLAGE\r\n\x01\x02"},
                  {"Brief.docx", "VORLAGE\r\n\x01\x02"},
                  {"Notiz.txt", ""},
                  {"Plan", ""}};
    // The search for "doc" ignores case and accepts it inside a longer suffix, so Brief.DOC and
    // Brief.docx get the template's bytes. Notiz.txt and Plan are created as well, but empty.
    for (const auto& fall : faelle) {
        const QString neu = ordner.filePath(s(fall.name));
        CreateDocumentFile(neu, vorlage);
        EXPECT_EQ(aktionenInhalt(neu), QByteArray(fall.inhalt)) << fall.name;
    }

    // Without the template nothing is made, whatever the new name.
    const QString ohne = ordner.filePath(s("Ohne.doc"));
    // Both a path to a file that does not exist and an empty path have to raise the error before
    // the new file is created; the check below proves that no empty file stays behind.
    EXPECT_THROW(CreateDocumentFile(ohne, ordner.filePath(s("Vorlagen/fehlt.doc"))), ERuVexaError);
    EXPECT_THROW(CreateDocumentFile(ohne, QString()), ERuVexaError);
    EXPECT_FALSE(QFile::exists(ohne));
    // Reader and setting belong to the whole program, not to this test. Without the reset, later
    // tests would get this template name and a folder that is deleted together with ordner.
    SetOptionTextReader(nullptr);
    SetProgramSetting(s("VORLAGEN"), QVariant());
}

TEST(ObjektAktionenRegeln, TheSketchProgramLiesInTheSiblingFolderWithOrWithoutItsWindowsSuffix)
{
    QTemporaryDir basis;
    const QString programm = basis.filePath(s("Programm/"));
    QDir().mkpath(programm);
    EXPECT_TRUE(SketchProgramFile(programm).isEmpty());
    // A folder of that name is no program.
    QDir().mkpath(basis.filePath(s("SketchVexa/SketchVexa")));
    EXPECT_TRUE(SketchProgramFile(programm).isEmpty());
    // The folder has to go before a file can take its name in the next step.
    QDir(basis.filePath(s("SketchVexa"))).rmdir(s("SketchVexa"));

    aktionenDatei(basis.filePath(s("SketchVexa/SketchVexa")), "#!");
    EXPECT_EQ(SketchProgramFile(programm), basis.filePath(s("SketchVexa/SketchVexa")));
    // Both files exist from here on, and the one with the Windows suffix must win over the plain
    // one.
    aktionenDatei(basis.filePath(s("SketchVexa/SketchVexa.Wpf.exe")), "MZ");
    EXPECT_EQ(SketchProgramFile(programm), basis.filePath(s("SketchVexa/SketchVexa.Wpf.exe")));
    // The application folder without its separator names the same place.
    EXPECT_EQ(SketchProgramFile(basis.filePath(s("Programm"))), basis.filePath(s("SketchVexa/SketchVexa.Wpf.exe")));
}

TEST(ObjektAktionenRegeln, TheSketchProgramGetsTheStartArgumentAloneOrNumberSwitchAndConfiguration)
{
    // The first entry of the start arguments is the program itself and does not count. With
    // nothing behind it, the call is built from the property number, the switch -arg1 and the
    // configuration name.
    EXPECT_EQ(SketchArguments({s("/opt/ruvexa/Ruvexa")}, s("4711"), s("Firma A")),
              (QStringList{s("4711"), s("-arg1"), s("Firma A")}));
    // A start argument of the program's own replaces the whole list, and only the first one is
    // passed on: "Firma B" goes through, while "x", the number and the configuration are left out.
    EXPECT_EQ(SketchArguments({s("/opt/ruvexa/Ruvexa"), s("Firma B"), s("x")}, s("4711"), s("Firma A")),
              QStringList{s("Firma B")});
    // A number with blanks stays one argument.
    EXPECT_EQ(SketchArguments({s("Ruvexa")}, s("47 11; rm"), QString()).value(0), s("47 11; rm"));
}

namespace {

// Records the programs the shell would start.
class SketchShell : public ShellBackend
{
public:
    // Reports success without starting anything. Program and arguments go into one list with the
    // program first, so a test can compare a whole call at once.
    bool startDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        starts << (QStringList{program} + arguments);
        return true;
    }
    QList<QStringList> starts;
};

} // namespace

TEST(ObjektAktionenRegeln, TheSketchProgramStartsThroughTheShellWithItsArgumentList)
{
    QTemporaryDir basis;
    const QString programm = basis.filePath(s("Programm"));
    SketchShell shell;
    Shell::setBackend(&shell);
    // No sketch program exists yet, so the call must report failure and must not reach the shell
    // at all.
    EXPECT_FALSE(StartSketchProgram(programm, {s("Ruvexa")}, s("4711"), s("Firma A")));
    EXPECT_TRUE(shell.starts.isEmpty());

    const QString sketch = aktionenDatei(basis.filePath(s("SketchVexa/SketchVexa")), "#!/bin/sh\n");
    // setPermissions replaces the whole set, so reading and writing are named next to executing.
    QFile(sketch).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(StartSketchProgram(programm, {s("Ruvexa")}, s("4711"), s("Firma A")));
    EXPECT_TRUE(StartSketchProgram(programm, {s("Ruvexa"), s("Firma B")}, s("4711"), s("Firma A")));
    // The backend points to a local object and has to be removed before the ASSERT below, which
    // leaves the test at once when it fails. Later tests would otherwise use a destroyed shell.
    Shell::setBackend(nullptr);
    ASSERT_EQ(shell.starts.size(), 2);
    EXPECT_EQ(shell.starts.at(0), (QStringList{sketch, s("4711"), s("-arg1"), s("Firma A")}));
    EXPECT_EQ(shell.starts.at(1), (QStringList{sketch, s("Firma B")}));
}

TEST(ObjektAktionenRegeln, FormRequestsOfKindsOneTwoThreeAndFiveAreAnsweredAndNoOther)
{
    TFormularDaten daten;
    daten.Objektnummer = s("P1");
    daten.Feuerstaette = s("K2");
    daten.Messdatum = QDateTime(QDate(2024, 3, 1), QTime(9, 30));
    daten.Parteinummer = s("3");
    daten.ParteiID = 4711;
    daten.Schluessel = 815;
    // Every answer begins with the kind itself. Kind 1 passes the ID of the party, whereas kinds 2
    // and 3 pass its number; those two differ only in one more empty text at the end.
    EXPECT_EQ(FormularContext(1, daten), (QVariantList{1, s("P1"), s("K2"), 4711, daten.Messdatum}));
    EXPECT_EQ(FormularContext(2, daten), (QVariantList{2, s("P1"), s("3"), QString()}));
    EXPECT_EQ(FormularContext(3, daten), (QVariantList{3, s("P1"), s("3"), QString(), QString()}));
    EXPECT_EQ(FormularContext(5, daten), (QVariantList{5, s("P1"), 815}));
    // An empty list is the sign for "not answered". The values around the known kinds, the gap at
    // 4 and a negative one must all give it.
    for (int art : {0, 4, 6, -1}) EXPECT_TRUE(FormularContext(art, daten).isEmpty()) << art;
}

TEST(ObjektAktionenRegeln, TheTextFallbackJoinsItsFieldsWithSemicolonsAndNullAsEmpty)
{
    // Separators stand only between fields: eight fields give seven semicolons. The last field is
    // an empty text, so the result ends with a semicolon, and Null looks the same as an empty
    // text.
    EXPECT_EQ(TextFallback({s("P1"), 11, QVariant(), 13, QVariant(), 15, 16, s("")}), s("P1;11;;13;;15;16;"));
    EXPECT_EQ(TextFallback({}), QString());
}
