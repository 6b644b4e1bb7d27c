/*
 * Shows report types and their templates as one tree and turns the buttons, F2 and double clicks
 * into calls on the data module. The tree moves the current record of the report data set, and the
 * commands for a single template take their key from that record through CurrentId. Commands run
 * inside Run, which sends errors to the error display. The module answers over the message bus:
 * ZPSourceMessage enables buttons, writes the status bar and, around a save or undo, freezes the
 * tree and rereads both data sets. m_saveUpdate records whether that freeze is open, so that each
 * BeginUpdate gets exactly one EndUpdate.
 */
#include "programs/berigo/FormRepAuswahl.h"

#include "components/controls/IconTheme.h"
#include "components/controls/ZPDBText.h"
#include "components/edits/ZPDBMemo.h"
#include "components/grids/ZPDBTreeView.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMFIBVater.h"
#include "platform/data/Field.h"
#include "programs/berigo/DatenREPAuswahlBerigo.h"
#include "shell/core/ApplicationException.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Images of the tree: a type, a template, a selected template, an inactive template and a selected
// inactive one; a template's selected image is always its image plus one.
QList<QIcon> treeImages()
{
    // Has to precede the icon lookups. The constructor fills the tree's images before it creates a
    // button, so the button icons are looked up after this call as well.
    UseIconTheme();
    return {ThemeIcon("folder"), ThemeIcon("text-x-generic"), ThemeIcon("document-edit"),
            ThemeIcon("edit-delete"), ThemeIcon("edit-delete-shred")};
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* icon)
{
    auto* b = new QPushButton(ThemeIcon(icon), QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A caption with the field's text beside it.
TZPDBText* dataText(QWidget* parent, QGridLayout* grid, int row, const char* caption, const char* field,
                    TZPDataSource* source)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    auto* text = new TZPDBText(parent);
    // The object name is "DB" plus the field name as written, so the field DATUM gives "DBDATUM".
    text->setObjectName(QStringLiteral("DB") + QString::fromLatin1(field));
    text->SetDataSource(source);
    text->SetDataField(QString::fromLatin1(field));
    grid->addWidget(label, row, 0);
    grid->addWidget(text, row, 1);
    return text;
}

} // namespace

TFORepAuswahl::TFORepAuswahl(QWidget* owner, TDMREPAuswahlBerigo* module) : TZPForm(owner), m_module(module)
{
    setObjectName(QStringLiteral("FORepAuswahl"));
    setWindowTitle(QStringLiteral("Reportgenerator"));
    setWindowFlags(Qt::Window);
    // Without a module from the caller the window makes one here, before anything below uses
    // m_module. The destructor deletes it in both cases, so a caller must not free the module it
    // passed in.
    if (!m_module) m_module = CreateDataModule<TDMREPAuswahlBerigo>(this);

    ZPSource = new TZPMessageSource(this, ProgramMessageHandler());
    ZPSource->setObjectName(QStringLiteral("ZPSource"));
    ZPSource->SetOnMessage(this, &TFORepAuswahl::ZPSourceMessage);

    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    SRMaster->SetEnabled(false);
    SRReport = new TZPDataSource(this);
    SRReport->setObjectName(QStringLiteral("SRReport"));
    SRReport->SetEnabled(false);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    m_mainLayout->addLayout(body, 1);

    TreeView = new TZPDBTreeView(this);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->SetDataField(QStringLiteral("NAME"));
    TreeView->AutoSelect = true;
    TreeView->SetAlwaysExpand(false);
    TreeView->DelayOnDataChange = 300;
    TreeView->RememberSelection = false;
    TreeView->Images = treeImages();
    TreeView->setIconSize(QSize(16, 16));
    TreeView->OnError = [](const std::exception& e) { HandleApplicationException(e); };
    TreeView->OnSelectionChanged = [this](QObject* sender, QTreeWidgetItem* node) {
        TreeViewSelectionChanged(sender, node);
    };
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node, int) { TreeViewDblClick(node); });
    body->addWidget(TreeView, 1);

    NDMaster = new TZPDBNodeLink(this);
    NDMaster->setObjectName(QStringLiteral("NDMaster"));
    NDReport = new TZPDBNodeLink(this);
    NDReport->setObjectName(QStringLiteral("NDReport"));
    ZPDBNodeJunction1 = new TZPDBNodeJunction(this);
    ZPDBNodeJunction1->setObjectName(QStringLiteral("ZPDBNodeJunction1"));
    // Opens the update bracket that stays open until the data sets are attached at the end of the
    // constructor, so the links, fields and junction are all set up while the tree is held.
    TreeView->BeginUpdate();
    NDMaster->SetTreeView(TreeView);
    NDMaster->SetDataSource(SRMaster);
    NDMaster->SetDataField(QStringLiteral("TYPNAME"));
    NDMaster->SetImageIndex(0);
    NDMaster->SetSelectedIndex(0);
    NDMaster->TextOnNew = QStringLiteral("Neu");
    NDMaster->InsertEnabled = false;
    NDReport->SetTreeView(TreeView);
    NDReport->SetDataSource(SRReport);
    NDReport->SetDataField(QStringLiteral("NAME"));
    // Starting values for an active template; NDReportGetImageIndex chooses both indexes per
    // record.
    NDReport->SetImageIndex(1);
    NDReport->SetSelectedIndex(2);
    NDReport->TextOnNew = QStringLiteral("Neu");
    NDReport->AfterInsertNode = [this](TZPDBNodeLink* link, data::DataSet* ds) {
        NDReportAfterInsertNode(link, ds);
    };
    NDReport->OnGetImageIndex = [this](TZPDBNodeLink* link, data::DataSet* ds, int& selected, int& image) {
        NDReportGetImageIndex(link, ds, selected, image);
    };
    // Joins the two levels: a template whose TYP is 901 hangs below the report type whose ID is
    // 901.
    ZPDBNodeJunction1->SetMasterNode(NDMaster);
    ZPDBNodeJunction1->SetMasterFields(QStringLiteral("ID"));
    ZPDBNodeJunction1->SetDetailNode(NDReport);
    ZPDBNodeJunction1->SetDetailFields(QStringLiteral("TYP"));

    PARechts = new QWidget(this);
    PARechts->setObjectName(QStringLiteral("PARechts"));
    PARechts->setFixedWidth(300);
    m_panelLayout = new QVBoxLayout(PARechts);
    m_panelLayout->setContentsMargins(6, 0, 0, 0);
    Image1 = new QLabel(PARechts);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ThemeIcon("x-office-document").pixmap(48, 48));
    LblTitel = new QLabel(QStringLiteral("Reportgenerator"), PARechts);
    LblTitel->setObjectName(QStringLiteral("LblTitel"));
    // pixelSize() is -1 for a font sized in points, hence the two branches below. Both enlarge by
    // 1.6; the pixel branch multiplies before it divides to stay in whole numbers, so 15 becomes
    // 24 and 13 becomes 20 (104 / 5, cut off).
    QFont titleFont = LblTitel->font();
    // the form's font is set in pixels
    if (titleFont.pixelSize() > 0)
        titleFont.setPixelSize(titleFont.pixelSize() * 8 / 5);
    else
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    LblTitel->setFont(titleFont);
    LblVersion = new QLabel(PARechts);
    LblVersion->setObjectName(QStringLiteral("LblVersion"));
    auto* head = new QGridLayout;
    head->addWidget(Image1, 0, 0, 2, 1);
    head->addWidget(LblTitel, 0, 1);
    head->addWidget(LblVersion, 1, 1);
    head->setColumnStretch(1, 1);
    m_panelLayout->addLayout(head);

    auto* fields = new QGridLayout;
    fields->setObjectName(QStringLiteral("Felder"));
    DBErstelltVon = dataText(PARechts, fields, 0, "Erstellt von", "ERSTELLTVON", SRReport);
    DBDatum = dataText(PARechts, fields, 1, "am ", "DATUM", SRReport);
    DBFrVersion = dataText(PARechts, fields, 2, "Vers:", "FRVERSION", SRReport);
    fields->setColumnStretch(1, 1);
    m_panelLayout->addLayout(fields);

    DBBeschreibung = new TZPDBMemo(PARechts);
    DBBeschreibung->setObjectName(QStringLiteral("DBBeschreibung"));
    DBBeschreibung->SetDataSource(SRReport);
    DBBeschreibung->SetDataField(QStringLiteral("BESCHREIBUNG"));
    DBBeschreibung->SetReadOnly(true);
    m_panelLayout->addWidget(DBBeschreibung, 1);

    m_buttons = new QGridLayout;
    BtnRollback = button(PARechts, "BtnRollback", "Verwerfen", "edit-undo");
    BtnRollback->setToolTip(QStringLiteral("Verwirft alle getätigten Änderungen "));
    BtnSave = button(PARechts, "BtnSave", "Speichern", "document-save");
    BtnSave->setToolTip(QStringLiteral("Speichert die Änderungen"));
    // Stays disabled until MSG_MODIFIED arrives with the value 1; F2 does not depend on it.
    BtnSave->setEnabled(false);
    BtnAuswahl = button(PARechts, "BtnAuswahl", "Auswahl", "view-filter");
    BtnPreview = button(PARechts, "BtnPreview", "Voransicht", "document-preview");
    BtnOpt = button(PARechts, "BtnOpt", "Optionen", "configure");
    BtnKopieren = button(PARechts, "BtnKopieren", "Kopieren", "edit-copy");
    BtnLogo = button(PARechts, "BtnLogo", "Logo", "insert-image");
    BtnChange = button(PARechts, "BtnChange", "Ändern", "document-edit");
    const QList<QPushButton*> order = {BtnSave, BtnRollback, BtnAuswahl, BtnPreview,
                                       BtnOpt,  BtnKopieren, BtnLogo,    BtnChange};
    // Fills the grid row by row, two buttons to a row: index 5, BtnKopieren, lands in row 2,
    // column 1. A change to the order list moves every button after it.
    for (int i = 0; i < order.size(); ++i)
        m_buttons->addWidget(order[i], i / 2, i % 2);
    m_panelLayout->addLayout(m_buttons);
    body->addWidget(PARechts);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    m_mainLayout->addWidget(StatusBar);

    connect(BtnRollback, &QPushButton::clicked, this, &TFORepAuswahl::Verwerfen);
    connect(BtnSave, &QPushButton::clicked, this, &TFORepAuswahl::Speichern);
    connect(BtnAuswahl, &QPushButton::clicked, this, &TFORepAuswahl::Auswahl);
    connect(BtnPreview, &QPushButton::clicked, this, &TFORepAuswahl::Voransicht);
    connect(BtnOpt, &QPushButton::clicked, this, &TFORepAuswahl::Optionen);
    connect(BtnKopieren, &QPushButton::clicked, this, &TFORepAuswahl::Kopieren);
    connect(BtnLogo, &QPushButton::clicked, this, &TFORepAuswahl::Logo);
    connect(BtnChange, &QPushButton::clicked, this, &TFORepAuswahl::Aendern);
    // F2 saves from anywhere in the window, whatever the save button shows.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, &TFORepAuswahl::Speichern);

    // The data sets are attached only now, when the links, the bound controls and the handlers
    // exist. The sources are activated after the tree's update bracket is closed, the master level
    // before the templates that hang below it.
    SRMaster->SetDataSet(m_module->TAMaster);
    SRReport->SetDataSet(m_module->TAReport);
    TreeView->EndUpdate();
    SRMaster->SetActive(true);
    SRReport->SetActive(true);
    LblVersion->setText(QStringLiteral("Version 3.8.0"));
    resize(900, 600);
}

TFORepAuswahl::~TFORepAuswahl()
{
    // the tree's levels let go of the data sources before the module frees the data sets
    SRMaster->SetEnabled(false);
    SRReport->SetEnabled(false);
    SRMaster->SetDataSet(nullptr);
    SRReport->SetDataSet(nullptr);
    // Deleted by hand because Qt frees child widgets only after this body has run, and by then the
    // module with its data sets is already gone.
    delete TreeView;
    TreeView = nullptr;
    delete m_module;
}

QString TFORepAuswahl::StatusText() const
{
    return StatusBar->currentMessage();
}

void TFORepAuswahl::SetStatusText(const QString& Text)
{
    StatusBar->showMessage(Text);
}

// Returns -1 when there is no usable template: the data set is closed or empty, or the record has
// no key yet. The commands treat a negative result as nothing to do, so a valid key must be 0 or
// greater.
int TFORepAuswahl::CurrentId() const
{
    data::DataSet* ds = m_module->TAReport;
    if (!ds->Active() || ds->IsEmpty()) return -1;
    data::Field* id = ds->FieldByName(QStringLiteral("ID"));
    return id->IsNull() ? -1 : id->AsInteger();
}

// Catches what derives from std::exception; anything else passes through to the caller. Because
// the error ends here, a caller cannot tell whether the command worked; code that must know, as
// closeEvent does for a save, calls the underlying step directly.
void TFORepAuswahl::Run(const std::function<void()>& Command)
{
    try {
        Command();
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

void TFORepAuswahl::Verwerfen()
{
    Run([this] { SaveOrUndo(false); });
}

void TFORepAuswahl::Speichern()
{
    Run([this] { SaveOrUndo(true); });
}

// During the module call the bus can deliver MSG_BEFORE_SAVE and MSG_AFTER_SAVE to
// ZPSourceMessage, which opens and closes the tree's update. The exception is passed on after the
// clean-up, so that Run can display it or closeEvent can keep the window open.
void TFORepAuswahl::SaveOrUndo(bool Save)
{
    try {
        if (Save)
            m_module->Save();
        else
            m_module->Undo();
    } catch (...) {
        // a refused commit ends the save before its closing message: the tree must not stay frozen
        if (m_saveUpdate) {
            // Cleared before the tree is released, so an MSG_AFTER_SAVE that still arrives finds
            // no open update and does not end it a second time.
            m_saveUpdate = false;
            TreeView->EndUpdate();
        }
        throw;
    }
}

void TFORepAuswahl::Auswahl()
{
    Run([this] {
        const int id = CurrentId();
        if (id >= 0) m_module->StartReportImpl(id, false);
    });
}

void TFORepAuswahl::Voransicht()
{
    Run([this] {
        const int id = CurrentId();
        if (id >= 0) m_module->PreviewById(id);
    });
}

void TFORepAuswahl::Optionen()
{
    Run([this] { m_module->ShowOptionsImpl(); });
}

void TFORepAuswahl::Kopieren()
{
    Run([this] {
        if (CurrentId() < 0) return;
        // The place is kept as a number, taken before the copy, because no node pointer is carried
        // across the rebuild. If it is 4, nodes[4] is selected afterwards, the fifth entry and so
        // the one below the fourth; in a tree of just four entries the choice falls back to
        // nodes[3]. Without a current item the number is 0 and the first node is selected.
        const int former = TreeView->currentItem() ? TreeView->AbsoluteIndex(TreeView->currentItem()) : 0;
        m_module->CopyReport();
        TreeView->Rebuild(0);
        // the copy sorts right below its original; when there is no node there, the former place
        const QList<QTreeWidgetItem*> nodes = TreeView->AllNodes();
        if (former >= 0 && former < nodes.size())
            TreeView->SetSelected(nodes[former]);
        else if (former >= 1 && former - 1 < nodes.size())
            TreeView->SetSelected(nodes[former - 1]);
    });
}

void TFORepAuswahl::Logo()
{
    Run([this] { m_module->EditBackground(); });
}

void TFORepAuswahl::Aendern()
{
    Run([this] {
        const int id = CurrentId();
        if (id >= 0) m_module->ChangeReport(id);
    });
}

// Does nothing unless the record is being edited or inserted, so it can be called on every
// selection change. Posting only hands the row to the transaction; Speichern still has to commit
// it.
void TFORepAuswahl::PostReport()
{
    data::DataSet* ds = m_module->TAReport;
    if (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert) ds->Post();
}

void TFORepAuswahl::NDReportAfterInsertNode(TZPDBNodeLink*, data::DataSet*)
{
    // The new row is posted first, and only then is the description, read-only since construction,
    // opened for typing and given the focus.
    PostReport();
    DBBeschreibung->SetReadOnly(false);
    DBBeschreibung->setEnabled(true);
    DBBeschreibung->setFocus();
}

void TFORepAuswahl::NDReportGetImageIndex(TZPDBNodeLink*, data::DataSet* DataSet, int& SelectedIndex,
                                          int& ImageIndex)
{
    data::Field* aktiv = DataSet ? DataSet->FindField(QStringLiteral("AKTIV")) : nullptr;
    // Only the value "N" marks a template as inactive and gives images 3 and 4. Any other value,
    // an empty field or a data set without AKTIV gives 1 and 2. The pairs must match the order in
    // treeImages.
    ImageIndex = aktiv && aktiv->AsString() == QLatin1String("N") ? 3 : 1;
    SelectedIndex = ImageIndex + 1;
}

void TFORepAuswahl::TreeViewSelectionChanged(QObject*, QTreeWidgetItem*)
{
    // an edit of the template left behind is posted before the selection moves on
    Run([this] { PostReport(); });
}

void TFORepAuswahl::TreeViewDblClick(QTreeWidgetItem* Node)
{
    // Report types carry image 0 and templates 1 or 3, so an index above 0 tells a template from a
    // type. Giving the type level another image would make a double click on a type start a
    // report.
    auto* node = dynamic_cast<TZPTreeNode*>(Node);
    if (node && node->ImageIndex > 0) Auswahl();
}

void TFORepAuswahl::ZPSourceMessage(TZPMessage& Mess)
{
    switch (Mess.Msg) {
    case MSG_MODIFIED:
        BtnSave->setEnabled(Mess.Value.toInt() == 1);
        break;
    case MSG_BEFORE_SAVE:
        // A repeated opening message must not nest a second BeginUpdate, since the closing message
        // ends only one.
        if (!m_saveUpdate) TreeView->BeginUpdate();
        m_saveUpdate = true;
        break;
    case MSG_AFTER_SAVE:
        // Without an open update there is nothing to end: either no opening message came, or
        // SaveOrUndo has already released the tree after a failure.
        if (!m_saveUpdate) break;
        m_saveUpdate = false;
        // after the transaction ended the data sets still hold what they posted: read both again
        Run([this] {
            SRMaster->Reopen();
            SRReport->Reopen();
        });
        TreeView->EndUpdate();
        break;
    case MSG_REPORT_DONE:
        // Here 0 enables the button and any other number disables it, the reverse of MSG_MODIFIED.
        BtnAuswahl->setEnabled(Mess.Value.toInt() == 0);
        break;
    case MSG_SELECTION_OPENED:
        if (Mess.Value.toInt() == 1)
            SetStatusText(QStringLiteral("Eingeschränkte Datensatzauswahl"));
        else if (Mess.Value.toInt() == 0)
            SetStatusText(QStringLiteral("ALLE DATENSÄTZE AUSGEWÄHLT"));
        // Values other than 0 and 1 leave the status text as it was.
        break;
    case MSG_CTRL_MOUSE_MOVE:
        SetStatusText(Mess.Value.toString());
        break;
    default:
        break;
    }
}

// Closes at once when no updates are pending; otherwise the answer decides. Yes closes only after
// a successful save, No discards first, and any other answer keeps the window open with its
// changes.
void TFORepAuswahl::closeEvent(QCloseEvent* event)
{
    if (!m_module->UpdatesPending()) {
        event->accept();
        return;
    }
    const int answer = MessageDlg(QStringLiteral("Änderungen nicht gespeichert!\n\rJetzt speichern ?"),
                                  TMsgDlgType::Information, mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        try {
            // Calls SaveOrUndo and not Speichern, because Speichern would swallow the exception
            // and the window would close although the save had failed.
            SaveOrUndo(true);
        } catch (const std::exception& e) {
            // the changes are not stored: the window stays with them
            HandleApplicationException(e);
            event->ignore();
            return;
        }
    } else if (answer == mrNo) {
        Verwerfen();
    } else {
        event->ignore();
        return;
    }
    event->accept();
}

void TFORepAuswahl::reject()
{
    // close() sends a close event, so Escape ends up in closeEvent and its question.
    close();
}
