#pragma once
// Shared by the payment file harnesses: whatever a file holds, every row the readers enter is whole. An
// error row says why, a row without error names an invoice or a customer, it has an amount and a
// currency, and no row is the firm's own transfer.
#include "foundation/data/ZPMemTab.h"
#include "interfaces/payments/DatenEDIFACT.h"
#include "platform/data/Field.h"

#include <cstdlib>

namespace fuzz {

inline void CheckPaymentRows(TDMEdifact& module)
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

} // namespace fuzz
