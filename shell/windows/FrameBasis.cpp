/*
 * Binds frames to a data module and gives grid frames their tool bar, keys and stored column
 * layout. SetDataModule keeps the module by weak pointer, binds the frame's data sources by name
 * and is called again with nullptr when the module is destroyed. In a grid frame, buttons, keys
 * and double click end in the same virtual record methods, so a descendant changes the behaviour
 * in one place. State changes of the grid's data source decide when the layout is read and
 * written; m_layoutRead keeps a layout from being written before a read was tried.
 */
#include "shell/windows/FrameBasis.h"

#include "components/controls/ZPCustomBox.h"
#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "platform/data/DataSet.h"
#include "shell/windows/FormBasis.h"

#include "platform/core/ObjectTree.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFRBasis::TFRBasis(QWidget* owner, const QString& name) : QFrame(owner)
{
    setObjectName(name);
}

TFRBasis::~TFRBasis()
{
    // Done here because the children still exist; ~QWidget deletes them later, when the members of
    // this class are already gone.
    DisconnectDescendants(this);
}

// SetDataModule calls this after m_dataModule holds the new module, so an override can rely on
// DataModule().
void TFRBasis::BindDataSources()
{
    BindDataSourcesByName(this, m_dataModule.data());
}

void TFRBasis::FrameHook() {}

void TFRBasis::ActivateDataSources()
{
    // children() is not recursive: a data source owned by a panel or a nested frame is not
    // switched on here.
    for (QObject* child : children())
        if (auto* source = qobject_cast<TZPDataSource*>(child)) source->SetActive(true);
}

void TFRBasis::SetDataModule(QObject* Module)
{
    // The old connection goes first; otherwise the later destruction of the previous module would
    // unbind the frame from its new one. Setting the same module twice therefore leaves one
    // connection, not two.
    if (m_destroyed) disconnect(m_destroyed);
    m_dataModule = Module;
    if (!Module) return;
    // With the frame as context object the connection ends with the frame, so the lambda never
    // runs on a deleted one.
    m_destroyed = connect(Module, &QObject::destroyed, this, [this] { SetDataModule(nullptr); });
    BindDataSources();
}

QWidget* TFRBasis::GetOwnerForm() const
{
    // The search starts at the parent, so a frame that is itself a window does not find itself.
    // Owners that are not widgets are passed over.
    for (QObject* o = parent(); o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) return w;
    return nullptr;
}

TFRGridBasis::TFRGridBasis(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    m_srGrid = new TZPDataSource(this);
    m_srGrid->setObjectName(QStringLiteral("SRGrid"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    // The slot is a pointer to a virtual member: the call through it reaches a descendant's
    // override, although the connection is made in this constructor.
    auto makeButton = [this](const char* objectName, const QString& hint, void (TFRGridBasis::*slot)()) {
        auto* button = new QToolButton(m_toolBar);
        button->setObjectName(QLatin1String(objectName));
        button->setToolTip(hint);
        m_toolBar->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, slot] {
            // Qt does not support exceptions that leave a slot, so errors of a button's action end
            // here as a message. ERuVexaError comes first because it carries its text as a
            // QString.
            try {
                (this->*slot)();
            } catch (const ERuVexaError& e) {
                ShowZPControlError(e.message());
            } catch (const std::exception& e) {
                ShowZPControlError(QString::fromUtf8(e.what()));
            }
        });
        return button;
    };
    m_toolBar->addSeparator();
    m_tbInsert =
        makeButton("TBInsert", QStringLiteral("Neue Leistung einfügen (F6)"), &TFRGridBasis::InsertRecord);
    m_tbEdit = makeButton("TBEdit", QStringLiteral("Leistung ändern / Detailansicht (F7)"),
                          &TFRGridBasis::EditRecord);
    m_tbDelete = makeButton("TBDelete", QStringLiteral("Leistung löschen (F8)"), &TFRGridBasis::DeleteRecord);
    layout->addWidget(m_toolBar);
    m_grid = new TZPXDBGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->SetDataSource(m_srGrid);
    // the line grids of the documents share one stored layout, sort in memory and sum their amounts
    m_grid->SetLayoutSection(QStringLiteral("Kontobeleg"));
    m_grid->SetLocalSorting(true);
    m_grid->SetShowTotals(true);
    m_grid->SetStripeColors(QColor(), ZPGridColor(16510694));
    m_grid->SetFixedColor(ZPGridColor(11104860));
    m_gridStorage = new TZPAppStorage(this);
    m_gridStorage->setObjectName(QStringLiteral("GridStorage"));
    m_gridStorage->SetRoot(QStringLiteral("Ruvexa"));
    connect(m_srGrid, &data::DataSource::stateChanged, this, &TFRGridBasis::GridStateChanged);
    m_grid->OnKeyDown = [this](int key, Qt::KeyboardModifiers) { GridKeyDown(key); };
    m_grid->OnDblClick = [this] { GridDblClick(); };
    layout->addWidget(m_grid, 1);
}

namespace {
// A layout that cannot be read or stored costs the user only the column order and widths; the program
// log says so once per run (every grid frame would fail the same way).
void reportGridLayout(const QString& failed, const QString& reason)
{
    // Reading and writing share this flag: after a failed read, a later failed write is not
    // reported either.
    static bool reported = false;
    if (reported) return;
    reported = true;
    // The first argument is the participle: "gelesen" gives "... kann nicht gelesen werden:
    // <reason>". Both places are filled in one call, so a percent sign in the reason is not taken
    // for a place marker.
    const QString text =
        QStringLiteral("Das Spaltenlayout der Tabelle kann nicht %1 werden: %2").arg(failed, reason);
    if (IErrorHandler* handler = GlobalErrorHandler())
        handler->SetError(QString(), text);
    else
        qWarning("%s", qUtf8Printable(text));
}
} // namespace

TFRGridBasis::~TFRGridBasis()
{
    // the data source goes with the frame's children and must not call back into a frame half gone
    disconnect(m_srGrid, nullptr, this, nullptr);
    // The grid and its storage are children of the frame and still exist at this point; they are
    // deleted after this body.
    SaveGridLayout();
}

// Opening the data set for the first time reads the layout, and going inactive writes it. A change
// between two active states, such as from browsing to editing, does neither, and a second opening
// does not read again.
void TFRGridBasis::GridStateChanged()
{
    const bool active = m_srGrid->State() != data::DataSetState::Inactive;
    if (active && !m_layoutRead) {
        // the stored layout needs the data set's fields: it is read when they are first there
        m_layoutRead = true;
        // The flag is set before the attempt, so a failed read is not repeated at the next state
        // change.
        try {
            m_grid->LoadLayout(*m_gridStorage);
        } catch (const RegistryError& e) {
            reportGridLayout(QStringLiteral("gelesen"), QString::fromUtf8(e.what()));
        }
    } else if (!active) {
        SaveGridLayout();
    }
}

void TFRGridBasis::SaveGridLayout()
{
    // a grid that never showed its data has no layout of the user's to keep
    if (!m_layoutRead || m_grid->EffectiveColumns().isEmpty()) return;
    try {
        m_grid->SaveLayout(*m_gridStorage);
    } catch (const RegistryError& e) {
        reportGridLayout(QStringLiteral("gespeichert"), QString::fromUtf8(e.what()));
    }
}

// Throws when no data set is assigned; the tool button shows that as a message.
void TFRGridBasis::InsertRecord()
{
    if (data::DataSet* ds = m_srGrid->DataSet())
        ds->Insert();
    else
        throw ERuVexaError(QStringLiteral("Keine Datenmenge zugeordnet"));
}

// Does nothing here: the edit button, F7 and a double click have an effect only where a descendant
// overrides it.
void TFRGridBasis::EditRecord() {}

void TFRGridBasis::DeleteRecord()
{
    data::DataSet* ds = m_srGrid->DataSet();
    // Without a data set, or with a closed or empty one, this returns silently, unlike
    // InsertRecord. No confirmation is asked here.
    if (ds && ds->Active() && !ds->IsEmpty()) ds->Delete();
}

void TFRGridBasis::GridKeyDown(int Key)
{
    switch (Key) {
    case Qt::Key_F6:
        InsertRecord();
        break;
    case Qt::Key_F7:
        EditRecord();
        break;
    case Qt::Key_F8:
        DeleteRecord();
        break;
    default:
        break;
    }
}
