#pragma once

#include <QDate>
#include <QVariant>
#include <functional>
#include <memory>

class QObject;
class TDMAuftrag;

namespace data {
class DataSet;
}

// The windows the order module opens without knowing them: the window libraries register them.

// "TFOAuftrag" (made by class name): the order window, bound to the order module that made it and shown
// on its current order. While none is registered, showing an order shows the "not available" text.
class IAuftragFenster
{
public:
    virtual ~IAuftragFenster() = default;
    virtual void SetAuftragModule(TDMAuftrag* Module) = 0;
    // Shows the window (not modal) on the module's current order.
    virtual void Zeigen() = 0;
};

// "Neue Rechnung erstellen" as the order billing asks it: date, firm and invoice circle of the new
// invoice, preset by the caller and read back after OK.
class IAuftragRechnungDialog
{
public:
    virtual ~IAuftragRechnungDialog() = default;
    // The firms the user chooses from (ID, BEZEICHNUNG); nullptr leaves the list empty.
    virtual void SetFirmen(data::DataSet* Firmen) = 0;
    virtual void SetDatum(const QDate& Datum) = 0;
    virtual void SetFirma(const QVariant& Firma) = 0;
    virtual void SetKreis(int Kreis) = 0;
    // mrOk or mrCancel.
    virtual int ShowModal() = 0;
    virtual QDate Datum() const = 0;
    virtual QVariant Firma() const = 0;
    virtual int Kreis() const = 0;
};

// Makes the dialog for the module that bills (its owner while it lives).
using TAuftragRechnungDialogCreator = std::function<std::unique_ptr<IAuftragRechnungDialog>(QObject* Owner)>;

// The window library registers its creator at start; nullptr unregisters. Without one, billing that
// needs the dialog shows the "not available" text and bills nothing.
void RegisterAuftragRechnungDialog(TAuftragRechnungDialogCreator Creator);
std::unique_ptr<IAuftragRechnungDialog> CreateAuftragRechnungDialog(QObject* Owner);
