/*
 * Lets the user rank contact kinds by ticking and dragging entries in two check lists, one on each
 * tab. A ranking exists twice, as five numbers in m_kontakte and as rows of its list: FillList
 * goes from the numbers to the rows, ReadList from the rows to the numbers. A tick reaches
 * ReadList through itemChanged, a move through ListDragDrop. While code changes the rows,
 * m_filling mutes the itemChanged handler, or half-built lists would be read back.
 */
#include "customers/persons/FrameKontakte.h"

#include "components/controls/ZPPageControl.h"
#include "customers/persons/DatenKontakt.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <QVBoxLayout>

TKontaktCheckList::TKontaktCheckList(QWidget* parent) : QListWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The frame moves the entry itself; a copy action keeps the view from removing the dragged row too.
    setDefaultDropAction(Qt::CopyAction);
}

void TKontaktCheckList::mousePressEvent(QMouseEvent* event)
{
    // The row is reported before the base handles the press, so the frame knows it before a drag
    // can begin.
    if (OnMouseDown) OnMouseDown(indexAt(event->position().toPoint()).row());
    QListWidget::mousePressEvent(event);
}

void TKontaktCheckList::dragEnterEvent(QDragEnterEvent* event)
{
    if (OnDragOver && OnDragOver(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TKontaktCheckList::dragMoveEvent(QDragMoveEvent* event)
{
    if (OnDragOver && OnDragOver(event->source())) {
        // The action is set to copy on each move, whatever the drag proposes, for the reason given
        // in the constructor.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// The base class is deliberately not called: it would insert the dragged data as a further entry,
// while OnDragDrop moves the existing one.
void TKontaktCheckList::dropEvent(QDropEvent* event)
{
    if (!OnDragOver || !OnDragOver(event->source())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (OnDragDrop) OnDragDrop(indexAt(event->position().toPoint()).row());
}

TFRKontakte::TFRKontakte(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    // The module has to exist before the FillList calls at the end, which read the kinds from it.
    DM = CreateDataModule<TDMKontaktart>(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LBTitel = new QLabel(QStringLiteral("  Priorität der Kontaktarten:"), this);
    LBTitel->setObjectName(QStringLiteral("LBTitel"));
    layout->addWidget(LBTitel);
    PCKontakte = new TZPPageControl(this);
    PCKontakte->setObjectName(QStringLiteral("PCKontakte"));
    layout->addWidget(PCKontakte, 1);

    for (int i = 0; i < 2; ++i) {
        // The arrays count from 0; handlers, object names, tab captions and public methods count
        // the lists as 1 and 2.
        const int list = i + 1;
        auto* page = new QWidget(PCKontakte);
        page->setObjectName(QStringLiteral("TSKontakte%1").arg(list));
        auto* pageLayout = new QVBoxLayout(page);
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("Anzahl Kontakte:"), page);
        EDAnzahl[i] = new QSpinBox(page);
        EDAnzahl[i]->setObjectName(QStringLiteral("EDAnzahl%1").arg(list));
        EDAnzahl[i]->setRange(0, 99);
        EDAnzahl[i]->setValue(1);
        EDAnzahl[i]->setToolTip(QStringLiteral("Anzahl der Kontakte, die erstellt werden falls vorhanden"));
        label->setBuddy(EDAnzahl[i]);
        row->addWidget(label);
        row->addWidget(EDAnzahl[i]);
        row->addStretch(1);
        pageLayout->addLayout(row);

        auto* checkList = new TKontaktCheckList(page);
        CLKontakte[i] = checkList;
        checkList->setObjectName(QStringLiteral("CLKontakte%1").arg(list));
        checkList->setToolTip(
            QStringLiteral("Priorität durch Drag&Drop festlegen! Nur angeklickte Kontakte werden verwendet"));
        checkList->OnMouseDown = [this, list](int index) { ListMouseDown(list, index); };
        checkList->OnDragOver = [this, list](QObject* source) { return ListDragOver(list, source); };
        checkList->OnDragDrop = [this, list](int index) { ListDragDrop(list, index); };
        connect(checkList, &QListWidget::itemChanged, this, [this, list] {
            if (!m_filling) ReadList(list);
        });
        pageLayout->addWidget(checkList, 1);
        PCKontakte->addTab(page, QString::number(list));
    }

    // The rankings are still all 0 here, so both lists start with the kinds unticked.
    FillList(1);
    FillList(2);
}

TFRKontakte::~TFRKontakte() = default;

// An invalid List reads as 0, but Slot is not checked and must be 0 to 4, as the five getters pass
// it.
int TFRKontakte::kontakt(int List, int Slot) const
{
    return valid(List) ? m_kontakte[List - 1][Slot] : 0;
}

int TFRKontakte::KindOf(const QListWidgetItem* Item)
{
    return Item ? Item->data(Qt::UserRole).toInt() : 0;
}

// The numbers are stored as given and not cleaned. After SetKontakte(1, 3, 3, 0, 7, 0) the list
// shows 3 and 7 ticked, if both exist, while the getters return 3, 3, 0, 7, 0; the next tick or
// move turns that into 3, 7, 0, 0, 0.
void TFRKontakte::SetKontakte(int List, int K1, int K2, int K3, int K4, int K5)
{
    if (!valid(List)) return;
    const int kinds[] = {K1, K2, K3, K4, K5};
    for (int i = 0; i < 5; ++i) m_kontakte[List - 1][i] = kinds[i];
    FillList(List);
}

int TFRKontakte::GetAnzahl(int List) const
{
    return valid(List) ? EDAnzahl[List - 1]->value() : 0;
}

void TFRKontakte::SetAnzahl(int List, int Value)
{
    if (valid(List)) EDAnzahl[List - 1]->setValue(Value);
}

void TFRKontakte::FillList(int List)
{
    if (!valid(List)) return;
    QListWidget* list = CLKontakte[List - 1];
    m_filling = true;
    try {
        list->clear();
        // The rows are rebuilt, so a remembered row number would point to a different entry.
        m_dragIndex[List - 1] = -1;
        data::DataSet* kinds = DM->TAMaster;
        if (!kinds->Active()) kinds->Open();
        QList<int> shown;
        QStringList names;
        const auto add = [&](int id, const QString& name, bool ticked) {
            // Creating the item with the list as parent appends it at once, so the settings below
            // already raise itemChanged; m_filling has to be true by now.
            auto* item = new QListWidgetItem(name, list);
            item->setData(Qt::UserRole, id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
            shown << id;
            names << name;
        };
        for (int k : m_kontakte[List - 1]) {
            // A kind ranked twice is shown once; a kind that no longer exists is not shown.
            if (k <= 0 || shown.contains(k) || !kinds->Locate(QStringLiteral("ID"), k)) continue;
            add(k, NamedText(kinds, "BEZEICHNUNG"), true);
        }
        for (kinds->First(); !kinds->Eof(); kinds->Next()) {
            const QString name = NamedText(kinds, "BEZEICHNUNG");
            // The comparison goes by name, not by ID: a kind whose name is already in the list
            // gets no second row.
            if (!names.contains(name)) add(NamedValue(kinds, "ID").toInt(), name, false);
        }
    } catch (...) {
        // The flag must be reset before the exception leaves, or later ticks would no longer reach
        // the ranking.
        m_filling = false;
        throw;
    }
    m_filling = false;
}

void TFRKontakte::ReadList(int List)
{
    if (!valid(List)) return;
    int* ranking = m_kontakte[List - 1];
    // Clearing first leaves 0 in the slots that are not refilled. Rows 4 ticked, 2 unticked, 9
    // ticked give 4, 9, 0, 0, 0; a sixth tick stays visible but is not ranked.
    std::fill(ranking, ranking + 5, 0);
    const QListWidget* list = CLKontakte[List - 1];
    int slot = 0;
    for (int row = 0; row < list->count() && slot < 5; ++row) {
        const QListWidgetItem* item = list->item(row);
        if (item->checkState() == Qt::Checked) ranking[slot++] = KindOf(item);
    }
}

void TFRKontakte::ListMouseDown(int List, int Index)
{
    if (valid(List)) m_dragIndex[List - 1] = Index;
}

bool TFRKontakte::ListDragOver(int List, QObject* Source) const
{
    // Comparing the widget itself refuses drags from the other list and from other windows.
    return valid(List) && Source == CLKontakte[List - 1];
}

void TFRKontakte::ListDragDrop(int List, int Index)
{
    if (!valid(List)) return;
    QListWidget* list = CLKontakte[List - 1];
    const int from = m_dragIndex[List - 1];
    // A drop on empty space, on the same row or without a remembered row changes nothing.
    if (from < 0 || from >= list->count() || Index < 0 || Index >= list->count() || Index == from) return;
    m_filling = true;
    // Taking the entry out first makes Index its final row in both directions: in A B C D,
    // dragging row 0 to 2 gives B C A D, and row 2 to 0 gives C A B D.
    QListWidgetItem* item = list->takeItem(from);
    list->insertItem(Index, item);
    m_filling = false;
    list->setCurrentItem(item);
    m_dragIndex[List - 1] = Index;
    // The ranking is read explicitly, since the tick handler was muted during the move.
    ReadList(List);
}
