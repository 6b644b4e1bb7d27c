#pragma once

#include "foundation/modules/ClassRegistry.h"
#include "platform/core/Currency.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// What an order billing run did: the billed orders, those of them with an appointment type above 1,
// the errors, the gross sum of the listed orders and the sum of the invoices written.
struct TAuftragVerrechnetErgebnis
{
    int Auftraege = 0;
    int Sonderarbeiten = 0;
    int Fehler = 0;
    Currency Auftragssumme;
    Currency Rechnungssumme;
};

// The result window of the billing run ("TMSAuftragVerrechnet" of the billing windows, which sit above
// the report modules): it shows the counts, the sums and the error lines modally. The windows register
// a creator under that class name; the caller frees what it made.
class IAuftragVerrechnetAnzeige
{
public:
    virtual ~IAuftragVerrechnetAnzeige() = default;
    virtual void Zeigen(const TAuftragVerrechnetErgebnis& Ergebnis, const QStringList& Fehler) = 0;
};
using TAuftragVerrechnetCreator = std::function<IAuftragVerrechnetAnzeige*(QWidget* Owner)>;

inline void RegisterAuftragVerrechnetAnzeige(const QString& ClassName, TAuftragVerrechnetCreator Creator)
{
    ClassRegistry<TAuftragVerrechnetCreator>::Register(ClassName, std::move(Creator));
}
