#pragma once

#include "reports/modules/DatenFRObjekt.h"

class TZPDataSet;
class TZPDataSource;
class TZPQuery;
class TZPTransaction;

namespace data {
class DataSet;
}

// The module of the route assignment window: the objects of the working year (the sweep list), the
// routes, and the writes that hand an object to a route, a sweep-book number and an employee. Reads and
// writes run on the module's own write transaction; a write only marks the module modified, the window
// saves (commits) or undoes (rolls back).
class TDMFRRouteEinteilung : public TDMFRObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRRouteEinteilung)

public:
    explicit TDMFRRouteEinteilung(QObject* owner = nullptr);
    ~TDMFRRouteEinteilung() override;

    TZPDataSet* TARoute = nullptr;
    TZPDataSource* SRRoute = nullptr;
    TZPQuery* SPZeit = nullptr;
    TZPQuery* SPGetKehrung = nullptr;
    // The module's own write transaction (the window's save commits it).
    TZPTransaction* Trans = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void AfterConstruction() override;
    void SetDefaultOrder() override;

    // Empty texts set no condition; an unknown route sets none either.
    void LoadKehrliste(const QString& ObjektVon, const QString& ObjektBis, const QString& Mitarbeiter,
                       const QString& KehrbuchVon, const QString& KehrbuchBis, const QString& Route);
    void SetLocalFilter(bool Filtered, const QString& KehrbuchPrefix, const QString& Mitarbeiter);
    void SetSortierung(int Sortierung);
    // Prefix + three digits, or no number for an empty prefix; an empty employee keeps the object's.
    void SetKehrbuch(const QString& Prefix, const QString& Mitarbeiter, int Nummer);
    // The current route of TARoute.
    void AssignRoute();
    // The employee currently chosen in the employee list (SetMitarbeiterListe, else TAMitarbeiter).
    void AssignMitarbeiter();
    void GetObjektZeit(const QString& Objekt, const QString& Mitarbeiter, int Monat, int& Minuten,
                       int& Anzahl);
    bool IsKehrmonat(const QString& Objekt, int Monat);

    // The window's employee list whose current row AssignMitarbeiter takes.
    void SetMitarbeiterListe(data::DataSet* Liste) { m_mitarbeiterListe = Liste; }

    void TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept);

    int Sortierung() const { return m_sortierung; }

private:
    void postMaster();

    int m_sortierung = 0;
    QString m_filterMitarbeiter;
    QString m_filterPrefix;
    data::DataSet* m_mitarbeiterListe = nullptr;
};
