#pragma once

#include "foundation/master/DatenVaterMaster.h"
#include "planning/routes/Tagesregeln.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

class TDMTermine;
class TDMTourDatum;
class TSelDays;
class TZPDataSet;
class TZPQuery;
class TZPStringContainer;
class TZPTransaction;

// The data module of the route planning ("Terminplanung"): the routes (TAMaster over ROUTE), their dates
// of the working year (TATermine over ROUTE_TERMINE), the firm's and the employees' year calendars
// (TAKalender over KALENDER), the active employees, the tariffs for main sweeps, the property lists of a
// route for a month, a day or a number of sweeps with their counts, and the services of one property
// for moving sweep months. Every statement runs on the working year (option 1), the current route and
// the current employee filter (empty: all employees).
//
// It works in its own read-write transaction (component "Transaction") and read transaction
// ("ReadTrans"); the stored procedures it runs mark it modified and are committed with the window's
// save. Its appointment module TDMTermine writes the route dates into the properties' appointments.
class TDMRoutenplanung : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMRoutenplanung)

public:
    explicit TDMRoutenplanung(QObject* owner = nullptr);
    ~TDMRoutenplanung() override;

    // The components "Transaction" and "ReadTrans".
    TZPTransaction* Trans = nullptr;
    TZPTransaction* ReadTrans = nullptr;

    TZPDataSet* TAMitarbeiter = nullptr;
    TZPDataSet* TATermine = nullptr;
    TZPDataSet* TAKalender = nullptr;
    // Not opened with the module.
    TZPDataSet* TAObjektListe = nullptr;
    TZPDataSet* TALeistung = nullptr;
    TZPDataSet* TATarif = nullptr;

    TZPQuery* SPAnzahl = nullptr;
    TZPQuery* SPMitarbeiterDefault = nullptr;
    TZPQuery* SPResetMitarbeiterRoute = nullptr;
    TZPQuery* SPHasMitarbeiter = nullptr;
    TZPQuery* SPSetHKTarif = nullptr;

    // The property lists and counts, one section per list.
    TZPStringContainer* SQLContainer = nullptr;

    // Inherited, then the route, list, service and date sets and the procedures on the transaction; the
    // calendar and its query stay on the module's own.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Inherited, then the employees; the tariffs stay on ReadTrans.
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    // Inherited, then the active routes are shown and the data sets open.
    void AfterConstruction() override;
    // Routes have no number of their own.
    void GetNewNummer(QVariant& Nummer) override;
    // Posts the routes, the route dates and the calendar.
    void PostEdits() override;
    // A route that property years still name: "Kann nicht löschen: Der Route sind noch Objekte
    // zugeordnet."; other data sets get the inherited message.
    void RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;

    TDMTermine* Termine() const { return m_termine; }
    // Made on first use, owned by this module, on its transactions, following the current route.
    TDMTourDatum* GetTourDatum();

    // 0 active routes, 1 deactivated, 2 all.
    void SetRoutenFilter(int State);
    int RoutenFilter() const { return m_routenFilter; }

    // The text of the window's employee field, set before every change of the filter.
    void SetMitarbeiterFeld(const QString& Text) { m_mitarbeiterFeld = Text; }
    const QString& MitarbeiterFeld() const { return m_mitarbeiterFeld; }
    // The employee filter; the calendar shown is the employee's own when the employee field is filled
    // or the employee has one for the working year, else the firm's.
    void SetMitarbeiter(const QString& Code);
    const QString& Mitarbeiter() const { return m_mitarbeiter; }
    bool HasMitarbeiterKalender(const QString& Code);

    // The current route's dates of the working year for the employee filter.
    void OpenRouteTermine();
    // Whether the current route has a date of the working year (the typed ones included, on the
    // module's transaction): without one, writing its properties' appointments writes nothing.
    bool HatRoutentermine();
    // The date of column 1..12 in the row for that number of sweeps (made when missing); Text "ddmm"
    // or empty for none. A text that is no day of the working year raises ERuVexaError naming it and
    // posts nothing.
    void SetRouteTermin(int AnzahlKehrungen, int Spalte, const QString& Text);
    // The day of the working year a "ddmm" text stands for (invalid for an empty text); raises the
    // conversion error of SetRouteTermin when it is no day of that year, so that a window can check every
    // field before it writes the first.
    QDate PruefeRouteTermin(const QString& Text) const;

    // Index 1..12 (0 unused): the properties of the route whose largest number of sweeps is the index.
    std::array<int, 13> GetAnzahlObjekteJeKehrungen();
    // The properties of the route with a sweep in each month, January first.
    std::array<int, 12> GetAnzahlObjekteJeMonat();

    // The section as the list's statement, with its order.
    void SetObjektListeSQL(const QString& Section);
    // Appends the ORDER BY line for the section by options 79 and 210; none when there is nothing to
    // order by.
    void AddObjektListeOrder(const QString& Section);
    data::DataSet* LoadObjekteDerRoute();
    data::DataSet* LoadObjekteNachAnzahl(int Anzahl);
    data::DataSet* LoadMonatskehrung(int Monat);
    data::DataSet* LoadMonatOhneTermin(int Monat);
    data::DataSet* LoadMonatOhneTerminInRoute(int Monat);
    data::DataSet* LoadTagesObjekte(const QDate& Datum);

    // The counters of the last list with option 91 on: services, sweep minutes, dirt minutes.
    int AnzahlLeistungen() const { return m_anzahlLeistungen; }
    int Kehrzeit() const { return m_kehrzeit; }
    int Schmutzzeit() const { return m_schmutzzeit; }

    // Moves the sweeps of month Von into month Nach in each property's services of the working year,
    // where Nach has none; schedules shorter than 12 characters are left alone.
    void VerschiebeKehrmonat(const QStringList& Objekte, int Von, int Nach);

    void SetDefaultRoutenTermine(const QString& Mitarbeiter);
    void ResetMitarbeiterRoute();
    // Route Null: all routes.
    void SetzeHKTarif(const QString& Tarif, const QVariant& Route, bool Overwrite);

    // Encodes the current route's dates (employee filter) into M1..M12 and posts the route.
    void BerechneTagesregel(const TSelDays& Tage);
    // BerechneTagesregel for every route of types "4" to "7" of the route filter.
    void BerechneAlleTagesregeln(const TSelDays& Tage);
    // The text of the code in the current route's column ("M1" .. "M12").
    void TagesregelText(const QString& Spalte, QString& Text) const;
    // The twelve month fields from the current route's rule; week and weekday for type "2" as chosen in
    // the window (0 / -1: none).
    TMonatsFelder BerechneRoutentermine(const TSelDays& Tage, int Woche, int Wochentag,
                                        const TMonatsFelder& Felder);

    // --- handlers
    void TATermineAfterInsert(data::DataSet& DataSet);
    void TAKalenderAfterInsert(data::DataSet& DataSet);
    void TATermineCalcFields(data::DataSet& DataSet);

private:
    int arbeitsjahr() const;
    QVariant aktuelleRoute() const;
    QString planungstyp() const;
    // The section, or its "_Mitarbeiter" variant while the employee filter is set.
    QString mitFilter(const QString& Section) const;
    void setzeParameter(const QVariant& Route, const QVariant& Anzahl, const QVariant& Datum);
    data::DataSet* oeffneListe(const QString& Section, int Monat, const QVariant& Route,
                               const QVariant& Anzahl, const QVariant& Datum);
    void leseZeitenMonat(int Monat, const QVariant& Route);
    void leseZeitenTag(const QDate& Datum);
    void runProzedur(TZPQuery* Query);
    void oeffneKalender();

    TDMTermine* m_termine = nullptr;
    TDMTourDatum* m_tourDatum = nullptr;
    QString m_mitarbeiter;
    QString m_mitarbeiterFeld;
    int m_routenFilter = 0;
    int m_anzahlLeistungen = 0;
    int m_kehrzeit = 0;
    int m_schmutzzeit = 0;
};
