#pragma once

#include "appliances/AnlageSeams.h"
#include "foundation/TDMModuleVater.h"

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

    void ApplyTransaction(TZPTransaction* Transaction) override;

    // Asks "Leistung <Tarif> anlegen ?"; on Yes and a date of the working year inserts the service.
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

void RegisterTDMExecLeistungZuEvidenz();
