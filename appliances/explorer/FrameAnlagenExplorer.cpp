/*
 * Builds the head area above the appliance tree and turns clicks, keys and drags into calls on the
 * data module or messages on the program bus. BindDataSources ties the module's property row, the
 * tree and the after-build callback together; from then on a new property number or a changed
 * switch goes to the module, and AfterBuild restores folding and selection. A selected node runs
 * through TreeViewChange to the listener and then to the buttons. The module can be absent, so
 * each path into it tests Explorer() first. Node levels steer colours, drops, delete questions and
 * buttons alike.
 */
#include "appliances/explorer/FrameAnlagenExplorer.h"

#include "appliances/explorer/DatenAnlagenExplorer.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPDBText.h"
#include "components/grids/ZPTreeView.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/TNodeData.h"
#include "reports/druck/FormPDF.h"
#include "shell/core/MaskenAuswahl.h"
#include "shell/windows/FormBasis.h"

#include <QCheckBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <exception>

namespace {

constexpr int kOptionFoAnlage2 = 261;
constexpr int kOptionFoAnlage3 = 262;

// Caption and Hint are decoded as UTF-8 because they hold umlauts, the object name as Latin-1. An
// empty Hint sets no tooltip. The start state is set before the caller connects signals, so it
// triggers no filter run.
QCheckBox* anlexCheckBox(const char* Name, const char* Caption, const char* Hint, bool Checked, QWidget* Parent)
{
    auto* box = new QCheckBox(QString::fromUtf8(Caption), Parent);
    box->setObjectName(QString::fromLatin1(Name));
    if (*Hint) box->setToolTip(QString::fromUtf8(Hint));
    box->setChecked(Checked);
    return box;
}

// Levels 0 and 1 bold, the property blue, an appliance of another party than its flue purple and bold.
class AnlexItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills font and palette from the model first; the level rules then override
    // them, so the order matters. The view is taken from parent(), which works only because the
    // delegate is created with the tree as its parent. An item without node data keeps the default
    // look.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* view = qobject_cast<const TZPTreeView*>(parent());
        if (!view) return;
        const TNodeData* d = TNodeData::FromNode(view->itemFromIndex(index));
        if (!d) return;
        const bool bold = d->Level <= 1 || (d->Level == 3 && d->HasInfo);
        option->font.setBold(bold);
        if (d->Level == 0)
            option->palette.setColor(QPalette::Text, Qt::blue);
        else if (d->Level == 3 && d->HasInfo)
            option->palette.setColor(QPalette::Text, QColor(128, 0, 128));
    }
};

} // namespace

TFRAnlagenexplorer::TFRAnlagenexplorer(QWidget* owner) : TFRBasisTree(owner, QStringLiteral("FRAnlagenexplorer"))
{
    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    SRMaster->SetAutoOpen(false);

    // setFixedHeight sets minimum and maximum alike, so this lifts the upper limit and the next
    // line brings the minimum back down to 81. In the reverse order the minimum would stay at
    // QWIDGETSIZE_MAX.
    PATop()->setFixedHeight(QWIDGETSIZE_MAX);
    PATop()->setMinimumHeight(81);
    PATop()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* top = new QVBoxLayout(PATop());
    top->setContentsMargins(4, 4, 4, 4);
    top->setSpacing(2);

    // The property in bold.
    auto* kopf = new QHBoxLayout;
    // One bold text per field of the property row. The object name is "DB" plus the field name,
    // for example DBPLZ. The texts share SRMaster and get their data set in BindDataSources.
    for (const char* feld : {"TITELNAME", "NAME2", "NAME3", "PLZ", "ADRESSE"}) {
        auto* text = new TZPDBText(PATop());
        text->setObjectName(QStringLiteral("DB") + QString::fromLatin1(feld));
        QFont f = text->font();
        f.setBold(true);
        text->setFont(f);
        text->SetDataSource(SRMaster);
        text->SetDataField(QString::fromLatin1(feld));
        kopf->addWidget(text);
        m_header << text;
    }
    kopf->addStretch(1);
    top->addLayout(kopf);

    // The start states matter: CBMangel starts off and CBMangelErledigt on, which already
    // satisfies the rule that mangelClick keeps, namely that at most one of the two is ticked.
    CBPartei = anlexCheckBox("CBPartei", "Parteien", "Zeigt Parteien an", true, PATop());
    CBEmission = anlexCheckBox("CBEmission", "Messungen", "", true, PATop());
    CBAlt = anlexCheckBox("CBAlt", "Altanlagen", "Zeigt auch Altanlagen an", false, PATop());
    CBErledigt = anlexCheckBox("CBErledigt", "Sonderarbeiten", "", true, PATop());
    CBMangel = anlexCheckBox("CBMangel", "Mängel zu Anlagen", "Zeigt die Mängel zugeordnet zu den Anlagen an.", false,
                             PATop());
    CBMangelErledigt = anlexCheckBox("CBMangelErledigt", "Mängel zu Überpr.",
                                     "Zeigt Mängel zugeordnet zu den Terminen an", true, PATop());
    CBMangelBehoben = anlexCheckBox("CBMangelBehoben", "Behob. Mängel", "Zeigt auch behobene Mängel an", false, PATop());
    auto* zeile1 = new QHBoxLayout;
    auto* zeile2 = new QHBoxLayout;
    for (QCheckBox* box : {CBPartei, CBEmission, CBAlt, CBErledigt}) zeile1->addWidget(box);
    for (QCheckBox* box : {CBMangel, CBMangelErledigt, CBMangelBehoben}) zeile2->addWidget(box);

    PAMasken = new QFrame(PATop());
    PAMasken->setObjectName(QStringLiteral("PAMasken"));
    PAMasken->setToolTip(QStringLiteral("Auswahl der zu öffnenden Eingabemasken (einstellbar über \"Extras/Reports "
                                        "einstellen/Eingabemasken)"));
    auto* masken = new QVBoxLayout(PAMasken);
    masken->setContentsMargins(0, 0, 0, 0);
    masken->setSpacing(0);
    auto* maskenLabel = new QLabel(QStringLiteral(" 1   2   3"), PAMasken);
    auto* maskenBoxen = new QHBoxLayout;
    CBMask2 = anlexCheckBox("CBMask2", "", "Auswahl der Eingabemaske", false, PAMasken);
    CBMask3 = anlexCheckBox("CBMask3", "", "Auswahl der Eingabemaske", false, PAMasken);
    CBMask4 = anlexCheckBox("CBMask4", "", "Auswahl der Eingabemaske", false, PAMasken);
    for (QCheckBox* box : {CBMask2, CBMask3, CBMask4}) maskenBoxen->addWidget(box);
    masken->addWidget(maskenLabel);
    masken->addLayout(maskenBoxen);
    // The mask choice shows only if at least one of the two options holds more than blanks.
    // GetMaskenAuswahl reads this same visibility to decide whether the boxes count.
    PAMasken->setVisible(!ReadOptionText(kOptionFoAnlage2).trimmed().isEmpty() ||
                         !ReadOptionText(kOptionFoAnlage3).trimmed().isEmpty());
    zeile2->addStretch(1);
    zeile2->addWidget(PAMasken);
    zeile1->addStretch(1);
    top->addLayout(zeile1);
    top->addLayout(zeile2);

    auto* leiste = new QHBoxLayout;
    leiste->setSpacing(1);
    BtnKlappen = ThemeGlyphButton("BtnKlappen", "Baum auf/zuklappen", "view-list-tree", PATop());
    BtnCopy = ThemeGlyphButton("BtnCopy", "Aktuellen Datensatz im Objekt duplizieren", "edit-copy", PATop());
    BtnDelete = ThemeGlyphButton("BtnDelete", "Aktuellen Datensatz löschen", "edit-delete", PATop());
    BtnCopyTool = ThemeGlyphButton("BtnCopyTool",
                                   "Öffnet das Kopierwerkzeug um Datensätze in anderes Objekt zu kopieren oder zu "
                                   "verschieben",
                                   "edit-paste", PATop());
    TBFang = ThemeGlyphButton("TBFang", "Neuen Rauchfang anlegen", "list-add", PATop());
    TBVerbStk = ThemeGlyphButton("TBVerbStk", "Neue Abgasleitung anlegen", "insert-link", PATop());
    TBFeuer = ThemeGlyphButton("TBFeuer", "Neue Feuerstätte anlegen", "document-new", PATop());
    TBEmission = ThemeGlyphButton("TBEmission", "Neuen Messdatensatz anlegen", "office-chart-line", PATop());
    TBMangel = ThemeGlyphButton("TBMangel", "Neuen Mangel anlegen", "dialog-warning", PATop());
    TBSonderarb = ThemeGlyphButton("TBSonderarb", "Neue Sonderarbeit anlegen", "view-task-add", PATop());
    BtnAladin = ThemeGlyphButton("BtnAladin", "Abgas- bzw. Feuerungsanlagendatenbank durchsuchen", "edit-find",
                                 PATop());
    TBPdf = ThemeGlyphButton("TBPdf", "PDF anzeigen", "application-pdf", PATop());
    // Hidden until UpdateButtons meets a selected node with a PdfId.
    TBPdf->setVisible(false);
    for (QWidget* b : {static_cast<QWidget*>(BtnKlappen), static_cast<QWidget*>(BtnCopy),
                       static_cast<QWidget*>(BtnDelete), static_cast<QWidget*>(BtnCopyTool),
                       static_cast<QWidget*>(TBFang), static_cast<QWidget*>(TBVerbStk), static_cast<QWidget*>(TBFeuer),
                       static_cast<QWidget*>(TBEmission), static_cast<QWidget*>(TBMangel),
                       static_cast<QWidget*>(TBSonderarb), static_cast<QWidget*>(BtnAladin),
                       static_cast<QWidget*>(TBPdf)})
        leiste->addWidget(b);
    leiste->addStretch(1);
    top->addLayout(leiste);

    // The first call colours the start state. After that toggled is used, not clicked, because it
    // also fires when code changes a box, as mangelClick does with the opposite one.
    for (QCheckBox* box : {CBPartei, CBEmission, CBAlt, CBErledigt, CBMangel, CBMangelErledigt, CBMangelBehoben}) {
        checkBoxColour(box);
        connect(box, &QCheckBox::toggled, this, [this, box] { checkBoxColour(box); });
    }
    // clicked fires only for the user's own action, so setting these boxes from code does not
    // refilter; code that does so has to call ApplyFilter itself.
    for (QCheckBox* box : {CBPartei, CBEmission, CBAlt, CBErledigt, CBMangelBehoben})
        connect(box, &QCheckBox::clicked, this, [this] { guarded([this] { ApplyFilter(); }); });
    // These two exclude each other and therefore go through mangelClick instead of straight to
    // ApplyFilter.
    for (QCheckBox* box : {CBMangel, CBMangelErledigt})
        connect(box, &QCheckBox::clicked, this, [this, box] { guarded([this, box] { mangelClick(box); }); });
    for (QCheckBox* box : {CBMask2, CBMask3, CBMask4})
        connect(box, &QCheckBox::clicked, this, [this] { GetMaskenAuswahl(); });

    connect(BtnKlappen, &QPushButton::clicked, this, [this] { BtnKlappenClick(); });
    connect(BtnCopy, &QPushButton::clicked, this, [this] { BtnCopyClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { guarded([this] { BtnDeleteClick(); }); });
    connect(BtnCopyTool, &QPushButton::clicked, this, [this] { SendProgramMessage(MSG_OPEN_COPYTOOL, QVariant(), this); });
    // The number is the Kind handed on to NewNode. Kinds 2 to 5 equal the tree levels of flue,
    // appliance, measurement and defect; the exhaust pipe has 7, which is not among the levels
    // handled in this frame.
    const std::pair<TZPBitBtn*, int> neu[] = {{TBFang, 2}, {TBVerbStk, 7}, {TBFeuer, 3},
                                              {TBEmission, 4}, {TBMangel, 5}, {TBSonderarb, 6}};
    // clang 14 lets no lambda capture a structured binding (C++20 allows it), so the kind is copied in.
    for (const auto& [button, kind] : neu)
        connect(button, &QPushButton::clicked, this,
                [this, kind = kind] { guarded([this, kind] { TBAnlageNeuClick(kind); }); });
    connect(BtnAladin, &QPushButton::clicked, this, [this] { BtnAladinClick(); });
    connect(TBPdf, &QPushButton::clicked, this, [this] { TBPdfClick(); });

    TZPTreeView* tree = TreeView();
    // The tree as parent does two jobs: setItemDelegate takes no ownership, so the parent frees
    // the delegate, and the delegate finds its view through it.
    tree->setItemDelegate(new AnlexItemDelegate(tree));
    tree->setIconSize(QSize(18, 18));
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    tree->setAcceptDrops(true);
    tree->viewport()->setAcceptDrops(true);
    // Qt delivers drag and drop events of a scroll area to its viewport, so the filter has to sit
    // there and not on the tree.
    tree->viewport()->installEventFilter(this);
    // Deleting by key asks first through ConfirmDelete, while the tool bar button goes to
    // BtnDeleteClick.
    tree->OnDeleteSelected = [this](QObject*, QTreeWidgetItem* node) { guarded([this, node] { ConfirmDelete(node); }); };
    // The current item can be null, for instance when the tree is emptied; TreeViewChange returns
    // at once then.
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { guarded([this, current] { TreeViewChange(current); }); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { TreeViewDblClick(); });

    DBObjekt = new TDBField(this);
    DBObjekt->setObjectName(QStringLiteral("DBObjekt"));
    DBObjekt->SetDelay(100);
    DBObjekt->SetDataSource(SRMaster);
    DBObjekt->SetDataField(QStringLiteral("NUMMER"));
    // A change of NUMMER in the master row means another property, so the whole tree is built
    // anew. The module is looked up at the time of the event, since none is bound yet while the
    // constructor runs.
    DBObjekt->OnDelayedFieldChange = [this](QObject*, data::DataSet*, const QVariant&) {
        if (TDMAnlagenexplorer* dm = Explorer()) guarded([dm] { dm->BuildTree(QVariant()); });
    };
    // No node is selected yet, so the buttons start in the state for level -1.
    UpdateButtons(nullptr);
}

// Runs the step at once and catches whatever derives from std::exception. The step is abandoned at
// the point of the throw; what it did before that is not undone here.
template <class Step> void TFRAnlagenexplorer::guarded(Step step)
{
    // The frame's operations run from buttons and keys: a failure becomes a message, not an escape
    // from the event loop.
    try {
        step();
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
    }
}

TDMAnlagenexplorer* TFRAnlagenexplorer::Explorer() const
{
    // Null while no module is set or when it is of another type, so callers have to test the
    // result.
    return qobject_cast<TDMAnlagenexplorer*>(DataModule());
}

// The text of a ticked box takes the normal text colour, that of an unticked one turns grey. Only
// the Active and Inactive groups are set; the Disabled group keeps its own colour.
void TFRAnlagenexplorer::checkBoxColour(QCheckBox* Box)
{
    // The colour of an enabled frame, also while the frame is still disabled.
    const QColor colour = Box->isChecked() ? palette().color(QPalette::Active, QPalette::WindowText) : QColor(Qt::gray);
    QPalette p = Box->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) p.setColor(group, QPalette::WindowText, colour);
    Box->setPalette(p);
}

void TFRAnlagenexplorer::BindDataSources()
{
    TFRBasisTree::BindDataSources();
    TDMAnlagenexplorer* dm = Explorer();
    if (!dm) return;
    // The header shows the property row, the module's master.
    SRMaster->SetDataSet(dm->MSMaster->DataSet());
    // The module gets its tree and callback before ApplyFilter, so that anything the first filter
    // call draws already finds both in place.
    dm->SetTreeView(TreeView());
    dm->AfterBuild = [this] { AfterBuild(); };
    ApplyFilter();
}

void TFRAnlagenexplorer::SetEnabled(bool Value)
{
    setEnabled(Value);
    if (TDMAnlagenexplorer* dm = Explorer()) dm->SetTreeActive(Value);
}

void TFRAnlagenexplorer::ApplyFilter()
{
    // Seven plain booleans in a row, where the compiler notices no swap: CBErledigt comes last
    // here although it stands in the first row of boxes.
    if (TDMAnlagenexplorer* dm = Explorer())
        dm->SetFilter(CBPartei->isChecked(), CBEmission->isChecked(), CBAlt->isChecked(), CBMangel->isChecked(),
                      CBMangelErledigt->isChecked(), CBMangelBehoben->isChecked(), CBErledigt->isChecked());
}

void TFRAnlagenexplorer::mangelClick(QCheckBox* Box)
{
    // Ticking one box clears the other; unticking clears nothing, so both may be off. setChecked
    // raises no clicked signal, so the filter runs once per click.
    if (Box->isChecked()) (Box == CBMangel ? CBMangelErledigt : CBMangel)->setChecked(false);
    ApplyFilter();
}

int TFRAnlagenexplorer::GetMaskenAuswahl()
{
    // The value is a bit set: ticking CBMask2 and CBMask4 gives 2 + 8 = 10. With no box ticked the
    // sum is 0 and falls back to 2, so the result is never empty.
    int bits = 2;
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // surrounding window is not shown, and the ticks would then be ignored.
    if (!PAMasken->isHidden()) {
        bits = (CBMask2->isChecked() ? 2 : 0) + (CBMask3->isChecked() ? 4 : 0) + (CBMask4->isChecked() ? 8 : 0);
        if (bits == 0) bits = 2;
    }
    SetMaskenAuswahl(bits);
    return bits;
}

bool TFRAnlagenexplorer::CanDrop(int DraggedLevel, int TargetLevel)
{
    // Levels 0 and 1 cannot be dragged. A measurement (4) fits only on an appliance (3), whereas a
    // defect (5) goes on levels 0 to 4 or on an inspection (6). An appliance may land on another
    // appliance, so 3 on 3 is true.
    switch (DraggedLevel) {
    case 2:
        return TargetLevel == 0 || TargetLevel == 1;
    case 3:
        return TargetLevel >= 0 && TargetLevel <= 3;
    case 4:
        return TargetLevel == 3;
    case 5:
        return (TargetLevel >= 0 && TargetLevel <= 4) || TargetLevel == 6;
    case 6:
        return TargetLevel >= 0 && TargetLevel <= 4;
    default:
        return false;
    }
}

bool TFRAnlagenexplorer::eventFilter(QObject* watched, QEvent* event)
{
    TZPTreeView* tree = TreeView();
    if (watched == tree->viewport() && (event->type() == QEvent::DragMove || event->type() == QEvent::Drop)) {
        // QDragMoveEvent derives from QDropEvent, so one cast serves both event types.
        auto* drop = static_cast<QDropEvent*>(event);
        QTreeWidgetItem* target = tree->itemAt(drop->position().toPoint());
        // The dragged node is taken to be the selected one; the mime data is not read. This holds
        // only for drags that start in this tree, hence the source test below.
        QTreeWidgetItem* dragged = tree->Selected();
        const TNodeData* s = TNodeData::FromNode(dragged);
        const TNodeData* t = TNodeData::FromNode(target);
        // The level test alone would let an appliance be dropped on itself, since 3 on 3 is
        // allowed. An empty spot below the nodes gives no target and is refused too.
        const bool ok = drop->source() == tree && s && t && dragged != target && CanDrop(s->Level, t->Level);
        if (!ok) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop) {
            // The module moves the record and redraws; the view itself moves nothing.
            drop->setDropAction(Qt::IgnoreAction);
            if (TDMAnlagenexplorer* dm = Explorer()) guarded([dm, dragged, target] { dm->MoveNode(dragged, target); });
        }
        // Returning true for both event types keeps the view's own handling out, which would
        // otherwise move the items itself.
        return true;
    }
    return TFRBasisTree::eventFilter(watched, event);
}

void TFRAnlagenexplorer::TreeViewChange(QTreeWidgetItem* Node)
{
    if (!Node) return;
    TDMAnlagenexplorer* dm = Explorer();
    if (!dm) return;
    // The module sets up its context for the node before the listener hears of it. Without node
    // data nothing is reported, and the last level and the buttons stay as they were.
    TAnlNodeData* d = dm->BuildContext(Node);
    if (!d) return;
    m_lastLevel = d->Level;
    if (OnNodeSelected) OnNodeSelected(d->Level, d);
    UpdateButtons(d);
}

void TFRAnlagenexplorer::UpdateButtons(const TAnlNodeData* Data)
{
    // Without data the level is -1, which fails each comparison below and disables the four
    // buttons. Levels 0 and 1 differ only in copy and delete, which need a level above 0.
    const int level = Data ? Data->Level : -1;
    TBPdf->setVisible(Data && !Data->PdfId.isNull());
    BtnCopy->setEnabled(level > 0);
    BtnDelete->setEnabled(level > 0);
    TBEmission->setEnabled(level == 3 || level == 4);
    BtnAladin->setEnabled(level == 2 || level == 3);
}

void TFRAnlagenexplorer::ConfirmDelete(QTreeWidgetItem* Node)
{
    const TAnlNodeData* d = TDMAnlagenexplorer::NodeData(Node);
    TDMAnlagenexplorer* dm = Explorer();
    if (!d || !dm) return;
    QString frage;
    // The question names the record by number or, for measurements and inspections, by caption.
    // Levels without a case, such as 0 and 1, end here without question or deletion.
    switch (d->Level) {
    case 2:
        frage = QStringLiteral("Wollen Sie den Fang Nr ") + d->Number + QStringLiteral(" löschen?");
        break;
    case 3:
        frage = QStringLiteral("Wollen Sie die Feuerstätte Nr ") + d->Number + QStringLiteral(" löschen?");
        break;
    case 4:
        frage = QStringLiteral("Wollen Sie die Messung vom ") + d->Caption + QStringLiteral(" löschen?");
        break;
    case 5:
        frage = QStringLiteral("Wollen Sie den Mangel ") + d->Number + QStringLiteral(" löschen?");
        break;
    case 6:
        frage = QStringLiteral("Wollen Sie die Überprüfung ") + d->Caption + QStringLiteral(" löschen?");
        break;
    default:
        return;
    }
    if (MessageDlg(frage, TMsgDlgType::Confirmation, mbOK | mbCancel) == mrOk) dm->DeleteNode(*d);
}

void TFRAnlagenexplorer::BtnDeleteClick()
{
    TDMAnlagenexplorer* dm = Explorer();
    if (const TAnlNodeData* d = TDMAnlagenexplorer::NodeData(TreeView()->Selected()); d && dm) dm->DeleteNode(*d);
}

void TFRAnlagenexplorer::TBAnlageNeuClick(int Kind)
{
    TDMAnlagenexplorer* dm = Explorer();
    if (!dm) return;
    TZPTreeView* tree = TreeView();
    // A new record needs a node to hang on, so with nothing selected the first top node is taken.
    // In an empty tree there is still no selection, and nothing is created.
    if (!tree->Selected() && tree->topLevelItemCount() > 0) tree->SetSelected(tree->topLevelItem(0));
    if (QTreeWidgetItem* node = tree->Selected()) dm->NewNode(node, Kind);
}

void TFRAnlagenexplorer::BtnCopyClick()
{
    const TNodeData* d = TNodeData::FromNode(TreeView()->Selected());
    // Level and key are copied before the first message, because a receiver may rebuild the tree
    // and free the node data. With no selection both go out as invalid variants.
    const QVariant level = d ? QVariant(d->Level) : QVariant();
    const QVariant key = d ? d->Key : QVariant();
    SendProgramMessage(MSG_ANLAGE_COPIED, 2, this);
    SendProgramMessage(MSG_ANLAGE_COPY, QVariantList{level, key}, this);
}

void TFRAnlagenexplorer::BtnAladinClick()
{
    const TNodeData* d = TNodeData::FromNode(TreeView()->Selected());
    // UpdateButtons already disables the button for other levels, but this method is public and
    // can be called without it.
    if (!d || (d->Level != 2 && d->Level != 3)) {
        MessageDlg(QStringLiteral("Bitte vorher Rauchfang oder Feuerstätte auswählen!"), TMsgDlgType::Information, mbOK);
        return;
    }
    SendProgramMessage(MSG_ANLAGE_EXPORT, QVariantList{d->Level, d->Key}, this);
}

void TFRAnlagenexplorer::TreeViewDblClick()
{
    // The windows that the first message opens can rebuild the tree, which frees the node data: the
    // node is taken down before.
    const TNodeData* d = TNodeData::FromNode(TreeView()->Selected());
    // The mask choice goes out first and the node second, so receivers know the masks when the
    // node arrives.
    const QVariantList node{d ? QVariant(d->Level) : QVariant(), d ? d->Key : QVariant()};
    SendProgramMessage(MSG_ANLAGE_COPIED, MaskenAuswahl(), this);
    SendProgramMessage(MSG_ANLAGE_SELECT, node, this);
}

TFOPDF* TFRAnlagenexplorer::GetPdfWindow()
{
    // m_pdf is a QPointer and turns null when the window is destroyed, so the next call makes a
    // new one.
    if (!m_pdf) m_pdf = new TFOPDF(this);
    return m_pdf;
}

void TFRAnlagenexplorer::TBPdfClick()
{
    const TAnlNodeData* d = TDMAnlagenexplorer::NodeData(TreeView()->Selected());
    if (!d) return;
    TFOPDF* pdf = GetPdfWindow();
    pdf->ShowPenPdf(d->PdfId, d->ArchivId);
    pdf->show();
}

void TFRAnlagenexplorer::BtnKlappenClick()
{
    // The steps run 0, 1, 2, 3 and back to 0. The start value 6 is not below 3, so the first click
    // goes to 0 and folds the tree completely.
    m_expandStep = m_expandStep < 3 ? m_expandStep + 1 : 0;
    TreeView()->collapseAll();
    TreeView()->ExpandToLevel(m_expandStep);
}

void TFRAnlagenexplorer::AfterBuild()
{
    // Puts a newly built tree into the folding that m_expandStep remembers: 6 opens everything, 0
    // closes everything, 1 to 3 open that many levels. The selection is set again after folding,
    // and scrolling comes last so that the view ends at the top node.
    TZPTreeView* tree = TreeView();
    QTreeWidgetItem* selected = tree->Selected();
    if (m_expandStep >= 6)
        tree->expandAll();
    else if (m_expandStep == 0)
        tree->collapseAll();
    else
        tree->ExpandToLevel(m_expandStep);
    if (selected) tree->SetSelected(selected);
    if (tree->topLevelItemCount() > 0) tree->scrollToItem(tree->topLevelItem(0), QAbstractItemView::PositionAtTop);
}
