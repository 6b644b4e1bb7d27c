/*
 * Edits discount groups in a grid, limited to the supplier chosen in the lookup above it. The
 * constructor builds the controls without data; InitControls makes the data module if none is set,
 * and DataModuleChanged opens its datasets and ties them to the grid and the lookup. From then on
 * the button passes the supplier to the module, while inserting and deleting work on the module's
 * master rows and mark it as modified. The handlers return quietly as long as m_dm is null.
 */
#include "tariffs/master/FormRabattgruppen.h"

#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "tariffs/master/DatenRabattgruppen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFORabattgruppen::TFORabattgruppen(QWidget* owner) : TFOBasisMain(owner, QStringLiteral("FORabattgruppen"))
{
    setWindowTitle(QStringLiteral("Rabattgruppen"));
    resize(620, 420);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("PATop"));
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Lieferant:"), top);
    row->addWidget(label);
    m_srAdrBuch = new TZPDataSource(this);
    m_srAdrBuch->setObjectName(QStringLiteral("SRAdrBuch"));
    m_edLieferant = new TZPLookupEdit(top);
    m_edLieferant->setObjectName(QStringLiteral("EDLieferant"));
    m_edLieferant->SetTrackLookup(true);
    m_edLieferant->setMinimumWidth(260);
    label->setBuddy(m_edLieferant);
    row->addWidget(m_edLieferant);
    m_btnOK = new QPushButton(QStringLiteral("OK"), top);
    m_btnOK->setObjectName(QStringLiteral("BtnOK"));
    row->addWidget(m_btnOK);
    row->addStretch(1);
    layout->addWidget(top);
    connect(m_btnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });

    m_srMaster = new TZPDataSource(this);
    m_srMaster->setObjectName(QStringLiteral("SRMaster"));
    // The groups are typed in the grid itself.
    m_grid = new TZPDBGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    QList<TZPGridColumn> columns;
    // Order matters here: InsertLine selects column 0 and counts on KURZBEZEICHNUNG standing
    // there.
    for (const auto& [field, title] : {std::pair{"KURZBEZEICHNUNG", "Kurzbezeichnung"},
                                       std::pair{"BEZEICHNUNG", "Bezeichnung"}, std::pair{"LIEFERID", "LieferID"},
                                       std::pair{"RABATT", "Rabatt"}}) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(field);
        c.Title = QString::fromLatin1(title);
        columns << c;
    }
    m_grid->SetColumns(columns);
    m_grid->SetLocalSorting(true);
    m_grid->SetDataSource(m_srMaster);
    layout->addWidget(m_grid, 1);
    m_gridStorage = new TZPAppStorage(this);
    m_gridStorage->setObjectName(QStringLiteral("GridStorage"));
    m_gridStorage->SetRoot(QString());
    m_grid->SetLayoutSection(QStringLiteral("Ruvexa\\Kontobeleg"));
}

// An exception that left this destructor would end the program, so a failed save is swallowed. The
// grid is a child widget and still exists at this point.
TFORabattgruppen::~TFORabattgruppen()
{
    try {
        m_grid->SaveLayout(*m_gridStorage);
    } catch (const std::exception&) {
        // A layout that cannot be stored is chosen again next time.
    }
}

void TFORabattgruppen::AfterConstruction()
{
    TFOBasisMain::AfterConstruction();
    try {
        m_grid->LoadLayout(*m_gridStorage);
    } catch (const std::exception&) {
        // An unreadable layout leaves the program's columns.
    }
}

// The same three buttons are shown and enabled at once, whatever row is current; InsertLine and
// DeleteLine do their own checks. A module that was set beforehand is kept rather than replaced.
void TFORabattgruppen::InitControls()
{
    TFOBasisMain::InitControls();
    const TToolButtons knoepfe = ToolButton(tbSave) | ToolButton(tbInsertLine) | ToolButton(tbDeleteLine);
    SetToolButtons(knoepfe);
    SetEnabledToolButtons(knoepfe);
    if (!GetDataModule()) {
        m_dm = ::CreateDataModule<TDMRabattgruppen>(this);
        SetDataModule(m_dm);
    }
}

// m_dm is taken anew from GetDataModule(), so it becomes null when the module is of another type.
// The datasets are opened before the sources are attached, so that grid and lookup start with
// rows.
void TFORabattgruppen::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    m_dm = qobject_cast<TDMRabattgruppen*>(GetDataModule());
    if (!m_dm) return;
    m_dm->OpenDataSets();
    m_srMaster->SetDataSet(m_dm->TAMaster);
    m_srAdrBuch->SetDataSet(m_dm->TAAdrBuch);
    m_edLieferant->SetLookupSource(m_srAdrBuch);
    m_edLieferant->SetLookupField(QStringLiteral("BEZEICHNUNG"));
}

// The supplier is the current row of TAAdrBuch, not the text in the edit. With a closed or empty
// list there is no row to read, so nothing is applied.
void TFORabattgruppen::BtnOKClick()
{
    if (!m_dm || !m_dm->TAAdrBuch->Active() || m_dm->TAAdrBuch->RecordCount() == 0) return;
    try {
        m_dm->SetLieferant(m_dm->TAAdrBuch->FieldByName(QStringLiteral("ID"))->Value());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// SetModified follows Append, so a failed append does not mark the module as modified. The cursor
// then goes to the first column, ready for typing.
void TFORabattgruppen::InsertLine()
{
    if (!m_dm || !m_dm->TAMaster->Active()) return;
    try {
        m_dm->TAMaster->Append();
        m_dm->SetModified(true);
        m_grid->SetSelectedColumn(0);
        m_grid->setFocus();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// The base call must come first, because DeleteLineConfirmed() is asked for its outcome. After a
// refusal the row stays and the module is not marked as modified.
void TFORabattgruppen::DeleteLine()
{
    if (!m_dm || !m_dm->TAMaster->Active() || m_dm->TAMaster->IsEmpty()) return;
    TFOBasisMain::DeleteLine();
    if (!DeleteLineConfirmed()) return;
    try {
        m_dm->TAMaster->Delete();
        m_dm->SetModified(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Makes the window available by its class name; each call of the factory builds a new one for the
// given owner.
void RegisterTFORabattgruppen()
{
    RegisterWindowClass(QStringLiteral("TFORabattgruppen"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFORabattgruppen>(owner); });
}
