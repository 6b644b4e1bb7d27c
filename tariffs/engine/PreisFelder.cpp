#include "tariffs/engine/PreisFelder.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <functional>
#include <unordered_map>

namespace {

struct PreisFeldSchluessel
{
    const data::DataSet* dataSet;
    const char* name;
    bool operator==(const PreisFeldSchluessel&) const = default;
};

struct PreisFeldSchluesselHash
{
    std::size_t operator()(const PreisFeldSchluessel& k) const noexcept
    {
        const std::size_t a = std::hash<const void*>()(k.dataSet);
        const std::size_t b = std::hash<const void*>()(k.name);
        return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
};

struct PreisFeldEintrag
{
    data::Field* field = nullptr;
    std::size_t index = 0;
    // The literal spells the field's name exactly (the cheap comparison), else in another case.
    bool exakt = true;
};

// Engines come and go (every report and window makes one); the cache starts again before it grows large.
constexpr std::size_t kHoechstens = 8192;

using PreisFeldCache = std::unordered_map<PreisFeldSchluessel, PreisFeldEintrag, PreisFeldSchluesselHash>;

PreisFeldCache& preisFeldCache()
{
    thread_local PreisFeldCache cache;
    return cache;
}

// Field names are unique in a data set regardless of case (the data sets refuse or renumber a second
// one), so the field at the cached place with that name is the one FindField finds.
bool preisFeldGilt(const data::DataSet* ds, const PreisFeldEintrag& e, const char* name)
{
    const std::vector<data::Field*>& fields = ds->Fields();
    if (e.index >= fields.size() || fields[e.index] != e.field) return false;
    const QLatin1StringView literal(name);
    return e.exakt ? e.field->FieldName() == literal
                   : e.field->FieldName().compare(literal, Qt::CaseInsensitive) == 0;
}

} // namespace

data::Field* PreisFeld(const data::DataSet* DataSet, const char* Name)
{
    if (!DataSet || !Name) return nullptr;
    PreisFeldCache& cache = preisFeldCache();
    const PreisFeldSchluessel key{DataSet, Name};
    auto it = cache.find(key);
    if (it != cache.end() && preisFeldGilt(DataSet, it->second, Name)) return it->second.field;

    data::Field* f = DataSet->FindField(QString::fromLatin1(Name));
    if (!f) return nullptr; // a missing field is not kept: it may come with the next opening
    const std::vector<data::Field*>& fields = DataSet->Fields();
    std::size_t index = 0;
    while (index < fields.size() && fields[index] != f)
        ++index;
    if (index == fields.size()) return f;
    const PreisFeldEintrag eintrag{f, index, f->FieldName() == QLatin1StringView(Name)};
    if (it != cache.end()) {
        it->second = eintrag;
    } else {
        if (cache.size() >= kHoechstens) cache.clear();
        cache.emplace(key, eintrag);
    }
    return f;
}

data::Field* PreisFeldByName(const data::DataSet* DataSet, const char* Name)
{
    if (data::Field* f = PreisFeld(DataSet, Name)) return f;
    return DataSet->FieldByName(QString::fromLatin1(Name));
}

QDate PreisFeldTag(const data::Field* Field)
{
    const QVariant v = Field->Value();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    return Field->AsDateTime().date();
}
