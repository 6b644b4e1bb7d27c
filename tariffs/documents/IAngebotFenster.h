#pragma once

#include <QDate>
#include <QTime>
#include <QVariant>
#include <functional>
#include <memory>

class QObject;
class TDMAngebot;

namespace data {
class DataSet;
}

// The windows the offer module opens without knowing them: the window library registers them.

// "TFOAngebotDlg" (made by class name): "Angebotsdetails", bound to the offer module that made it and
// shown modally on its current offer. While none is registered, showing an offer shows the "not
// available" text.
class IAngebotFenster
{
public:
    virtual ~IAngebotFenster() = default;
    virtual void SetAngebotModule(TDMAngebot* Module) = 0;
    // Shows the window modally on the module's current offer.
    virtual void ZeigenModal() = 0;
};

// The three dialogs of the offers: "Neues Angebot" (date, firm, circle), "Auftrag terminisieren" (date,
// employee in the firm combo, clock time, minutes) and "Rechnung erstellen" (date, firm, circle,
// variant). The module presets them and reads them back after OK.
class IAngebotDialog
{
public:
    enum class Art
    {
        NeuesAngebot,
        Auftrag,
        Rechnung
    };
    virtual ~IAngebotDialog() = default;
    // The firms (or, ordering, the active employees) to choose from; nullptr leaves the list empty.
    virtual void SetListe(data::DataSet* Liste) = 0;
    virtual void SetDatum(const QDate& Datum) = 0;
    // The chosen firm's key; ordering, the employee's code.
    virtual void SetFirma(const QVariant& Firma) = 0;
    virtual void SetKreis(int Kreis) = 0;
    virtual void SetVariante(const QVariant& Variante) = 0;
    // mrOk or mrCancel.
    virtual int ShowModal() = 0;
    virtual QDate Datum() const = 0;
    virtual QVariant Firma() const = 0;
    virtual int Kreis() const = 0;
    // The variant as typed; Null while empty.
    virtual QVariant Variante() const = 0;
    virtual QTime Uhrzeit() const = 0;
    virtual int Dauer() const = 0;
};

using TAngebotDialogCreator =
    std::function<std::unique_ptr<IAngebotDialog>(IAngebotDialog::Art, QObject* Owner)>;

// The window library registers its creator at start; nullptr unregisters. Without one, a step that needs
// a dialog shows the "not available" text and changes nothing.
void RegisterAngebotDialog(TAngebotDialogCreator Creator);
std::unique_ptr<IAngebotDialog> CreateAngebotDialog(IAngebotDialog::Art Art, QObject* Owner);
