/*
 * Shows a list of edits in a grid, either for the active record or, with the box ticked, for the
 * whole property. The data module holds the rows and the window passes the box's state to it
 * through SetAlles, when the module arrives, when the stored placement is restored and at each
 * toggle. The grid reads through m_srMaster, which FormClose disables and RefreshData enables
 * again, so a reused window has to pass through RefreshData to show rows.
 */
#include "interfaces/review/FormBearbeitungen.h"
#include "interfaces/review/ChangeTimeField.h"
#include "interfaces/review/ReviewColumns.h"

#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "interfaces/review/DatenBearbeitung.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {
const QString kAllesStored = QStringLiteral("CBAlles.Checked");
}

TFOBearbeitung::TFOBearbeitung(QWidget* owner) : TFOBasis(owner, QStringLiteral("FOBearbeitung"))
{
    setWindowTitle(QStringLiteral("Bearbeitungen"));
    resize(520, 420);
    m_srMaster = new TZPDataSource(this);
    m_srMaster->setObjectName(QStringLiteral("SRMaster"));
    auto* layout = new QVBoxLayout(this);
    CBAlles = new QCheckBox(QStringLiteral("Bearbeitungen zum ganzen Objekt anzeigen"), this);
    CBAlles->setObjectName(QStringLiteral("CBAlles"));
    CBAlles->setToolTip(
        QStringLiteral("Zeigt die Bearbeitungen zum allen Datensätzen des Anlagenexplorers an "
                       "wenn aktiviert. Deaktiviert: Nur aktiven Datensatz"));
    layout->addWidget(CBAlles);
    connect(CBAlles, &QCheckBox::toggled, this, [this] { CBAllesClick(); });
    Grid = new TZPXDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetColumns(ReviewColumns(
        {{"DATUM", "Datum", 125}, {"KZ", "KZ", 40}, {"BEARBEITUNGSART", "Bearbeitungsart", 260}}));
    Grid->SetDataSource(m_srMaster);
    layout->addWidget(Grid, 1);
    FormStorage()->AddStoredValue(kAllesStored, false);
    // The stored value is not kept in step with the box; it is taken from it just before the
    // placement is saved.
    FormStorage()->BeforeSavePlacement = [this] {
        FormStorage()->SetStoredValue(kAllesStored, CBAlles->isChecked());
    };
}

TFOBearbeitung::~TFOBearbeitung() = default;

void TFOBearbeitung::InitControls()
{
    TFOBasis::InitControls();
    // A module assigned beforehand is kept; a new one is created only when there is none.
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMBearbeitung>(this));
}

void TFOBearbeitung::DataModuleChanged()
{
    TFOBasis::DataModuleChanged();
    // The cast gives null for a module of another type, and the methods that use m_dm test for
    // that.
    m_dm = qobject_cast<TDMBearbeitung*>(GetDataModule());
    if (!m_dm) return;
    // Set before SetAlles, so that any opening from there on already passes through it. The lambda
    // captures nothing of the window, so it stays valid if the module lives longer.
    m_dm->TAMaster->AfterOpen = [](data::DataSet& ds) { ShowChangeTime(ds, QStringLiteral("DATUM")); };
    m_srMaster->SetDataSet(m_dm->TAMaster);
    m_dm->SetAlles(CBAlles->isChecked());
}

void TFOBearbeitung::RefreshData()
{
    TFOBasis::RefreshData();
    m_srMaster->SetEnabled(true);
}

void TFOBearbeitung::FormClose(TCloseAction& Action)
{
    if (m_dm) m_dm->TAMaster->Close();
    m_srMaster->SetEnabled(false);
    TFOBasis::FormClose(Action);
}

void TFOBearbeitung::FormStorageAfterRestorePlacement()
{
    TFOBasis::FormStorageAfterRestorePlacement();
    CBAlles->setChecked(FormStorage()->StoredValue(kAllesStored).toBool());
    // setChecked emits toggled only when the state changes. With the box unticked and false stored
    // there is no signal, so the explicit call makes sure the module gets the restored state;
    // after a real change it simply gets it twice.
    CBAllesClick();
}

void TFOBearbeitung::CBAllesClick()
{
    // The box can be toggled before a module exists; nothing is lost, as DataModuleChanged passes
    // on the state later.
    if (!m_dm) return;
    try {
        m_dm->SetAlles(CBAlles->isChecked());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void RegisterTFOBearbeitung()
{
    RegisterWindowClass(QStringLiteral("TFOBearbeitung"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOBearbeitung>(owner);
    });
}
