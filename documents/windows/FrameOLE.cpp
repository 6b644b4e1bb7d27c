/*
 * Builds a column of tool buttons beside an OLE container and connects both to the documents of a
 * TDMOLE. Showing goes from the current record through the module's current file into the
 * container. Pasting and inserting put a named copy into the temporary folder, make it the current
 * file, let the module add a record and then load it. These steps share the module's current file,
 * so it has to be set before LoadObject or AddDocument runs. The frame remembers the ID of the
 * loaded record, which decides whether the container may be seen when the list moves.
 */
#include "documents/windows/FrameOLE.h"

#include "components/controls/ZPDBComponent.h"
#include "customers/persons/NeighbourSeams.h"
#include "documents/modules/DatenOLE.h"
#include "documents/windows/DialogOLE.h"
#include "documents/windows/ZPOleContainer.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/shell/Shell.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* werkzeug(QWidget* parent, const char* name, const char* hint, const char* icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    return b;
}

// A missing dataset counts as not editing. Insert counts as editing, so a new record is not
// switched to Edit by OleContainerChanged.
bool oleEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

} // namespace

TFROLE::TFROLE(QWidget* owner) : TFRBasis(owner, QStringLiteral("FROLE"))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* werkzeuge = new QWidget(this);
    werkzeuge->setObjectName(QStringLiteral("PAWerkzeuge"));
    auto* spalte = new QVBoxLayout(werkzeuge);
    spalte->setContentsMargins(2, 2, 2, 2);
    SPShow = werkzeug(werkzeuge, "SPShow", "Datei anzeigen", "document-preview");
    SPEdit = werkzeug(werkzeuge, "SPEdit", "Datei bearbeiten", "document-edit");
    SBCopy = werkzeug(werkzeuge, "SBCopy", "Datei kopieren", "edit-copy");
    SBPaste = werkzeug(werkzeuge, "SBPaste", "Kopierte Datei hier einfügen", "edit-paste");
    SPInsert = werkzeug(werkzeuge, "SPInsert", "Neue Datei einfügen", "document-new");
    for (QToolButton* b : {SPShow, SPEdit, SBCopy, SBPaste, SPInsert})
        spalte->addWidget(b);
    spalte->addStretch(1);
    layout->addWidget(werkzeuge);

    OleContainer = new TZPOleContainer(this);
    OleContainer->hide();
    OleContainer->OnChanged = [this](QObject*) { OleContainerChanged(); };
    layout->addWidget(OleContainer, 1);

    SROLE = new TZPDataSource(this);
    SROLE->setObjectName(QStringLiteral("SROLE"));
    DBOLEID = new TDBField(this);
    DBOLEID->setObjectName(QStringLiteral("DBOLEID"));
    DBOLEID->SetDataSource(SROLE);
    DBOLEID->SetDataField(QStringLiteral("ID"));
    // The field is bound to "ID", so its change tells the frame that the list stands on another
    // record.
    DBOLEID->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) { DBOLEIDFieldChanged(); };

    OpenDialog = new QFileDialog(this, QStringLiteral("Vorhandene Dateien einfügen"));
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setNameFilters({QStringLiteral("Microsoft Visio (*.vsd)"), QStringLiteral("Bitmap (*.bmp)"),
                                QStringLiteral("JPEG (*.jpg)"), QStringLiteral("Alle Dateien (*)")});

    connect(SPShow, &QToolButton::clicked, this, [this] { ShowObject(); });
    connect(SPEdit, &QToolButton::clicked, this, [this] { EditObject(); });
    connect(SBCopy, &QToolButton::clicked, this, [this] { CopyObject(); });
    connect(SBPaste, &QToolButton::clicked, this, [this] { PasteObject(); });
    connect(SPInsert, &QToolButton::clicked, this, [this] { InsertObject(); });
}

TFROLE::~TFROLE() = default;

TDMOLE* TFROLE::ole() const
{
    // The cast gives nullptr for no module as well as for one of another class; the callers test
    // for it and then do nothing.
    return qobject_cast<TDMOLE*>(DataModule());
}

// A missing module, a closed dataset and an empty one give 0. That differs from the -1 of
// m_shownID, so "no record" is not mistaken for "nothing shown".
int TFROLE::currentID() const
{
    TDMOLE* dm = ole();
    return dm && dm->TAMaster->Active() && !dm->TAMaster->IsEmpty() ? NamedValue(dm->TAMaster, "ID").toInt()
                                                                    : 0;
}

void TFROLE::SetModule(TDMModuleVater* OLE)
{
    SetDataModule(OLE);
}

data::DataSource* TFROLE::FrameSource()
{
    return SROLE;
}

void TFROLE::BindDataSources()
{
    TFRBasis::BindDataSources();
    if (TDMOLE* dm = ole()) SROLE->SetDataSet(dm->TAMaster);
}

void TFROLE::ShowObject()
{
    TDMOLE* dm = ole();
    if (!dm) return;
    // The old file is let go first: fetching it anew must not count as a change.
    OleContainer->DestroyObject();
    QString datei;
    // The module names the file of the current record; it is handed back together with the ID,
    // because LoadObject takes its file from the module and not from a parameter.
    dm->GetDocumentFile(datei);
    dm->SetCurrentFile(datei, currentID());
    LoadObject();
}

// Loads the module's current file as it stands, without fetching it. An empty path, a missing file
// or a PDF leaves the container and m_shownID as they are; EditObject passes a PDF to the shell
// instead.
void TFROLE::LoadObject()
{
    TDMOLE* dm = ole();
    if (!dm) return;
    const QString datei = dm->CurrentFile();
    if (datei.isEmpty() || !QFileInfo::exists(datei) || dm->IsPdf()) return;
    OleContainer->CreateObjectFromFile(datei, false);
    m_shownID = currentID();
    OleContainer->show();
}

void TFROLE::HideObject()
{
    // With -1 a later change of the ID field keeps the container hidden until LoadObject has run
    // again.
    m_shownID = -1;
    OleContainer->hide();
}

void TFROLE::EditObject()
{
    TDMOLE* dm = ole();
    if (!dm) return;
    // Whatever fails here, the list stays usable: nothing is reported.
    try {
        // A hidden container means that the current record's file is not on display, so it is
        // fetched before it is opened. For a PDF the container stays hidden, and this step sets
        // the current file that the shell opens.
        if (OleContainer->isHidden()) ShowObject();
        if (dm->IsPdf())
            Shell::open(dm->CurrentFile());
        else
            OleContainer->DoVerbShow();
    } catch (const std::exception&) {
    }
}

// Builds the target from the TEMP setting, a "/" where it is lacking, and Name. With the source
// "plan.vsd" the name "Skizze" becomes "Skizze.vsd", while "Skizze.1" has a dot already and stays
// as it is.
QString TFROLE::CopyToTemp(const QString& Source, const QString& Name)
{
    QString ziel = GetProgramSettingStr(QStringLiteral("TEMP"));
    if (!ziel.isEmpty() && !ziel.endsWith(u'/')) ziel += u'/';
    ziel += Name;
    if (!Name.contains(u'.')) {
        const QString name = QFileInfo(Source).fileName();
        const qsizetype punkt = name.lastIndexOf(u'.');
        if (punkt >= 0) ziel += name.mid(punkt);
    }
    // When source and target are the same file, removing the target would destroy the source.
    if (QFileInfo(ziel) != QFileInfo(Source)) {
        // QFile::copy does not overwrite, so an older file of that name has to go first.
        QFile::remove(ziel);
        QFile::copy(Source, ziel);
    }
    return QFileInfo::exists(ziel) ? ziel : QString();
}

void TFROLE::CopyObject()
{
    TDMOLE* dm = ole();
    if (!dm || dm->CurrentFile().isEmpty()) return;
    // The copy has a fixed base name, so a later one with the same extension replaces it. It is a
    // file of its own and does not depend on which record is current when it is pasted.
    m_copiedFile = CopyToTemp(dm->CurrentFile(), QStringLiteral("OLECopy"));
}

void TFROLE::PasteObject()
{
    TDMOLE* dm = ole();
    if (!dm) return;
    TDlgOLE dialog(this);
    // Where the content comes from is settled already, so the dialog asks for the name alone.
    dialog.RBNeu->hide();
    dialog.RBVorh->hide();
    if (dialog.exec() != mrOk) return;
    const QString name = dialog.EDName->text();
    // Nothing copied yet: no record without content.
    if (m_copiedFile.isEmpty()) return;
    // Copied a second time under the new record's name; the file in m_copiedFile remains for
    // further pasting.
    const QString datei = CopyToTemp(m_copiedFile, name);
    dm->SetCurrentFile(datei);
    if (datei.isEmpty()) return;
    try {
        if (dm->AddDocument(name)) LoadObject();
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
    }
}

void TFROLE::InsertObject()
{
    TDMOLE* dm = ole();
    if (!dm) return;
    TDlgOLE dialog(this);
    if (dialog.exec() != mrOk) return;
    const QString name = dialog.EDName->text();
    if (dialog.RBNeu->isChecked()) {
        const QString vorlage = GetProgramSettingStr(QStringLiteral("OLEVORLAGE"));
        if (!vorlage.isEmpty() && QFileInfo::exists(vorlage)) {
            // The new document starts as a copy, so that editing it leaves the template unchanged.
            dm->SetCurrentFile(CopyToTemp(vorlage, name));
        } else {
            MessageDlg(QStringLiteral("Es ist keine Vorlagendatei definiert\r\nDefinieren Sie in der "
                                      "Konfigurationsdatei eine Vorlagendatei!"),
                       TMsgDlgType::Error, mbOK);
            // The empty path ends the method at the check below, before a record is added.
            dm->SetCurrentFile(QString());
        }
    } else {
        // Clears the choice left from the last use of this dialog, which lives as long as the
        // frame.
        OpenDialog->selectFile(QString());
        if (OpenDialog->exec() == QDialog::Accepted && !OpenDialog->selectedFiles().isEmpty())
            dm->SetCurrentFile(OpenDialog->selectedFiles().constFirst());
        // A cancelled choice keeps the file of the object shown last.
        if (!dm->CurrentFile().isEmpty()) dm->SetCurrentFile(CopyToTemp(dm->CurrentFile(), name));
    }
    if (dm->CurrentFile().isEmpty()) return;
    try {
        if (dm->AddDocument(name)) LoadObject();
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
    }
}

// Writes the module's object into OBJEKT of the current record, starting an edit when none is
// open. The record is not posted here.
void TFROLE::OleContainerChanged()
{
    TDMOLE* dm = ole();
    if (!dm || !dm->TAMaster->Active()) return;
    if (!oleEditing(dm->TAMaster)) dm->TAMaster->Edit();
    SetNamed(dm->TAMaster, "OBJEKT", dm->MasterObjekt());
}

// With record 17 loaded, moving to 18 hides the container and moving back to 17 shows it again
// without loading the file anew.
void TFROLE::DBOLEIDFieldChanged()
{
    TDMOLE* dm = ole();
    OleContainer->setVisible(dm && currentID() == m_shownID && m_shownID != -1 && !dm->IsPdf());
}

void RegisterTFROLE()
{
    RegisterNeighbour<IObjektOLEFrame>(
        QStringLiteral("TFROLE"), [](QWidget* parent) -> IObjektOLEFrame* { return new TFROLE(parent); });
}
