/*
 * Runs the modal product picker on top of a catalogue module. The derived constructor sets columns
 * and detail lines, then AfterConstruction creates the module, connects both grids to its data
 * sets and marks the picker usable. ChooseProduct preselects the record's product, waits for the
 * user and on OK has the module copy whatever maker and type are current. Text typed in a search
 * edit becomes a filter in the module, and the cursor keys move the data set while the focus stays
 * in the edit. The data sets' current rows are thus the selection, with no separate copy kept in
 * the window.
 */
#include "appliances/kesa/FormBasisKesa.h"

#include "appliances/kesa/DatenBasisKesa.h"
#include "appliances/kesa/KesaSync.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The makers' grid shows the short name and the name; the address columns can be shown by the user.
QList<TZPGridColumn> kesaHerstellerColumns()
{
    QList<TZPGridColumn> columns;
    for (const char* name : {"KURZBEZEICHNUNG", "NAME", "NAME2", "STRASSE", "PLZORT"}) {
        TZPGridColumn column;
        column.FieldName = QString::fromLatin1(name);
        // The size is read before the column is appended, so the first two columns get 0 and 1 and
        // are shown.
        column.Visible = columns.size() < 2;
        column.Width = columns.isEmpty() ? 150 : 200;
        columns << column;
    }
    return columns;
}

// A missing record or column gives an invalid value, which kesaLocate treats as not found.
QVariant kesaRecordKey(data::DataSet* Record, const char* Name)
{
    data::Field* field = Record ? Record->FindField(QString::fromLatin1(Name)) : nullptr;
    return field ? field->Value() : QVariant();
}

// An absent key ends here without a search, so the data set stays on its row.
bool kesaLocate(data::DataSet* DataSet, const QVariant& Id)
{
    if (!Id.isValid() || Id.isNull()) return false;
    return DataSet->Locate(QStringLiteral("ID"), Id);
}

QString kesaText(data::DataSet* DataSet, const char* Name)
{
    data::Field* field = DataSet->FindField(QString::fromLatin1(Name));
    return field ? field->AsString() : QString();
}

// A search edit's text set by the program, with its change handler run as if the user had typed it
// (also when the text stays the same).
void kesaSetSearchText(TZPEdit* Edit, const QString& Text, const std::function<void()>& Change)
{
    // Compared before setText, which changes the text. QLineEdit emits textChanged only on a real
    // change, so for an equal text the handler has to be called by hand, and for a new one it must
    // not run twice.
    const bool same = Edit->text() == Text;
    Edit->setText(Text);
    if (same) Change();
}

} // namespace

// Widgets created here without a parent are given to a panel or the splitter below, which then
// owns and deletes them.
TFOBasisKesa::TFOBasisKesa(QWidget* owner, const QString& name)
    : TFOBasis(owner, name), m_edHersteller(new TZPEdit), m_edType(new TZPEdit), m_btnOK(new TZPBitBtn),
      m_btnCancel(new TZPBitBtn), m_paDaten(new QFrame(this)), m_detailLayout(new QGridLayout(m_paDaten)),
      m_gridHersteller(new TZPDBGrid), m_gridType(new TZPDBGrid), m_meHinweis(new TZPMemo),
      m_srHersteller(new TZPDataSource(this)), m_srType(new TZPDataSource(this)),
      m_gridStorage(new TZPAppStorage(this))
{
    setWindowFlag(Qt::Window);
    resize(900, 600);
    SetFormStorageActive(true);
    FormStorage()->SetAppStoragePath(QStringLiteral("FOBasisKesa\\"));
    // the grids' sections name their whole key under the user's branch
    m_gridStorage->setObjectName(QStringLiteral("GridStorage"));
    m_gridStorage->SetRoot(QString());

    auto* paSuche = new QFrame(this);
    paSuche->setObjectName(QStringLiteral("PASuche"));
    auto* lbHersteller = new QLabel(QStringLiteral("Hersteller:"), paSuche);
    auto* lbType = new QLabel(QStringLiteral("Type:"), paSuche);
    m_edHersteller->setParent(paSuche);
    m_edHersteller->setObjectName(QStringLiteral("EDHersteller"));
    m_edType->setParent(paSuche);
    m_edType->setObjectName(QStringLiteral("EDType"));
    lbHersteller->setBuddy(m_edHersteller);
    lbType->setBuddy(m_edType);
    m_btnOK->setParent(paSuche);
    m_btnOK->setObjectName(QStringLiteral("BtnOK"));
    m_btnOK->SetKind(TZPBitBtnKind::bkOK);
    m_btnOK->setText(QStringLiteral("OK"));
    m_btnCancel->setParent(paSuche);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));
    m_btnCancel->SetKind(TZPBitBtnKind::bkCancel);
    m_btnCancel->setText(QStringLiteral("Abbruch"));
    for (TZPBitBtn* b : {m_btnOK, m_btnCancel})
        b->setMinimumWidth(90);
    auto* suche = new QHBoxLayout(paSuche);
    suche->setContentsMargins(6, 4, 6, 4);
    suche->addWidget(lbHersteller);
    suche->addWidget(m_edHersteller, 1);
    suche->addSpacing(12);
    suche->addWidget(lbType);
    suche->addWidget(m_edType, 1);
    suche->addSpacing(12);
    suche->addWidget(m_btnOK);
    suche->addWidget(m_btnCancel);

    m_srHersteller->setObjectName(QStringLiteral("SRHersteller"));
    m_srType->setObjectName(QStringLiteral("SRType"));
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_gridHersteller->setParent(splitter);
    m_gridHersteller->setObjectName(QStringLiteral("GridHersteller"));
    m_gridHersteller->SetEditable(false);
    m_gridHersteller->SetMultiSelect(false);
    m_gridHersteller->SetColumns(kesaHerstellerColumns());
    m_gridHersteller->SetLayoutSection(QStringLiteral("Ruvexa\\GridKesaHersteller"));
    m_gridHersteller->SetLayoutStorage(m_gridStorage);
    m_gridHersteller->SetDataSource(m_srHersteller);
    auto* typePanel = new QFrame(splitter);
    typePanel->setObjectName(QStringLiteral("PAType"));
    m_meHinweis->setParent(typePanel);
    m_meHinweis->setObjectName(QStringLiteral("MEHinweis"));
    m_meHinweis->setReadOnly(true);
    m_meHinweis->setMaximumHeight(48);
    // Stays hidden until AfterConstruction knows whether the synchronisation was started.
    m_meHinweis->setVisible(false);
    m_gridType->setParent(typePanel);
    m_gridType->setObjectName(QStringLiteral("GridType"));
    m_gridType->SetEditable(false);
    m_gridType->SetMultiSelect(false);
    // Holds only until the derived constructor names its own section through SetTypeColumns.
    m_gridType->SetLayoutSection(QStringLiteral("Ruvexa\\Bearbeitungsliste"));
    m_gridType->SetLayoutStorage(m_gridStorage);
    m_gridType->SetDataSource(m_srType);
    auto* typeLayout = new QVBoxLayout(typePanel);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->addWidget(m_meHinweis);
    typeLayout->addWidget(m_gridType, 1);
    splitter->addWidget(m_gridHersteller);
    splitter->addWidget(typePanel);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({370, 530});

    m_paDaten->setObjectName(QStringLiteral("PADaten"));
    m_paDaten->setFrameShape(QFrame::StyledPanel);
    m_detailLayout->setContentsMargins(8, 6, 8, 6);
    m_detailLayout->setHorizontalSpacing(12);
    m_detailLayout->setVerticalSpacing(3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(paSuche);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_paDaten);

    connect(m_edHersteller, &QLineEdit::textChanged, this, [this] { EDHerstellerChange(); });
    connect(m_edType, &QLineEdit::textChanged, this, [this] { EDTypeChange(); });
    // The filter sees key presses before the edits do, which lets eventFilter turn cursor up and
    // down into row moves.
    m_edHersteller->installEventFilter(this);
    m_edType->installEventFilter(this);
    m_gridType->OnCellDblClick = [this](int column) { GridTypeCellDblClick(column); };
    // The result is set before close(), so it is in place when the window closes.
    connect(m_btnOK, &QAbstractButton::clicked, this, [this] {
        SetModalResult(mrOk);
        close();
    });
    connect(m_btnCancel, &QAbstractButton::clicked, this, [this] {
        SetModalResult(mrCancel);
        close();
    });
}

// Layouts are saved first, while the grids are still bound. The module is deleted here and not
// left to the QObject base destructor, which would delete it only after this class's members are
// gone. If it went earlier, the QPointer is null and the delete does nothing.
TFOBasisKesa::~TFOBasisKesa()
{
    saveGridLayouts();
    // the grids and labels must not follow data sets that go with the module
    m_srHersteller->SetDataSet(nullptr);
    m_srType->SetDataSet(nullptr);
    delete m_kesaModule.data();
}

// CreateKesaModule is pure virtual here and cannot be reached from this class's constructor, so
// module and data are set up in this later step.
void TFOBasisKesa::AfterConstruction()
{
    TFOBasis::AfterConstruction();
    try {
        CreateKesaModule();
        // Thrown inside the try block so that a missing module ends in the same message as a
        // failed opening.
        if (!m_kesaModule) throw ERuVexaError(QStringLiteral("Kein Produktmodul"));
        m_meHinweis->setVisible(m_kesaModule->SyncStarted());
        if (m_kesaModule->SyncStarted()) m_meHinweis->SetText(KesaSyncNotice());
        m_srHersteller->SetDataSet(m_kesaModule->TAMaster);
        m_srType->SetDataSet(m_kesaModule->TAType);
        m_srHersteller->SetActive(true);
        m_srType->SetActive(true);
        // Needs the columns and section set by the derived constructor.
        loadGridLayouts();
        // Comes last, so an exception in an earlier step leaves ChooseProduct switched off.
        m_usable = true;
    } catch (const std::exception&) {
        // the catalogue's tables are filled by the synchronisation program, which may not have run yet
        m_usable = false;
        ShowMessageDlg(QStringLiteral("KESA-Daten noch nicht vorhanden!"), TMsgDlgType::Error, mbOK);
    }
}

// The typed pointer is a QPointer and turns null if the module is destroyed elsewhere; the change
// and key handlers test it for that reason.
void TFOBasisKesa::SetKesaModule(TDMBasisKesa* Module)
{
    m_kesaModule = Module;
    SetDataModule(Module);
}

// Has to run before loadGridLayouts, which would otherwise read the layout of the section set in
// the constructor. Calling it again replaces the columns.
void TFOBasisKesa::SetTypeColumns(const QStringList& Fields, const QString& LayoutSection)
{
    QList<TZPGridColumn> columns;
    for (const QString& field : Fields) {
        TZPGridColumn column;
        column.FieldName = field;
        columns << column;
    }
    m_gridType->SetColumns(columns);
    m_gridType->SetLayoutSection(LayoutSection);
}

void TFOBasisKesa::AddDetail(const QString& Caption, const QStringList& Fields, const QString& Unit)
{
    // two captions with their values side by side per line
    const int index = m_paDaten->findChildren<QLabel*>(QStringLiteral("LBDetail"), Qt::FindDirectChildrenOnly).size();
    // The labels already in the panel serve as the counter. With three present the index is 3,
    // giving row 1 and column 2 for the caption and column 3 for the values.
    const int row = index / 2;
    const int column = (index % 2) * 2;
    auto* caption = new QLabel(Caption + QLatin1Char(':'), m_paDaten);
    caption->setObjectName(QStringLiteral("LBDetail"));
    auto* values = new QHBoxLayout;
    values->setSpacing(8);
    for (const QString& field : Fields) {
        auto* text = new TZPDBText(m_paDaten);
        text->setObjectName(QStringLiteral("DT") + field);
        text->setToolTip(field);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont bold = text->font();
        bold.setBold(true);
        text->setFont(bold);
        text->SetDataSource(field == QLatin1String("KURZBEZEICHNUNG") ? m_srHersteller : m_srType);
        text->SetDataField(field);
        if (!Unit.isEmpty())
            text->OnGetText = [Unit](QObject*, QString& value) {
                // An empty value stays empty, so no unit stands alone in the panel.
                if (!value.isEmpty()) value += Unit;
            };
        values->addWidget(text);
    }
    values->addStretch(1);
    m_detailLayout->addWidget(caption, row, column);
    m_detailLayout->addLayout(values, row, column + 1);
    m_detailLayout->setColumnStretch(column + 1, 1);
}

void TFOBasisKesa::EDHerstellerChange()
{
    if (!m_kesaModule) return;
    m_kesaModule->SetHerstellerFilter(m_edHersteller->text());
    // A type search belongs to the previous maker. If the edit held text, clearing it fires
    // textChanged and EDTypeChange drops the module's type filter as well; an edit already empty
    // fires nothing.
    m_edType->clear();
}

void TFOBasisKesa::EDTypeChange()
{
    if (!m_kesaModule) return;
    m_kesaModule->SetTypFilter(m_edType->text());
}

// Cursor up and down count as used even when the data set is missing or closed, so the edit never
// receives them. Other keys return false and go on to the edit.
bool TFOBasisKesa::stepGrid(data::DataSet* DataSet, int Key)
{
    if (Key != Qt::Key_Down && Key != Qt::Key_Up) return false;
    if (DataSet && DataSet->Active()) Key == Qt::Key_Down ? DataSet->Next() : DataSet->Prior();
    return true;
}

bool TFOBasisKesa::EDHerstellerKeyDown(int Key)
{
    return stepGrid(m_kesaModule ? m_kesaModule->TAMaster : nullptr, Key);
}

bool TFOBasisKesa::EDTypeKeyDown(int Key)
{
    return stepGrid(m_kesaModule ? m_kesaModule->TAType : nullptr, Key);
}

bool TFOBasisKesa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_edHersteller || watched == m_edType)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true stops the key press here; otherwise the base class decides.
        if (watched == m_edHersteller ? EDHerstellerKeyDown(key) : EDTypeKeyDown(key)) return true;
    }
    return TFOBasis::eventFilter(watched, event);
}

void TFOBasisKesa::GridTypeCellDblClick(int)
{
    SetModalResult(mrOk);
    close();
}

// Works on the module without testing it, so it needs one that exists; ChooseProduct ensures this
// by leaving early when the picker is unusable.
void TFOBasisKesa::Preselect(data::DataSet* Record)
{
    // a record without a product opens the picker unfiltered, so the last search goes as well
    for (TZPEdit* edit : {m_edHersteller, m_edType}) {
        // Blocked signals keep the two change handlers from filtering in between; ResetFilters
        // then clears both filters at once.
        const QSignalBlocker quiet(edit);
        edit->clear();
    }
    m_kesaModule->ResetFilters();
    const QVariant herstellerId = kesaRecordKey(Record, "KESAHERSTELLERID");
    const QVariant typId = kesaRecordKey(Record, "KESATYPID");
    data::DataSet* makers = m_kesaModule->TAMaster;
    data::DataSet* types = m_kesaModule->TAType;
    makers->Open();
    // The maker comes before the type, because the types shown depend on the current maker and
    // EDHerstellerChange empties the type edit. An unknown maker leaves its search empty.
    if (kesaLocate(makers, herstellerId)) {
        kesaSetSearchText(m_edHersteller, kesaText(makers, "KURZBEZEICHNUNG"), [this] { EDHerstellerChange(); });
        // another maker whose name holds this one's may now come first
        kesaLocate(makers, herstellerId);
    }
    types->Open();
    if (kesaLocate(types, typId)) {
        kesaSetSearchText(m_edType, kesaText(types, "BEZEICHNUNG"), [this] { EDTypeChange(); });
        // The filter just set can leave several types whose designations contain the same text, so
        // the wanted one is located again by its ID.
        kesaLocate(types, typId);
    }
}

void TFOBasisKesa::ChooseProduct(data::DataSet* Record)
{
    if (!m_usable) return;
    m_edHersteller->setFocus();
    Preselect(Record);
    // The window can be opened repeatedly, and an mrOk from the previous run must not count for
    // this one.
    SetModalResult(mrNone);
    setWindowModality(Qt::ApplicationModal);
    // The product copied is the one current when the window closes, whether reached by search,
    // keys or mouse. A cancelled picker leaves the record untouched.
    if (ShowAndWait() == mrOk) m_kesaModule->ApplyProduct(Record);
}

void TFOBasisKesa::loadGridLayouts()
{
    // Set before the reading, so a layout that could not be read is still replaced by a stored one
    // when the window is destroyed.
    m_layoutsRead = true;
    for (TZPDBGrid* grid : {m_gridHersteller, m_gridType}) {
        // Caught per grid, so a failure in the first does not keep the second from loading.
        try {
            grid->LoadLayout(*m_gridStorage);
        } catch (const RegistryError&) {
            // an unreadable layout only costs the user the column order and widths
        }
    }
}

void TFOBasisKesa::saveGridLayouts()
{
    // A window that never got as far as loading must not write its default columns over the user's
    // stored ones.
    if (!m_layoutsRead) return;
    for (TZPDBGrid* grid : {m_gridHersteller, m_gridType}) {
        try {
            grid->SaveLayout(*m_gridStorage);
        } catch (const RegistryError&) {
            // as above: the next run shows the default columns
        }
    }
}
