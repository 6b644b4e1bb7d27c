/*
 * Adds templates, PDF files and paper forms to the report window of the base class. Both file
 * lists are read from two folders each time the window is shown; a chosen file is handed to the
 * template source, which also gets the bound data module. GenerateTemplate is the centre for
 * templates: preview and double click run it as it is, while printing swaps OnDocument for the
 * duration so that the result goes to the printer. The template source and the paper forms may be
 * absent, and running a template or form then reports this instead.
 */
#include "reports/druck/FormDruck.h"

#include "components/controls/ZPListBox.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ArrayLists.h"
#include "platform/shell/Shell.h"
#include "reports/druck/DruckSeams.h"
#include "reports/druck/FormPDF.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/TWindowModule.h"
#include "shell/interfaces/WindowFactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QStatusBar>

namespace {

constexpr int kOptionVorlagenWord = 278;
constexpr int kOptionVorlagenPdf = 279;

QString withSeparator(const QString& folder)
{
    // An empty folder stays empty, because adding the slash would turn it into the root directory.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder;
    return folder + QLatin1Char('/');
}

// The name mask of a template option: a "*" is appended when it has none.
QString druckMask(int option)
{
    QString mask = GetOptionStr(option).trimmed();
    // A stored "Brief" becomes "Brief*" and an unset option "*"; druckFiles then adds the
    // extension, giving "Brief*.rtf".
    if (!mask.contains(QLatin1Char('*'))) mask += QLatin1Char('*');
    return mask;
}

// The files of the folder matching mask + extension, in name order; lock files of the word processor
// ("~...") are deleted on the way.
QFileInfoList druckFiles(const QString& folder, const QString& mask, const char* extension)
{
    QFileInfoList files;
    // QDir takes an empty path as the current directory, so without this check the list would show
    // files of the working directory and the loop would delete those starting with "~".
    if (folder.isEmpty()) return files;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList({mask + QLatin1String(extension)}, QDir::Files, QDir::Name)) {
        if (info.fileName().startsWith(QLatin1Char('~'))) {
            QFile::remove(info.absoluteFilePath());
            continue;
        }
        files << info;
    }
    return files;
}

// The template source finishes after every run, also when the run raised.
struct SourceFinish
{
    ITemplatePrintSource* source;
    ~SourceFinish() { source->Finish(); }
};

} // namespace

TFODruck::TFODruck(QWidget* owner, const QString& name) : TFOBasisDruck(owner, name)
{
    setWindowTitle(QStringLiteral("Formularauswahl"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Folders are read once here, so a changed setting shows only in a window opened afterwards.
    m_templateFolder = withSeparator(GetProgramSettingStr(QStringLiteral("VORLAGEN")));
    m_pdfFolder = withSeparator(GetProgramSettingStr(QStringLiteral("PDFVORLAGEN")));
    m_source = CreateTemplatePrintSource(this);
    m_forms = CreatePaperForms(this);
    if (m_forms) LBFormular->addItems(m_forms->GetFormularNamen());

    OnDocument = [this](const QString& document) {
        if (m_source) m_source->ShowDocument(document);
    };
    AskNewTemplateName = [this](QString& newName) {
        bool ok = false;
        const QString answer = QInputDialog::getText(this, QStringLiteral("Eingabe"), QStringLiteral("Neuer Vorlagenname"),
                                                     QLineEdit::Normal, newName, &ok);
        if (ok) newName = answer;
        return ok;
    };

    const QString rightClick = QStringLiteral("Anklicken mit rechter Maustaste, um das Kontextmenü zu öffnen!");
    for (TZPListBox* list : {LBReports, LBTemplates, LBPdf}) {
        // The menu actions work on the current item, so a right click has to select the row before
        // the menu opens.
        list->SetSelectOnRightClick(true);
        list->setToolTip(rightClick);
    }
    LBFormular->setToolTip(QStringLiteral("Formulare zum direkten Ausfüllen"));

    PMTemplates = new QMenu(this);
    PMTemplates->setObjectName(QStringLiteral("PMTemplates"));
    PMTemplates->addAction(QStringLiteral("Ausfüllen"), this, [this] { GenerateTemplate(); });
    PMTemplates->addAction(QStringLiteral("Vorlage bearbeiten"), this, [this] { EditTemplate(); });
    PMTemplates->addAction(QStringLiteral("Vorlage kopieren"), this, [this] { CopyTemplate(); });
    PMTemplates->addAction(QStringLiteral("Vorlage löschen"), this, [this] { DeleteTemplate(); })
        ->setToolTip(QStringLiteral("Entfernt diese Vorlage aus der Formularauswahl"));
    PMPdf = new QMenu(this);
    PMPdf->setObjectName(QStringLiteral("PMPdf"));
    PMPdf->addAction(QStringLiteral("Ausfüllen"), this, [this] { FillPdf(); });
    PMPdf->addAction(QStringLiteral("Formular löschen"), this, [this] { DeleteForm(); })
        ->setToolTip(QStringLiteral("Entfernt dieses Formular/diese PDF aus der Liste"));
    for (auto [list, menu] : {std::pair{LBTemplates, PMTemplates}, std::pair{LBPdf, PMPdf}}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [list = list, menu = menu](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
    }
    connect(LBTemplates, &QListWidget::itemDoubleClicked, this, [this] { GenerateTemplate(); });
    connect(LBPdf, &QListWidget::currentRowChanged, this, [this] {
        // This list is not connected to ListSelected, so a choice here leaves the kept name alone
        // and only informs the template source.
        if (m_source && LBPdf->currentItem()) m_source->SetPdfFormular(LBPdf->currentItem()->text());
    });
    connect(LBPdf, &QListWidget::itemDoubleClicked, this, [this] { FillPdf(); });
    connect(LBFormular, &QListWidget::itemDoubleClicked, this, [this] { OpenForm(); });
}

TFODruck::~TFODruck() = default;

void TFODruck::showEvent(QShowEvent* event)
{
    TFOBasisDruck::showEvent(event);
    LoadTemplateLists();
}

void TFODruck::LoadTemplateLists()
{
    LBTemplates->clear();
    for (const QFileInfo& info : druckFiles(m_templateFolder, druckMask(kOptionVorlagenWord), ".rtf"))
        LBTemplates->addItem(info.fileName().section(QLatin1Char('.'), 0, 0));
    LBPdf->clear();
    const QString pdfMask = druckMask(kOptionVorlagenPdf);
    // Full paths are stored here, unlike the bare names of the template list, because two
    // extensions share the list and the name alone would not tell which file is meant.
    for (const char* extension : {".pdf", ".frm"})
        for (const QFileInfo& info : druckFiles(m_pdfFolder, pdfMask, extension))
            LBPdf->addItem(info.absoluteFilePath());
}

QString TFODruck::SelectedTemplateFile() const
{
    QListWidgetItem* item = LBTemplates->currentItem();
    if (!item) return {};
    return m_templateFolder + item->text() + QStringLiteral(".rtf");
}

void TFODruck::ListSelected(TZPListBox* List)
{
    TFOBasisDruck::ListSelected(List);
    // Selecting in a list enters it, also when the list did not get the focus.
    m_activeList = List;
    if (List == LBTemplates && m_source && LBTemplates->currentItem()) m_source->SetVorlage(SelectedTemplateFile());
}

void TFODruck::ListEntered(TZPListBox* List)
{
    TFOBasisDruck::ListEntered(List);
    m_activeList = List;
}

void TFODruck::GenerateTemplate()
{
    if (!m_source) return ShowDruckNotAvailable();
    if (!LBTemplates->currentItem()) return;
    m_source->SetVorlage(SelectedTemplateFile());
    SetSelectionParams(m_source->GetFieldList());
    // The template is set before its field list is filled, and this guard is created just before
    // Execute. Its destructor runs at the end of the method, so Finish comes after OnDocument has
    // dealt with the result, and it also comes when Execute throws. An unusable template or a
    // stopped run yields no document.
    const SourceFinish finish{m_source};
    m_source->Execute();
    if (!m_source->TemplateUnusable() && !m_source->Stopped() && OnDocument) OnDocument(m_source->GetResult());
}

void TFODruck::FillPdf()
{
    if (!m_source) return ShowDruckNotAvailable();
    QListWidgetItem* item = LBPdf->currentItem();
    if (!item) return;
    m_source->SetPdfFormular(item->text());
    SetSelectionParams(m_source->GetFieldList());
    const SourceFinish finish{m_source};
    m_source->StartPdfFormular();
}

void TFODruck::PreviewSelected()
{
    if (SelectedFromTemplates()) return GenerateTemplate();
    TFOBasisDruck::PreviewSelected();
}

void TFODruck::PrintSelected(const QString& Name)
{
    if (m_activeList == LBTemplates && SelectedFromTemplates()) {
        // Checked before the swap, because the print function set below uses m_source without a
        // check of its own.
        if (!m_source) return ShowDruckNotAvailable();
        // The generated document goes to the printer instead of the findings window.
        auto show = std::move(OnDocument);
        // GenerateTemplate calls whatever OnDocument holds at its end, so the usual function is
        // put aside, the printing one runs at most once, and the usual one is put back after the
        // call returns.
        OnDocument = [this](const QString& document) { m_source->PrintDocument(document); };
        GenerateTemplate();
        OnDocument = std::move(show);
        return;
    }
    TFOBasisDruck::PrintSelected(Name);
}

void TFODruck::OpenForm()
{
    if (!m_forms || !m_source) return ShowDruckNotAvailable();
    QObject* module = m_source->MasterDataModule();
    QListWidgetItem* item = LBFormular->currentItem();
    if (!module || !item) return;
    m_forms->ShowFormular(item->text(), module);
}

void TFODruck::DataModuleChanged()
{
    TFOBasisDruck::DataModuleChanged();
    if (m_source) m_source->SetSource(GetDataModule());
}

void TFODruck::EditTemplate()
{
    const QString file = SelectedTemplateFile();
    if (!file.isEmpty()) ShellOpen(file);
}

void TFODruck::CopyTemplate()
{
    const QString file = SelectedTemplateFile();
    if (file.isEmpty() || !AskNewTemplateName) return;
    QString target = file;
    // The dialog starts with the full path of the template, so an answer left as it is, a blank
    // one and Cancel all end here without a copy.
    if (!AskNewTemplateName(target) || target == file || target.trimmed().isEmpty()) return;
    // A folder takes the copy under the template's own name.
    if (QFileInfo(target).isDir()) target = withSeparator(target) + QFileInfo(file).fileName();
    // QFile::copy never writes over an existing file.
    if (!QFile::copy(file, target)) {
        ShowMessageDlg(QStringLiteral("Fehler beim Duplizieren: Ist die Datei schon vorhanden?"), TMsgDlgType::Error, mbOK);
        return;
    }
    LoadTemplateLists();
}

void TFODruck::DeleteTemplate()
{
    const QString file = SelectedTemplateFile();
    if (file.isEmpty()) return;
    if (ShowMessageDlg(QStringLiteral("Soll die Vorlage ") + file + QStringLiteral(" entfernt werden?"),
                       TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
        return;
    // The template is moved to the folder "Archiv" below the template folder, not erased. It drops
    // out of the list because druckFiles does not look into subfolders.
    const QString archive = m_templateFolder + QStringLiteral("Archiv");
    if (!QDir().mkpath(archive)) return;
    const QString target = archive + QLatin1Char('/') + QFileInfo(file).fileName();
    // Replacing the archived file of the same name: the old one goes only once the new one is there.
    const QString previous = target + QStringLiteral(".alt");
    // QFile::rename does not replace an existing file, so an archived "Brief.rtf" first becomes
    // "Brief.rtf.alt". If the new move fails, it gets its name back; if it succeeds, the .alt file
    // is removed. A leftover .alt from an interrupted run is removed beforehand, or the first
    // rename would fail.
    const bool hadOld = QFile::exists(target);
    if (hadOld) {
        QFile::remove(previous);
        if (!QFile::rename(target, previous)) return;
    }
    if (!QFile::rename(file, target)) {
        if (hadOld) QFile::rename(previous, target);
        return;
    }
    if (hadOld) QFile::remove(previous);
    LoadTemplateLists();
}

void TFODruck::DeleteForm()
{
    QListWidgetItem* item = LBPdf->currentItem();
    if (!item) return;
    const QString file = item->text();
    if (ShowMessageDlg(QStringLiteral("Soll das Formular bzw die PDF ") + file + QStringLiteral(" entfernt werden?"),
                       TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
        return;
    // Only files of the PDF template folder go to the trash.
    if (QFileInfo(file).absolutePath() != QFileInfo(m_pdfFolder).absolutePath() &&
        QFileInfo(file).absolutePath() != QDir(m_pdfFolder).absolutePath())
        return;
    // Reached only for files directly in the folder: for "/data/pdf/" both ways of writing the
    // folder give "/data/pdf", while a file in a subfolder has another path and is left alone.
    // When the move fails the lists stay as they are.
    if (!Shell::moveToTrash(file)) return;
    LoadTemplateLists();
}

void RegisterDruckWindows()
{
    // Registering builds no window yet; each lambda creates its form only when it is called, and
    // gets the owner then.
    RegisterWindowClass(QStringLiteral("TFODruck"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFODruck>(owner); });
    RegisterWindowClass(QStringLiteral("TFOShowPDF"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOShowPDF>(owner); });
    RegisterWindowClass(QStringLiteral("TFOPDF"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOPDF>(owner); });
}
