/*
 * Lets the clerk choose a construction text from a list the caller has bound to SREingabe, and
 * copies the choice into a service line. The lookup field and the grid share that one source, so
 * moving in either moves the other, and WriteTo reads whatever row is current. An event filter on
 * both controls sends the keys through ListKey, so the list can be stepped while typing. Double
 * click and Enter in the grid end in BtnSpeichernClick, like the save button.
 */
#include "customers/objectwindow/DialogBauart.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Same order as the first five items of RGKennung. The sixth, "gar nicht", has no entry here; a
// new choice has to be added in both places at the same position.
const char* const kBauartKennungFelder[] = {"TEXTFELD1", "TEXTFELD2", "TEXTFELD3", "TEXT", "KURZTEXT"};

} // namespace

TDLGBauart::TDLGBauart(QWidget* owner, const QString& name) : TDLGBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Bauartentext auswählen"));
    SREingabe = new TZPDataSource(this);
    SREingabe->setObjectName(QStringLiteral("SREingabe"));

    auto* layout = new QVBoxLayout(PAOben());
    auto* label = new QLabel(QStringLiteral("Bauartentext auswählen:"), PAOben());
    label->setObjectName(QStringLiteral("LblBauart"));
    CBBauart = new TZPLookupEdit(PAOben());
    CBBauart->setObjectName(QStringLiteral("CBBauart"));
    CBBauart->SetLookupSource(SREingabe);
    CBBauart->SetLookupField(QStringLiteral("WERT"));
    CBBauart->SetTrackLookup(true);
    label->setBuddy(CBBauart);
    Grid = new TZPDBGrid(PAOben());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(SREingabe);
    TZPGridColumn wert;
    wert.FieldName = QStringLiteral("WERT");
    wert.Title = QStringLiteral("Bauartentext");
    wert.Width = 300;
    TZPGridColumn kennung;
    kennung.FieldName = QStringLiteral("KENNUNG");
    kennung.Title = QStringLiteral("Kurzkennung");
    kennung.Width = 100;
    Grid->SetColumns({wert, kennung});
    Grid->OnCellDblClick = [this](int) { BtnSpeichernClick(); };
    RGKennung = new TZPRadioBox(PAOben());
    RGKennung->setObjectName(QStringLiteral("RGKennung"));
    RGKennung->setTitle(QStringLiteral("Kurzkennung speichern "));
    RGKennung->SetItems({QStringLiteral("Kurztext&1"), QStringLiteral("Kurztext&2"),
                         QStringLiteral("Kurztext&3"), QStringLiteral("&Kehrbuchtext"),
                         QStringLiteral("Kur&ztext"), QStringLiteral("&gar nicht")});
    RGKennung->SetItemIndex(3);
    layout->addWidget(label);
    layout->addWidget(CBBauart);
    layout->addWidget(Grid, 1);
    layout->addWidget(RGKennung);

    // The filter sits on the inner edit, because that is the widget that gets the key presses
    // while the clerk types.
    CBBauart->InnerEdit()->installEventFilter(this);
    Grid->installEventFilter(this);
    resize(460, 420);
}

TDLGBauart::~TDLGBauart()
{
    // The dataset belongs to the caller and may outlive the dialog, so it is unbound while the
    // source and its controls still exist.
    SREingabe->SetDataSet(nullptr);
}

// With nothing chosen the index is -1, and "gar nicht" gives 5, one past the table; both return an
// empty name. The preset 3 gives TEXT.
QString TDLGBauart::KennungFeld() const
{
    const int index = RGKennung->ItemIndex();
    if (index < 0 || index >= int(std::size(kBauartKennungFelder))) return {};
    return QString::fromLatin1(kBauartKennungFelder[index]);
}

// Without an open list that has rows, the line is left untouched and is not put into edit state. A
// line already being inserted or edited keeps its state.
void TDLGBauart::WriteTo(data::DataSet& Leistung) const
{
    data::DataSet* list = SREingabe->DataSet();
    if (!list || !list->Active() || list->IsEmpty()) return;
    if (Leistung.State() == data::DataSetState::Browse) Leistung.Edit();
    Leistung.FieldByName(QStringLiteral("BEZEICHNUNG"))
        ->SetValue(list->FieldByName(QStringLiteral("WERT"))->Value());
    const QString feld = KennungFeld();
    if (!feld.isEmpty())
        Leistung.FieldByName(feld)->SetValue(list->FieldByName(QStringLiteral("KENNUNG"))->Value());
}

bool TDLGBauart::ListKey(int Key, bool GridFocused)
{
    data::DataSet* list = SREingabe->DataSet();
    if (!list || !list->Active()) return false;
    switch (Key) {
    case Qt::Key_Down:
        if (GridFocused) return false;
        list->Next();
        return true;
    case Qt::Key_Up:
        if (GridFocused) return false;
        list->Prior();
        return true;
    case Qt::Key_PageDown:
        list->MoveBy(10);
        return true;
    case Qt::Key_PageUp:
        list->MoveBy(-10);
        return true;
    default:
        return false;
    }
}

// Returning true keeps the key from the control, so a press moves the list only once. Enter is
// taken on release and only in the grid; other events go on to the base class.
bool TDLGBauart::eventFilter(QObject* watched, QEvent* event)
{
    const bool inGrid = watched == Grid;
    if (event->type() == QEvent::KeyPress && (inGrid || watched == CBBauart->InnerEdit())) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (ListKey(key->key(), inGrid)) return true;
    } else if (event->type() == QEvent::KeyRelease && inGrid) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnSpeichernClick();
            return true;
        }
    }
    return TDLGBasis::eventFilter(watched, event);
}
