/*
 * Lets the user manage the stored update packages: a grid of packages on the left, buttons and the
 * workstations of the selected package on the right. The constructor only builds the controls;
 * InitControls provides the data module, and DataModuleChanged ties its data sets to the window's
 * own sources and opens them. The button handlers pass the work to the module, show any exception
 * as a message and, where the data may have changed, call UpdateControls. The buttons' enabled
 * state is set there and nowhere else in the window.
 */
#include "admin/updates/FormUpdateLaden.h"

#include "admin/updates/DatenUpdateLaden.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMFIBVater.h"
#include "shell/interfaces/WindowFactory.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TZPGridColumn updateSpalte(const char* field, const char* title, int width)
{
    // The field name is plain ASCII, while the title may hold umlauts and is therefore read as
    // UTF-8.
    TZPGridColumn c;
    c.FieldName = QString::fromLatin1(field);
    c.Title = QString::fromUtf8(title);
    c.Width = width;
    return c;
}

QPushButton* updateKnopf(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TFOUpdateLaden::TFOUpdateLaden(QWidget* owner) : TFOBasisMain(owner, QStringLiteral("FOUpdateLaden"))
{
    setWindowTitle(QStringLiteral("Updates verwalten"));
    // Both sources exist before the grids and stay empty until DataModuleChanged gives them data
    // sets.
    SRUpdate = new TZPDataSource(this);
    SRUpdate->setObjectName(QStringLiteral("SRUpdate"));
    SRAnwender = new TZPDataSource(this);
    SRAnwender->setObjectName(QStringLiteral("SRAnwender"));

    auto* main = new QHBoxLayout(this);
    GridUpdates = new TZPXDBGrid(this);
    GridUpdates->setObjectName(QStringLiteral("GridUpdates"));
    GridUpdates->SetDataSource(SRUpdate);
    GridUpdates->SetColumns({updateSpalte("NR", "Nr", 60), updateSpalte("VERSION", "Version", 120)});
    main->addWidget(GridUpdates, 1);

    auto* right = new QVBoxLayout;
    BtnLoad = updateKnopf(this, "BtnLoad", "Datei hochladen");
    BtnSave = updateKnopf(this, "BtnSave", "Datei speichern");
    BtnDelete = updateKnopf(this, "BtnDelete", "Update entfernen");
    BtnNew = updateKnopf(this, "BtnNew", "Neues Update");
    BtnDeleteInstall = updateKnopf(this, "BtnDeleteInstall", "Installation entfernen");
    for (QPushButton* b : {BtnLoad, BtnSave, BtnDelete, BtnNew, BtnDeleteInstall})
        right->addWidget(b);
    GridAnwender = new TZPXDBGrid(this);
    GridAnwender->setObjectName(QStringLiteral("GridAnwender"));
    GridAnwender->SetDataSource(SRAnwender);
    GridAnwender->SetColumns({updateSpalte("NAME", "Installiert auf Computer", 220)});
    // The names of the computers cannot be typed over here; BtnDeleteInstall removes an entry.
    GridAnwender->setEditTriggers(QAbstractItemView::NoEditTriggers);
    right->addWidget(GridAnwender, 1);
    main->addLayout(right);

    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog = new QFileDialog(this, QString(), QString(), QStringLiteral("ZIP-Datei (*.zip)"));
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
    // Added when the typed name has no suffix: "paket" becomes "paket.zip".
    SaveDialog->setDefaultSuffix(QStringLiteral("zip"));
    const QString files = GetProgramSettingStr(QStringLiteral("DATEIEN"));
    // Without the setting both dialogs keep Qt's own starting directory.
    if (!files.isEmpty()) {
        OpenDialog->setDirectory(files);
        SaveDialog->setDirectory(files);
    }

    connect(BtnLoad, &QPushButton::clicked, this, [this] { BtnLoadClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    connect(BtnNew, &QPushButton::clicked, this, [this] { BtnNewClick(); });
    connect(BtnDeleteInstall, &QPushButton::clicked, this, [this] { BtnDeleteInstallClick(); });
    resize(720, 420);
}

TFOUpdateLaden::~TFOUpdateLaden()
{
    // The sources go while the grids bound to them are still whole.
    delete SRUpdate;
    // Deleting a child takes it off its parent's list, so the base destructor does not delete it a
    // second time.
    delete SRAnwender;
}

TWindowModule* TFOUpdateLaden::CreateDataModule()
{
    // The leading :: is needed: inside the class the member of the same name hides the function
    // template.
    return ::CreateDataModule<TDMUpdateLaden>(this);
}

void TFOUpdateLaden::InitControls()
{
    TFOBasisMain::InitControls();
    // A module that is already set is kept, so a second one is not created beside it.
    if (!GetDataModule()) SetDataModule(CreateDataModule());
}

void TFOUpdateLaden::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    // Null when there is no module or it is of another class. The sources are then detached, so
    // the grids do not keep data sets of a former module.
    m_dm = qobject_cast<TDMUpdateLaden*>(GetDataModule());
    // Bound by hand: the sources carry the window's names, not the data sets'.
    SRUpdate->SetDataSet(m_dm ? m_dm->TAMaster : nullptr);
    SRAnwender->SetDataSet(m_dm ? m_dm->TAAnwender : nullptr);
    if (!m_dm) return;
    // Opened after the sources are bound; the buttons follow last, since they depend on the opened
    // data.
    m_dm->OpenDataSets();
    UpdateControls();
}

void TFOUpdateLaden::UpdateControls()
{
    TFOBasisMain::UpdateControls();
    // Each flag includes the one before: package implies open, and open implies a module, so the
    // last line reaches m_dm only when it is set. With an open but empty list, BtnNew is the only
    // button of the five that is enabled.
    const bool open = m_dm && m_dm->TAMaster->Active();
    const bool package = open && !m_dm->TAMaster->IsEmpty();
    BtnLoad->setEnabled(package);
    BtnSave->setEnabled(package);
    BtnDelete->setEnabled(package);
    BtnNew->setEnabled(open);
    BtnDeleteInstall->setEnabled(package && m_dm->TAAnwender->Active() && !m_dm->TAAnwender->IsEmpty());
}

void TFOUpdateLaden::BtnLoadClick()
{
    if (!m_dm || OpenDialog->exec() != QDialog::Accepted) return;
    const QStringList chosen = OpenDialog->selectedFiles();
    // An accepted dialog is still checked for a usable name before the module is called.
    if (chosen.isEmpty() || chosen.first().isEmpty()) return;
    try {
        m_dm->LoadFile(chosen.first());
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Runs after a failure too, as the module may have cancelled an edit.
    UpdateControls();
}

void TFOUpdateLaden::BtnSaveClick()
{
    // Saving only reads the package, so unlike the other handlers this one leaves the buttons as
    // they are.
    if (!m_dm || SaveDialog->exec() != QDialog::Accepted) return;
    const QStringList chosen = SaveDialog->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return;
    try {
        m_dm->SaveFile(chosen.first());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOUpdateLaden::BtnDeleteClick()
{
    // The conditions are checked again because a button shows only the state of the last
    // UpdateControls, and the handler can also be called without it.
    if (!m_dm || !m_dm->TAMaster->Active() || m_dm->TAMaster->IsEmpty()) return;
    try {
        m_dm->TAMaster->Delete();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    UpdateControls();
}

void TFOUpdateLaden::BtnNewClick()
{
    if (!m_dm || !m_dm->TAMaster->Active()) return;
    try {
        // Adds the row that LoadFile requires.
        m_dm->TAMaster->Append();
        // The focus moves to the grid so that number and version can be typed at once; when Append
        // throws, it stays where it was.
        GridUpdates->setFocus();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    UpdateControls();
}

void TFOUpdateLaden::BtnDeleteInstallClick()
{
    if (!m_dm || !m_dm->TAAnwender->Active() || m_dm->TAAnwender->IsEmpty()) return;
    try {
        // Removes the selected computer's entry only; the package and its other computers stay,
        // since the statement matches both ID and NAME.
        m_dm->TAAnwender->Delete();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    UpdateControls();
}

void RegisterTFOUpdateLaden()
{
    RegisterWindowClass(QStringLiteral("TFOUpdateLaden"), [](QWidget* owner) -> QWidget* {
        // CreateForm is used instead of a plain new, because the constructor alone does not run
        // InitControls and so leaves the window without a data module.
        return TFOVater::CreateForm<TFOUpdateLaden>(owner);
    });
}
