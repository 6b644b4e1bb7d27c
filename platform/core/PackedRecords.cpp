#include "platform/core/PackedRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace data {

namespace {

// What a cell holds. The value of a cell is its kind byte followed by what the kind says.
enum Kind : unsigned char
{
    KindInt = 1,     // int32
    KindLongLong,    // int64
    KindDouble,      // double
    KindBool,        // one byte
    KindDate,        // Julian day, int64
    KindTime,        // milliseconds of the day, int32; -1 for an invalid time
    KindDateTime,    // Julian day, int64, then milliseconds of the day, int32
    KindShortLatin1, // character count, one byte, then one byte per character
    KindLatin1,      // character count, uint32, then one byte per character
    KindUtf16,       // character count, uint32, then UTF-16 (at an even address)
    KindBytes,       // byte count, uint32, then the bytes
    KindOther        // address of a QVariant kept by the store
};

// A record: cell count and where its values start (uint32 each), the width of a value's offset (one
// byte: 2 or 4) and three bytes unused; a bit per cell that is not null (uint64 words); for every such
// cell in order the offset of its value from where the values start; the values. Most cells of a list
// are null or short texts of Latin-1 characters, which take a bit, or their characters and two bytes.
constexpr std::size_t kHeader = 12;
constexpr std::uint32_t kNullCell = 0xffffffffu;
// Blocks grow from a small first one, which a cleared store keeps: a data set opened again and again
// for a few records (the service items of one property after another) neither asks the heap for memory
// nor touches fresh pages each time.
constexpr std::size_t kFirstBlock = 8 * 1024;
constexpr std::size_t kBlock = 256 * 1024;
// Past eight blocks of growth the blocks are large pages of their own: the memory of a hundred thousand
// records is then touched in a few dozen page faults instead of thousands.
constexpr std::size_t kLargeBlock = 2 * 1024 * 1024;
// A record above this size gets a block of its own, so that it does not waste the rest of a shared one.
constexpr std::size_t kOwnBlock = kBlock / 4;

constexpr std::size_t align8(std::size_t n)
{
    return (n + 7) & ~std::size_t(7);
}

template <typename T> T load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> void store(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

const unsigned char* bytesOf(const PackedRecord* record)
{
    return reinterpret_cast<const unsigned char*>(record);
}

int cellCount(const unsigned char* r)
{
    return int(load<std::uint32_t>(r));
}

// Where the value of a cell lies (its kind byte); null for a null cell or an index beyond the record.
const unsigned char* cell(const unsigned char* r, int index)
{
    const int count = cellCount(r);
    if (index < 0 || index >= count) return nullptr;
    const unsigned char* bits = r + kHeader;
    const std::size_t word = std::size_t(index) / 64;
    const std::uint64_t w = load<std::uint64_t>(bits + 8 * word);
    const unsigned bit = unsigned(index) % 64;
    if (!((w >> bit) & 1u)) return nullptr;
    std::size_t rank = std::size_t(std::popcount(w & ((std::uint64_t(1) << bit) - 1)));
    for (std::size_t i = 0; i < word; ++i)
        rank += std::size_t(std::popcount(load<std::uint64_t>(bits + 8 * i)));
    const unsigned char* offsets = bits + 8 * ((std::size_t(count) + 63) / 64);
    const std::uint32_t offset =
        r[8] == 2 ? load<std::uint16_t>(offsets + 2 * rank) : load<std::uint32_t>(offsets + 4 * rank);
    return r + load<std::uint32_t>(r + 4) + offset;
}

bool isLatin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

} // namespace

PackedRecords::PackedRecords() = default;

PackedRecords::~PackedRecords() = default;

void PackedRecords::BeginRecord(int count)
{
    m_cells.assign(std::size_t(std::max(count, 0)), kNullCell);
    m_used = 0;
    m_writing = true;
}

unsigned char* PackedRecords::Payload(int index, unsigned char kind, std::size_t size, bool evenValue)
{
    if (!m_writing || index < 0 || std::size_t(index) >= m_cells.size()) return nullptr;
    // The values start at an even address: a UTF-16 text, five bytes after its kind byte, lies even when
    // that byte lies odd.
    const std::size_t at = evenValue && (m_used % 2 == 0) ? m_used + 1 : m_used;
    const std::size_t end = at + 1 + size;
    if (end > m_valuesSize) {
        const std::size_t grown = std::max<std::size_t>({end, 2 * m_valuesSize, 1024});
        std::unique_ptr<unsigned char[]> bigger(new unsigned char[grown]);
        if (m_used) std::memcpy(bigger.get(), m_values.get(), m_used);
        m_values = std::move(bigger);
        m_valuesSize = grown;
    }
    if (at > m_used) m_values[m_used] = 0;
    m_values[at] = kind;
    m_cells[std::size_t(index)] = std::uint32_t(at);
    m_used = end;
    return m_values.get() + at + 1;
}

unsigned char* PackedRecords::Latin1Payload(int index, std::size_t count)
{
    if (count < 256) {
        unsigned char* p = Payload(index, KindShortLatin1, 1 + count);
        if (!p) return nullptr;
        *p = static_cast<unsigned char>(count);
        return p + 1;
    }
    unsigned char* p = Payload(index, KindLatin1, 4 + count);
    if (!p) return nullptr;
    store<std::uint32_t>(p, std::uint32_t(count));
    return p + 4;
}

void PackedRecords::SetInt(int index, int value)
{
    if (unsigned char* p = Payload(index, KindInt, 4)) store<std::int32_t>(p, value);
}

void PackedRecords::SetLongLong(int index, qint64 value)
{
    if (unsigned char* p = Payload(index, KindLongLong, 8)) store<qint64>(p, value);
}

void PackedRecords::SetDouble(int index, double value)
{
    if (unsigned char* p = Payload(index, KindDouble, 8)) store<double>(p, value);
}

void PackedRecords::SetBool(int index, bool value)
{
    if (unsigned char* p = Payload(index, KindBool, 1)) *p = value ? 1 : 0;
}

void PackedRecords::SetDate(int index, QDate value)
{
    if (unsigned char* p = Payload(index, KindDate, 8)) store<qint64>(p, value.toJulianDay());
}

void PackedRecords::SetTime(int index, QTime value)
{
    if (unsigned char* p = Payload(index, KindTime, 4))
        store<std::int32_t>(p, value.isValid() ? value.msecsSinceStartOfDay() : -1);
}

void PackedRecords::SetDateTime(int index, QDate date, QTime time)
{
    if (unsigned char* p = Payload(index, KindDateTime, 12)) {
        store<qint64>(p, date.toJulianDay());
        store<std::int32_t>(p + 8, time.isValid() ? time.msecsSinceStartOfDay() : -1);
    }
}

void PackedRecords::SetText(int index, QStringView text)
{
    if (text.isNull()) {
        SetValue(index, QString());
        return;
    }
    const std::size_t n = std::size_t(text.size());
    if (isLatin1(text)) {
        if (unsigned char* p = Latin1Payload(index, n)) {
            for (std::size_t i = 0; i < n; ++i)
                p[i] = static_cast<unsigned char>(text[qsizetype(i)].unicode());
        }
        return;
    }
    if (unsigned char* p = Payload(index, KindUtf16, 4 + 2 * n, true)) {
        store<std::uint32_t>(p, std::uint32_t(n));
        std::memcpy(p + 4, text.utf16(), 2 * n);
    }
}

void PackedRecords::SetTextUtf8(int index, const char* utf8, qsizetype size)
{
    if (!utf8 || size < 0) {
        SetValue(index, QString::fromUtf8(utf8, size));
        return;
    }
    const std::size_t n = std::size_t(size);
    const bool ascii =
        std::all_of(utf8, utf8 + n, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        // Names and streets with umlauts: Qt's own decoder, so that the text is exactly what it reads.
        SetText(index, QString::fromUtf8(utf8, size));
        return;
    }
    if (unsigned char* p = Latin1Payload(index, n)) std::memcpy(p, utf8, n);
}

void PackedRecords::SetBytes(int index, const char* data, qsizetype size)
{
    if (!data || size < 0) {
        SetValue(index, QByteArray(data, size));
        return;
    }
    const std::size_t n = std::size_t(size);
    if (unsigned char* p = Payload(index, KindBytes, 4 + n)) {
        store<std::uint32_t>(p, std::uint32_t(n));
        std::memcpy(p + 4, data, n);
    }
}

void PackedRecords::SetValue(int index, const QVariant& value)
{
    if (!m_writing || index < 0 || std::size_t(index) >= m_cells.size()) return;
    if (!value.isValid()) {
        m_cells[std::size_t(index)] = kNullCell;
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
        SetInt(index, value.toInt());
        return;
    case QMetaType::LongLong:
        SetLongLong(index, value.toLongLong());
        return;
    case QMetaType::Double:
        SetDouble(index, value.toDouble());
        return;
    case QMetaType::Bool:
        SetBool(index, value.toBool());
        return;
    case QMetaType::QDate:
        SetDate(index, value.toDate());
        return;
    case QMetaType::QTime:
        SetTime(index, value.toTime());
        return;
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(value.constData());
        if (!text.isNull()) {
            SetText(index, text);
            return;
        }
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
        if (!bytes.isNull()) {
            SetBytes(index, bytes.constData(), bytes.size());
            return;
        }
        break;
    }
    default:
        break;
    }
    m_others.push_back(value);
    if (unsigned char* p = Payload(index, KindOther, sizeof(const QVariant*)))
        store<const QVariant*>(p, &m_others.back());
}

const PackedRecord* PackedRecords::EndRecord()
{
    if (!m_writing) return nullptr;
    m_writing = false;
    const std::size_t count = m_cells.size();
    const std::size_t words = (count + 63) / 64;
    const std::size_t present = std::size_t(
        std::count_if(m_cells.begin(), m_cells.end(), [](std::uint32_t c) { return c != kNullCell; }));
    const unsigned width = m_used <= 0xffff ? 2 : 4;
    // the values start even, for the UTF-16 texts among them
    std::size_t valuesAt = kHeader + 8 * words + width * present;
    valuesAt += valuesAt % 2;
    unsigned char* r = Allocate(align8(valuesAt + m_used));
    store<std::uint32_t>(r, std::uint32_t(count));
    store<std::uint32_t>(r + 4, std::uint32_t(valuesAt));
    r[8] = static_cast<unsigned char>(width);
    r[9] = r[10] = r[11] = 0;
    unsigned char* bits = r + kHeader;
    unsigned char* offsets = bits + 8 * words;
    std::size_t rank = 0;
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t word = 0;
        for (std::size_t i = 64 * w; i < std::min(count, 64 * (w + 1)); ++i) {
            const std::uint32_t c = m_cells[i];
            if (c == kNullCell) continue;
            word |= std::uint64_t(1) << (i % 64);
            if (width == 2)
                store<std::uint16_t>(offsets + 2 * rank, std::uint16_t(c));
            else
                store<std::uint32_t>(offsets + 4 * rank, c);
            ++rank;
        }
        store<std::uint64_t>(bits + 8 * w, word);
    }
    if (valuesAt > kHeader + 8 * words + width * present) r[valuesAt - 1] = 0;
    if (m_used) std::memcpy(r + valuesAt, m_values.get(), m_used);
    return reinterpret_cast<const PackedRecord*>(r);
}

void PackedRecords::FreeBlock::operator()(unsigned char* block) const
{
    std::free(block);
}

PackedRecords::Block PackedRecords::NewBlock(std::size_t size)
{
    void* block = nullptr;
    if (size == kLargeBlock) {
        block = std::aligned_alloc(kLargeBlock, kLargeBlock);
#if defined(__linux__)
        if (block) ::madvise(block, kLargeBlock, MADV_HUGEPAGE);
#endif
    } else {
        block = std::malloc(size);
    }
    if (!block) throw std::bad_alloc();
    return Block(static_cast<unsigned char*>(block));
}

unsigned char* PackedRecords::Allocate(std::size_t size)
{
    if (size > kOwnBlock) {
        m_blocks.push_back(NewBlock(size));
        m_held += size;
        return m_blocks.back().get();
    }
    if (m_freeSize < size) {
        const std::size_t blockSize =
            m_grown >= 8 ? kLargeBlock
                         : std::max(size, std::min(kBlock, kFirstBlock << std::min<std::size_t>(m_grown, 5)));
        m_blocks.push_back(NewBlock(blockSize));
        m_free = m_blocks.back().get();
        m_freeSize = blockSize;
        if (m_grown == 0) m_first = m_free;
        ++m_grown;
    }
    unsigned char* at = m_free;
    m_free += size;
    m_freeSize -= size;
    m_held += size;
    return at;
}

void PackedRecords::Clear()
{
    // the first block of shared ones stays for the next records
    Block first;
    for (auto& block : m_blocks)
        if (block.get() == m_first) first = std::move(block);
    m_blocks.clear();
    m_free = nullptr;
    m_freeSize = 0;
    m_grown = 0;
    if (first) {
        m_free = m_first;
        m_freeSize = kFirstBlock;
        m_grown = 1;
        m_blocks.push_back(std::move(first));
    }
    m_first = m_free;
    m_held = 0;
    m_others.clear();
    m_writing = false;
}

std::size_t PackedRecords::BytesHeld() const
{
    return m_held;
}

int PackedRecords::Count(const PackedRecord* record)
{
    return record ? cellCount(bytesOf(record)) : 0;
}

QVariant PackedRecords::Value(const PackedRecord* record, int index)
{
    if (!record) return {};
    const unsigned char* c = cell(bytesOf(record), index);
    if (!c) return {};
    const unsigned char* p = c + 1;
    switch (Kind(*c)) {
    case KindInt:
        return QVariant(int(load<std::int32_t>(p)));
    case KindLongLong:
        return QVariant(qlonglong(load<qint64>(p)));
    case KindDouble:
        return QVariant(load<double>(p));
    case KindBool:
        return QVariant(*p != 0);
    case KindDate:
        return QVariant(QDate::fromJulianDay(load<qint64>(p)));
    case KindTime: {
        const std::int32_t ms = load<std::int32_t>(p);
        return QVariant(ms < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(ms));
    }
    case KindDateTime: {
        const std::int32_t ms = load<std::int32_t>(p + 8);
        return QVariant(QDateTime(QDate::fromJulianDay(load<qint64>(p)),
                                  ms < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(ms)));
    }
    case KindShortLatin1:
        return QVariant(QString::fromLatin1(reinterpret_cast<const char*>(p + 1), qsizetype(*p)));
    case KindLatin1:
        return QVariant(
            QString::fromLatin1(reinterpret_cast<const char*>(p + 4), qsizetype(load<std::uint32_t>(p))));
    case KindUtf16:
        return QVariant(QString(reinterpret_cast<const QChar*>(p + 4), qsizetype(load<std::uint32_t>(p))));
    case KindBytes:
        return QVariant(QByteArray(reinterpret_cast<const char*>(p + 4), qsizetype(load<std::uint32_t>(p))));
    case KindOther:
        return *load<const QVariant*>(p);
    }
    return {};
}

PackedRecords::TextForm PackedRecords::Text(const PackedRecord* record, int index, QStringView& utf16,
                                            QLatin1StringView& latin1)
{
    if (!record) return TextForm::None;
    const unsigned char* c = cell(bytesOf(record), index);
    if (!c) return TextForm::None;
    const unsigned char* p = c + 1;
    switch (Kind(*c)) {
    case KindShortLatin1:
        latin1 = QLatin1StringView(reinterpret_cast<const char*>(p + 1), qsizetype(*p));
        return TextForm::Latin1;
    case KindLatin1:
        latin1 = QLatin1StringView(reinterpret_cast<const char*>(p + 4), qsizetype(load<std::uint32_t>(p)));
        return TextForm::Latin1;
    case KindUtf16:
        utf16 = QStringView(reinterpret_cast<const QChar*>(p + 4), qsizetype(load<std::uint32_t>(p)));
        return TextForm::Utf16;
    default:
        return TextForm::None;
    }
}

void PackedRecords::Values(const PackedRecord* record, QVariantList& values)
{
    const int count = Count(record);
    values.resize(count);
    for (int i = 0; i < count; ++i)
        values[i] = Value(record, i);
}

} // namespace data
