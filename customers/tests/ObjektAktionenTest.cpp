// The rules of the object window's property actions that need no window, and the deletion of linked
// documents by the property input module against a real database: the file of a deleted document goes
// only with the committed save.
#include "customers/tests/CustomerTestDatabase.h"

#include "customers/CustomerClasses.h"
#include "customers/DatenObjektEingabe.h"
#include "customers/ObjektAktionen.h"
#include "foundation/Arbeitsdatum.h"
#include "foundation/ConnectionGlobals.h"
#include "foundation/ERuVexaError.h"
#include "foundation/ProgramValues.h"
#include "foundation/ZPDataSet.h"
#include "platform/data/Field.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ObjektAktionen;

namespace {

QString aktionenDatei(const QString& pfad, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
    return pfad;
}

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
    for (const auto& fall : faelle)
        EXPECT_EQ(BesitzerwechselVorschlag(s(fall.nummer)), s(fall.vorschlag)) << fall.nummer;
}

TEST(ObjektAktionenRegeln, StoredDocumentPathsAreRelativeToTheDocumentsFolderOnlyBelowIt)
{
    const QString ordner = s("/daten/Dokumente/");
    EXPECT_EQ(DokumentDatei(s("P1/brief.doc"), ordner), s("/daten/Dokumente/P1/brief.doc"));
    EXPECT_EQ(DokumentDatei(s("C:\\Briefe\\a.doc"), ordner), s("C:\\Briefe\\a.doc"));
    EXPECT_EQ(DokumentDatei(s("/anderswo/a.doc"), ordner), s("/anderswo/a.doc"));
    EXPECT_EQ(DokumentDatei(s("a.doc"), s("/daten/Dokumente")), s("/daten/Dokumente/a.doc"));
    EXPECT_EQ(DokumentPfad(s("/daten/Dokumente/P1/brief.doc"), ordner), s("P1/brief.doc"));
    EXPECT_EQ(DokumentPfad(s("/anderswo/a.doc"), ordner), s("/anderswo/a.doc"));
    EXPECT_EQ(DateiName(s("C:\\Briefe\\Angebot 3.doc")), s("Angebot 3.doc"));
    EXPECT_EQ(DateiName(s("/tmp/x/Plan.pdf")), s("Plan.pdf"));
    EXPECT_EQ(DateiName(s("Plan.pdf")), s("Plan.pdf"));
}

TEST(ObjektAktionenRegeln, ANewDocumentGetsTheTemplateOnlyWhenItsNameContainsDoc)
{
    QTemporaryDir ordner;
    SetProgramSetting(s("VORLAGEN"), ordner.filePath(s("Vorlagen")));
    SetOptionTextReader([](int n) { return n == 71 ? s("Brief.doc") : QString(); });
    const QString vorlage = DokumentVorlage();
    EXPECT_EQ(vorlage, ordner.filePath(s("Vorlagen/Brief.doc")));
    aktionenDatei(vorlage, "VORLAGE\r\n\x01\x02");

    const struct
    {
        const char* name;
        const char* inhalt;
    } faelle[] = {{"Brief.DOC", "VORLAGE\r\n\x01\x02"},
                  {"Brief.docx", "VORLAGE\r\n\x01\x02"},
                  {"Notiz.txt", ""},
                  {"Plan", ""}};
    for (const auto& fall : faelle) {
        const QString neu = ordner.filePath(s(fall.name));
        CreateDocumentFile(neu, vorlage);
        EXPECT_EQ(aktionenInhalt(neu), QByteArray(fall.inhalt)) << fall.name;
    }

    // Without the template nothing is made, whatever the new name.
    const QString ohne = ordner.filePath(s("Ohne.doc"));
    EXPECT_THROW(CreateDocumentFile(ohne, ordner.filePath(s("Vorlagen/fehlt.doc"))), ERuVexaError);
    EXPECT_THROW(CreateDocumentFile(ohne, QString()), ERuVexaError);
    EXPECT_FALSE(QFile::exists(ohne));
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
    QDir(basis.filePath(s("SketchVexa"))).rmdir(s("SketchVexa"));

    aktionenDatei(basis.filePath(s("SketchVexa/SketchVexa")), "#!");
    EXPECT_EQ(SketchProgramFile(programm), basis.filePath(s("SketchVexa/SketchVexa")));
    aktionenDatei(basis.filePath(s("SketchVexa/SketchVexa.Wpf.exe")), "MZ");
    EXPECT_EQ(SketchProgramFile(programm), basis.filePath(s("SketchVexa/SketchVexa.Wpf.exe")));
    // The application folder without its separator names the same place.
    EXPECT_EQ(SketchProgramFile(basis.filePath(s("Programm"))), basis.filePath(s("SketchVexa/SketchVexa.Wpf.exe")));
}

TEST(ObjektAktionenRegeln, TheSketchProgramGetsTheStartArgumentAloneOrNumberSwitchAndConfiguration)
{
    EXPECT_EQ(SketchArguments({s("/opt/ruvexa/Ruvexa")}, s("4711"), s("Firma A")),
              (QStringList{s("4711"), s("-arg1"), s("Firma A")}));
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
    EXPECT_FALSE(StartSketchProgram(programm, {s("Ruvexa")}, s("4711"), s("Firma A")));
    EXPECT_TRUE(shell.starts.isEmpty());

    const QString sketch = aktionenDatei(basis.filePath(s("SketchVexa/SketchVexa")), "#!/bin/sh\n");
    QFile(sketch).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(StartSketchProgram(programm, {s("Ruvexa")}, s("4711"), s("Firma A")));
    EXPECT_TRUE(StartSketchProgram(programm, {s("Ruvexa"), s("Firma B")}, s("4711"), s("Firma A")));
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
    EXPECT_EQ(FormularContext(1, daten), (QVariantList{1, s("P1"), s("K2"), 4711, daten.Messdatum}));
    EXPECT_EQ(FormularContext(2, daten), (QVariantList{2, s("P1"), s("3"), QString()}));
    EXPECT_EQ(FormularContext(3, daten), (QVariantList{3, s("P1"), s("3"), QString(), QString()}));
    EXPECT_EQ(FormularContext(5, daten), (QVariantList{5, s("P1"), 815}));
    for (int art : {0, 4, 6, -1}) EXPECT_TRUE(FormularContext(art, daten).isEmpty()) << art;
}

TEST(ObjektAktionenRegeln, TheTextFallbackJoinsItsFieldsWithSemicolonsAndNullAsEmpty)
{
    EXPECT_EQ(TextFallback({s("P1"), 11, QVariant(), 13, QVariant(), 15, 16, s("")}), s("P1;11;;13;;15;16;"));
    EXPECT_EQ(TextFallback({}), QString());
}

// ---- the linked documents of the property input module

class ObjektAktionenDokumentTest : public CustomerDatabaseTest
{
public:
    std::unique_ptr<QObject> owner;
    TDMObjektEingabe* dm = nullptr;
    QTemporaryDir ordner;
    int archiviertBis = 0;

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterCustomerClasses();
        for (const char* sql : {"DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'", "DELETE FROM KUNDE",
                                "DELETE FROM OBJEKT_JAHR", "DELETE FROM DOKUMENT", "DELETE FROM PERSON WHERE ID >= 1000"})
            execute(sql);
        SetOptionTextReader([](int number) { return number == 1 ? s("2024") : QString(); });
        archiviertBis = GetArchivedUntilYear();
        SetArchivedUntilYear(2020);
        SetDocumentFolderReader([this] { return ordner.path() + u'/'; });
        execute("INSERT INTO PERSON (ID, NAME1) VALUES (70001, 'Berger')");
        execute("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRKUNDE, JAHR) VALUES (70001, 'D1', 'D1', 70001, "
                "'J', 2024)");
        execute("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (70001, 'D1', 70001)");
        execute("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER) VALUES (70001, 'D1', 2024, 'D1', 70001)");
        owner = std::make_unique<QObject>();
    }
    void TearDown() override
    {
        owner.reset();
        SetDocumentFolderReader({});
        ClearArbeitsdatum();
        SetArchivedUntilYear(archiviertBis);
        SetOptionTextReader(nullptr);
        CustomerDatabaseTest::TearDown();
    }
    void open()
    {
        dm = CreateDataModule<TDMObjektEingabe>(owner.get());
        dm->OpenDataSets();
        ASSERT_TRUE(dm->TAMaster->Locate(s("NUMMER"), s("D1")));
        if (!dm->TADokument->Active()) dm->TADokument->Open();
    }
    QVariantList zeilen() { return committed(s("SELECT TITEL FROM DOKUMENT ORDER BY TITEL")); }
};

TEST_F(ObjektAktionenDokumentTest, ADeletedDocumentsFileGoesOnlyWithTheCommittedSave)
{
    const QString brief = aktionenDatei(ordner.filePath(s("brief.doc")), "Brief");
    const QString plan = aktionenDatei(ordner.filePath(s("plan.pdf")), "Plan");
    const QString notiz = aktionenDatei(ordner.filePath(s("notiz.txt")), "Notiz");
    execute("INSERT INTO DOKUMENT (ID, OBJEKT, PFAD, TITEL, ERFASSUNG) VALUES (8201, 'D1', 'brief.doc', 'Brief', "
            "'2024-02-01')");
    execute("INSERT INTO DOKUMENT (ID, OBJEKT, PFAD, TITEL, ERFASSUNG) VALUES (8202, 'D1', 'plan.pdf', 'Plan', "
            "'2024-02-02')");
    execute(QStringLiteral("INSERT INTO DOKUMENT (ID, OBJEKT, PFAD, TITEL, ERFASSUNG) VALUES (8203, 'D1', '%1', "
                           "'Notiz', '2024-02-03')")
                .arg(notiz)
                .toUtf8()
                .constData());
    open();
    ASSERT_EQ(dm->TADokument->RecordCount(), 3);

    // Undo: row and file stay.
    ASSERT_TRUE(dm->TADokument->Locate(s("TITEL"), s("Brief")));
    EXPECT_EQ(dm->DokumentDatei(), brief);
    dm->DokumentLoeschen(true);
    EXPECT_EQ(dm->TADokument->RecordCount(), 2);
    answer = mrOk;
    dm->Undo();
    EXPECT_TRUE(QFile::exists(brief));
    EXPECT_EQ(zeilen().size(), 3);

    // Yes: the row goes at once, the file with the save; No: the file stays. An absolute path counts as
    // it stands.
    if (!dm->TADokument->Active()) dm->TADokument->Open();
    ASSERT_TRUE(dm->TADokument->Locate(s("TITEL"), s("Brief")));
    dm->DokumentLoeschen(true);
    ASSERT_TRUE(dm->TADokument->Locate(s("TITEL"), s("Plan")));
    dm->DokumentLoeschen(false);
    ASSERT_TRUE(dm->TADokument->Locate(s("TITEL"), s("Notiz")));
    EXPECT_EQ(dm->DokumentDatei(), notiz);
    dm->DokumentLoeschen(true);
    EXPECT_TRUE(dm->TADokument->IsEmpty());
    EXPECT_TRUE(QFile::exists(brief));
    EXPECT_TRUE(QFile::exists(notiz));
    EXPECT_EQ(zeilen().size(), 3);
    dm->Save();
    EXPECT_TRUE(zeilen().isEmpty());
    EXPECT_FALSE(QFile::exists(brief));
    EXPECT_FALSE(QFile::exists(notiz));
    EXPECT_TRUE(QFile::exists(plan));
}
