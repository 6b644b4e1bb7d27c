/*
 * Keeps plan items and their source's list in step and turns edits into notifications. A setter
 * stores a new value and calls Changed, which reaches the source's ItemChanged, the OnItemChange
 * handler and then a signal. Additions and removals go through ListChanged instead. Both paths
 * share m_updateCount and m_listChanged: inside a bracket the signal is held back as a flag, and
 * the outermost EndUpdate emits one itemsChanged.
 */
#include "components/planmodel/SPPlanner.h"

#include <algorithm>

namespace {

// An unset time counts as the earliest of all, as a zero date-time does in the views.
bool planTimeLater(const QDateTime& a, const QDateTime& b)
{
    // Two unset times are equal here, so neither is later; 09:00 against an unset time is later.
    if (!a.isValid()) return false;
    if (!b.isValid()) return true;
    return a > b;
}

} // namespace

// ------------------------------------------------------------------------------------- TSPPlanItem

TSPPlanItem::TSPPlanItem(TSPCustomSource* Source) : m_source(Source)
{
    // Outside a bracket this emits itemsChanged at once, before a derived class's part is built
    // and before any setter has run.
    if (m_source) m_source->InsertItem(this);
}

TSPPlanItem::~TSPPlanItem()
{
    if (m_source) m_source->RemoveItem(this);
}

void TSPPlanItem::Changed()
{
    if (m_source) m_source->ItemChanged(this);
}

void TSPPlanItem::SetAllDayEvent(bool Value)
{
    if (m_values.AllDayEvent == Value) return;
    m_values.AllDayEvent = Value;
    Changed();
}

void TSPPlanItem::SetTitle(const QString& Value)
{
    if (m_values.Title == Value) return;
    m_values.Title = Value;
    Changed();
}

void TSPPlanItem::SetStartTime(const QDateTime& Value)
{
    if (m_values.StartTime == Value) return;
    m_values.StartTime = Value;
    // The length is not kept: with 09:00 to 10:00, a start of 11:00 gives 11:00 to 11:00. An unset
    // end takes the start too.
    if (planTimeLater(Value, m_values.EndTime)) m_values.EndTime = Value;
    Changed();
}

void TSPPlanItem::SetEndTime(const QDateTime& Value)
{
    if (m_values.EndTime == Value) return;
    // Tested before storing, so a refused end changes nothing. Set the start first when moving an
    // item: taking 09:00-10:00 to 07:00-08:00 end first raises here, as 08:00 is before 09:00.
    if (planTimeLater(m_values.StartTime, Value))
        throw ESPDBError(QStringLiteral("End time cannot be earlier than start time"));
    m_values.EndTime = Value;
    Changed();
}

void TSPPlanItem::SetColor(int Value)
{
    if (m_values.Color == Value) return;
    m_values.Color = Value;
    Changed();
}

void TSPPlanItem::SetIsPrivate(bool Value)
{
    if (m_values.IsPrivate == Value) return;
    m_values.IsPrivate = Value;
    Changed();
}

void TSPPlanItem::SetResource(const QString& Value)
{
    if (m_values.Resource == Value) return;
    m_values.Resource = Value;
    Changed();
}

void TSPPlanItem::SetBusyStatus(quint8 Value)
{
    if (m_values.BusyStatus == Value) return;
    m_values.BusyStatus = Value;
    Changed();
}

void TSPPlanItem::AddImageIndex(int Index)
{
    m_imageIndexes.append(Index);
    Changed();
}

void TSPPlanItem::ClearImageIndexes()
{
    if (m_imageIndexes.isEmpty()) return;
    m_imageIndexes.clear();
    Changed();
}

void TSPPlanItem::Restore()
{
    if (m_values == m_saved) return;
    // Image indexes are not part of the values and stay as they are; an item never saved goes back
    // to the defaults.
    m_values = m_saved;
    Changed();
}

// --------------------------------------------------------------------------------- TSPCustomSource

TSPCustomSource::TSPCustomSource(QObject* parent) : QObject(parent) {}

TSPCustomSource::~TSPCustomSource()
{
    ++m_updateCount; // no signal while going away
    ClearItems();
}

int TSPCustomSource::IndexOf(const TSPPlanItem* Item) const
{
    const auto it = std::find(m_items.begin(), m_items.end(), Item);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

void TSPCustomSource::ClearItems()
{
    if (m_items.empty()) return;
    std::vector<TSPPlanItem*> items;
    // Swapped out first, so the source already counts zero items while they are being freed.
    items.swap(m_items);
    for (TSPPlanItem* item : items) {
        item->m_source = nullptr; // the list is gone already: no removal one by one
        delete item;
    }
    ListChanged();
}

TSPPlanItem* TSPCustomSource::NewItem()
{
    return new TSPPlanItem(this);
}

void TSPCustomSource::InsertItem(TSPPlanItem* Item)
{
    m_items.push_back(Item);
    ListChanged();
}

void TSPCustomSource::RemoveItem(TSPPlanItem* Item)
{
    // Items freed right after they were created (a failed load) are the last ones: search from the end.
    const auto it = std::find(m_items.rbegin(), m_items.rend(), Item);
    if (it == m_items.rend()) return;
    // A reverse iterator's base is one place further on. In A, B, C with C found, it.base() is the
    // end and next(it).base() is C.
    m_items.erase(std::next(it).base());
    ListChanged();
}

void TSPCustomSource::ItemChanged(TSPPlanItem* Item)
{
    // The handler runs for each change even inside a bracket; only the signal waits.
    DoItemChange(Item);
    if (m_updateCount > 0)
        m_listChanged = true;
    else
        emit itemChanged(Item);
}

void TSPCustomSource::BeginUpdate()
{
    ++m_updateCount;
}

void TSPCustomSource::EndUpdate()
{
    if (m_updateCount == 0) return;
    if (--m_updateCount > 0) return;
    if (m_listChanged) {
        // Cleared before the signal, so changes a slot makes in its own bracket are flagged
        // afresh.
        m_listChanged = false;
        emit itemsChanged();
    }
}

void TSPCustomSource::ListChanged()
{
    if (m_updateCount > 0) {
        m_listChanged = true;
        return;
    }
    emit itemsChanged();
}

bool TSPCustomSource::ItemEditText(const TSPPlanItem* Item, QString& Text) const
{
    if (!Item || !CanModify()) return false;
    Text = Item->Title();
    return true;
}

void TSPCustomSource::SetItemEditText(TSPPlanItem* Item, const QString& Text)
{
    Item->SetTitle(Text);
}

void TSPCustomSource::SaveItem(TSPPlanItem* Item)
{
    try {
        DoItemSave(Item);
    } catch (...) {
        // Runs before the rethrow and raises a change notification of its own if values differed.
        Item->Restore();
        throw;
    }
    Item->Save();
}

void TSPCustomSource::DeleteItem(TSPPlanItem* Item)
{
    // A throw here skips the delete and the item stays listed; otherwise its destructor takes it
    // off the list.
    DoItemDelete(Item);
    delete Item;
}

void TSPCustomSource::DoItemChange(TSPPlanItem* Item)
{
    if (OnItemChange) OnItemChange(this, Item);
}

void TSPCustomSource::DoItemDelete(TSPPlanItem* Item)
{
    if (OnItemDelete) OnItemDelete(this, Item);
}

void TSPCustomSource::DoItemSave(TSPPlanItem* Item)
{
    // Calling an empty std::function throws, hence the test; without a handler SaveItem simply
    // succeeds.
    if (OnItemSave) OnItemSave(this, Item);
}
