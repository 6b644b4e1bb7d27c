// "Emission.ini" and the constants text of an appliance, as the emission calculator reads them.
#include "appliances/emission/TCAEmission.h"
#include "foundation/texts/TSectionStringList.h"
#include "fuzz/FuzzInput.h"
#include "platform/core/CodePage.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        CodePage::fromWindows1252(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    // A calculator of its own per input: one kept across inputs gathers every earlier input's fuel rows,
    // and each look-up then walks all of them.
    TCAEmission calculator;
    calculator.LoadConstants(TSectionStringList::fromText(text));
    data::MemTable& table = *calculator.TAKonstanten();
    TKParam k;
    // The look-up moves the table's cursor: the names are collected first, else two fuel sections of one
    // name send the walk back to the first of them for ever.
    QStringList names;
    for (table.First(); !table.Eof(); table.Next())
        names << table.FieldByName(QStringLiteral("Name"))->AsString();
    for (const QString& name : names)
        calculator.GetConstantsByName(name, k);
    calculator.MapFuelName(text.left(40));

    data::MemTable appliance;
    appliance.FieldDefs().Add(QStringLiteral("BRENNSTOFFKOEFFIZIENTEN"), data::FieldType::Memo);
    appliance.CreateDataSet();
    appliance.Append();
    appliance.FieldByName(QStringLiteral("BRENNSTOFFKOEFFIZIENTEN"))->SetAsString(text);
    TCAEmission::GetConstantsFromText(appliance.FieldByName(QStringLiteral("BRENNSTOFFKOEFFIZIENTEN")), k);
    appliance.Cancel();
    return 0;
}
