/*
 * Lists the deactivated objects in a grid and passes the button's click to the list module, which
 * brings the object back. The constructor builds only the controls; InitControls provides a data
 * module, and DataModuleChanged ties its list to the grid and opens it. Until a module of the
 * expected type has arrived, m_module is null and the button does nothing.
 */
#include "customers/objects/FormDeaktivierteObjekte.h"

#include "components/grids/ZPDBGrid.h"
#include "customers/objects/DatenDeaktivierteObjekte.h"
#include "foundation/data/ZPDataSet.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameAuswahlGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFODeaktivierteObjekte::TFODeaktivierteObjekte(QWidget* owner, const QString& name)
    : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Deaktivierte Objekte"));
    auto* layout = new QVBoxLayout(this);
    FRGrid = new TFRAuswahlGrid(this);
    FRGrid->setObjectName(QStringLiteral("FRGrid"));
    // the list shows the object and occupant columns of its query, which carry no titles of their own
    FRGrid->GridMaster()->SetColumnCaptions(true);
    layout->addWidget(FRGrid, 1);
    auto* buttons = new QHBoxLayout;
    BtnAktivieren = new QPushButton(QStringLiteral("Objekt wieder aktivieren"), this);
    BtnAktivieren->setObjectName(QStringLiteral("BtnAktivieren"));
    buttons->addWidget(BtnAktivieren);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(BtnAktivieren, &QPushButton::clicked, this, [this] {
        // Errors are caught within the slot, because Qt does not support exceptions that leave a
        // slot.
        try {
            BtnAktivierenClick();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    });
    resize(800, 500);
}

TFODeaktivierteObjekte::~TFODeaktivierteObjekte()
{
    // The grid must not follow a list that goes with the module.
    FRGrid->SetDataSet(nullptr);
}

void TFODeaktivierteObjekte::InitControls()
{
    TFOBasisMain::InitControls();
    // A module that was set beforehand is kept; only without one does the window create its own.
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMDeaktivierteObjekte>(this));
}

void TFODeaktivierteObjekte::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    // The cast yields null for no module or one of another type; the grid then keeps its present
    // data set.
    m_module = qobject_cast<TDMDeaktivierteObjekte*>(GetDataModule());
    if (!m_module) return;
    FRGrid->SetDataSet(m_module->TAMaster);
    m_module->TAMaster->Open();
}

void TFODeaktivierteObjekte::BtnAktivierenClick()
{
    if (m_module) m_module->Reaktivieren();
}

void RegisterDeaktivierteObjekteWindow()
{
    // Only the creation function is stored here; the window itself is made when the factory calls
    // it.
    RegisterWindowClass(QStringLiteral("TFODeaktivierteObjekte"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFODeaktivierteObjekte>(owner);
    });
}
