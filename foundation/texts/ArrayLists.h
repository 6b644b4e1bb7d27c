#pragma once

#include "foundation/errors/ERuVexaError.h"

#include <QString>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;

// Small growable lists on which several modules keep their working data. Every list keeps a count and a
// capacity; the capacity starts at 16 unless given and grows by a quarter when an item is added to a
// full list (Grow, overridable).

// An index outside the list in an operation that needs a valid one.
class EDCLOutOfBounds : public ERuVexaError
{
public:
    EDCLOutOfBounds() : ERuVexaError(QStringLiteral("Out of bounds")) {}
};

class TAbstractContainer
{
public:
    virtual ~TAbstractContainer() = default;
    int Capacity() const { return m_capacity; }

protected:
    explicit TAbstractContainer(int capacity) : m_capacity(std::max(capacity, 0)) {}
    // A quarter more, at least one item, so that a list created with a capacity below 4 grows too.
    void GrowCapacity() { m_capacity += std::max(m_capacity / 4, 1); }
    void EnsureRoomFor(int count)
    {
        while (count > m_capacity)
            Grow();
    }
    virtual void Grow() { GrowCapacity(); }

private:
    int m_capacity;
};

template <class T> class TIntfArrayList;

// Iterator of TIntfArrayList. It refers to its list, which must outlive it.
template <class T> class TIntfItr
{
public:
    using Item = std::shared_ptr<T>;

    TIntfItr(TIntfArrayList<T>& list, int start) : m_list(&list), m_cursor(start), m_size(list.Size()) {}

    bool HasNext() const { return m_cursor < m_size; }
    bool HasPrevious() const { return m_cursor > 0; }
    Item Next()
    {
        Item item = m_list->Get(m_cursor);
        m_lastReturned = m_cursor++;
        return item;
    }
    Item Previous()
    {
        m_lastReturned = --m_cursor;
        return m_list->Get(m_cursor);
    }
    Item GetCurrent() const { return m_list->Get(m_cursor); }
    void SetCurrent(const Item& item) { m_list->Set(m_cursor, item); }
    // Inserts before the cursor; Next still returns the item it would have returned.
    void Insert(const Item& item)
    {
        m_list->Insert(m_cursor++, item);
        ++m_size;
        m_lastReturned = -1;
    }
    // Removes the item that Next or Previous returned last.
    void Remove()
    {
        if (m_lastReturned < 0) throw EDCLOutOfBounds();
        m_list->RemoveAt(m_lastReturned);
        if (m_lastReturned < m_cursor) --m_cursor;
        --m_size;
        m_lastReturned = -1;
    }

private:
    TIntfArrayList<T>* m_list;
    int m_cursor;
    int m_lastReturned = -1;
    int m_size;
};

// A list of shared references to interface objects. Items are compared by identity.
template <class T> class TIntfArrayList : public TAbstractContainer
{
public:
    using Item = std::shared_ptr<T>;
    // Called for every item that leaves the list through a removal or Clear.
    std::function<void(const Item&)> OnRemove;

    explicit TIntfArrayList(int capacity = 16) : TAbstractContainer(capacity) {}

    bool Add(const Item& item)
    {
        EnsureRoomFor(Size() + 1);
        m_items.push_back(item);
        return true;
    }
    void Insert(int index, const Item& item)
    {
        if (index < 0 || index > Size()) throw EDCLOutOfBounds();
        EnsureRoomFor(Size() + 1);
        m_items.insert(m_items.begin() + index, item);
    }
    bool AddAll(const TIntfArrayList& other)
    {
        const std::vector<Item> copy = other.m_items; // other may be this list
        for (const Item& item : copy)
            Add(item);
        return true;
    }
    bool InsertAll(int index, const TIntfArrayList& other)
    {
        if (index < 0 || index >= Size()) throw EDCLOutOfBounds();
        const std::vector<Item> copy = other.m_items;
        EnsureRoomFor(Size() + int(copy.size()));
        m_items.insert(m_items.begin() + index, copy.begin(), copy.end());
        return true;
    }
    void Clear()
    {
        std::vector<Item> old;
        old.swap(m_items);
        for (const Item& item : old)
            Notify(item);
    }
    std::unique_ptr<TIntfArrayList> Clone() const
    {
        auto copy = std::make_unique<TIntfArrayList>(Capacity());
        copy->m_items = m_items;
        return copy;
    }
    bool Contains(const Item& item) const { return IndexOf(item) >= 0; }
    bool ContainsAll(const TIntfArrayList& other) const
    {
        return std::all_of(other.m_items.begin(), other.m_items.end(),
                           [this](const Item& i) { return Contains(i); });
    }
    bool Equals(const TIntfArrayList& other) const { return m_items == other.m_items; }
    // The item at the index; none outside the list.
    Item Get(int index) const { return InRange(index) ? m_items[index] : Item(); }
    int IndexOf(const Item& item) const
    {
        const auto it = std::find(m_items.begin(), m_items.end(), item);
        return it == m_items.end() ? -1 : int(it - m_items.begin());
    }
    int LastIndexOf(const Item& item) const
    {
        for (int i = Size() - 1; i >= 0; --i)
            if (m_items[i] == item) return i;
        return -1;
    }
    TIntfItr<T> First() { return TIntfItr<T>(*this, 0); }
    TIntfItr<T> Last() { return TIntfItr<T>(*this, Size()); }
    // Removes every occurrence; true when one was there.
    bool Remove(const Item& item)
    {
        bool removed = false;
        for (int i = Size() - 1; i >= 0; --i) {
            if (m_items[i] == item) {
                RemoveAt(i);
                removed = true;
            }
        }
        return removed;
    }
    Item RemoveAt(int index)
    {
        if (!InRange(index)) throw EDCLOutOfBounds();
        Item item = m_items[index];
        m_items.erase(m_items.begin() + index);
        Notify(item);
        return item;
    }
    bool RemoveAll(const TIntfArrayList& other)
    {
        bool removed = false;
        const std::vector<Item> copy = other.m_items;
        for (const Item& item : copy)
            removed = Remove(item) || removed;
        return removed;
    }
    bool RetainAll(const TIntfArrayList& other)
    {
        bool removed = false;
        for (int i = Size() - 1; i >= 0; --i) {
            if (!other.Contains(m_items[i])) {
                RemoveAt(i);
                removed = true;
            }
        }
        return removed;
    }
    void Set(int index, const Item& item)
    {
        if (!InRange(index)) throw EDCLOutOfBounds();
        m_items[index] = item;
    }
    int Size() const { return int(m_items.size()); }
    // Count items from index on, cut at the end of the list.
    std::unique_ptr<TIntfArrayList> SubList(int index, int count) const
    {
        auto sub = std::make_unique<TIntfArrayList>(std::max(count, 0));
        const int from = std::max(index, 0);
        const int to = std::min(Size(), index + count);
        for (int i = from; i < to; ++i)
            sub->Add(m_items[i]);
        return sub;
    }

private:
    bool InRange(int index) const { return index >= 0 && index < Size(); }
    void Notify(const Item& item)
    {
        if (OnRemove) OnRemove(item);
    }
    std::vector<Item> m_items;
};

// 32-bit integers. A 0 is found only after a 0 was added.
class TIntArrayList : public TAbstractContainer
{
public:
    explicit TIntArrayList(int capacity = 16) : TAbstractContainer(capacity) {}

    bool Add(int value);
    void Clear();
    bool Contains(int value) const;
    int IndexOf(int value) const;
    // 0 outside the list.
    int GetValue(int index) const;
    // The caller passes a valid index; an invalid one changes nothing.
    void RemoveAt(int index);
    int Size() const { return int(m_items.size()); }
    std::vector<int> ToArray() const { return m_items; }

private:
    std::vector<int> m_items;
    bool m_hasZero = false;
};

// Pairs of an integer key and an object the list owns (freed on removal and clearing).
template <class T> class TObjArrayList : public TAbstractContainer
{
public:
    explicit TObjArrayList(int capacity = 16) : TAbstractContainer(capacity) {}

    bool Add(int key, std::unique_ptr<T> object)
    {
        EnsureRoomFor(Size() + 1);
        if (key == 0) m_hasZero = true;
        m_items.push_back(Entry{key, std::move(object)});
        return true;
    }
    void Clear()
    {
        m_items.clear();
        m_hasZero = false;
    }
    bool RemoveAt(int index)
    {
        if (!InRange(index)) return false;
        m_items.erase(m_items.begin() + index);
        return true;
    }
    int GetKey(int index) const { return InRange(index) ? m_items[index].key : 0; }
    T* GetObject(int index) const { return InRange(index) ? m_items[index].object.get() : nullptr; }
    T* FindObject(int key) const
    {
        if (key == 0 && !m_hasZero) return nullptr;
        for (const Entry& e : m_items)
            if (e.key == key) return e.object.get();
        return nullptr;
    }
    int Size() const { return int(m_items.size()); }

private:
    struct Entry
    {
        int key;
        std::unique_ptr<T> object;
    };
    bool InRange(int index) const { return index >= 0 && index < Size(); }
    std::vector<Entry> m_items;
    bool m_hasZero = false;
};

struct TFieldRec
{
    QString Name;
    QVariant Value; // Null is an invalid QVariant
};

// Name/value pairs, names compared without regard to case.
class TFieldArrayList : public TAbstractContainer
{
public:
    explicit TFieldArrayList(int capacity = 16) : TAbstractContainer(capacity) {}

    // False (nothing added) when the name is empty.
    bool Add(const TFieldRec& record);
    void Clear();
    int IndexOf(const QString& name) const;
    // An empty name and Null outside the list.
    TFieldRec GetField(int index) const;
    QVariant GetValue(const QString& name) const;
    void SetValueAt(int index, const QVariant& value);
    void SetValue(const QString& name, const QVariant& value);
    int Size() const { return int(m_items.size()); }
    bool Loaded() const { return m_loaded; }

    // One line "name:value" per pair, Windows-1252 with CRLF, numbers with the decimal comma.
    virtual void SaveToStream(QIODevice& stream) const;
    // Reads "name:value" lines (Windows-1252, or UTF-8 with its byte order mark); a value made only of
    // digits, ".", ",", "-" and "+" is read as a German number. A number that does not convert raises
    // EConvertError and leaves the list as it was.
    virtual void LoadFromStream(QIODevice& stream);

private:
    std::vector<TFieldRec> m_items;
    bool m_loaded = false;
};
