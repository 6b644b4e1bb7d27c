// A bank's EDIFACT payment file. Whatever it holds, every row is whole: an error row says why, a row
// without error names an invoice or a customer, and no row is the firm's own transfer.
#include "foundation/ZPMemTab.h"
#include "interfaces/payments/DatenEDIFACT.h"
#include "platform/data/Field.h"

#include <QBuffer>
#include <cstdlib>
#include <exception>

namespace {

void checkRows(TDMEdifact& module)
{
    module.SetFilter(nullptr, true, true, true, true, true);
    TZPMemTab& tab = *module.MemTab;
    for (int i = 0; i < tab.ViewCount(); ++i) {
        data::DataSet::RecordScope scope(tab, i);
        auto text = [&tab](const char* name) {
            return tab.FieldByName(QString::fromLatin1(name))->AsString();
        };
        const bool error = tab.FieldByName(QStringLiteral("EDIError"))->Value().toBool();
        if (error == text("FehlerText").isEmpty()) std::abort();
        if (!error && tab.FieldByName(QStringLiteral("Jahr"))->IsNull() && text("Kundennr").isEmpty())
            std::abort();
        if (!text("FirmaIBAN").isEmpty() &&
            text("FirmaIBAN").compare(text("KundeIBAN"), Qt::CaseInsensitive) == 0)
            std::abort();
        if (tab.FieldByName(QStringLiteral("BetragOriginal"))->AsCurrency().isZero()) std::abort();
        if (text("Waehrung").isEmpty()) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDMEdifact module;
    int asked = 0;
    module.OnAskDebitDate = [&asked](QDate&) { return ++asked % 3 != 0; };
    module.OnLookupKunde = [](const QString& text, QString& nummer) {
        if (text.startsWith(u'4')) nummer = text;
    };
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    try {
        module.LoadFromStream(buffer);
    } catch (const std::exception&) {
        // An amount that is no number ends the file with an error for the caller; the rows stay whole.
    }
    checkRows(module);
    return 0;
}
