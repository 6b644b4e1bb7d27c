/*
 * Builds the explorer's controls and passes the user's input on to the data module, which draws
 * the tree. Grouping and search text are handed over before each redraw, so the module works with
 * what the controls show at that moment. In the other direction, a selected or double-clicked node
 * is read back through its node data, fills the text pages and reaches the owner through two
 * callbacks. The module is looked up anew on each use, and without a fitting one the frame's
 * inputs simply have no effect on the tree.
 */
#include "tariffs/master/FrameTarifExplorer.h"

#include "components/controls/ZPButton.h"
#include "components/grids/ZPTreeView.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/texts/TNodeData.h"
#include "shell/windows/FormBasis.h"
#include "tariffs/master/DatenTarifExplorer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

namespace {

// A redraw runs from a button or an edit: a database error becomes a message instead of leaving the
// event loop.
template <class Step> void zeichneMitMeldung(Step step)
{
    // Only exceptions derived from std::exception become a message; any other type still passes
    // through to the caller.
    try {
        step();
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Warning, mbOK);
    }
}

} // namespace

TFRTarifExplorer::TFRTarifExplorer(QWidget* owner) : TFRBasisTree(owner, QStringLiteral("FRTarifExplorer"))
{
    auto* top = new QGridLayout(PATop());
    top->setContentsMargins(6, 6, 6, 6);
    top->setHorizontalSpacing(6);

    auto* lbGruppierung = new QLabel(QStringLiteral("Gruppierung nach:"), PATop());
    CBGruppierung = new QComboBox(PATop());
    CBGruppierung->setObjectName(QStringLiteral("CBGruppierung"));
    CBGruppierung->addItems({QStringLiteral("Hersteller"), QStringLiteral("Kategorie"), QStringLiteral("Gruppe"),
                             QStringLiteral("Filter")});
    lbGruppierung->setBuddy(CBGruppierung);

    auto* lbSuche = new QLabel(QStringLiteral("Suche:"), PATop());
    EDSuche = new QLineEdit(PATop());
    EDSuche->setObjectName(QStringLiteral("EDSuche"));
    lbSuche->setBuddy(EDSuche);

    BtnF9 = new TZPBitBtn(PATop());
    BtnF9->setObjectName(QStringLiteral("BtnF9"));
    BtnF9->setText(QStringLiteral("F9"));
    BtnF9->setToolTip(QStringLiteral("Filter anwenden (F9)"));
    BtnAufZu = ThemeGlyphButton("BtnAufZu", "Baum auf/zuklappen", "view-list-tree", PATop());

    top->addWidget(lbGruppierung, 0, 0);
    top->addWidget(CBGruppierung, 0, 1, 1, 2);
    top->addWidget(BtnAufZu, 0, 3);
    top->addWidget(lbSuche, 1, 0);
    top->addWidget(EDSuche, 1, 1);
    top->addWidget(BtnF9, 1, 2, 1, 2);
    top->setColumnStretch(1, 1);

    PCTexte = new QTabWidget(this);
    PCTexte->setObjectName(QStringLiteral("PCTexte"));
    // Makes one read-only page and returns its editor, which belongs to the tab widget. Captions
    // are read as UTF-8, object names as Latin-1.
    auto textSeite = [this](const char* name, const char* caption) {
        auto* memo = new QPlainTextEdit(PCTexte);
        memo->setObjectName(QString::fromLatin1(name));
        memo->setReadOnly(true);
        PCTexte->addTab(memo, QString::fromUtf8(caption));
        return memo;
    };
    METext = textSeite("METext", "Text");
    MEIntern = textSeite("MEIntern", "Intern");
    MEArtikel = textSeite("MEArtikel", "Artikel");
    PCTexte->setFixedHeight(120);
    // The frame's own layout comes from the base class. The pages go below what it already holds,
    // and only if it is a vertical box.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->addWidget(PCTexte);

    connect(BtnF9, &QAbstractButton::clicked, this, [this] { Aktualisieren(); });
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    // F9 works only while the focus is in this frame or one of its children, so the key stays free
    // for other parts of the window.
    f9->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f9, &QShortcut::activated, this, [this] { Aktualisieren(); });
    connect(BtnAufZu, &QAbstractButton::clicked, this, [this] { AufZuklappen(); });
    // Connected after the entries were added: filling an empty combo box selects its first entry,
    // which would otherwise already ask for a redraw during construction.
    connect(CBGruppierung, &QComboBox::currentTextChanged, this, [this] { Aktualisieren(); });
    // One or two characters find too much to be worth a redraw; "F9" forces it.
    connect(EDSuche, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The third character starts the redraw: "ab" does nothing, "abc" redraws. Deleting back
        // to "ab" leaves the tree as drawn for "abc" until F9 or a change of grouping.
        if (text.length() > 2) Aktualisieren();
    });
    connect(TreeView(), &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { knotenGewaehlt(current); });
    connect(TreeView(), &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { knotenDoppelklick(node); });
}

TDMTarifExplorer* TFRTarifExplorer::Explorer() const
{
    // Null when no module is attached or it is of another class; the callers test for this.
    return qobject_cast<TDMTarifExplorer*>(DataModule());
}

void TFRTarifExplorer::BindDataSources()
{
    TFRBasisTree::BindDataSources();
    if (TDMTarifExplorer* dm = Explorer()) {
        // The module gets the tree widget to draw into as well as the current input. Nothing is
        // drawn by this frame here; that waits for SetEnabled or Aktualisieren.
        dm->SetTreeView(TreeView());
        dm->SetGruppierung(CBGruppierung->currentText());
        dm->SetSuchtext(EDSuche->text());
    }
}

void TFRTarifExplorer::SetEnabled(bool Value)
{
    // This is QWidget's setEnabled, which differs from this method only in its first letter.
    // Calling the Qt one directly would leave the module's tree unswitched.
    setEnabled(Value);
    if (TDMTarifExplorer* dm = Explorer()) {
        // The input goes in before the switch, so that the module already has the current values
        // when its tree becomes active.
        dm->SetGruppierung(CBGruppierung->currentText());
        dm->SetSuchtext(EDSuche->text());
        zeichneMitMeldung([dm, Value] { dm->SetTreeActive(Value); });
    }
}

void TFRTarifExplorer::Aktualisieren()
{
    TDMTarifExplorer* dm = Explorer();
    if (!dm) return;
    dm->SetGruppierung(CBGruppierung->currentText());
    dm->SetSuchtext(EDSuche->text());
    zeichneMitMeldung([dm] { dm->BuildTree(QVariant()); });
}

void TFRTarifExplorer::AufZuklappen()
{
    // From 4 the sum 5 wraps to 0. The next depth follows from this counter alone, not from nodes
    // the user has opened or closed by hand.
    m_tiefe = (m_tiefe + 1) % 5;
    TreeView()->ExpandToLevel(m_tiefe);
}

void TFRTarifExplorer::knotenGewaehlt(QTreeWidgetItem* Node)
{
    const auto* data = dynamic_cast<const TTarifNodeData*>(TNodeData::FromNode(Node));
    // A node without tariff data empties the three pages, so the texts of the node selected before
    // do not stay visible.
    METext->setPlainText(data ? data->Text : QString());
    MEIntern->setPlainText(data ? data->InternText : QString());
    MEArtikel->setPlainText(data ? data->ArtikelText : QString());
    // The callback is optional: calling an empty std::function would throw, so it is tested first.
    if (data && OnTarifSelected) OnTarifSelected(data->Number);
}

void TFRTarifExplorer::knotenDoppelklick(QTreeWidgetItem* Node)
{
    const auto* data = dynamic_cast<const TTarifNodeData*>(TNodeData::FromNode(Node));
    if (data && OnTarifChosen) OnTarifChosen(data->Number);
}
