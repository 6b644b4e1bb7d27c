/*
 * Runs the import window as a wizard: a file's header line becomes a list of tickable columns, the
 * columns are assigned to target fields in an editor, and the module then imports the file.
 * Opening a file fills the editor from a stored schema, or by name similarity when none loads.
 * Leaving the first page hands the editor's lines to the module as its mapping, so that step must
 * come before the import, and saving comes last. The editor rows hold the assignment and the ticks
 * mirror it, so code that changes ticks itself blocks the list's signals. The current page is
 * remembered separately from the tab widget so that a tab click can be undone and checked first.
 */
#include "interfaces/FormCSVImportBasis.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPValueListEditor.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "interfaces/CSVImportSchema.h"
#include "interfaces/DatenCSVImportBasis.h"
#include "shell/windows/FormCancel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Returns a reference to a function-local static, so the setter can replace it and every window of
// the process shares the one replacement.
TFOCSVImportBasis::OpenFileFunction& openFileFunction()
{
    static TFOCSVImportBasis::OpenFileFunction function;
    return function;
}

QString askFileName(QWidget* parent)
{
    // An empty std::function tests false and falls through to the Qt dialog.
    if (openFileFunction()) return openFileFunction()(parent);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Datei öffnen"), QString(),
                                        QStringLiteral("csv-Datei (*.csv);;Textdatei (*.txt);;Alle (*.*)"));
}

// The hourglass for the length of a step.
class ImportBusyCursor
{
public:
    // Qt stacks override cursors, so each set needs exactly one restore. The destructor supplies
    // it on an exception or early return too, and copying is deleted because a copy would restore
    // a second time.
    ImportBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ImportBusyCursor() { QApplication::restoreOverrideCursor(); }
    ImportBusyCursor(const ImportBusyCursor&) = delete;
    ImportBusyCursor& operator=(const ImportBusyCursor&) = delete;
};

} // namespace

void TFOCSVImportBasis::SetOpenFileFunction(OpenFileFunction Function)
{
    // Passing an empty function brings the standard dialog back.
    openFileFunction() = std::move(Function);
}

TFOCSVImportBasis::TFOCSVImportBasis(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    resize(720, 520);
    auto* layout = new QVBoxLayout(this);

    auto* toolBar = new QHBoxLayout;
    m_tbLaden = ThemeGlyphButton("TBLaden", "Liste öffnen", "document-open", this);
    m_tbSave = ThemeGlyphButton("TBSave", "Speichern", "document-save", this);
    // Saving stays off until an import has run; BtnImportClick turns it on.
    m_tbSave->setEnabled(false);
    toolBar->addWidget(m_tbLaden);
    toolBar->addWidget(m_tbSave);
    toolBar->addStretch(1);
    layout->addLayout(toolBar);
    connect(m_tbLaden, &QAbstractButton::clicked, this, [this] { TBLadenClick(); });
    connect(m_tbSave, &QAbstractButton::clicked, this, [this] { TBSaveClick(); });

    m_paSchema = new QFrame(this);
    m_paSchema->setObjectName(QStringLiteral("PASchema"));
    auto* schemaRow = new QHBoxLayout(m_paSchema);
    schemaRow->setContentsMargins(0, 0, 0, 0);
    schemaRow->addWidget(new QLabel(QStringLiteral("Schema:"), m_paSchema));
    m_srSchema = new TZPDataSource(this);
    m_srSchema->setObjectName(QStringLiteral("SRSchema"));
    m_edSchema = new TZPLookupEdit(m_paSchema);
    m_edSchema->setObjectName(QStringLiteral("EDSchema"));
    m_edSchema->SetTrackLookup(true);
    m_edSchema->setMinimumWidth(260);
    schemaRow->addWidget(m_edSchema);
    m_btnSchema = new QPushButton(QStringLiteral("Übernehmen"), m_paSchema);
    m_btnSchema->setObjectName(QStringLiteral("BtnSchema"));
    schemaRow->addWidget(m_btnSchema);
    schemaRow->addStretch(1);
    // Stays hidden until OpenFile has a file to apply a schema to.
    m_paSchema->setVisible(false);
    layout->addWidget(m_paSchema);
    connect(m_btnSchema, &QPushButton::clicked, this, [this] { BtnSchemaClick(); });

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(m_pages, 1);

    m_tsSpalten = new QWidget(m_pages);
    m_tsSpalten->setObjectName(QStringLiteral("TSSpalten"));
    auto* spalten = new QVBoxLayout(m_tsSpalten);
    auto* lists = new QHBoxLayout;
    m_lbSpalten = new QListWidget(m_tsSpalten);
    m_lbSpalten->setObjectName(QStringLiteral("LBSpalten"));
    m_lbSpalten->setDragEnabled(true);
    // The list is a drag source and takes no drops; eventFilter handles the drop on the editor's
    // side.
    m_lbSpalten->setDragDropMode(QAbstractItemView::DragOnly);
    lists->addWidget(m_lbSpalten, 1);
    m_editor = new TZPValueListEditor(m_tsSpalten);
    m_editor->setObjectName(QStringLiteral("ValueListEditor"));
    m_editor->setHorizontalHeaderLabels({QStringLiteral("Feld"), QStringLiteral("Spalte")});
    m_editor->horizontalHeader()->setStretchLastSection(true);
    m_editor->setAcceptDrops(true);
    m_editor->viewport()->setAcceptDrops(true);
    // A scroll area's drag and drop events arrive at its viewport, so the filter sits there and
    // not on the editor itself.
    m_editor->viewport()->installEventFilter(this);
    lists->addWidget(m_editor, 2);
    spalten->addLayout(lists, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Spalten per Drag&Drop zuordnen!"), m_tsSpalten));
    bottom->addStretch(1);
    m_btnNext = new QPushButton(QStringLiteral("Weiter"), m_tsSpalten);
    m_btnNext->setObjectName(QStringLiteral("BtnNext"));
    bottom->addWidget(m_btnNext);
    spalten->addLayout(bottom);
    m_pages->addTab(m_tsSpalten, QStringLiteral("Spalten"));
    connect(m_btnNext, &QPushButton::clicked, this, [this] { BtnNextClick(); });
    // itemChanged also fires when code changes a tick. Without the signal blockers in readColumns,
    // setColumnChecked and ShowMapping, unticking by code would empty editor rows through this
    // handler.
    connect(m_lbSpalten, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { LBSpaltenClickCheck(m_lbSpalten->row(item)); });

    m_tsImport = new QWidget(m_pages);
    m_tsImport->setObjectName(QStringLiteral("TSImport"));
    auto* import = new QVBoxLayout(m_tsImport);
    m_srMaster = new TZPDataSource(this);
    m_srMaster->setObjectName(QStringLiteral("SRMaster"));
    m_grid = new TZPXDBGrid(m_tsImport);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->SetDataSource(m_srMaster);
    import->addWidget(m_grid, 1);
    auto* importRow = new QHBoxLayout;
    m_cbNeu = new QCheckBox(QStringLiteral("Nicht vorhandene Datensätze neu anlegen"), m_tsImport);
    m_cbNeu->setObjectName(QStringLiteral("CBNeu"));
    m_cbNeu->setChecked(true);
    m_cbEdit = new QCheckBox(QStringLiteral("Bestehende Datensätze ändern"), m_tsImport);
    m_cbEdit->setObjectName(QStringLiteral("CBEdit"));
    m_cbEdit->setChecked(true);
    m_btnZurueck = new QPushButton(QStringLiteral("Zurück"), m_tsImport);
    m_btnZurueck->setObjectName(QStringLiteral("BtnZurueck"));
    m_btnImport = new QPushButton(QStringLiteral("Importieren"), m_tsImport);
    m_btnImport->setObjectName(QStringLiteral("BtnImport"));
    m_btnImport->setToolTip(QStringLiteral("Datei jetzt importieren"));
    auto* checks = new QVBoxLayout;
    checks->addWidget(m_cbNeu);
    checks->addWidget(m_cbEdit);
    importRow->addLayout(checks);
    importRow->addStretch(1);
    importRow->addWidget(m_btnZurueck);
    importRow->addWidget(m_btnImport);
    import->addLayout(importRow);
    m_pages->addTab(m_tsImport, QStringLiteral("Import"));
    connect(m_btnZurueck, &QPushButton::clicked, this, [this] { BtnZurueckClick(); });
    connect(m_btnImport, &QPushButton::clicked, this, [this] { BtnImportClick(); });
    // The pages are a wizard: moving on goes through CheckPage.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // The signal comes after the tab widget has already switched, so the switch is undone, the
        // page being left is checked, and only then is the move repeated. A click from page 0 to
        // page 1 goes back to 0, runs CheckPage(0) and calls goToPage(1) if it returns true.
        // Moving to a lower index needs no check. m_paging keeps the switches made here from
        // entering this handler again.
        if (m_paging || index == m_currentPage) return;
        const int from = m_currentPage;
        m_paging = true;
        m_pages->setCurrentIndex(from);
        m_paging = false;
        if (index < from || CheckPage(from)) goToPage(index);
    });
}

TFOCSVImportBasis::~TFOCSVImportBasis() = default;

void TFOCSVImportBasis::InsertPage(QWidget* Page, const QString& Caption)
{
    // Inserting a tab can change the current index and emit currentChanged, which must not count
    // as the user moving on. Taking the import page's own index keeps pages in the order of the
    // calls: with the import at 1, the first goes to 1 and pushes it to 2, and the second goes to
    // 2.
    m_paging = true;
    m_pages->insertTab(m_pages->indexOf(m_tsImport), Page, Caption);
    m_paging = false;
}

void TFOCSVImportBasis::goToPage(int Index)
{
    m_paging = true;
    m_pages->setCurrentIndex(Index);
    m_paging = false;
    // Read back instead of copying Index, because the tab widget ignores an index out of range.
    m_currentPage = m_pages->currentIndex();
}

void TFOCSVImportBasis::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    // Null when the module is of another type; the handlers that need it test m_dm and then do
    // nothing or skip that part.
    m_dm = qobject_cast<TDMCSVImportBasis*>(GetDataModule());
    if (!m_dm) return;
    m_srSchema->SetDataSet(m_dm->TASchema);
    m_srMaster->SetDataSet(m_dm->TAMaster);
    m_edSchema->SetLookupSource(m_srSchema);
    m_edSchema->SetLookupField(QStringLiteral("TITEL"));
    QStringList rows;
    // One editor row per target field in the form "FIELD=", so the assignment starts empty.
    // ShowMapping and AutoAssignColumns later find the rows by these field names.
    for (const QString& field : m_dm->ImportFields()) rows << field + u'=';
    m_editor->SetStrings(rows);
    m_editor->setHorizontalHeaderLabels({QStringLiteral("Feld"), QStringLiteral("Spalte")});
    // Every field name whole ("NAMEKEHRBUCH"), the column names in the rest.
    m_editor->resizeColumnToContents(0);
}

void TFOCSVImportBasis::TBLadenClick()
{
    const QString file = askFileName(this);
    if (file.isEmpty()) return;
    OpenFile(file);
}

void TFOCSVImportBasis::OpenFile(const QString& FileName)
{
    m_fileName = FileName;
    m_paSchema->setVisible(true);
    // Must run before the columns are gathered, as they are taken from the list it fills. Without
    // a module the window still shows the file's columns.
    readColumns();
    if (!m_dm) return;
    QStringList columns;
    for (int i = 0; i < m_lbSpalten->count(); ++i) columns << m_lbSpalten->item(i)->text();
    bool loaded = false;
    // An exception leaves loaded false, so after the message the columns are assigned by name as
    // if no schema existed.
    try {
        loaded = m_dm->LoadSchemaForFile(FileName, columns);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    if (loaded) {
        m_edSchema->RefreshText();
        ShowMapping();
    } else {
        // The ticks are all clear at this point because readColumns built the list anew, so
        // AutoAssignColumns only has to set them.
        AutoAssignColumns();
        m_edSchema->SetText(QString());
    }
}

void TFOCSVImportBasis::readColumns()
{
    // Setting the flags and check states below would otherwise call LBSpaltenClickCheck for items
    // still being built. The list is cleared before the file is opened, so an unreadable file
    // leaves no columns of the previous one behind.
    QSignalBlocker block(m_lbSpalten);
    m_lbSpalten->clear();
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageDlg(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(m_fileName), TMsgDlgType::Error,
                   mbOK);
        return;
    }
    // Reads just the header line, so a large file opens quickly. The encoding is decided from this
    // line's bytes alone.
    const QString firstLine = TDMCSVImportBasis::DecodeFileText(file.readLine());
    for (const QString& column : csvschema::HeaderColumns(firstLine)) {
        auto* item = new QListWidgetItem(column, m_lbSpalten);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        // An item shows a check box only once it has a check state, so it is set even though the
        // column starts unassigned.
        item->setCheckState(Qt::Unchecked);
    }
}

// Matches without regard to case and changes every item of that name. A name that is not in the
// list, such as a constant, changes nothing.
void TFOCSVImportBasis::setColumnChecked(const QString& Column, bool Checked)
{
    QSignalBlocker block(m_lbSpalten);
    for (int i = 0; i < m_lbSpalten->count(); ++i)
        if (m_lbSpalten->item(i)->text().compare(Column, Qt::CaseInsensitive) == 0)
            m_lbSpalten->item(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

// Needs m_dm, which both callers have tested. Rows whose field the mapping does not name are
// emptied, so nothing of an earlier assignment remains.
void TFOCSVImportBasis::ShowMapping()
{
    {
        QSignalBlocker block(m_lbSpalten);
        for (int i = 0; i < m_lbSpalten->count(); ++i) m_lbSpalten->item(i)->setCheckState(Qt::Unchecked);
    }
    const QStringList& mapping = m_dm->Mapping();
    for (int row = 0; row < m_editor->rowCount(); ++row) {
        const QString field = m_editor->item(row, 0) ? m_editor->item(row, 0)->text() : QString();
        const int index = csvschema::IndexOfName(mapping, field);
        const QString value = index < 0 ? QString() : csvschema::LineValue(mapping[index]);
        m_editor->SetValues(field, value);
        // A constant names no column, so there is nothing to tick for it.
        if (!value.isEmpty() && !csvschema::IsConstant(value)) setColumnChecked(value.trimmed(), true);
    }
    LoadSchemaOptions(mapping);
}

void TFOCSVImportBasis::AutoAssignColumns()
{
    QStringList fields;
    // A row without an item still adds an empty name, because the result of AutoAssign is read
    // back by row position.
    for (int row = 0; row < m_editor->rowCount(); ++row)
        fields << (m_editor->item(row, 0) ? m_editor->item(row, 0)->text() : QString());
    QStringList columns;
    for (int i = 0; i < m_lbSpalten->count(); ++i) columns << m_lbSpalten->item(i)->text();
    const QStringList assigned = csvschema::AutoAssign(fields, columns);
    for (int row = 0; row < fields.size(); ++row) {
        // value() gives an empty string past the end of the list, so a row without a match is
        // cleared.
        m_editor->SetValues(fields[row], assigned.value(row));
        if (!assigned.value(row).isEmpty()) setColumnChecked(assigned[row], true);
    }
}

void TFOCSVImportBasis::AssignColumn(int EditorRow, const QString& Column)
{
    // A drop below the last row arrives as -1 from rowAt and is ignored here.
    if (EditorRow < 0 || EditorRow >= m_editor->rowCount() || !m_editor->item(EditorRow, 0)) return;
    const QString field = m_editor->item(EditorRow, 0)->text();
    const QString previous = m_editor->Values(field);
    // The old column is unticked before the new one is ticked. If the same column is dropped on
    // its row again it ends up ticked; the other order would leave it unticked.
    if (!previous.isEmpty()) setColumnChecked(previous, false);
    m_editor->SetValues(field, Column);
    setColumnChecked(Column, true);
}

void TFOCSVImportBasis::LBSpaltenClickCheck(int Row)
{
    QListWidgetItem* item = m_lbSpalten->item(Row);
    // Ticking a column by hand assigns nothing, since it does not say which field is meant; only
    // unticking has an effect.
    if (!item || item->checkState() == Qt::Checked) return;
    for (int row = 0; row < m_editor->rowCount(); ++row) {
        if (!m_editor->item(row, 0)) continue;
        const QString field = m_editor->item(row, 0)->text();
        if (m_editor->Values(field).compare(item->text(), Qt::CaseInsensitive) == 0) m_editor->SetValues(field, QString());
    }
}

bool TFOCSVImportBasis::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == m_editor->viewport()) {
        if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove) {
            // The enter and move events derive from QDropEvent, so this cast fits both. source()
            // is null for a drag from another program, which therefore goes on to the base class.
            // Moves are accepted as well as the entry, so the drop stays allowed over the editor.
            auto* drag = static_cast<QDropEvent*>(Event);
            if (drag->source() == m_lbSpalten) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (Event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(Event);
            if (drop->source() == m_lbSpalten && m_lbSpalten->currentItem()) {
                // The column comes from the list's current item, not from the dragged data. The
                // event was sent to the viewport, so its position is already in the coordinates
                // rowAt expects.
                AssignColumn(m_editor->rowAt(drop->position().toPoint().y()), m_lbSpalten->currentItem()->text());
                drop->acceptProposedAction();
                return true;
            }
        }
    }
    return TFOBasisMain::eventFilter(Watched, Event);
}

void TFOCSVImportBasis::BtnSchemaClick()
{
    if (!m_dm) return;
    QStringList columns;
    for (int i = 0; i < m_lbSpalten->count(); ++i) columns << m_lbSpalten->item(i)->text();
    // LoadSchema adds only lines the mapping does not have yet, so the old mapping has to go first
    // or it would mix with the chosen schema. If loading fails the editor keeps its rows, and
    // CheckPage takes the mapping from them again.
    m_dm->SetMapping({});
    if (m_dm->LoadSchema(columns)) ShowMapping();
}

bool TFOCSVImportBasis::CheckPage(int PageIndex)
{
    if (PageIndex != 0 || !m_dm) return true;
    QStringList lines = m_editor->Strings();
    m_dm->SetMapping(lines);
    // SetMapping has dropped the lines without a value, so an empty mapping means no field was
    // assigned. The descendant's options are added after this test, so option lines alone do not
    // let the user move on.
    if (m_dm->Mapping().isEmpty()) {
        MessageDlg(QStringLiteral("Feldnamen müssen vorher zugeordnet werden! "), TMsgDlgType::Warning, mbOK);
        return false;
    }
    StoreSchemaOptions(m_dm->MappingRef());
    return true;
}

// Empty because the base has no options; a descendant overrides both so that what it stores is
// read back by ShowMapping.
void TFOCSVImportBasis::LoadSchemaOptions(const QStringList&) {}
void TFOCSVImportBasis::StoreSchemaOptions(QStringList&) {}

void TFOCSVImportBasis::BtnNextClick()
{
    const int index = m_pages->currentIndex();
    // The range test comes first, so the last page is neither checked nor left.
    if (index + 1 < m_pages->count() && CheckPage(index)) goToPage(index + 1);
}

void TFOCSVImportBasis::BtnZurueckClick()
{
    const int index = m_pages->currentIndex();
    if (index > 0) goToPage(index - 1);
}

void TFOCSVImportBasis::BtnImportClick()
{
    if (!m_dm || m_fileName.isEmpty()) return;
    // Declared first and so destroyed last, which keeps the hourglass until the cancel window is
    // gone.
    ImportBusyCursor busy;
    TFOCancel cancel(this);
    bool cancelled = false;
    QObject::connect(cancel.Button1(), &QPushButton::clicked, &cancel, [&cancelled] { cancelled = true; });
    cancel.show();
    // Cuts the grid off from the target rows during the run; it is switched on again below the
    // catch, so that happens after a failure as well.
    m_srMaster->SetEnabled(false);
    // processEvents lets the cancel button's click through while the import holds the main thread.
    // The click sets the flag, and the false returned here stops the run.
    m_dm->OnProgress = [&cancel, &cancelled](int percent) {
        cancel.ProgressBar()->setValue(percent);
        QApplication::processEvents();
        return !cancelled;
    };
    try {
        m_dm->ImportFile(m_fileName, m_cbNeu->isChecked(), m_cbEdit->isChecked());
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // The function holds references to cancel and cancelled, both local, so it must be removed
    // before they go out of scope.
    m_dm->OnProgress = nullptr;
    m_srMaster->SetEnabled(true);
    cancel.close();
    // Enabled after a cancelled or failed run too, not just after a complete one.
    m_tbSave->setEnabled(true);
}

void TFOCSVImportBasis::TBSaveClick()
{
    SaveChanges();
    // After a failed save the button stays enabled so the user can try again.
    if (LastSaveSucceeded()) m_tbSave->setEnabled(false);
}
