#pragma once

#include "foundation/modules/ClassRegistry.h"
#include "platform/firebird/Transaction.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class QObject;
class TFieldArrayList;

// The invoicing procedures of the database, as every module that creates or changes invoices calls
// them: the invoice modules of the billing subsystem, the offer and order modules below it and the
// print write-back. The module that implements it lives in the billing library and is registered under
// "TDMExecRechnung"; a module makes one as its own component (CreateExecRechnung), which then works in
// that module's transaction like every nested data module. No operation commits, and database errors
// pass unchanged with their SQL code.
class IExecRechnung
{
public:
    virtual ~IExecRechnung() = default;

    // The module itself, a child of the owner it was made for.
    virtual QObject* ExecModule() = 0;

    // A new invoice header through Rechnung_Erstellen; RechID is its key, 0 when the call fails.
    // NewNumber false is a catch-up invoice (never joins a collective invoice). Extra 1 is an extra
    // invoice, 2 a part invoice, any other kind an ordinary one. ObjGebMonat 0 means none.
    virtual void ExecRechnungErstellen(const QString& Objekt, const QString& Kunde,
                                       const QVariant& ObjektPerson, int Jahr, int VonMonat, int AbrMonat,
                                       int Firma, const QDateTime& Datum, const QDateTime& Faellig, int Extra,
                                       int ObjGebMonat, const QVariant& SammelNr, int Rechnungskreis,
                                       bool NewNumber, QVariant& RechID) = 0;
    // The header totals from the lines; Rundung rounds every revenue account's sum as a gross amount.
    virtual void ExecRechnungAktualisieren(int ID, const QString& Objekt, bool Rundung) = 0;
    virtual void ExecRechAdrAktualisieren(int ID) = 0;
    // The amount the invoice was taken into the journal with.
    virtual double ExecRechnungUebernehmen(int RechID) = 0;
    virtual void ExecRechnungStornieren(int RechID, const QString& Text, const QDateTime& Datum) = 0;
    // Offsets two invoices; invoices of different firms only after the user agreed.
    virtual void ExecRechnungenAusgleichen(int VonID, int BisID, int VonFirma, int BisFirma) = 0;
    virtual void ExecResetOffen(const QString& Kunde) = 0;
    // Result: what the object's orders billed with the invoice were paid in cash, Null when nothing.
    virtual void ExecAuftragAlsVerrechnet(const QString& Objekt, int AbrMonat, int RechID, int Jahr,
                                          QVariant& Result) = 0;
    virtual void ExecBarauftragVerbuchen(int RechID) = 0;
    // Pairs of sweep-book key (as text) and billing bits, ORed into the rows in list order.
    virtual void SetKehrbuchAbrStatus(const TFieldArrayList& Pairs) = 0;
    virtual void SetObjektAbgerechnet(const QString& Objekt, int AbrMonat, int Jahr) = 0;
    virtual void DeleteRechnung(int RechID) = 0;
    // "[Lieferdatum]" in Text becomes the delivery date ("dd.MM.yyyy", empty for Null).
    virtual void SetRechnungTexte(int RechID, const QString& Text, const QVariant& Skonto,
                                  const QVariant& Ertragsgruppe, const QVariant& Lieferdatum,
                                  const QString& Beitext, const QString& Fusstext) = 0;
    virtual void SetZahlungsart(int ID, int Zahlungsart) = 0;
};

using TExecRechnungCreator = std::function<IExecRechnung*(QObject* Owner)>;

// A new "TDMExecRechnung" owned by Owner; nullptr when the billing library did not register it.
inline IExecRechnung* CreateExecRechnung(QObject* Owner)
{
    const TExecRechnungCreator creator =
        ClassRegistry<TExecRechnungCreator>::Find(QStringLiteral("TDMExecRechnung"));
    return creator ? creator(Owner) : nullptr;
}

// How long a transaction that creates invoices waits for a record that another user holds (the counter
// of an invoice circle while the other user's invoice is not saved): a few seconds, so that the main
// thread never hangs on another user's lock. The creation then fails with a lock time-out (-901), or
// with an update conflict (-913) as soon as the other user saves.
constexpr int kRechnungLockTimeoutSeconds = 3;

// The options of the transactions that create invoices: read committed, waiting at most
// kRechnungLockTimeoutSeconds for a record another user holds.
inline fb::TransactionOptions RechnungTransactionOptions()
{
    fb::TransactionOptions options = fb::TransactionOptions::readCommitted(true);
    options.lockTimeoutSeconds = kRechnungLockTimeoutSeconds;
    return options;
}
