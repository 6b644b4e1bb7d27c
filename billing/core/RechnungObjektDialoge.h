#pragma once

#include "platform/core/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

class TDMBasisRechnung;
class TZPTransaction;

namespace data {
class DataSet;
}

// The dialogs the invoice module of a property asks through, each made by its class name on first use and
// kept by the module. They live in the window library; a missing one shows the "not available" text.

// "TDLGBarRechnung": the cash invoice of a property with the cash received.
class IBarRechnungDialog
{
public:
    virtual ~IBarRechnungDialog() = default;
    // First use: the date and its month; Monat runs when the month changes, Konten opens the account
    // settings.
    virtual void Init(const QDate& Datum, int Monat, std::function<void()> MonatGeaendert,
                      std::function<void()> Konten) = 0;
    virtual void SetKontenTexte(const QString& Erloese, const QString& Eingaenge) = 0;
    // The firms to choose from; nullptr leaves the choice empty.
    virtual void SetFirmen(data::DataSet* Firmen) = 0;
    virtual void SetFirma(const QVariant& Firma, bool Auswaehlen) = 0;
    // "Verrechneter Betrag:" and "Rückstand:"; "Kassierter Betrag:" follows as their sum.
    virtual void SetBetrag(Currency Betrag) = 0;
    virtual void SetRueckstand(Currency Rueckstand) = 0;
    // mrOk or mrCancel.
    virtual int ShowModal() = 0;
    virtual QDate Datum() const = 0;
    virtual int Monat() const = 0;
    virtual bool Akonto() const = 0;
    virtual Currency Betrag() const = 0;
    virtual Currency Kassiert() const = 0;
    virtual QString Beleg() const = 0;
    virtual QVariant Firma() const = 0;
    virtual bool FirmaAuswaehlen() const = 0;
};

// "TMSBuchung", "Buchung durchführen": a manual debit or credit booking on an invoice. "Buchen" is the
// only way to mrOk.
class IBuchungDialog
{
public:
    virtual ~IBuchungDialog() = default;
    // Opens the account list on the transaction.
    virtual void BindTransaction(TZPTransaction* Transaction) = 0;
    virtual int ShowModal() = 0;
    virtual QDate Datum() const = 0;
    virtual QString Beleg() const = 0;
    virtual QString Text() const = 0;
    virtual Currency Betrag() const = 0;
    virtual double UstProz() const = 0;
    // The chosen account's ID.
    virtual int Konto() const = 0;
    // "Sollbuchung" (true) or "Habenbuchung".
    virtual bool Sollbuchung() const = 0;
};

// "TDLGErstelleRechnung", "Rechnungserstellung": the invoice of a property on demand.
class IErstelleRechnungDialog
{
public:
    virtual ~IErstelleRechnungDialog() = default;
    virtual void SetKontenAktion(std::function<void()> Konten) = 0;
    virtual void SetErloesText(const QString& Text) = 0;
    virtual void SetTeilrechnung(bool Ein) = 0;
    virtual void SetFirmen(data::DataSet* Firmen) = 0;
    virtual void SetFirma(const QVariant& Firma, bool Auswaehlen) = 0;
    // "Achtung: Abrechnung deaktiviert !" shows.
    virtual void SetAbrechnungDeaktiviert(bool Deaktiviert) = 0;
    // The billing mode label; a mode without a text leaves it as it is.
    virtual void SetModus(int Modus) = 0;
    virtual void SetDatum(const QDate& Datum) = 0;
    virtual void SetMonat(int Monat) = 0;
    virtual int ShowModal() = 0;
    virtual QDate Datum() const = 0;
    virtual QDate Faellig() const = 0;
    virtual int Monat() const = 0;
    virtual bool Teilrechnung() const = 0;
    virtual bool Nachverrechnung() const = 0;
    virtual QVariant Firma() const = 0;
    virtual bool FirmaAuswaehlen() const = 0;
};

// "TDlgBerechnung", "Voransicht der zu erstellenden Rechnung": the price engine's result table, from which
// rows can be taken out before a part invoice is written.
class IBerechnungDialog
{
public:
    virtual ~IBerechnungDialog() = default;
    virtual int Zeige(data::DataSet* Rechnung) = 0;
};

// "TDlgRechnung", "Neue Rechnung erstellen" as the invoice module presets and reads it.
class INeueRechnungDialog
{
public:
    virtual ~INeueRechnungDialog() = default;
    virtual void SetFirmen(data::DataSet* Firmen) = 0;
    virtual void SetWerte(const QDate& Datum, const QVariant& Firma, int Kreis) = 0;
    virtual int Ausfuehren() = 0;
    virtual QDate GewaehltesDatum() const = 0;
    virtual QVariant GewaehlteFirma() const = 0;
    virtual int GewaehlterKreis() const = 0;
};

// The invoice template module ("TDMSchema") as the invoice module uses it: the template picker that copies
// a chosen template into a document's header (located by ID) and lines, and a new template from an
// invoice.
class ISchemaAnwenden
{
public:
    virtual ~ISchemaAnwenden() = default;
    virtual void ApplySchema(data::DataSet* Kopf, data::DataSet* Zeilen, Currency Zuschlag,
                             const QString& Objekt, const QVariant& ID) = 0;
    virtual void SaveAsSchema(TDMBasisRechnung* Quelle) = 0;
};
