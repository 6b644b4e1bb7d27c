// The serial-letter grid through its widgets: the data file with the separators of options 118 and 119,
// the template's script that adds columns and skips records, the filing question and the letter opened
// through the word processor with its data file, all with a recording report module and word processor.
#include "components/controls/ZPButton.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/MemTable.h"
#include "platform/office/WordProcessor.h"
#include "platform/office/testing/OfficeFixtures.h"
#include "shell/interfaces/IScriptStore.h"
#include "shell/interfaces/ISerienbriefBlobdata.h"
#include "shell/search/FrameGridSerienbrief.h"

#include "shell/windows/tests/AnswerModalDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The report module with its store and word processor, writing down what the grid asks of them.
class RecordingModule : public QObject, public ISerienbriefModule, public ISerienbriefBlobdata, public ISerienbriefWord
{
public:
    // These switches are read at each call, so a test can take the store or the word processor
    // away between two clicks. storeResult is the answer the grid gets when it files a letter.
    bool withStore = true;
    bool withWord = true;
    bool storeResult = true;
    QStringList calls;
    QString scriptProperty;
    QStringList filedObjects;
    QString filedName;

    // One object plays module, store and word processor. The pointers handed out refer to the
    // fixture's own member, so nobody may delete them.
    ISerienbriefBlobdata* GetBlobdata() override { return withStore ? this : nullptr; }
    bool StoreSerienbrief(const QString& Name, const QString& LetterFile, const QStringList& Objekte,
                          const QString& DataFile) override
    {
        // Only the file names are kept, without the temporary folder, so the tests can compare
        // with fixed texts.
        calls << s("Store %1 %2").arg(QFileInfo(LetterFile).fileName(), QFileInfo(DataFile).fileName());
        filedName = Name;
        filedObjects = Objekte;
        return storeResult;
    }
    QVariant FindSerialLetter(const QString&, const QDate&) override { return QVariant(); }
    void StoreSerialLetter(const QVariant&, const QString&, const QString&, const QString&, bool) override {}
    ISerienbriefWord* GetWordServer() override { return withWord ? this : nullptr; }
    void OpenLetter(const QString& FileName, bool SaveOnClose) override
    {
        // The flag is written as a digit: "OpenLetter Brief-brief.doc 1" means that the letter is
        // saved on closing, 0 that it is not.
        calls << s("OpenLetter %1 %2").arg(QFileInfo(FileName).fileName()).arg(SaveOnClose);
    }
    void AttachDataSource(const QString& FileName) override
    {
        calls << s("AttachDataSource %1").arg(QFileInfo(FileName).fileName());
    }
    void ReadDocumentProperties(const QString&, const QStringList& Names, QStringList& Values) override
    {
        // Answers only when "Script" is the single property asked for; for other requests Values
        // stays as the caller passed it.
        if (Names == QStringList{s("Script")}) Values = {scriptProperty};
    }
};

// A letter script: an extra column, and the second record skipped ("skip" in any case).
class LetterScript : public IScriptModule
{
public:
    // Counts over the life of the object and is never set back, so one record is skipped per
    // fixture, not one per data file.
    int records = 0;
    bool Compile() override { return true; }
    bool IsCompiled() const override { return true; }
    QVariant CallFunction(const QString& Name, const QVariant&) override
    {
        // Name and value both end with a tab, the field separator set by option 118, so the
        // additional column fits the rest of the line.
        if (Name == s("GetAdditionalFieldNames")) return s("\"Anrede\"\t");
        // The counter rises before the comparison: 1001 gets "Herr", 1002 is the second call and
        // is skipped, 1003 gets "Herr" again.
        if (Name == s("GetAdditionalFieldValues")) return ++records == 2 ? s("sKiP") : s("\"Herr\"\t");
        return QVariant();
    }
    bool Execute() override { return true; }
    void AddObject(const QString&, QObject*) override {}
    bool AddFunction(const QString&, HostFunction) override { return true; }
    void SetScriptText(const QString&) override {}
};

// A store that knows a single script, by the name "Anrede". Requests by name and by number go into
// the same list, so a test sees which way was taken and that nothing else was asked for.
class LetterScripts : public IScriptStore
{
public:
    QStringList asked;
    LetterScript module;
    IScriptModule* GetScriptModuleByName(QObject*, const QString& Name, TScriptRegisterEvent) override
    {
        asked << Name;
        // The script stays a member of this store; the caller only borrows it.
        return Name == s("Anrede") ? &module : nullptr;
    }
    IScriptModule* GetScriptModule(QObject*, int Number, TScriptRegisterEvent) override
    {
        asked << QString::number(Number);
        return nullptr;
    }
    QString GetScriptText(int) override { return QString(); }
    void SetScriptText(int, const QString&) override {}
    void GetScriptStream(int, QIODevice&) override {}
};


// Holds everything the grid works with as members declared before the frame, so they outlive it. A
// typical test chooses a template and then clicks BtnBearbeiten, which makes the copy, writes the
// data file, asks whether to file the letter and opens it.
class GridSerienbriefAblageTest : public ::testing::Test
{
public:
    QTemporaryDir dir;
    data::MemTable table;
    RecordingModule module;
    LetterScripts scripts;
    std::unique_ptr<TFRGridSerienbrief> frame;
    QStringList boxes;

    void SetUp() override
    {
        table.FieldDefs().Add(s("OBJEKT"), data::FieldType::String, 10);
        table.FieldDefs().Add(s("NAME"), data::FieldType::String, 40);
        table.CreateDataSet();
        table.AppendRecord({s("1001"), s("Huber")});
        table.AppendRecord({s("1002"), s("Gruber")});
        table.AppendRecord({s("1003"), s("Berger")});
        // The options hold words instead of the characters themselves: "(TAB)" becomes a tab
        // between fields and "(Return)" a carriage return with line feed after each record, as
        // dataFileLines expects.
        SetOptionTextReader([](int n) {
            return n == 118 ? s("(TAB)") : n == 119 ? s("(Return)") : QString();
        });
        SetScriptStore(&scripts);
        // Message boxes are answered at once and kept in boxes; the filing question is a dialog of
        // its own and does not come through here.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
        QFile vorlage(dir.filePath(s("brief.doc")));
        ASSERT_TRUE(vorlage.open(QIODevice::WriteOnly));
        // Not a real document, which is enough because the word processor only writes down its
        // calls. The text also serves to show later that the template was not changed.
        vorlage.write("Vorlage");
        vorlage.close();
        // The extension of this path decides the kind of data file; some tests replace it before
        // they choose the template.
        SetProgramSetting(s("STEUERDATEI"), dir.filePath(s("Steuerdat.csv")));
        frame = std::make_unique<TFRGridSerienbrief>();
        frame->SetDataSet(&table);
        // Stands in for the file dialog, which would otherwise wait for a user.
        frame->OpenDialog = [this](const QString&, const QString&, const QString&, const QString&) {
            return dir.filePath(s("brief.doc"));
        };
        // The letter is written into a copy beside its template, "Brief-" and the template's name.
        frame->SaveDialog = [this](const QString&, const QString&, const QString&, const QString&) {
            const QFileInfo vorlage(frame->Vorlage());
            return vorlage.dir().filePath(s("Brief-") + vorlage.fileName());
        };
    }
    void TearDown() override
    {
        // The frame uses the table, the module and the scripts, so it goes before the global hooks
        // are taken away. The setting and the hooks are shared by the whole process and must not
        // reach the next test.
        frame.reset();
        SetProgramSetting(s("STEUERDATEI"), QVariant());
        SetMessageDlgFunction(nullptr);
        SetScriptStore(nullptr);
        SetOptionTextReader(nullptr);
    }
    void chooseTemplate()
    {
        // The module comes first because the letter panel does not open without one, and the
        // template button belongs to the steps that follow.
        frame->SetDataModule(&module);
        frame->BtnSerienbrief()->click();
        frame->BtnVorlage()->click();
    }
    // The last line end is cut off, since splitting would otherwise give an empty extra line. The
    // size is then the header plus the records, 4 for the three customers, and a missing file
    // gives 0.
    QStringList dataFileLines() const
    {
        QFile f(dir.filePath(s("Steuerdat.csv")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QString text = QString::fromLatin1(f.readAll());
        if (text.endsWith(s("\r\n"))) text.chop(2);
        return text.split(s("\r\n"));
    }
};

} // namespace

TEST_F(GridSerienbriefAblageTest, ThePanelNeedsAModuleWhoseStoreReachesAWordProcessor)
{
    // A child widget counts as visible only when its parents are shown too.
    frame->show();
    frame->BtnSerienbrief()->click();
    EXPECT_FALSE(frame->PASerienbrief()->isVisible()); // no module
    // The button opens and closes the panel in turn, so each refused try is followed by a second
    // click before the conditions change.
    frame->BtnSerienbrief()->click();
    module.withWord = false;
    frame->SetDataModule(&module);
    frame->BtnSerienbrief()->click();
    EXPECT_FALSE(frame->PASerienbrief()->isVisible());
    frame->BtnSerienbrief()->click();
    module.withWord = true;
    frame->BtnSerienbrief()->click();
    EXPECT_TRUE(frame->PASerienbrief()->isVisible());
    frame->BtnSerienbrief()->click();
    EXPECT_FALSE(frame->PASerienbrief()->isVisible());
    // no document store registered at all: the letters still open with the desktop's program
    module.withStore = false;
    frame->BtnSerienbrief()->click();
    EXPECT_TRUE(frame->PASerienbrief()->isVisible());
}

TEST_F(GridSerienbriefAblageTest, TheTemplatesScriptShapesATabSeparatedFileAndTheLetterIsFiledAndOpened)
{
    // Has to be set before the template is chosen, because the script is looked up at that moment,
    // as the check of asked right after it shows.
    module.scriptProperty = s("Anrede");
    chooseTemplate();
    EXPECT_EQ(scripts.asked, QStringList({s("Anrede")}));
    ASSERT_TRUE(frame->ScriptCompiled());

    QString titel, name;
    // Prepared before the click: BtnBearbeiten stays in the modal question until someone answers
    // it. Title and name are filled in meanwhile and can be read once the click returns.
    AnswerModalDialog(s("BtnOK"), &titel, &name);
    frame->BtnBearbeiten()->click();
    EXPECT_EQ(titel, s("Serienbrief abspeichern?"));
    EXPECT_EQ(name, s("Brief-brief.doc"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();

    const QStringList lines = dataFileLines();
    // The header and two of the three records; the script skipped the other.
    ASSERT_EQ(lines.size(), 3) << lines.join(s("|")).toStdString();
    // Start and end are checked separately, so further columns may stand between those of the
    // table and those of the script.
    EXPECT_TRUE(lines[0].startsWith(s("\"OBJEKT\"\t\"NAME\"\t")));
    EXPECT_TRUE(lines[0].endsWith(s("\"Anrede\"\t")));
    EXPECT_TRUE(lines[1].startsWith(s("\"1001\"\t\"Huber\"\t")));
    EXPECT_TRUE(lines[1].endsWith(s("\"Herr\"\t")));
    EXPECT_TRUE(lines[2].startsWith(s("\"1003\"\t\"Berger\"\t")));
    // the skipped record is neither in the file nor among the filed objects
    EXPECT_EQ(module.filedObjects, QStringList({s("1001"), s("1003")}));
    EXPECT_EQ(module.filedName, s("Brief-brief.doc"));
    EXPECT_TRUE(frame->StoreAnswered());
    EXPECT_FALSE(frame->StoreFailed());
    // The order matters: the letter is filed first, then opened with saving on, and only then gets
    // its data file.
    EXPECT_EQ(module.calls, QStringList({s("Store Brief-brief.doc Steuerdat.csv"),
                                         s("OpenLetter Brief-brief.doc 1"), s("AttachDataSource Steuerdat.csv")}));
}

// A chosen template is never the letter's file: "3) Brief bearbeiten" asks for the copy first, the copy
// cannot be the template itself, and without a copy nothing is written.
TEST_F(GridSerienbriefAblageTest, TheLetterIsNeverWrittenIntoItsTemplate)
{
    chooseTemplate();
    // Choosing a template does not set a target; that is left to the copy.
    EXPECT_TRUE(frame->Ziel().isEmpty());
    EXPECT_EQ(frame->LblZiel()->text(), s("Zieldatei:"));
    const QString vorlage = dir.filePath(s("brief.doc"));
    const struct
    {
        const char* name;
        QString answer;
        QStringList boxes;
    } faelle[] = {
        {"the template named as its own copy", vorlage,
         {s("Die Zieldatei darf nicht die Vorlage selbst sein.\r\nBitte wählen Sie einen anderen Namen.")}},
        {"the copy's dialog cancelled", QString(), {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        boxes.clear();
        frame->SaveDialog = [&](const QString&, const QString&, const QString&, const QString&) {
            return f.answer;
        };
        // Both buttons have to refuse: the copy button itself, and BtnBearbeiten, which asks for
        // the copy again because there is still no target.
        frame->BtnKopieren()->click();
        EXPECT_TRUE(frame->Ziel().isEmpty());
        frame->BtnBearbeiten()->click();
        EXPECT_TRUE(frame->Ziel().isEmpty());
        // The same dialog runs once for each button, so the messages come twice: two for the
        // template's own name, none for a cancelled dialog.
        EXPECT_EQ(boxes, f.boxes + f.boxes);
        // The target is settled before anything is written, so giving up there leaves no data file
        // behind.
        EXPECT_FALSE(QFile::exists(dir.filePath(s("Steuerdat.csv"))));
        EXPECT_TRUE(module.calls.isEmpty()) << module.calls.join(u'|').toStdString();
    }
    QFile f(vorlage);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Vorlage"));
}

TEST_F(GridSerienbriefAblageTest, AnswersOfTheFilingQuestionAndTheirLetter)
{
    struct Fall
    {
        const char* name;
        const char* button;
        bool storeResult;
        QStringList calls;
    };
    // Refusing to file still opens the letter, but with saving off. If filing was wanted and
    // failed, the list of calls ends with Store: neither opening nor attaching follows.
    const Fall faelle[] = {
        {"Nein: not filed, opened without saving", "BtnCancel", true,
         {s("OpenLetter Brief-brief.doc 0"), s("AttachDataSource Steuerdat.csv")}},
        {"a failed filing leaves the letter closed", "BtnOK", false, {s("Store Brief-brief.doc Steuerdat.csv")}},
    };
    chooseTemplate();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The template is chosen once for both cases, so the calls of the first must go before the
        // second is compared.
        module.calls.clear();
        module.storeResult = f.storeResult;
        AnswerModalDialog(s(f.button));
        frame->BtnBearbeiten()->click();
        EXPECT_EQ(module.calls, f.calls);
        // The header and all three records. The data file is there after either answer, even when
        // the letter stays closed.
        EXPECT_EQ(dataFileLines().size(), 4);
    }
}

TEST_F(GridSerienbriefAblageTest, WithoutAModuleOrItsStoreTheFileIsWrittenAndNothingAsked)
{
    // No module, no template and no panel: the button alone still writes the data file.
    frame->BtnBearbeiten()->click();
    EXPECT_EQ(dataFileLines().size(), 4);
    EXPECT_TRUE(module.calls.isEmpty());
    EXPECT_FALSE(frame->StoreAnswered());
    // a module without a store: no question (a modal one would block here), nothing filed
    module.withStore = false;
    frame->SetDataModule(&module);
    // Without this the file from the first click would satisfy the count, even if the second click
    // wrote nothing.
    QFile::remove(dir.filePath(s("Steuerdat.csv")));
    frame->BtnBearbeiten()->click();
    EXPECT_EQ(dataFileLines().size(), 4);
    EXPECT_TRUE(module.calls.isEmpty());
    EXPECT_FALSE(frame->StoreAnswered());
}

TEST_F(GridSerienbriefAblageTest, ADataFileOfAnotherKindIsNotWritten)
{
    // Neither .csv nor .rtf. No answer is prepared for the filing question, since the grid must
    // stop with its message before it gets that far.
    SetProgramSetting(s("STEUERDATEI"), dir.filePath(s("Steuerdat.txt")));
    chooseTemplate();
    frame->BtnBearbeiten()->click();
    EXPECT_FALSE(QFile::exists(dir.filePath(s("Steuerdat.txt"))));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(s("Es wurde keine Datendatei")));
    EXPECT_TRUE(module.calls.isEmpty());
}

TEST_F(GridSerienbriefAblageTest, AnRtfDataFileIsFiledAndAttachedAsWell)
{
    SetProgramSetting(s("STEUERDATEI"), dir.filePath(s("Steuerdat.rtf")));
    chooseTemplate();
    QString titel;
    AnswerModalDialog(s("BtnOK"), &titel);
    frame->BtnBearbeiten()->click();
    EXPECT_EQ(titel, s("Serienbrief abspeichern?"));
    EXPECT_TRUE(QFile::exists(dir.filePath(s("Steuerdat.rtf"))));
    // No script is set for this template, so none of the three records is skipped.
    EXPECT_EQ(module.filedObjects, QStringList({s("1001"), s("1002"), s("1003")}));
    EXPECT_EQ(module.calls, QStringList({s("Store Brief-brief.doc Steuerdat.rtf"),
                                         s("OpenLetter Brief-brief.doc 1"), s("AttachDataSource Steuerdat.rtf")}));
}

// A .docx letter names the data file as its mail-merge source before it opens; every other part stays.
// One that cannot take it (damaged) still opens, after one warning, and is left as it was.
TEST_F(GridSerienbriefAblageTest, ADocxLetterGetsItsDataFileAsMailMergeSource)
{
    // The letter has a setting of its own, so the data source has to be added beside something
    // that already exists.
    const QByteArray letter = office::testing::DocxLetter("<w:zoom w:percent=\"100\"/>");
    const struct
    {
        const char* file;
        QByteArray content;
        bool attached;
    } faelle[] = {{"brief.docx", letter, true}, {"kaputt.docx", "PK kaputt", false}};
    // chooseTemplate() is not used here: the panel is opened once, while each case brings its own
    // file and clicks the template button itself.
    frame->SetDataModule(&module);
    frame->BtnSerienbrief()->click();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.file);
        const QString file = dir.filePath(s(f.file));
        ASSERT_TRUE(office::testing::WriteFile(file, f.content));
        frame->OpenDialog = [&](const QString&, const QString&, const QString&, const QString&) {
            return file;
        };
        frame->BtnVorlage()->click();
        // Cleared after the choice, so that only the calls and messages of BtnBearbeiten are
        // compared.
        module.calls.clear();
        boxes.clear();
        // Cancel means not filed, which is why the expected calls have no Store and open the
        // letter with 0.
        AnswerModalDialog(s("BtnCancel"));
        frame->BtnBearbeiten()->click();
        const QString data = dir.filePath(s("Steuerdat.csv"));
        const QString copy = dir.filePath(s("Brief-") + s(f.file));
        const QByteArray written = office::testing::ReadFile(copy);
        // the template itself stays as it was
        EXPECT_EQ(office::testing::ReadFile(file), f.content);
        if (f.attached) {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
            // The copy must match, byte for byte, what the office function makes from the template
            // and the path of the data file.
            EXPECT_EQ(written, office::WithMailMergeSource(letter, data, nullptr));
            // Guards the comparison above: two empty results, or two unchanged letters, would be
            // equal as well.
            EXPECT_TRUE(written.size() > 0 && written != letter);
            EXPECT_EQ(module.calls, QStringList({s("OpenLetter Brief-%1 0").arg(s(f.file)),
                                                 s("AttachDataSource Steuerdat.csv")}));
        } else {
            // The one message names the copy, not the template. The letter is opened as it is, and
            // AttachDataSource is left out.
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes[0].contains(copy)) << boxes[0].toStdString();
            EXPECT_EQ(written, f.content);
            EXPECT_EQ(module.calls, QStringList({s("OpenLetter Brief-%1 0").arg(s(f.file))}));
        }
    }
}
