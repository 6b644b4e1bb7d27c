#pragma once

#include "appliances/data/AnlageSeams.h"
#include "foundation/modules/TDMModuleVater.h"

#include <QDate>
#include <QString>
#include <QVariant>

class TZPQuery;

// Books a done task or appointment as a one-off service line of its property: after a question, and
// only for a day of the working year, a service of that month with the day as sweep day and the
// performer's letter in that month. Runs on its owner's transaction and only marks itself modified.
// A module (not a bare data module), since its owners make it by class name.
class TDMExecLeistungZuEvidenz : public TDMModuleVater, public IAnlageLeistungZuEvidenz
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMExecLeistungZuEvidenz)

public:
    explicit TDMExecLeistungZuEvidenz(QObject* owner = nullptr);
    ~TDMExecLeistungZuEvidenz() override;

    TZPQuery* SPAddZusatz = nullptr;
    TZPQuery* SPAuftragZuTermin = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;

    // Gives a new appointment the order its type's invoice template asks for. A database error is
    // reported through the global error handler and the caller goes on: the appointment stands without it.
    void AuftragZuTermin(const QVariant& TerminID);

    // Asks "Leistung <Tarif> anlegen ?"; on Yes and a date of the working year inserts the service, for
    // another year it says that nothing was written.
    void AddLeistung(const QString& Objekt, const QString& Kunde, const QDate& Datum, const QVariant& LfdNr,
                     const QVariant& Mitarbeiter, const QVariant& ParteiID, const QString& Bezeichnung,
                     const QString& Tarif);

    // IAnlageLeistungZuEvidenz
    void EinmaligeLeistung(const QVariant& Kunde, const QVariant& Objekt, const QVariant& Datum, int LfdNr,
                           const QVariant& Mitarbeiter, const QVariant& ParteiID, const QVariant& Bezeichnung,
                           const QString& Tarif) override;
};

// The month mask, sweep-day list and employee letters of a one-off service on that day.
struct TEinmaligeLeistung
{
    QString Kehrung;
    QString Kehrtag;
    QString Mitarbeiter;
};
TEinmaligeLeistung EinmaligeLeistungFuer(const QDate& Datum, const QString& Mitarbeiter);

// The statement "EXECUTE PROCEDURE AuftragZuTermin (:ANWENDER, :TERMINID)" of a module.
TZPQuery* NewAuftragZuTerminQuery(QObject* Owner);
// Runs it for the appointment as the station of this program (see TDMExecLeistungZuEvidenz), marking
// Module modified and telling the order lists; a database error goes to the global error handler.
void RunAuftragZuTermin(TZPQuery* Query, TDMModuleVater* Module, const QVariant& TerminID);

void RegisterTDMExecLeistungZuEvidenz();
