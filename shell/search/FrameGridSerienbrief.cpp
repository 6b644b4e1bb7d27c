/*
 * Turns the rows of the selection grid into a serial letter or a mass mail. For a letter the clerk
 * picks a template, copies it to a target file and starts the edit step, which writes the rows as
 * CSV or RTF, may offer to file the letter and opens it with that data. The steps share m_vorlage,
 * m_ziel, m_datei and the two store flags, and each relies on what the one before left there. A
 * script named in the template can add columns or leave rows out. The mail path stands apart and
 * reads the EMAIL field.
 */
#include "shell/search/FrameGridSerienbrief.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPEditComponents.h"
#include "components/files/ZPAsciiWriter.h"
#include "components/grids/ZPDBGrid.h"
#include "components/richtext/Ctltortf.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/system/ShellRoutines.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/CodePage.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/office/WordProcessor.h"
#include "platform/shell/Shell.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/windows/FormBasis.h"
#include "shell/windows/MessageSpeichern.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Word opens its own documents and RTF; the shipped template is an RTF file, which the choice must show.
const char* const kSerienbriefFilter = "Word-Dokumente|*.doc;*.docx;*.rtf|Alle Dateien|*.*";

} // namespace

TFRGridSerienbrief::TFRGridSerienbrief(QWidget* parent) : TFRAuswahlGrid(parent)
{
    setObjectName(QStringLiteral("FRGridSerienbrief"));
    auto* toolBar = findChild<QWidget*>(QStringLiteral("PanelTools"));
    m_btnSerienbrief = ThemeGlyphButton("BtnSerienbrief", "Serienbrief erstellen", "x-office-document",
                                        toolBar ? toolBar : this);
    m_btnSerienbrief->setCheckable(true);
    m_btnOutlook =
        ThemeGlyphButton("BtnOutlook", "Erstellt eine Massenmail an alle Objekte mit gültiger Emailadresse",
                         "mail-message-new", toolBar ? toolBar : this);
    if (auto* bar = toolBar ? qobject_cast<QHBoxLayout*>(toolBar->layout()) : nullptr) {
        // Inserting at count() - 1 keeps the bar's last item last: with 10 items the first button
        // goes to index 9, then the count is 11 and the second goes to index 10, right behind the
        // first.
        bar->insertWidget(bar->count() - 1, m_btnSerienbrief);
        bar->insertWidget(bar->count() - 1, m_btnOutlook);
    }

    m_paSerienbrief = new QFrame(this);
    m_paSerienbrief->setObjectName(QStringLiteral("PASerienbrief"));
    auto* panel = new QVBoxLayout(m_paSerienbrief);
    panel->setContentsMargins(4, 2, 4, 2);
    auto* buttons = new QHBoxLayout;
    m_btnVorlage = new QPushButton(QStringLiteral("1) Vorlage auswählen"), m_paSerienbrief);
    m_btnVorlage->setObjectName(QStringLiteral("BtnVorlage"));
    m_btnKopieren = new QPushButton(QStringLiteral("2) Datei kopieren"), m_paSerienbrief);
    m_btnKopieren->setObjectName(QStringLiteral("BtnKopieren"));
    m_btnBearbeiten = new QPushButton(QStringLiteral("3) Brief bearbeiten"), m_paSerienbrief);
    m_btnBearbeiten->setObjectName(QStringLiteral("BtnBearbeiten"));
    buttons->addWidget(m_btnVorlage);
    buttons->addWidget(m_btnKopieren);
    buttons->addWidget(m_btnBearbeiten);
    buttons->addStretch(1);
    panel->addLayout(buttons);
    m_lblSerienbrief = new QLabel(QStringLiteral("Ausgewählte Vorlage:"), m_paSerienbrief);
    m_ctrlToRtf = new TCtrlToRTF(this);
    m_ctrlToRtf->setObjectName(QStringLiteral("CtrlToRTF"));
    m_lblSerienbrief->setObjectName(QStringLiteral("LblSerienbrief"));
    m_lblZiel = new QLabel(QStringLiteral("Zieldatei:"), m_paSerienbrief);
    m_lblZiel->setObjectName(QStringLiteral("LblZiel"));
    panel->addWidget(m_lblSerienbrief);
    panel->addWidget(m_lblZiel);
    m_paSerienbrief->setVisible(false);
    // Index 1 places the panel directly below the first item of the frame's vertical layout;
    // hidden, it takes no room there.
    if (auto* frame = qobject_cast<QVBoxLayout*>(layout())) frame->insertWidget(1, m_paSerienbrief);

    connect(m_btnSerienbrief, &QAbstractButton::clicked, this, [this] { BtnSerienbriefClick(); });
    connect(m_btnOutlook, &QAbstractButton::clicked, this, [this] { BtnOutlookClick(); });
    connect(m_btnVorlage, &QAbstractButton::clicked, this, [this] { BtnVorlageClick(); });
    connect(m_btnKopieren, &QAbstractButton::clicked, this, [this] { BtnKopierenClick(); });
    connect(m_btnBearbeiten, &QAbstractButton::clicked, this, [this] { BtnBearbeitenClick(); });
    AsciiWriter()->BeforeWriteFieldNames = [this](QString& rec, bool& skip) {
        AsciiWriterBeforeWriteFieldNames(rec, skip);
    };
    AsciiWriter()->BeforeWriteRecord = [this](QString& rec, bool& skip) {
        AsciiWriterBeforeWriteRecord(rec, skip);
    };
    // The objects that received the letter are the ones the writer wrote.
    AsciiWriter()->SetDataField(QStringLiteral("OBJEKT"));
    // Both writers end in the same handler because BtnBearbeitenClick saves a CSV through the
    // ASCII writer and an RTF through m_ctrlToRtf, and the filing question is due in either case.
    AsciiWriter()->AfterFileWritten = [this](QObject*) { AsciiWriterAfterFileWritten(); };
    m_ctrlToRtf->AfterFileWritten = [this](QObject*) { AsciiWriterAfterFileWritten(); };
}

TFRGridSerienbrief::~TFRGridSerienbrief()
{
    // The hooks capture this object, while the writer is held by the base, whose destructor runs
    // later. Cleared here, they cannot reach into the part already destroyed.
    AsciiWriter()->BeforeWriteFieldNames = nullptr;
    AsciiWriter()->BeforeWriteRecord = nullptr;
    AsciiWriter()->AfterFileWritten = nullptr;
}

void TFRGridSerienbrief::SetDataModule(QObject* Module)
{
    m_module = Module;
}

QWidget* TFRGridSerienbrief::Grid()
{
    return GridMaster();
}

// A module that is no IReportModule still becomes the data module, but the list is then bound to
// nullptr; the same call with nullptr clears both.
void TFRGridSerienbrief::SetReportModule(TDMModuleVater* Module)
{
    SetDataModule(Module);
    auto* report = dynamic_cast<IReportModule*>(Module);
    SetDataSet(report ? report->ReportMaster() : nullptr);
}

void TFRGridSerienbrief::SetSettingsSection(const QString& Section)
{
    GridMaster()->SetLayoutSection(Section);
}

// Without a script store m_script is null and m_compiled false. The two writer hooks test
// m_compiled alone before they use m_script, so both must be set together, as here.
void TFRGridSerienbrief::LoadScript(int Number)
{
    IScriptStore* store = ScriptStore();
    m_script = store ? store->GetScriptModule(this, Number, [this](IScriptModule& m) { registerScript(m); })
                     : nullptr;
    m_compiled = m_script && m_script->IsCompiled();
}

void TFRGridSerienbrief::LoadScript(const QString& NameOrNumber)
{
    // Text that is a whole number after trimming selects by number, anything else by name: " 42 "
    // loads script 42, while "42a" is looked up as a name.
    bool number = false;
    const int n = NameOrNumber.trimmed().toInt(&number);
    if (number) {
        LoadScript(n);
        return;
    }
    IScriptStore* store = ScriptStore();
    m_script = store ? store->GetScriptModuleByName(this, NameOrNumber.trimmed(),
                                                    [this](IScriptModule& m) { registerScript(m); })
                     : nullptr;
    m_compiled = m_script && m_script->IsCompiled();
}

void TFRGridSerienbrief::registerScript(IScriptModule& Module)
{
    // The script reaches the data sources under their object names, so renaming one breaks scripts
    // that use it. The search covers nested children too. OnScriptRegister comes last and lets the
    // frame's owner add further objects.
    for (TZPDataSource* source : findChildren<TZPDataSource*>())
        if (!source->objectName().isEmpty()) Module.AddObject(source->objectName(), source);
    if (OnScriptRegister) OnScriptRegister(Module);
}

void TFRGridSerienbrief::BtnSerienbriefClick()
{
    // The button is checkable and has already changed its state when clicked arrives, so one click
    // shows the panel and the next hides it.
    m_paSerienbrief->setVisible(m_btnSerienbrief->isChecked() && letterPanelAllowed());
}

bool TFRGridSerienbrief::letterPanelAllowed() const
{
    // The letters need a report module whose document store reaches a word processor. While no
    // document store is registered at all, the letters still open with the desktop's program, unfiled.
    if (m_module.isNull()) return false;
    // A module that does not implement ISerienbriefModule counts like one without a store and
    // allows the panel. Only a store that is there but has no word server forbids it.
    ISerienbriefModule* module = serienbriefModule();
    ISerienbriefBlobdata* store = module ? module->GetBlobdata() : nullptr;
    return !store || store->GetWordServer();
}

ISerienbriefModule* TFRGridSerienbrief::serienbriefModule() const
{
    // Looked up anew at each call and never kept, so a later SetDataModule() takes effect at once.
    // Null when no module is set or it lacks the interface; callers must test for that.
    return dynamic_cast<ISerienbriefModule*>(m_module.data());
}

ISerienbriefWord* TFRGridSerienbrief::wordServer() const
{
    // A missing module, store or server each gives null, which BtnBearbeitenClick takes as the
    // sign to open the letter with the desktop's program.
    ISerienbriefModule* module = serienbriefModule();
    ISerienbriefBlobdata* store = module ? module->GetBlobdata() : nullptr;
    return store ? store->GetWordServer() : nullptr;
}

// The template's document property "Script" holds a script name or number. A template without it,
// a missing file or no word server leaves the script loaded before in place. value(0) gives an
// empty string when the server returned no values, so the empty list needs no test.
void TFRGridSerienbrief::leseVorlagenScript(const QString& File)
{
    ISerienbriefWord* word = wordServer();
    if (!word || !QFileInfo::exists(File)) return;
    QStringList werte;
    word->ReadDocumentProperties(File, {QStringLiteral("Script")}, werte);
    const QString script = werte.value(0).trimmed();
    if (!script.isEmpty()) LoadScript(script);
}

QString TFRGridSerienbrief::folder() const
{
    return GetProgramSettingStr(QStringLiteral("SERIENBRIEFE"));
}

// BtnBearbeitenClick goes by m_ziel being empty to decide whether a copy is still needed, so
// choosing a template again, even the same one, makes it ask anew.
void TFRGridSerienbrief::setVorlage(const QString& File)
{
    m_vorlage = File;
    // The letter is written into a copy of the template the clerk names ("2) Datei kopieren"), never into
    // the template itself, which the next serial letter needs unchanged.
    m_ziel.clear();
    m_lblSerienbrief->setText(QStringLiteral("Ausgewählte Vorlage: ") + File);
    m_lblZiel->setText(QStringLiteral("Zieldatei:"));
}

void TFRGridSerienbrief::BtnVorlageClick()
{
    const QString file = OpenDialog ? OpenDialog(QStringLiteral("Vorlage auswählen"), QStringLiteral("*.doc"),
                                                 QString::fromLatin1(kSerienbriefFilter), folder())
                                    : QString();
    if (file.isEmpty()) return;
    // The order matters to the listener: when OnVorlageGewaehlt runs, the new template is set, the
    // old target is cleared and the template's script has been loaded. A cancelled dialog changes
    // nothing.
    setVorlage(file);
    leseVorlagenScript(file);
    if (OnVorlageGewaehlt) OnVorlageGewaehlt();
}

void TFRGridSerienbrief::BtnKopierenClick()
{
    if (m_vorlage.isEmpty()) return;
    // The template's own suffix is proposed as default extension, since the copy keeps the format:
    // "Brief.rtf" proposes "rtf".
    const QString file = SaveDialog ? SaveDialog(QStringLiteral("Datei kopieren"), QFileInfo(m_vorlage).suffix(),
                                                 QString::fromLatin1(kSerienbriefFilter), folder())
                                    : QString();
    if (file.isEmpty()) return;
    // Both names are made absolute first, so that a relative and a full name of the template
    // compare equal.
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(m_vorlage).absoluteFilePath()) {
        MessageDlg(QStringLiteral("Die Zieldatei darf nicht die Vorlage selbst sein.\r\n"
                                  "Bitte wählen Sie einen anderen Namen."),
                   TMsgDlgType::Warning);
        return;
    }
    {
        // Copied beside the target first, so that a failed copy leaves an existing letter as it was.
        const QString temp = file + QStringLiteral(".tmp");
        // QFile::copy does not overwrite, so a temporary file left by an earlier run would make
        // the copy fail.
        QFile::remove(temp);
        if (!QFile::copy(m_vorlage, temp)) {
            MessageDlg(QStringLiteral("Die Vorlage konnte nicht nach \"%1\" kopiert werden!").arg(file),
                       TMsgDlgType::Error);
            return;
        }
        // QFile::rename does not replace an existing file either. The old letter therefore has to
        // go first, which happens only once the complete copy lies beside it.
        QFile::remove(file);
        if (!QFile::rename(temp, file)) {
            QFile::remove(temp);
            MessageDlg(QStringLiteral("Die Vorlage konnte nicht nach \"%1\" kopiert werden!").arg(file),
                       TMsgDlgType::Error);
            return;
        }
    }
    // Reached only after a successful rename; on the early returns m_ziel keeps its former value,
    // which BtnBearbeitenClick tests after asking for a copy.
    m_ziel = file;
    m_lblZiel->setText(QStringLiteral("Zieldatei: ") + file);
}

void TFRGridSerienbrief::RtfDatendatei(const QStringList& Lines, const QString& FileName)
{
    const QFont font = m_lblSerienbrief->font();
    // The table has the single entry f0, built from the label's font: for the family "Arial" it
    // reads {\f0\fnil Arial;}. The same font and the label's text colour are then used for the
    // data lines.
    m_ctrlToRtf->FontTable = {QStringLiteral("{\\f0\\fnil %1;}").arg(font.family())};
    m_ctrlToRtf->BeginDocument();
    m_ctrlToRtf->AddParagraph(Lines, font, m_lblSerienbrief->palette().color(QPalette::WindowText));
    m_ctrlToRtf->SaveToFile(FileName);
}

// Runs the third step in a fixed order: check the control file's ending, make sure of a target,
// write the data, have the letter filed, link the data, open the letter. Each failure before the
// opening ends the click, except a failed link, which only warns.
void TFRGridSerienbrief::BtnBearbeitenClick()
{
    const QString datei = GetProgramSettingStr(QStringLiteral("STEUERDATEI"));
    // Lower case makes "Daten.CSV" count as csv. The ending also selects the writer further down,
    // so a new format needs a change in both places.
    const QString endung = QFileInfo(datei).suffix().toLower();
    // Reset for every run, because the handler that sets them returns early without a document
    // store and answers of the previous letter would otherwise still count.
    m_storeAnswered = false;
    m_storeFailed = false;
    if (endung != QLatin1String("csv") && endung != QLatin1String("rtf")) {
        MessageDlg(QStringLiteral("Die Steuerdatei \"%1\" muss auf \".rtf\" oder \".csv\" enden.\r\n"
                                  "Es wurde keine Datendatei für den Serienbrief geschrieben.")
                       .arg(datei),
                   TMsgDlgType::Error);
        return;
    }
    if (m_ziel.isEmpty() && !m_vorlage.isEmpty()) {
        // The letter needs a file of its own before the filing question names it: the copy is asked for
        // now, as "2) Datei kopieren" asks; without one nothing is written.
        BtnKopierenClick();
        if (m_ziel.isEmpty()) return;
    }
    // Must be set before the file is saved: the handler called after writing passes m_datei on to
    // StoreSerienbrief.
    m_datei = datei;
    try {
        QFile::remove(datei);
        TZPAsciiWriter* writer = AsciiWriter();
        writer->SetTrennFeld(ReadOptionText(118));
        writer->SetTrennSatz(ReadOptionText(119));
        writer->SetFilename(datei);
        // Execute runs for both endings, since the RTF takes its text from Lines() and the filing
        // its objects from FieldValues(); only the saving differs.
        writer->Execute();
        if (endung == QLatin1String("csv")) {
            writer->SaveToFile();
        } else {
            RtfDatendatei(writer->Lines(), datei);
        }
    } catch (const std::exception& e) {
        // An exception from the writing ends the click here, so no letter is opened on data that
        // was not completely written.
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error);
        return;
    }
    // A letter that should have been filed and was not is not opened: its edits would be lost.
    if (m_storeFailed || m_ziel.isEmpty()) return;
    // The letter names its data file as mail-merge source before a program reads it, whichever
    // program shows it; a letter that cannot take it still opens, and the user links the data there.
    QString error;
    const bool attached = office::AttachMailMergeSource(m_ziel, datei, nullptr, &error);
    if (!attached) MessageDlg(error, TMsgDlgType::Warning);
    if (ISerienbriefWord* word = wordServer()) {
        // The server is told whether the clerk chose to file the letter. The data source is
        // attached only if the letter file itself accepted it before.
        word->OpenLetter(m_ziel, m_storeAnswered);
        if (attached) word->AttachDataSource(datei);
    } else {
        Shell::open(m_ziel);
    }
}

void TFRGridSerienbrief::AsciiWriterAfterFileWritten()
{
    // Without a report module and its document store there is nowhere to file the letter.
    ISerienbriefModule* module = serienbriefModule();
    if (!module || !module->GetBlobdata()) return;
    TMSSpeichern frage(this);
    frage.setWindowTitle(QStringLiteral("Serienbrief abspeichern?"));
    frage.LblText()->setText(QStringLiteral("Soll der Serienbrief abgespeichert werden?"));
    frage.BtnOK()->SetKind(TZPBitBtnKind::bkYes);
    frage.BtnOK()->setText(QStringLiteral("Ja"));
    frage.BtnCancel()->SetKind(TZPBitBtnKind::bkNo);
    frage.BtnCancel()->setText(QStringLiteral("Nein"));
    // Only the bare file name is proposed, "Mahnung.doc" for a target in whatever folder; the
    // clerk may change it, and the filing uses the text as it then stands.
    frage.EDName()->setText(QFileInfo(m_ziel).fileName());
    m_storeAnswered = frage.exec() == mrYes;
    if (!m_storeAnswered) return;
    // Counted as failed until the filing returns: an error on the way leaves the letter closed.
    m_storeFailed = true;
    // StoreSerienbrief reports success, the flag failure, hence the negation: false from the
    // module sets m_storeFailed, and BtnBearbeitenClick then does not open the letter.
    m_storeFailed =
        !module->StoreSerienbrief(frage.EDName()->text(), m_ziel, AsciiWriter()->FieldValues(), m_datei);
}

// Walks the whole list, not only the marked rows, gathers the valid addresses and hands them over
// as blind copies.
void TFRGridSerienbrief::BtnOutlookClick()
{
    if (MessageDlg(
            QStringLiteral("An alle Objekte eine Email versenden?\r\nHinweis: Die meisten Emailclients "
                           "erlauben nicht mehr als 100 Emailadressen gleichzeitig\r\nAchten Sie darauf, "
                           "dass die Liste nicht zu lang ist!"),
            TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
        return;
    QString empfaenger;
    int anzahl = 0;
    try {
        data::DataSet* ds = DataSet();
        // No list, a closed one or one without an EMAIL field leaves the count at 0 and so ends in
        // the same message as a list without valid addresses.
        data::Field* email = ds && ds->Active() ? ds->FindField(QStringLiteral("EMAIL")) : nullptr;
        if (email) {
            for (ds->First(); !ds->Eof(); ds->Next()) {
                const QString adresse = email->AsString().trimmed();
                if (!IsValidEmail(adresse)) continue;
                // Every address is followed by a semicolon, the last one too. Of three rows with
                // one invalid address, two are added, anzahl becomes 2 and just those two rows get
                // marked.
                empfaenger += adresse + u';';
                ++anzahl;
                GridMaster()->SetCurrentRowSelected(true);
            }
        }
        if (anzahl == 0) {
            MessageDlg(QStringLiteral("In der Liste waren keine Emailadressen!"), TMsgDlgType::Information);
            return;
        }
        // Exactly 100 recipients pass silently, 101 bring the warning; it does not stop the mail.
        if (anzahl > 100)
            MessageDlg(
                QStringLiteral("Achtung: Es sind mehr als 100 Emailempfänger in der Liste.\r\nDie Email wird "
                               "unter Umständen nicht korrekt gesendet!"),
                TMsgDlgType::Warning);
        // Copied before the mail is started, because the message shown when that fails tells the
        // clerk to paste the list from the clipboard.
        QGuiApplication::clipboard()->setText(empfaenger);
        SendOutlookMailBcc(QString(), empfaenger, QString(), QString());
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral(
                       "Der Mailserver konnte nicht aktiviert werden. Eventuell ist die Outlook-Version "
                       "nicht kompatibel.\r\nDie Empfängerliste wurde in die Zwischenablage kopiert. Sie "
                       "können das Mail extern starten\r\nund die Empfängerliste durch Strg+V in ihr Mail "
                       "einfügen!"),
                   TMsgDlgType::Information);
    }
}

void TFRGridSerienbrief::AsciiWriterBeforeWriteFieldNames(QString& Rec, bool&)
{
    if (!m_compiled) return;
    const QVariant extra = m_script->CallFunction(QStringLiteral("GetAdditionalFieldNames"), QVariant());
    // The text is appended as it is, with no separator put in between, so the script has to supply
    // one where it is needed. A null result adds nothing.
    if (!extra.isNull()) Rec += extra.toString();
}

// Called for the single records as its counterpart is for the heading; the script must return as
// many values here as it named columns there, or the data shifts against the heading.
void TFRGridSerienbrief::AsciiWriterBeforeWriteRecord(QString& Rec, bool& Skip)
{
    if (!m_compiled) return;
    const QVariant extra = m_script->CallFunction(QStringLiteral("GetAdditionalFieldValues"), QVariant());
    if (extra.isNull()) return;
    // Only the whole text counts, in any case: "skip" leaves the row out, while "SKIP;1" is
    // appended as values.
    if (extra.toString().compare(QStringLiteral("SKIP"), Qt::CaseInsensitive) == 0)
        Skip = true;
    else
        Rec += extra.toString();
}

// Must run before a window asks the registry for this name. The creator returns the frame as its
// interface, with the given parent as Qt owner.
void RegisterSerienbriefGrid()
{
    ClassRegistry<TSelectionGridCreator>::Register(
        QStringLiteral("TFRGridSerienbrief"),
        [](QWidget* parent) -> ISelectionGridFrame* { return new TFRGridSerienbrief(parent); });
}
