#pragma once

#include "customers/objects/DatenSchnellLeistung.h"
#include "foundation/master/DatenVaterMaster.h"

#include <QString>
#include <QVariant>

class TZPDataSet;
class TZPDataSource;
class TZPTransaction;

// The active service items of the overview's current object in the overview's year, optionally only
// those of one tariff.
class TDMSchnellLeistungTarif : public TDMSchnellLeistung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSchnellLeistungTarif)

public:
    explicit TDMSchnellLeistungTarif(QObject* owner = nullptr);
    ~TDMSchnellLeistungTarif() override;

    // Null shows every row, otherwise only the rows of that tariff; the list is read again.
    void SetTarifFilter(const QVariant& Tarif);
    QVariant TarifFilter() const { return m_tarif; }

private:
    QVariant m_tarif;
};

// Which tariffs the sweep book of a year uses, how often and in how many objects, by number of sweeps;
// the objects behind a row and their services; the tariff number of the matching services replaced in
// one or in all listed objects. Everything in a transaction of its own until the window saves it.
class TDMTarifUeberblick : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTarifUeberblick)

public:
    explicit TDMTarifUeberblick(QObject* owner = nullptr);
    ~TDMTarifUeberblick() override;

    TZPTransaction* Trans = nullptr;
    // The objects of the current tariff row's year, tariff and number of sweeps.
    TZPDataSet* TAObjekt = nullptr;
    TZPDataSource* SRObjekt = nullptr;
    // The active tariffs with their current price, to replace with.
    TZPDataSet* TATarif = nullptr;
    TZPDataSource* SRTarif = nullptr;
    // The services of the current object.
    TDMSchnellLeistungTarif* Leistungen = nullptr;

    // Closes the object list and the tariff rows and opens the rows of the year.
    void ShowJahr(int Jahr);
    int Jahr() const { return m_jahr; }
    // All services of the object, or only those of the current tariff row.
    void SetAlleLeistungen(bool Flag);
    bool AlleLeistungen() const { return m_alleLeistungen; }
    void SetAlleObjekte(bool Flag) { m_alleObjekte = Flag; }
    bool AlleObjekte() const { return m_alleObjekte; }
    // The services' tariff filter after the flag and the current tariff row.
    void UpdateLeistungFilter();
    void SetLeistungFilter(const QVariant& Tarif);
    // Gives the matching services of the current object, or of every listed object, the new tariff
    // number; false (nothing changed) when it is no active tariff.
    bool Ersetzen(const QString& NeueTarifNr);

    void GetNewNummer(QVariant& Nummer) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;

private:
    // The services of the current object, unfiltered; the rows changed.
    int ersetzenImObjekt(const QString& Tarif, int Kehrungen, const QString& Neu);

    int m_jahr = 0;
    bool m_alleLeistungen = false;
    bool m_alleObjekte = false;
};
