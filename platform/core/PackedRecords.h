#pragma once

// Records of field values packed side by side into a few large blocks: a data set that reads a hundred
// thousand rows of sixty columns held each value as a QVariant of its own, with a heap block for every
// row and every text, and spent more time in the allocator and in page faults than the database spent
// reading. A packed record is one piece of a block, written once and never moved; its values become
// QVariants only when they are read, exactly as they were given.
#include <QDate>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace data {

// One record of a PackedRecords store, read through the store's static functions. It lives as long as
// the store that made it, until the store is cleared.
struct PackedRecord;

class PackedRecords
{
public:
    PackedRecords();
    ~PackedRecords();
    PackedRecords(const PackedRecords&) = delete;
    PackedRecords& operator=(const PackedRecords&) = delete;

    // --- writing: BeginRecord, the values (a cell that is not set is null), EndRecord.
    void BeginRecord(int count);
    void SetInt(int index, int value);
    void SetLongLong(int index, qint64 value);
    void SetDouble(int index, double value);
    void SetBool(int index, bool value);
    void SetDate(int index, QDate value);
    void SetTime(int index, QTime value);
    // Read back as QDateTime(date, time).
    void SetDateTime(int index, QDate date, QTime time);
    // A text, read back as QString(text) (empty but not null when the view is empty).
    void SetText(int index, QStringView text);
    // UTF-8 text, read back as QString::fromUtf8(utf8, size) gives it.
    void SetTextUtf8(int index, const char* utf8, qsizetype size);
    // Bytes, read back as QByteArray(data, size).
    void SetBytes(int index, const char* data, qsizetype size);
    // Any value, read back as an equal copy of it.
    void SetValue(int index, const QVariant& value);
    const PackedRecord* EndRecord();
    // Drops every record; records made before are gone.
    void Clear();
    // Bytes taken by the records.
    std::size_t BytesHeld() const;

    // --- reading
    static int Count(const PackedRecord* record);
    // The value of a cell; null beyond the record's cells.
    static QVariant Value(const PackedRecord* record, int index);
    // The text of a cell that holds a text that is not null, where it lies: a text of Latin-1 characters
    // is kept in one byte per character (latin1), any other in UTF-16 (utf16). None for every other cell.
    enum class TextForm
    {
        None,
        Utf16,
        Latin1
    };
    static TextForm Text(const PackedRecord* record, int index, QStringView& utf16,
                         QLatin1StringView& latin1);
    // Every value of the record into a list (resized to the record's cells).
    static void Values(const PackedRecord* record, QVariantList& values);

private:
    unsigned char* Payload(int index, unsigned char kind, std::size_t size, bool evenValue = false);
    // Where the characters of a Latin-1 text of that length go.
    unsigned char* Latin1Payload(int index, std::size_t count);
    unsigned char* Allocate(std::size_t size);

    struct FreeBlock
    {
        void operator()(unsigned char* block) const;
    };
    using Block = std::unique_ptr<unsigned char, FreeBlock>;
    static Block NewBlock(std::size_t size);
    std::vector<Block> m_blocks;
    unsigned char* m_free = nullptr; // the unused rest of the last block
    std::size_t m_freeSize = 0;
    unsigned char* m_first = nullptr; // the first block for records that share blocks
    std::size_t m_grown = 0;          // blocks made for shared use since the store was cleared
    std::size_t m_held = 0;
    // Values without a packed form, kept whole; a deque does not move them.
    std::deque<QVariant> m_others;
    // The record being written: where each cell's value starts in the value bytes (or none), and the
    // value bytes.
    std::vector<std::uint32_t> m_cells;
    std::unique_ptr<unsigned char[]> m_values;
    std::size_t m_valuesSize = 0;
    std::size_t m_used = 0;
    bool m_writing = false;
};

} // namespace data
