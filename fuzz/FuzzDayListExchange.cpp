// The object file ".vx1" of a day list's exchange set, as another installation wrote it: read into an
// object table of fixed structure.
#include "foundation/data/ZPMemoryData.h"
#include "foundation/errors/ERuVexaError.h"
#include "planning/daywork/DatenBasisLoadObjekte.h"
#include "platform/data/Field.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<data::FieldDef> defs = {
        {QStringLiteral("OBJEKT"), data::FieldType::String, 10},
        {QStringLiteral("PARTEIID"), data::FieldType::Integer},
        {QStringLiteral("GEKEHRT"), data::FieldType::Integer},
        {QStringLiteral("INBEARBEITUNG"), data::FieldType::Boolean},
        {QStringLiteral("DATUM"), data::FieldType::DateTime},
        {QStringLiteral("PAUSCHALBETRAG"), data::FieldType::Currency},
        {QStringLiteral("FREITEXT"), data::FieldType::Memo},
    };
    TZPMemoryData table;
    try {
        TDMBasisLoadObjekte::ReadExternBytes(bytes, QStringLiteral("fuzz.vx1"), defs, table);
    } catch (const ERuVexaError&) {
        // A file that does not fit is named to the user; nothing else may escape.
        return 0;
    }
    // What was read fits its fields: a number field holds a number, a text of ten at most ten characters.
    for (table.First(); !table.Eof(); table.Next()) {
        const data::Field* objekt = table.FieldByName(QStringLiteral("OBJEKT"));
        if (!objekt->IsNull() && objekt->AsString().size() > 10) std::abort();
    }
    return 0;
}
