// An ISO 20022 payment file (pain, camt) or whatever claims to be one: the reader raises or returns, its
// rows are whole, and a document never reaches outside itself.
#include "foundation/ZPMemTab.h"
#include "interfaces/payments/DatenEdifactXML.h"
#include "platform/data/Field.h"

#include <QBuffer>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDMEdifactXML module;
    module.OnAskDebitDate = [](QDate& datum) {
        datum = datum.addDays(1);
        return true;
    };
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    try {
        module.LoadFromStream(buffer);
    } catch (const std::exception&) {
        // A document the parser refuses, or an EDIFACT amount that is no number: the caller's message.
    }
    module.SetFilter(nullptr, true, true, true, true, true);
    TZPMemTab& tab = *module.MemTab;
    for (int i = 0; i < tab.ViewCount(); ++i) {
        data::DataSet::RecordScope scope(tab, i);
        const bool error = tab.FieldByName(QStringLiteral("EDIError"))->Value().toBool();
        if (error == tab.FieldByName(QStringLiteral("FehlerText"))->AsString().isEmpty()) std::abort();
        const QString firma = tab.FieldByName(QStringLiteral("FirmaIBAN"))->AsString();
        if (!firma.isEmpty() &&
            firma.compare(tab.FieldByName(QStringLiteral("KundeIBAN"))->AsString(), Qt::CaseInsensitive) == 0)
            std::abort();
    }
    return 0;
}
