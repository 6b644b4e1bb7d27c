/*
 * Runs a template from its file to the finished RTF text. Execute loads the file and calls
 * Generate, which resets the run's data and starts the engine; the engine then reports tags,
 * tables and the end of the run through callbacks, which lead to virtual methods for derived
 * sources. Questions go through AcceptInput to the registered findings editor. One process-wide
 * state number ties this together: Generate sets it to 1, GeneratorFinish to 3 and a closed dialog
 * to 4. SetVorlage has to come before Execute, which returns at once while the name is empty.
 */
#include "documents/templates/SourcesBasisRTF.h"

#include "customers/objects/ObjektEingabeSeams.h"
#include "documents/templates/Befund.h"
#include "documents/templates/BefundEditor.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/texts/ArrayLists.h"
#include "foundation/texts/SmallHelpers.h"
#include "foundation/texts/TextHelpers.h"

#include <QLocale>
#include <QMetaObject>

#include <algorithm>

namespace {

int& generierung()
{
    static int state = 0;
    return state;
}

// Tries the Austrian number format first and the C format second, so "0,00" and "0.00" both count
// as zero. Empty text and text that neither format can read are not zero.
bool isZero(const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    double value = QLocale(QLocale::German, QLocale::Austria).toDouble(t, &ok);
    if (!ok) value = t.toDouble(&ok);
    return ok && value == 0;
}

const QString kNichtVerfuegbar = QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.");

} // namespace

int GetVorlageGenerierung()
{
    return generierung();
}

void SetVorlageGenerierung(int State)
{
    generierung() = State;
}

QString GetErforderlicheVersion(const QString& TemplateText)
{
    QString text = TemplateText;
    // Bare line ends carry no content in RTF, but one inside the property name would keep the
    // search text below from matching.
    text.remove(u'\r');
    text.remove(u'\n');
    QString group;
    GetEnclosingGroup(QStringLiteral("\\propname Erforderliche Version"), text, 2, group);
    QString value;
    GetPropValue(group, QStringLiteral("Erforderliche Version"), QStringLiteral("\\staticval"), value);
    return value.trimmed();
}

// Only the first two parts are read, so "3.8.9" and "3.8" compare as equal. The order of the
// numbers holds as long as minor parts stay below 1000.
qint64 VersionNummer(const QString& Version)
{
    const QStringList parts = Version.split(u'.');
    // A part that is no number counts as a missing one: a template must not stop the program with a
    // conversion error. A part of digits too long for any real version counts as the largest one, so
    // that it neither wraps round nor falls to zero and lets the template pass the check.
    static constexpr qint64 largest = 999'999'999'999;
    const auto part = [&parts](int i) -> qint64 {
        if (i >= parts.size()) return 0;
        const QString digits = parts.at(i).trimmed();
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok);
        // A negative part is a readable number and is raised to 0; a part too long for toLongLong
        // fails here and is judged by its digits below.
        if (ok) return qBound<qint64>(0, value, largest);
        const bool allDigits = !digits.isEmpty() &&
                               std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
        return allDigits ? largest : 0;
    };
    // The limit on the parts keeps this in range: 999,999,999,999 × 1000 plus the same once more
    // is about 10^15, far below the qint64 maximum of about 9.2 × 10^18.
    return part(0) * 1000 + part(1);
}

// Creates the engine as a child and connects its callbacks; the lambdas may capture this because
// the engine is deleted along with its parent. Creating a source also puts the process-wide state
// back to 0, whichever source set it last.
TSRCBasisRTF::TSRCBasisRTF(QObject* owner)
    : TSRCBasisDruck(owner), m_params(std::make_unique<TFieldArrayList>())
{
    Generator = new TRTFReport(this);
    Generator->setObjectName(QStringLiteral("Generator"));
    Generator->Charset = 0; // ANSI_CHARSET
    Generator->LangID = 0;
    Generator->ANSICodePage = 0;
    Generator->FreeDatasets = false;
    // The findings editor stays usable while a template is generated.
    Generator->ProcessMessages = true;
    Generator->OnTag = [this](TRTFReport* sender, const QString& name, TArgList& args, int count) {
        return GeneratorTag(sender, name, args, count);
    };
    Generator->OnGetTable = [this](TRTFReport* sender, const QString& name, data::DataSet*& ds) {
        GeneratorGetTable(sender, name, ds);
    };
    Generator->OnPosTable = [this](TRTFReport* sender, const QString& name, data::DataSet*& ds) {
        GeneratorPosTable(sender, name, ds);
    };
    Generator->OnFinish = [this](TRTFReport* sender) { GeneratorFinish(sender); };
    Generator->BeforeInsertTag = [this](bool inLoop, const QString& start, const QString& tag,
                                        const QString& end) {
        GeneratorBeforeInsertTag(inLoop, start, tag, end);
    };
    BefundFelder = new TBefund(this);
    SetVorlageGenerierung(0);
}

TSRCBasisRTF::~TSRCBasisRTF() = default;

// Naming the same file again keeps state 3, so GetResult can hand out the text that is already
// there. Another name drops that result and also lifts a refusal noted as InputResult 2.
void TSRCBasisRTF::SetVorlage(const QString& FileName)
{
    if (FileName != Vorlage) {
        SetVorlageGenerierung(0);
        InputResult = 0;
    }
    Vorlage = FileName;
}

void TSRCBasisRTF::SetSource(IBefundInterface* Source)
{
    // The old watch has to go first; otherwise the destruction of the previous module would clear
    // the new source.
    if (m_sourceComponent) disconnect(m_sourceComponent, &QObject::destroyed, this, nullptr);
    m_source = Source;
    m_sourceComponent = nullptr;
    if (!m_source) return;
    // A derived class binds its data sets in this virtual call and reaches them through m_source,
    // so the pointer must be stored before.
    ConnectBefundForm();
    // m_source is a plain interface pointer that Qt cannot clear by itself, so the destruction of
    // the object behind it is watched instead.
    if (QObject* component = m_source->ObjektModule()) {
        m_sourceComponent = component;
        connect(component, &QObject::destroyed, this, [this] { sourceDestroyed(); });
    }
}

void TSRCBasisRTF::sourceDestroyed()
{
    m_source = nullptr;
    m_sourceComponent = nullptr;
}

void TSRCBasisRTF::Execute()
{
    if (Vorlage.isEmpty()) return;
    // The engine lets the message loop run between tags: a second start meanwhile would share the one
    // editor and the one state with the running generation.
    if (GetVorlageGenerierung() == 1) return;
    if (!BefundEditor()) {
        InputResult = 2;
        MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
        return;
    }
    Cancelled = false;
    // Loading comes before Generate, because the version check there reads Generator->Template.
    if (!Generator->LoadFromFile(Vorlage)) {
        // A template that cannot be read is refused like one that asks for a newer program.
        MessageDlg(QStringLiteral("Vorlage kann nicht geöffnet werden!"), TMsgDlgType::Information, mbOK);
        InputResult = 2;
        return;
    }
    Generate();
}

QString TSRCBasisRTF::GetResult()
{
    // A template refused by this source's last start is not tried again.
    if (GetVorlageGenerierung() == 0 && InputResult != 2) Execute();
    // The state is read again because Execute may have changed it: state 3 gives the text, while a
    // running (1) or closed (4) generation gives an empty string.
    return GetVorlageGenerierung() == 3 ? Result : QString();
}

void TSRCBasisRTF::Cancel()
{
    Generator->Aborted = true;
    Cancelled = true;
}

TDMModuleVater* TSRCBasisRTF::SourceModule() const
{
    return m_source ? m_source->EingabeModule() : nullptr;
}

QObject* TSRCBasisRTF::FindModule(const QString& ClassName) const
{
    TDMModuleVater* module = SourceModule();
    TZPTransaction* transaction = module ? module->Transaction() : nullptr;
    if (!transaction) return nullptr;
    for (QObject* candidate : transaction->Modules())
        if (IsOfClass(candidate, ClassName)) return candidate;
    return nullptr;
}

bool TSRCBasisRTF::IsOfClass(const QObject* Object, const QString& ClassName)
{
    if (!Object) return false;
    for (const QMetaObject* meta = Object->metaObject(); meta; meta = meta->superClass()) {
        const QLatin1StringView name(meta->className());
        // The name is cut two characters after the last "::", so "x::TDMAnlage" compares as
        // "TDMAnlage"; a name without a namespace gives -1 and is compared whole.
        const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
        if ((colon < 0 ? name : name.mid(colon + 2)) == ClassName) return true;
    }
    return false;
}

// A template without the property passes. Otherwise the packed numbers decide: a required "3.8"
// (3008) is met by program version "3.8.2" (3008) but not by "3.7" (3007).
bool TSRCBasisRTF::VersionAusreichend(const QString& TemplateText)
{
    const QString required = GetErforderlicheVersion(TemplateText);
    if (required.isEmpty()) return true;
    if (VersionNummer(required) <= VersionNummer(GetProgramVersion())) return true;
    MessageDlg(
        QStringLiteral("Für diese Vorlage ist die Programmversion ") + required +
            QStringLiteral(" erforderlich.\r\nBitte führen Sie ein Programmupdate durch, um diese Vorlage "
                           "verwenden zu können!"),
        TMsgDlgType::Information, mbOK);
    return false;
}

void TSRCBasisRTF::Generate()
{
    // State 1 is set before all else: the engine, a dialog or a message box below can let events
    // through, and a second Execute arriving that way must find the run marked.
    SetVorlageGenerierung(1);
    Generator->ClearTables();
    BefundFelder->Clear();
    Key = QVariant();
    IBefundEditor* editor = BefundEditor();
    if (editor) editor->SetTemplateName(Vorlage);
    if (VersionAusreichend(Generator->Template)) {
        // The editor is emptied only after the version check, so a refused template leaves the
        // document it holds in place.
        if (editor) editor->ResetDocument();
        InputResult = 0;
        // Runs the whole template. The event methods below are called from within this call, and
        // the final state 3 or 4 is set there, not here.
        Generator->Execute(Result);
    } else {
        MessageDlg(QStringLiteral("Vorlage kann nicht geöffnet werden!"), TMsgDlgType::Information, mbOK);
        InputResult = 2;
        // Nothing runs: the state must not tell the windows that a generation goes on.
        SetVorlageGenerierung(0);
    }
}

void TSRCBasisRTF::ConnectBefundForm()
{
    if (!m_source) return;
    IBefundEditor* editor = BefundEditor();
    if (!editor) return;
    editor->SetDataModule(m_source->BefundModule());
    // The editor may keep the callback longer than this object lives. The QPointer turns a save
    // command into nothing once the source is gone.
    QPointer<TSRCBasisRTF> self(this);
    editor->SetSaveRequest([self] {
        if (self) self->SaveAsFinding();
    });
}

void TSRCBasisRTF::GetTable(const QString&, data::DataSet*&) {}

void TSRCBasisRTF::PosTable(const QString&, data::DataSet*) {}

// The base class knows no commands, so here every tag yields an empty string and its arguments
// stay untouched.
QVariant TSRCBasisRTF::ExecuteTag(const QString&, TArgList&, int)
{
    return QString();
}

void TSRCBasisRTF::Finish() {}

QVariant TSRCBasisRTF::GeneratorTag(TRTFReport*, const QString& FunctionName, TArgList& Args, int ArgCnt)
{
    return ExecuteTag(FunctionName, Args, ArgCnt);
}

void TSRCBasisRTF::GeneratorGetTable(TRTFReport*, const QString& TableName, data::DataSet*& DataSet)
{
    GetTable(TableName, DataSet);
}

void TSRCBasisRTF::GeneratorPosTable(TRTFReport*, const QString& TableName, data::DataSet*& DataSet)
{
    // PosTable gets the pointer by value: it can move to another record but cannot exchange the
    // engine's data set.
    PosTable(TableName, DataSet);
}

void TSRCBasisRTF::GeneratorFinish(TRTFReport*)
{
    // The engine also finishes a run the user ended by closing the dialog; that run keeps its state 4.
    if (GetVorlageGenerierung() != 4) SetVorlageGenerierung(3);
    // No tag is pending after the run; the window would otherwise select the last one when it is
    // next shown.
    if (IBefundEditor* editor = BefundEditor()) editor->SetCurrentTag(QString());
}

void TSRCBasisRTF::GeneratorBeforeInsertTag(bool InLoop, const QString& RepStart, const QString& Tag,
                                            const QString& RepEnd)
{
    IBefundEditor* editor = BefundEditor();
    if (!editor) return;
    // The pending tag gets an RTF group of its own, so that bold, italic and double underline end
    // with it and do not run on into RepEnd. Within a loop the preview text stays as it is and
    // only the current tag changes.
    if (!InLoop)
        editor->SetDocumentText(RepStart + QStringLiteral("{\\b\\i\\uldb\\highlight\\cf2") + Tag +
                                QStringLiteral("} ") + RepEnd);
    editor->SetCurrentTag(Tag);
}

// Ends in one of three ways. An answer is recorded, returned in Value and, unless the command is
// silent, inserted into the document. ResultBack leaves Value null and does not stop the engine,
// so the caller has to look at InputResult. Any other result, like a missing editor, aborts the
// engine and sets state 4.
void TSRCBasisRTF::AcceptInput(bool Force, QVariant& Value)
{
    Value = QVariant();
    Shown = false;
    IBefundEditor* editor = BefundEditor();
    if (!editor) {
        Generator->Aborted = true;
        SetVorlageGenerierung(4);
        return;
    }
    // InputResult still holds the result of the previous question here, which is how one
    // "Fertigstellen" carries over to the questions after it.
    const bool finishMode = InputResult == IBefundEditor::ResultFinish;
    const QString prepared = editor->Value();
    // This result stands when no dialog is shown. In finish mode a prepared "12,5" is taken over
    // that way, while "", "-" and "0,00" still bring up the question.
    int result = IBefundEditor::ResultFinish;
    // After "Fertigstellen" only fields without a usable prepared value are asked.
    if (Force || !finishMode || prepared.trimmed().isEmpty() || prepared.trimmed() == u"-" ||
        isZero(prepared)) {
        result = editor->ShowAndWait();
        Shown = true;
        // "Next" on a field asked in finish mode keeps the mode; otherwise this one question would
        // bring back all the later ones.
        if (finishMode && result == IBefundEditor::ResultNext) result = IBefundEditor::ResultFinish;
    }
    InputResult = result;
    if (result == IBefundEditor::ResultNext || result == IBefundEditor::ResultFinish) {
        const QString answer = editor->Value();
        TBefundFeld feld;
        // Questions on "stringfeld" are filed under their caption, since that field name does not
        // tell them apart.
        feld.Name = Command.Field.compare(QLatin1String("stringfeld"), Qt::CaseInsensitive) == 0
                        ? Command.Caption
                        : Command.Name;
        feld.Caption = Command.Caption;
        feld.Kind = quint8(Command.Kind);
        feld.Qualifier = Qualifier;
        feld.Value = answer;
        feld.Position = Generator->CurrentTag;
        BefundFelder->SetFeld(feld);
        Value = answer;
        if (!Command.Silent) {
            QString trimmed = answer;
            // Trailing white space is cut only from the text for the document; the recorded field
            // and Value keep the answer as it was given.
            while (!trimmed.isEmpty() && trimmed.back().isSpace())
                trimmed.chop(1);
            try {
                QString inserted;
                Generator->InsertPlainText(trimmed, inserted);
            } catch (const std::exception&) {
                // The answer stays recorded; a value the document cannot take is left out of it.
            }
        }
    } else if (result != IBefundEditor::ResultBack) {
        Generator->Aborted = true;
        SetVorlageGenerierung(4);
    }
}

void TSRCBasisRTF::StartPdfFormular()
{
    if (PdfForm.isEmpty()) return;
    // Without a module or a transaction there is nothing to store, and the form is requested all
    // the same.
    if (TDMModuleVater* module = SourceModule(); module && module->Transaction()) {
        try {
            module->Save();
        } catch (const std::exception& e) {
            // The form would be filled from data that is not stored: nothing goes to the filler.
            MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
            return;
        }
    }
    // The second message is sent only when the first brings no text. With PdfForm "A.pdf" and key
    // "17" the filler receives "1;A.pdf;17"; without a key only the hint to choose a record
    // appears.
    QString key = SendProgramMessage(MSG_GET_TEXT, QVariant(), this).toString();
    if (key.isEmpty()) key = SendProgramMessage(MSG_GET_TEXT_FALLBACK, QVariant(), this).toString();
    if (!key.isEmpty())
        SendProgramMessage(MSG_PDF_FORM, QStringLiteral("1;") + PdfForm + u';' + key, this);
    else
        MessageDlg(
            QStringLiteral("Bitte wählen sie im Anlagenexplorer den Datensatz aus, für den das Formular "
                           "erstellt werden soll"),
            TMsgDlgType::Information, mbOK);
}

void TSRCBasisRTF::SaveAsFinding()
{
    IBefundEditor* editor = BefundEditor();
    if (!editor) return;
    QString fileName;
    editor->MergeTemplate(Vorlage, false, fileName, Key);
}
