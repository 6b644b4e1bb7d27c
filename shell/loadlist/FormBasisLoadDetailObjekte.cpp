/*
 * Adds a filter box and three recording buttons to the object load window. Buttons and keypad keys
 * both end in BtnOKClick, with kind 1 for done, 2 for not done and 3 for refused, which runs
 * CheckEingabe for the current row or for each marked row it reaches. An event filter on the
 * application sees the keypad keys before the focused widget does. The filter box takes a separate
 * path: its index goes straight to the load module.
 */
#include "shell/loadlist/FormBasisLoadDetailObjekte.h"

#include "components/controls/ZPButton.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "shell/interfaces/ILoadObjekteModule.h"
#include "shell/interfaces/ShellParts.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

TFOBasisLoadDetailObjekte::TFOBasisLoadDetailObjekte(QWidget* owner, const QString& name)
    : TFOBasisLoadObjekte(owner, name)
{
    QFrame* top = PATop();
    LblFilter = new QLabel(QStringLiteral("Filter:"), top);
    LblFilter->setObjectName(QStringLiteral("LblFilter"));
    CBFilter = new QComboBox(top);
    CBFilter->setObjectName(QStringLiteral("CBFilter"));
    CBFilter->addItems({QStringLiteral("Kein Filter"), QStringLiteral("Noch nicht erledigt"),
                        QStringLiteral("Bereits erledigt"), QStringLiteral("Jetzt erledigt"),
                        QStringLiteral("Alle erledigten"), QStringLiteral("Nicht erledigt"),
                        QStringLiteral("Verweigert")});
    CBFilter->setCurrentIndex(0);
    if (auto* bar = qobject_cast<QHBoxLayout*>(top->layout())) {
        // Both widgets go in front of the bar's last item, at the same index, so the one inserted
        // second ends up on the left. With four items both go to 3: the label takes 3 and pushes
        // the box to 4 and the old last item to 5.
        const int at = bar->count() - 1;
        bar->insertWidget(at, CBFilter);
        bar->insertWidget(at, LblFilter);
    }

    PABottom = new QFrame(this);
    PABottom->setObjectName(QStringLiteral("PABottom"));
    BtnVerweigert = new TZPBitBtn(PABottom);
    BtnVerweigert->setObjectName(QStringLiteral("BtnVerweigert"));
    BtnVerweigert->setText(QStringLiteral("&Verweigert"));
    BtnVerweigert->setToolTip(QStringLiteral("Kehrung wurde vom Hauseigentümer verweigert"));
    BtnCancel = new TZPBitBtn(PABottom);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setText(QStringLiteral("Nicht Erledigt"));
    BtnCancel->setToolTip(QStringLiteral("Arbeit nicht erledigt (Taste \"-\", Minus)"));
    BtnOK = new TZPBitBtn(PABottom);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setText(QStringLiteral("Erledigt"));
    BtnOK->setToolTip(QStringLiteral("Arbeit erledigt (Taste \"Enter\")"));
    BtnOK->setDefault(true);
    for (TZPBitBtn* button : {BtnVerweigert, BtnCancel, BtnOK})
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 28);
    auto* bottom = new QHBoxLayout(PABottom);
    bottom->setContentsMargins(4, 2, 4, 2);
    bottom->addStretch(1);
    bottom->addWidget(BtnVerweigert);
    bottom->addWidget(BtnCancel);
    bottom->addWidget(BtnOK);
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout())) layout->addWidget(PABottom);

    connect(BtnOK, &QAbstractButton::clicked, this, [this] { BtnOKClick(1); });
    connect(BtnCancel, &QAbstractButton::clicked, this, [this] { BtnOKClick(2); });
    connect(BtnVerweigert, &QAbstractButton::clicked, this, [this] { BtnOKClick(3); });
    // Connected only after the entries and the start index are set, so building the window sends
    // no filter to the module.
    connect(CBFilter, &QComboBox::currentIndexChanged, this, [this] { CBFilterChange(); });
    qApp->installEventFilter(this);
}

TFOBasisLoadDetailObjekte::~TFOBasisLoadDetailObjekte()
{
    // Keeps application events away from the window while its base classes are torn down.
    qApp->removeEventFilter(this);
}

void TFOBasisLoadDetailObjekte::BtnOKClick(int Kind)
{
    ILoadObjekteModule* module = GetLoadModule();
    if (!module) return;
    data::DataSet* objekte = module->ObjektTable();
    TZPXDBGrid* grid = FRGrid() ? FRGrid()->GridMaster() : nullptr;
    const QList<quint64> selected = grid ? grid->SelectedBookmarks() : QList<quint64>();
    // With fewer than two marked rows only the current row is recorded, even if the single mark is
    // on another row.
    if (!objekte || !objekte->Active() || selected.size() < 2) {
        // The module's recording moves the list on by itself.
        CheckEingabe(Kind);
    } else {
        // Recording can move the list, so rows are recognised by bookmark and not by count. The
        // second set keeps a marked row from being recorded again if the walk meets it twice.
        const QSet<quint64> gewaehlt(selected.begin(), selected.end());
        QSet<quint64> besucht;
        const quint64 position = objekte->GetBookmark();
        // Keeps the bound controls from following every step of the walk. Both sources must be
        // enabled again on every way out, which is why the catch block does it before rethrowing.
        SRObjekt->SetEnabled(false);
        SRArbeit->SetEnabled(false);
        // Cleared before the walk, so an earlier abort does not stop this one. Once it is set
        // during the walk, the remaining marked rows stay unrecorded.
        RunAbbrechen = false;
        try {
            objekte->First();
            while (!objekte->Eof() && !RunAbbrechen) {
                const quint64 zeile = objekte->GetBookmark();
                if (gewaehlt.contains(zeile) && !besucht.contains(zeile)) {
                    besucht.insert(zeile);
                    CheckEingabe(Kind);
                    // A recording that did not move the list (a locked object, a refused input)
                    // leaves it on the row: the walk moves on itself, so no row comes twice.
                    if (!RunAbbrechen && !objekte->Eof() && objekte->GetBookmark() == zeile) objekte->Next();
                } else {
                    objekte->Next();
                }
            }
        } catch (...) {
            SRObjekt->SetEnabled(true);
            SRArbeit->SetEnabled(true);
            throw;
        }
        // The starting row may no longer be in the list after the recordings, hence the check.
        // Going back before the sources are enabled lets the controls see only the final position.
        if (objekte->BookmarkValid(position)) objekte->GotoBookmark(position);
        SRObjekt->SetEnabled(true);
        SRArbeit->SetEnabled(true);
    }
    if (grid) grid->viewport()->update();
}

void TFOBasisLoadDetailObjekte::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    TFOBasisLoadObjekte::FormKeyDown(Key, Shift);
    // Only the keypad counts, so plus and minus on the main keyboard keep their normal use.
    // Refusing has no key here.
    if (!(Shift & Qt::KeypadModifier)) return;
    if (Key == Qt::Key_Plus)
        BtnOKClick(1);
    else if (Key == Qt::Key_Minus)
        BtnOKClick(2);
}

// True means the key is used up, so a keypad minus is not also typed into the field that has the
// focus.
bool TFOBasisLoadDetailObjekte::PreviewKey(int Key, Qt::KeyboardModifiers Shift)
{
    if ((Shift & Qt::KeypadModifier) && (Key == Qt::Key_Plus || Key == Qt::Key_Minus)) {
        FormKeyDown(Key, Shift);
        return true;
    }
    return false;
}

bool TFOBasisLoadDetailObjekte::eventFilter(QObject* watched, QEvent* event)
{
    // The application filter also sees the key press on its way to the QWindow. Taking only
    // widgets makes the cast valid and handles one press once; the window check leaves the keys of
    // other windows alone.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget->window() == this && PreviewKey(key->key(), key->modifiers())) return true;
    }
    return TFOBasisLoadObjekte::eventFilter(watched, event);
}

void TFOBasisLoadDetailObjekte::CBFilterChange()
{
    ILoadObjekteModule* module = GetLoadModule();
    if (!module) return;
    const int index = CBFilter->currentIndex();
    // Entry 0 switches the filter off; the others are passed counted from 0, so entry 1 gives
    // (true, 0) and entry 6 gives (true, 5).
    module->SetGekehrtFilter(index > 0, index - 1);
}

// Has seven entries like the list in the constructor, with "Kein Filter" first, because
// CBFilterChange works with positions and not texts.
const QStringList& TFOBasisLoadDetailObjekte::EinteilungFilterEintraege()
{
    static const QStringList eintraege = {QStringLiteral("Kein Filter"),
                                          QStringLiteral("Noch nicht eingeteilt"),
                                          QStringLiteral("Bereits eingeteilt"),
                                          QStringLiteral("Jetzt eingeteilt"),
                                          QStringLiteral("Alle eingeteilten"),
                                          QStringLiteral("Nicht eingeteilt"),
                                          QStringLiteral("Sonstige")};
    return eintraege;
}

void TFOBasisLoadDetailObjekte::SetEinteilungFilter()
{
    // Without the blocker, clear() would report index -1 and the module would get (false, -2). The
    // module hears nothing of the swap, so make it before a filter is chosen.
    const QSignalBlocker blocker(CBFilter);
    CBFilter->clear();
    CBFilter->addItems(EinteilungFilterEintraege());
    CBFilter->setCurrentIndex(0);
}
