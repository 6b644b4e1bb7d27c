#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

// The item model under the planner views: a source holds plan items (one appointment each), brackets
// bulk changes and tells its owner when an item changed, is to be deleted or to be saved. The day, month
// and timeline views draw the items and call DeleteItem and SaveItem when the user removes, moves,
// resizes or edits one; this model has no view of its own.

class TSPCustomSource;

// The colour value of an item without a colour of its own (drawn white).
inline constexpr int kSPColorNone = 0x1FFFFFFF;

// A failure of a planner source (mapping, locating); the texts are the pack's own, in English.
class ESPDBError : public std::exception
{
public:
    explicit ESPDBError(const QString& message) : m_message(message), m_utf8(message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The icons the items of a source may show, by index.
class TSPImageList : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TSPImageList)

public:
    explicit TSPImageList(QObject* parent = nullptr) : QObject(parent) {}
    int Add(const QIcon& icon)
    {
        m_icons.append(icon);
        return int(m_icons.size()) - 1;
    }
    int Count() const { return int(m_icons.size()); }
    QIcon Icon(int index) const { return m_icons.value(index); }

private:
    QList<QIcon> m_icons;
};

// The values every plan item carries; an item keeps them twice, as current values and as a saved copy.
struct TSPPlanItemValues
{
    bool AllDayEvent = false;
    QString Title;
    QDateTime StartTime; // invalid: not set (earlier than every time)
    QDateTime EndTime;
    int Color = kSPColorNone;
    bool IsPrivate = false;
    QString Resource; // the resource's display name
    quint8 BusyStatus = 0;

    bool operator==(const TSPPlanItemValues&) const = default;
};

// One item of a source. Created with a source, it joins that source's list (and the source frees it);
// freeing it removes it from the list. Every setter stores only a different value and then raises the
// source's item-change notification.
class TSPPlanItem
{
public:
    explicit TSPPlanItem(TSPCustomSource* Source = nullptr);
    virtual ~TSPPlanItem();
    TSPPlanItem(const TSPPlanItem&) = delete;
    TSPPlanItem& operator=(const TSPPlanItem&) = delete;

    TSPCustomSource* Source() const { return m_source; }

    bool AllDayEvent() const { return m_values.AllDayEvent; }
    void SetAllDayEvent(bool Value);
    const QString& Title() const { return m_values.Title; }
    void SetTitle(const QString& Value);
    const QDateTime& StartTime() const { return m_values.StartTime; }
    // A start later than the end moves the end to the start.
    void SetStartTime(const QDateTime& Value);
    const QDateTime& EndTime() const { return m_values.EndTime; }
    // Raises ESPDBError "End time cannot be earlier than start time" for an end before the start.
    void SetEndTime(const QDateTime& Value);
    int Color() const { return m_values.Color; }
    void SetColor(int Value);
    bool IsPrivate() const { return m_values.IsPrivate; }
    void SetIsPrivate(bool Value);
    const QString& Resource() const { return m_values.Resource; }
    void SetResource(const QString& Value);
    quint8 BusyStatus() const { return m_values.BusyStatus; }
    void SetBusyStatus(quint8 Value);

    // The icons shown on the item (indexes into the source's Images).
    const QList<int>& ImageIndexes() const { return m_imageIndexes; }
    void AddImageIndex(int Index);
    void ClearImageIndexes();

    const TSPPlanItemValues& Values() const { return m_values; }
    const TSPPlanItemValues& SavedValues() const { return m_saved; }
    // Takes the current values as the saved copy.
    void Save() { m_saved = m_values; }
    // Puts the saved copy back (one change notification when that changed anything).
    void Restore();

protected:
    // Raises the source's item-change notification.
    void Changed();

private:
    friend class TSPCustomSource;
    TSPCustomSource* m_source = nullptr;
    TSPPlanItemValues m_values;
    TSPPlanItemValues m_saved;
    QList<int> m_imageIndexes;
};

// The list of items with its notifications. Update brackets nest; while one is open the list-changed
// signal waits for the bracket to close, so a view redraws once after a bulk load.
class TSPCustomSource : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TSPCustomSource)

public:
    using TItemEvent = std::function<void(TSPCustomSource* Sender, TSPPlanItem* Item)>;

    explicit TSPCustomSource(QObject* parent = nullptr);
    ~TSPCustomSource() override;

    int Count() const { return int(m_items.size()); }
    TSPPlanItem* Item(int Index) const { return m_items.at(size_t(Index)); }
    const std::vector<TSPPlanItem*>& Items() const { return m_items; }
    int IndexOf(const TSPPlanItem* Item) const;
    // Frees every item.
    void ClearItems();
    // An item of the kind the source's views create when the user draws a new one; it joins the list.
    virtual TSPPlanItem* NewItem();

    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_updateCount > 0; }

    // No interactive changes while set.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool Value) { m_readOnly = Value; }
    TSPImageList* Images() const { return m_images.data(); }
    void SetImages(TSPImageList* Value) { m_images = Value; }

    // Asked by a view before an interactive change.
    virtual bool CanModify() const { return !m_readOnly; }
    // The text a view lets the user edit in place for an item (here its title); false when that item's
    // text is not to be edited.
    virtual bool ItemEditText(const TSPPlanItem* Item, QString& Text) const;
    // Puts a text edited in place into the item (here its title); SaveItem then writes it.
    virtual void SetItemEditText(TSPPlanItem* Item, const QString& Text);

    // The view's entries. SaveItem: the user moved, resized or edited the item; on success its values
    // become its saved copy, on failure the saved copy comes back and the failure is raised again.
    // DeleteItem: the user removed the item; it is freed after the notification succeeded.
    void SaveItem(TSPPlanItem* Item);
    void DeleteItem(TSPPlanItem* Item);

    TItemEvent OnItemChange;
    TItemEvent OnItemDelete;
    TItemEvent OnItemSave;

signals:
    // The list or many items changed: views redraw.
    void itemsChanged();
    // One item changed outside an update bracket (inside one, itemsChanged follows at its end).
    void itemChanged(TSPPlanItem* Item);

protected:
    // The notifications; each fires its event. Descendants extend them.
    virtual void DoItemChange(TSPPlanItem* Item);
    virtual void DoItemDelete(TSPPlanItem* Item);
    virtual void DoItemSave(TSPPlanItem* Item);
    void ListChanged();

private:
    friend class TSPPlanItem;
    void InsertItem(TSPPlanItem* Item);
    void RemoveItem(TSPPlanItem* Item);
    void ItemChanged(TSPPlanItem* Item);

    std::vector<TSPPlanItem*> m_items;
    int m_updateCount = 0;
    bool m_listChanged = false;
    bool m_readOnly = false;
    QPointer<TSPImageList> m_images;
};
