/*
 * Expands the message list into a constant table at compile time and finds entries through an
 * index array instead of a search. It also packs option payloads and reads option and flag
 * payloads.
 */
#include "foundation/errors/MessageIds.h"

#include <QString>
#include <algorithm>
#include <array>

namespace {

constexpr TMessageInfo kTable[] = {
#define RUVEXA_MESSAGE_INFO(id, name, payload, answered) {id, #name, TMessagePayload::payload, answered},
    RUVEXA_MESSAGE_IDS(RUVEXA_MESSAGE_INFO)
#undef RUVEXA_MESSAGE_INFO
};

static_assert(std::size(kTable) == 109);

// The strict comparison rejects duplicate ids as well as misplaced ones.
constexpr bool inIdOrder()
{
    for (std::size_t i = 1; i < std::size(kTable); ++i)
        if (kTable[i - 1].Id >= kTable[i].Id) return false;
    return true;
}
static_assert(inIdOrder());

// Direct lookup by id (ids lie between 1 and 126).
constexpr int kMaxId = 126;
// Free ids hold -1: id 12 is row 11, id 13 is unused, so id 14 is row 12. An id above kMaxId would
// not compile, because the write would leave the array.
constexpr std::array<signed char, kMaxId + 1> kIndex = [] {
    std::array<signed char, kMaxId + 1> index{};
    index.fill(-1);
    for (std::size_t i = 0; i < std::size(kTable); ++i)
        index[kTable[i].Id] = static_cast<signed char>(i);
    return index;
}();

} // namespace

std::span<const TMessageInfo> MessageTable()
{
    return kTable;
}

const TMessageInfo* FindMessageInfo(int id)
{
    if (id < 0 || id > kMaxId || kIndex[id] < 0) return nullptr;
    return &kTable[kIndex[id]];
}

const char* MessageName(int id)
{
    const TMessageInfo* info = FindMessageInfo(id);
    return info ? info->Name : "";
}

QVariant MakeOptionPayload(int number, const QVariant& value)
{
    return QVariantList{number, value};
}

bool ReadOptionPayload(const QVariant& payload, TOptionPayload& out)
{
    // On every failure the caller's record stays unchanged, since it is written only after both
    // checks.
    const QVariantList* list = PayloadArray(payload);
    if (!list || list->size() != 2) return false;
    bool ok = false;
    const int number = list->at(0).toInt(&ok);
    if (!ok) return false;
    out.Number = number;
    out.Value = list->at(1);
    return true;
}

bool PayloadFlag(const QVariant& payload)
{
    // Text counts only as exactly "J", so the text "1" is false; an unassigned value converts to 0
    // and is false too.
    switch (payload.typeId()) {
    case QMetaType::Bool:
        return payload.toBool();
    case QMetaType::QString:
        return payload.toString() == QLatin1String("J");
    default:
        return payload.toLongLong() != 0;
    }
}
