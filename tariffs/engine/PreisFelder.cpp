#include "tariffs/engine/PreisFelder.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// One place of the cache: the data set and name it answers for, the field and where it stood.
struct PreisFeldEintrag
{
    const data::DataSet* dataSet = nullptr;
    const char* name = nullptr;
    data::Field* field = nullptr;
    std::size_t index = 0;
    // The literal spells the field's name exactly (the cheap comparison), else in another case.
    bool exakt = true;
};

// A direct-mapped cache: a data set and name have one place, which a later pair of the same place takes
// over. The engine's few data sets and few hundred names fit without many such collisions.
constexpr std::size_t kPlaetze = 2048;

struct PreisFeldCache
{
    PreisFeldEintrag plaetze[kPlaetze];
};

PreisFeldEintrag& preisFeldPlatz(const data::DataSet* ds, const char* name)
{
    // Made by the first lookup of a thread, so that threads without an engine carry nothing.
    thread_local std::unique_ptr<PreisFeldCache> cache;
    if (!cache) cache = std::make_unique<PreisFeldCache>();
    const auto a = reinterpret_cast<std::uintptr_t>(ds);
    const auto b = reinterpret_cast<std::uintptr_t>(name);
    const std::size_t platz = ((b >> 2) ^ (b >> 11) ^ (a >> 4) ^ (a >> 13)) & (kPlaetze - 1);
    return cache->plaetze[platz];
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
    PreisFeldEintrag& e = preisFeldPlatz(DataSet, Name);
    if (e.dataSet == DataSet && e.name == Name && e.field && preisFeldGilt(DataSet, e, Name)) return e.field;

    data::Field* f = DataSet->FindField(QString::fromLatin1(Name));
    if (!f) return nullptr; // a missing field is not kept: it may come with the next opening
    const std::vector<data::Field*>& fields = DataSet->Fields();
    std::size_t index = 0;
    while (index < fields.size() && fields[index] != f)
        ++index;
    if (index < fields.size()) e = {DataSet, Name, f, index, f->FieldName() == QLatin1StringView(Name)};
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
