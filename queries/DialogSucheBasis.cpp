/*
 * Drives a search form whose pages supply the terms through GetPageTerms. Typing reaches OnChange,
 * which clears the result, searches on the server or narrows the fetched rows, depending on the
 * text length. The rows live in DMSuche's TAMaster and reach the controls through SRMaster;
 * BtnSpeichernClick passes the chosen row's key to OnSelect. Search steps run inside guarded, so a
 * refused term ends in a message instead of an exception leaving the event handler.
 */
#include "queries/DialogSucheBasis.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objectwindow/ISuchfenster.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/Field.h"
#include "queries/DatenSuche.h"
#include "shell/search/SucheFarben.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

TDlgSucheBasis::TDlgSucheBasis(QWidget* owner, const QString& name) : TDLGBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Suche in der Objektverwaltung"));
    resize(900, 650);
    DMSuche = ::CreateDataModule<TDMSuche>(this);
    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    // The result is meant to open through ExecuteSearch, after the terms are set, not because a
    // control is bound to it.
    SRMaster->SetAutoOpen(false);
    SRMaster->SetDataSet(DMSuche->TAMaster);

    PageControl = new TZPPageControl(PAOben());
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto* layout = new QVBoxLayout(PAOben());
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(PageControl, 1);

    BtnClear = new TZPBitBtn(PAButton());
    BtnClear->setObjectName(QStringLiteral("BtnClear"));
    BtnClear->setText(QStringLiteral("&Felder löschen"));
    BtnClear->setToolTip(QStringLiteral("Felder löschen (Taste Alt-F)"));
    BtnClear->setMinimumWidth(130);
    BtnSuchen = new TZPBitBtn(PAButton());
    BtnSuchen->setObjectName(QStringLiteral("BtnSuchen"));
    BtnSuchen->setText(QStringLiteral("&Suchen (F9)"));
    BtnSuchen->setToolTip(QStringLiteral("Suche durchführen"));
    BtnPool = new TZPBitBtn(PAButton());
    BtnPool->setObjectName(QStringLiteral("BtnPool"));
    BtnPool->setText(QStringLiteral("Pool"));
    BtnPool->setToolTip(QStringLiteral("Schreibt ALLE aufgelisteten Objekte in ein Objektpool"));
    BtnSpeichern()->setToolTip(QStringLiteral("Enter oder Return-Taste zur Suche drücken!"));
    // The escape button stays, hidden, for the Escape key.
    BtnEsc()->hide();
    if (auto* buttons = qobject_cast<QHBoxLayout*>(PAButton()->layout())) {
        buttons->insertWidget(0, BtnClear);
        buttons->insertWidget(1, BtnSuchen);
        buttons->insertWidget(2, BtnPool);
    }
    connect(BtnClear, &QAbstractButton::clicked, this, [this] { ClearFields(); });
    connect(BtnSuchen, &QAbstractButton::clicked, this, [this] { RunSearch(focusWidget()); });
    connect(BtnPool, &QAbstractButton::clicked, this, [this] { WriteToPool(); });
    // Gives TAMaster a SELECT from the start, so a search works before a page has chosen its own
    // section.
    DMSuche->SetSearchSQL(QStringLiteral("TSObjekt"));
}

TDlgSucheBasis::~TDlgSucheBasis() = default;

void TDlgSucheBasis::ActivatePage() {}

// As long as this base answer stands, GetSearchTerms returns false and no search runs.
bool TDlgSucheBasis::GetPageTerms(QWidget*, QStringList&)
{
    return false;
}

void TDlgSucheBasis::guarded(const std::function<void()>& Step)
{
    try {
        Step();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// The terms are stored even when the page refuses them, but false then keeps the caller from
// searching. An empty list counts as a refusal too; otherwise the SELECT would run without any
// condition from the user.
bool TDlgSucheBasis::GetSearchTerms()
{
    QStringList terms;
    const bool ok = GetPageTerms(PageControl->currentWidget(), terms);
    DMSuche->SetSearchTerms(terms);
    return ok && !terms.isEmpty();
}

void TDlgSucheBasis::RunSearch(QObject*)
{
    guarded([this] {
        if (GetSearchTerms()) DMSuche->ExecuteSearch();
    });
}

// A sender whose Tag is 1 asks the server each time instead of narrowing the rows already there.
void TDlgSucheBasis::RefineSearch(QObject* Sender)
{
    if (Sender && Sender->property("Tag").toInt() == 1) {
        RunSearch(Sender);
        return;
    }
    guarded([this] {
        if (GetSearchTerms()) DMSuche->FilterLocal();
    });
}

// Four characters are the threshold: "mei" clears the result, "meie" searches on the server and
// "meier" only narrows the rows that search fetched. Deleting back to four searches on the server
// again. Numeric fields and senders that are no line edit search at any length.
void TDlgSucheBasis::OnChange(QObject* Sender)
{
    auto* edit = qobject_cast<QLineEdit*>(Sender);
    if (!edit || Sender->property("SucheNumerisch").toBool()) {
        RunSearch(Sender);
        return;
    }
    const qsizetype length = edit->text().size();
    if (length < 4)
        guarded([this] { DMSuche->ClearSearch(); });
    else if (length == 4)
        RunSearch(Sender);
    else
        RefineSearch(Sender);
}

void TDlgSucheBasis::ClearFields()
{
    const QList<QLineEdit*> edits = findChildren<QLineEdit*>();
    for (QLineEdit* e : edits) {
        // Without the blocker each cleared field would report a text change and could start its
        // own search step; one ClearSearch follows for all of them.
        const QSignalBlocker block(e);
        e->clear();
    }
    guarded([this] { DMSuche->ClearSearch(); });
}

void TDlgSucheBasis::WriteToPool()
{
    IObjektpoolDialog* dialog = CreateNeighbour<IObjektpoolDialog>(QStringLiteral("TDLGObjektpool"), this);
    if (!dialog) return;
    guarded([&] {
        if (dialog->Execute()) dialog->AddObjekte(SRMaster->DataSet(), QString());
    });
    // Runs after a failed step as well, since guarded has caught the exception. The interface
    // itself is no QObject pointer, hence the cast.
    if (auto* widget = dynamic_cast<QObject*>(dialog)) widget->deleteLater();
}

// Prefers NUMMER and falls back to KUNDE when the row has no object: a customer row with KUNDE 12
// yields the key field KUNDE and the value "12". For a deactivated object 17 the receiver gets
// "#DEAKTIVIERT#17" and has to recognise that prefix. Without a value OnSelect is not called, yet
// the window still closes unless it is kept open.
void TDlgSucheBasis::BtnSpeichernClick()
{
    KeyFieldName = QStringLiteral("NUMMER");
    BtnSpeichern()->setFocus();
    SetModalResult(mrOk);
    SelectedValue = QVariant();
    data::DataSet* result = SRMaster->DataSet();
    bool deactivated = false;
    if (result && result->Active() && !result->IsEmpty()) {
        const data::Field* key = result->FindField(KeyFieldName);
        if (key && !key->IsNull()) {
            SelectedValue = key->AsString();
        } else if (const data::Field* kunde = result->FindField(QStringLiteral("KUNDE"))) {
            KeyFieldName = QStringLiteral("KUNDE");
            if (!kunde->IsNull()) SelectedValue = kunde->AsString();
        }
        const data::Field* aktiviert = result->FindField(QStringLiteral("AKTIVIERT"));
        deactivated = aktiviert && aktiviert->AsString() == QLatin1String("N");
        if (deactivated && SelectedValue.isValid())
            SelectedValue = QStringLiteral("#DEAKTIVIERT#") + SelectedValue.toString();
    }
    if (SelectedValue.isValid() && OnSelect) OnSelect(KeyFieldName, SelectedValue.toString());
    // The result is closed only now, after the values have been copied out of its fields. The flag
    // can be true only when result is set, so no null test is needed.
    if (deactivated) result->Close();
    if (!KeepOpenAfterSelect()) close();
}

void TDlgSucheBasis::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    TDLGBasis::FormKeyDown(Key, Shift);
    data::DataSet* result = SRMaster->DataSet();
    const bool open = result && result->Active();
    const bool inGrid = qobject_cast<TZPXDBGrid*>(focusWidget()) != nullptr;
    switch (Key) {
    case Qt::Key_Down:
        // Lets the user move through the rows while typing in a field; with the focus in the grid
        // the key is left to the grid.
        if (open && !inGrid) result->Next();
        break;
    case Qt::Key_Up:
        if (open && !inGrid) result->Prior();
        break;
    case Qt::Key_PageDown:
        if (open) result->MoveBy(10);
        break;
    case Qt::Key_PageUp:
        if (open) result->MoveBy(-10);
        break;
    case Qt::Key_F9:
        RunSearch(focusWidget());
        break;
    case Qt::Key_F12:
        ClearFields();
        break;
    case Qt::Key_Escape:
        if (!KeepOpenAfterSelect()) close();
        break;
    default:
        break;
    }
}

void TDlgSucheBasis::ColorRows(TZPXDBGrid* Grid)
{
    Grid->OnPaintColumnCell = [Grid](int, QColor& background, QColor&) {
        // A row that cannot be read keeps the grid's colour.
        try {
            if (data::DataSet* ds = Grid->DataSet()) SucheZeilenFarbe(*ds, background);
        } catch (const std::exception&) {
        }
    };
}

void TDlgSucheBasis::changeEvent(QEvent* event)
{
    TDLGBasis::changeEvent(event);
    // The event also arrives when the window loses activation, so only the active window calls
    // ActivatePage. As showEvent calls it too, an implementation must bear repeated calls.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ActivatePage();
}

void TDlgSucheBasis::showEvent(QShowEvent* event)
{
    TDLGBasis::showEvent(event);
    ActivatePage();
}
