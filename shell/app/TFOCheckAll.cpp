/*
 * Pages a notice window through categories whose number, caption and record list come from an
 * ICheckAllModule. Next and back ask the module to move, and applyCategory turns the returned
 * index into the visible page, buttons and tooltips. GridLink, a data link on the window's data
 * source, fills the grid and carries the current record in both directions. SetDataModule has to
 * run first: while DataModule returns null, the navigation, acknowledge and conflict buttons do
 * nothing. Button actions that call the module run inside guarded, which turns a thrown error into
 * a message box.
 */
#include "shell/app/TFOCheckAll.h"

#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/ICheckAllModule.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

// The caption is read as UTF-8 because the German captions contain umlauts, which a Latin-1
// conversion would garble. The object name is plain ASCII.
QPushButton* button(const char* name, const char* caption, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Errors of the module's actions reach the user as the application's error display shows them; the
// window stays usable.
template <class F> void guarded(F&& action)
{
    try {
        action();
    } catch (const ERuVexaError& e) {
        // This type shows its own text, while other standard exceptions pass through
        // ErrorTextForClerk below. Anything that is neither type still leaves guarded.
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
    }
}

} // namespace

// Keeps the read-only grid in step with the list: all visible fields as columns, one line per record,
// the current line following the current record and the other way round.
class TFOCheckAll::GridLink : public data::DataLink
{
public:
    explicit GridLink(QTableWidget* grid) : m_grid(grid)
    {
        // The grid's side of the coupling: a click or cursor key in the grid moves the data set to
        // the same record.
        QObject::connect(m_grid, &QTableWidget::currentCellChanged, m_grid, [this](int row, int, int, int) {
            data::DataSet* ds = DataSet();
            // Grid rows count from 0 and RecNo from 1, so row 4 stands for record 5. A match means
            // the data set is already there, and a negative row means the grid has no current
            // cell.
            if (m_filling || row < 0 || !ds || !ds->Active() || ds->RecNo() == row + 1) return;
            // Set during the move so that a scroll notification it raises returns early in
            // selectCurrent.
            m_filling = true;
            ds->SetRecNo(row + 1);
            m_filling = false;
        });
    }

protected:
    // Changes of activity, content or layout can alter columns or the number of lines, so these
    // three rebuild the grid. Scrolling just moves the marked line, and a changed record rewrites
    // one line.
    void ActiveChanged() override { fill(); }
    void DataSetChanged() override { fill(); }
    void LayoutChanged() override { fill(); }
    void DataSetScrolled() override { selectCurrent(); }
    void RecordChanged(data::Field*) override { fillRow(); }

private:
    // Callers must have checked that DataSet() is not null, as it is dereferenced here. fill and
    // fillRow both take their columns from this order, so column c means the same field in both.
    std::vector<data::Field*> visibleFields() const
    {
        std::vector<data::Field*> fields;
        for (data::Field* f : DataSet()->Fields())
            if (f->Visible()) fields.push_back(f);
        return fields;
    }

    // Rebuilds the grid by walking the data set from first to last record and then returning to
    // where it stood. A closed or absent data set leaves a grid without rows and columns.
    void fill()
    {
        // Clearing the grid changes its current cell and the walk moves the data set. The flag
        // keeps either from starting a second fill or moving the record meanwhile.
        if (m_filling) return;
        m_filling = true;
        m_grid->clear();
        m_grid->setRowCount(0);
        m_grid->setColumnCount(0);
        data::DataSet* ds = DataSet();
        if (Active() && ds) {
            const std::vector<data::Field*> fields = visibleFields();
            QStringList headers;
            for (data::Field* f : fields)
                headers << f->DisplayLabel();
            m_grid->setColumnCount(int(fields.size()));
            m_grid->setHorizontalHeaderLabels(headers);
            // Remembered before the walk, because First and Next move the same cursor the user
            // sees as the current record.
            const int current = ds->RecNo();
            ds->DisableControls();
            int row = 0;
            for (ds->First(); !ds->Eof(); ds->Next(), ++row) {
                m_grid->insertRow(row);
                for (int c = 0; c < int(fields.size()); ++c)
                    m_grid->setItem(row, c, new QTableWidgetItem(fields[size_t(c)]->DisplayText()));
            }
            // With three records and the second one current, the walk ends behind the third and
            // this goes back to 2. A number of 0 or less names no record to return to.
            if (current > 0) ds->SetRecNo(current);
            ds->EnableControls();
            m_grid->resizeColumnsToContents();
        }
        // Cleared before selectCurrent, which would otherwise return at once and leave no line
        // marked.
        m_filling = false;
        selectCurrent();
    }

    // Rewrites the line of the current record without rebuilding the rest. A record that has no
    // line in the grid yet is skipped. setItem hands the new item to the table, which deletes the
    // one it replaces.
    void fillRow()
    {
        data::DataSet* ds = DataSet();
        if (m_filling || !Active() || !ds || ds->IsEmpty()) return;
        const int row = ds->RecNo() - 1;
        if (row < 0 || row >= m_grid->rowCount()) return;
        const std::vector<data::Field*> fields = visibleFields();
        for (int c = 0; c < int(fields.size()) && c < m_grid->columnCount(); ++c)
            m_grid->setItem(row, c, new QTableWidgetItem(fields[size_t(c)]->DisplayText()));
    }

    void selectCurrent()
    {
        data::DataSet* ds = DataSet();
        if (m_filling || !Active() || !ds || ds->IsEmpty()) return;
        const int row = ds->RecNo() - 1;
        if (row < 0 || row >= m_grid->rowCount() || m_grid->currentRow() == row) return;
        m_filling = true;
        // Keeps the column the user stands in. Without a current cell currentColumn is -1, and
        // qMax turns that into column 0.
        m_grid->setCurrentCell(row, qMax(0, m_grid->currentColumn()));
        m_filling = false;
    }

    QTableWidget* m_grid;
    // True while the link itself is changing the grid or the data set, so that neither side
    // answers the other's echo.
    bool m_filling = false;
};

// Members are initialised in the order the class declares them: the panel precedes its label and
// grid, and the grid precedes the link that takes it. Keep that order when adding members.
TFOCheckAll::TFOCheckAll(QWidget* owner)
    : QWidget(owner, Qt::Window), m_memo1(new QPlainTextEdit(this)), m_paGrid(new QWidget(this)),
      m_lblMess(new QLabel(m_paGrid)), m_grid(new QTableWidget(m_paGrid)),
      m_dataSource(new data::DataSource(this)), m_gridLink(std::make_unique<GridLink>(m_grid)),
      m_label1(new QLabel(this)), m_btnPostiro(button("BtnPostiro", "Email-Sender öffnen", this)),
      m_btnClose(button("BtnClose", "Schließen", this)), m_btnNext(button("BtnNext", "Weiter", this)),
      m_btnBack(button("BtnBack", "Zurück", this)), m_btnObjekt(button("BtnObjekt", "Objekt", this)),
      m_btnQuittieren(button("BtnQuittieren", "Quittieren", this)),
      m_btnRuvexa(button("BtnRuvexa", "Ruvexa", this)), m_btnOutlook(button("BtnOutlook", "Outlook", this))
{
    setObjectName(QStringLiteral("FOCheckAll"));
    setWindowTitle(QStringLiteral("Benachrichtigung"));
    // Closing also deletes the window, so nothing may use a plain pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    m_memo1->setObjectName(QStringLiteral("Memo1"));
    m_memo1->setReadOnly(true);
    m_paGrid->setObjectName(QStringLiteral("PAGrid"));
    m_lblMess->setObjectName(QStringLiteral("LblMess"));
    QFont bold = m_lblMess->font();
    bold.setBold(true);
    m_lblMess->setFont(bold);
    m_grid->setObjectName(QStringLiteral("Grid"));
    // Cells are written from the data set, and no code here carries a typed cell back to a field.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_dataSource->setObjectName(QStringLiteral("DataSource"));
    m_gridLink->SetDataSource(m_dataSource);

    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setText(QStringLiteral("Zum Versenden der ausstehenden PDF-Dateien öffnen\n"
                                     "Sie das Progamm zum Versenden der Emails:"));
    m_btnObjekt->setToolTip(QStringLiteral("Sucht in der Objektverwaltung nach dem Objekt"));
    m_btnRuvexa->setToolTip(QStringLiteral("Änderung von Ruvexa übernehmen"));
    m_btnOutlook->setToolTip(QStringLiteral("Änderung von Outlook übernehmen"));

    auto* gridLayout = new QVBoxLayout(m_paGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(m_lblMess);
    gridLayout->addWidget(m_grid, 1);

    auto* postiro = new QHBoxLayout;
    postiro->addWidget(m_label1, 1);
    postiro->addWidget(m_btnPostiro);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_btnObjekt, m_btnQuittieren, m_btnRuvexa, m_btnOutlook})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {m_btnBack, m_btnNext, m_btnClose})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_memo1, 1);
    layout->addWidget(m_paGrid, 1);
    layout->addLayout(postiro);
    layout->addLayout(buttons);

    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_btnNext, &QPushButton::clicked, this, [this] { ShowCategory(true); });
    connect(m_btnBack, &QPushButton::clicked, this, [this] { ShowCategory(false); });
    connect(m_btnObjekt, &QPushButton::clicked, this, [this] { BtnObjektClick(); });
    // A double click locates the record without opening the object window first, whereas BtnObjekt
    // opens it.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this,
            [this](int, int) { guarded([this] { locateCurrentRow(false); }); });
    // The module is fetched at the click and not captured, since it may be destroyed while the
    // window is open.
    connect(m_btnQuittieren, &QPushButton::clicked, this, [this] {
        if (ICheckAllModule* module = DataModule()) guarded([&] { module->Quittieren(m_grid); });
    });
    connect(m_btnRuvexa, &QPushButton::clicked, this, [this] {
        if (ICheckAllModule* module = DataModule()) guarded([&] { module->ResolveOutlookConflict(true); });
    });
    connect(m_btnOutlook, &QPushButton::clicked, this, [this] {
        if (ICheckAllModule* module = DataModule()) guarded([&] { module->ResolveOutlookConflict(false); });
    });
    connect(m_btnPostiro, &QPushButton::clicked, this, [this] { BtnPostiroClick(); });

    // Starts on the introduction page: memo visible, grid hidden, back disabled and next enabled.
    applyCategory(-1, QString(), false);

    resize(760, 480);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = geometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

TFOCheckAll::~TFOCheckAll()
{
    // The link goes before the data source it is attached to.
    m_gridLink.reset();
}

// Passing null detaches the window. The interface pointer cannot tell when its object dies, so the
// module's QObject is kept beside it in a guarded pointer.
void TFOCheckAll::SetDataModule(ICheckAllModule* module)
{
    m_module = module;
    m_moduleObject = module ? module->GetModuleObject() : nullptr;
    m_dataSource->SetDataSet(module ? module->TATable() : nullptr);
    if (m_moduleObject)
        connect(m_moduleObject, &QObject::destroyed, this, [this] {
            m_module = nullptr;
            m_dataSource->SetDataSet(nullptr);
        });
}

ICheckAllModule* TFOCheckAll::DataModule() const
{
    // Also null for a module that supplied no QObject, as its lifetime could not be followed.
    return m_moduleObject ? m_module : nullptr;
}

void TFOCheckAll::ShowCategory(bool Forward)
{
    ICheckAllModule* module = DataModule();
    if (!module) return;
    guarded([&] {
        // These values describe the introduction page in case the module leaves them untouched. If
        // MoveCategory throws, applyCategory is skipped and the present page stays.
        int index = -1;
        QString caption;
        bool atEnd = false;
        module->MoveCategory(Forward, index, caption, atEnd);
        applyCategory(index, caption, atEnd);
    });
}

// Derives the page from the index alone. Index 4 shows the grid with the object and acknowledge
// buttons; index 12 shows the grid with the two conflict buttons but no object button; index 16
// shows neither grid nor memo, just the sender label and button.
void TFOCheckAll::applyCategory(int index, const QString& caption, bool atEnd)
{
    m_index = index;
    m_lblMess->setText(caption);
    m_btnBack->setEnabled(index >= 0);
    m_btnNext->setEnabled(!atEnd);
    m_paGrid->setVisible(index >= 0 && index <= 14);
    m_btnObjekt->setVisible(index >= 0 && index <= 11);
    m_memo1->setVisible(index == -1);
    const bool acknowledge = index == 4 || index == 6 || index == 10;
    m_btnQuittieren->setVisible(acknowledge);
    if (index == 4)
        m_btnQuittieren->setToolTip(QStringLiteral("Mängel als gelesen quittieren"));
    else if (index == 6)
        m_btnQuittieren->setToolTip(QStringLiteral("Fotos als gelesen quittieren"));
    else if (index == 10)
        m_btnQuittieren->setToolTip(QStringLiteral("Bankeinzug als \"Ausgebucht\" markieren"));
    m_btnRuvexa->setVisible(index == 11 || index == 12);
    m_btnOutlook->setVisible(index == 11 || index == 12);
    // The label explains the e-mail sender button and goes with it.
    m_btnPostiro->setVisible(index == 16);
    m_label1->setVisible(index == 16);
}

bool TFOCheckAll::locateCurrentRow(bool openObjectWindow)
{
    data::DataSet* ds = m_dataSource->DataSet();
    if (!ds || !ds->Active()) return false;
    // OBJEKT wins when the list has both keys; KUNDE is the fallback. The name found travels with
    // the value, so the receiver knows which field to search.
    data::Field* key = ds->FindField(QStringLiteral("OBJEKT"));
    QString keyName = QStringLiteral("OBJEKT");
    if (!key) {
        key = ds->FindField(QStringLiteral("KUNDE"));
        keyName = QStringLiteral("KUNDE");
    }
    if (!key) return false;
    if (TMM* mm = TMM::instance()) {
        // Read before either message goes out, so a handler that moves the list cannot change the
        // value to be located.
        const QVariant value = key->AsVariant();
        if (openObjectWindow) mm->Send(MSG_OPEN_OBJEKT, QVariant(), this);
        mm->Send(MSG_LOCATE, QVariantList{keyName, value}, this);
    }
    // True means that a key field was found, even if no message could be sent.
    return true;
}

void TFOCheckAll::BtnObjektClick()
{
    guarded([this] { locateCurrentRow(true); });
    // The click moved the focus to the button; this gives it back to the list for the keyboard.
    if (m_paGrid->isVisible()) m_grid->setFocus();
}

void TFOCheckAll::BtnPostiroClick()
{
    // The e-mail sender works on the configuration this program was started with.
    StartCompanionProgram(QStringLiteral("Postiro.exe"), QCoreApplication::arguments().value(1));
}
