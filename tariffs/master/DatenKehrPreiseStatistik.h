#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class IDeckelung;
class TDMPreise;
class TZPTransaction;

// The yearly price statistics of the properties: recomputes with the price engine the sums and sweep
// counts per tariff category that OBJEKT_JAHR_RECH keeps for every property year, for all properties of
// a year or for those of one pool, and in a Carinthian installation writes the price caps in the same
// run. It writes in a transaction of its own and never commits: the window's save does.
class TDMKehrPreiseStatistik : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMKehrPreiseStatistik)

public:
    explicit TDMKehrPreiseStatistik(QObject* owner = nullptr);
    ~TDMKehrPreiseStatistik() override;

    TZPTransaction* Trans = nullptr;
    // The property pools to choose from, by name.
    TZPDataSet* TAPool = nullptr;
    TZPDataSource* SRPool = nullptr;
    // The master statements of a run, as sections "[Alle]" and "[Pool]" of lines.
    QStringList SQLMaster;
    // Made with the module.
    TDMPreise* Preise = nullptr;
    // Called after each property with its number and the percent done, truncated.
    std::function<void(const QString& Objekt, int Prozent)> OnFortschritt;

    // Pool: Null for every property of the year, else the pool's ID (-1 selects none).
    void Execute(int Jahr, const QVariant& Pool, bool Deckelung);
    // The run stops after the property in progress.
    void Abbrechen();
    // The properties whose cap line the last run wrote.
    QStringList GeaenderteObjekte() const { return m_geaendert; }
    // The cap module, made on first use on this module's transaction; nullptr while billing is absent.
    IDeckelung* GetDeckelung();

    void GetNewNummer(QVariant& Nummer) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;

private:
    IDeckelung* m_deckelung = nullptr;
    QStringList m_geaendert;
    bool m_abbrechen = false;
};

// The lines of a section ("[Name]") of a text of sections, joined by blanks; empty when there is none.
QString SQLAbschnitt(const QStringList& Text, const QString& Abschnitt);
