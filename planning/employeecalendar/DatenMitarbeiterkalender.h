#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TDMExecLeistungZuEvidenz;
class TDMLadeTagesTermine;
class TZPDataSet;
class TZPDBSource;
class TZPQuery;

// One entry of the employee list: the employee's colour and vacation days ("dd.MM.yyyy") of the year.
class TMitarbeiterDaten
{
public:
    quint32 Farbe = 0;
    // An employee stored without a colour has none: the planner then paints its own colours, not black.
    bool HatFarbe = false;
    QStringList Urlaub;
};

// The employee list the window fills: the shown names and, at the same index, the entries it owns.
struct TMitarbeiterListe
{
    QStringList Texte;
    std::vector<std::unique_ptr<TMitarbeiterDaten>> Daten;
    void Clear()
    {
        Texte.clear();
        Daten.clear();
    }
};

// The three kinds of planner sources of the calendar.
enum class TKalenderQuelle
{
    Termine,         // the appointments (all-day: the route dates of the range)
    TermineErledigt, // the done appointments (all-day: the done route dates)
    Jahrestermine    // the route dates of the year
};

// The data module of the employee calendar: the appointments of a range (or the route dates of a year),
// the active employees with their colours and vacation days, and the appointment types. Every change -
// moved or edited appointments, moved route dates, done markings, placed properties, vacation days and
// the periodic tasks behind appointments - waits in the module's own transaction until the window saves
// or undoes.
class TDMMitarbeiterkalender : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMMitarbeiterkalender)

public:
    explicit TDMMitarbeiterkalender(QObject* owner = nullptr);
    ~TDMMitarbeiterkalender() override;

    // The components "Transaction" and "ReadTrans".
    TZPTransaction* Trans = nullptr;
    TZPTransaction* ReadTrans = nullptr;

    TZPDataSet* TARoutenTermine = nullptr;
    TZPDataSet* TAJahrestermine = nullptr;
    TZPDataSet* TATermineErledigt = nullptr;
    TZPDataSet* TARoutenErledigt = nullptr;
    TZPDataSet* TAMitarbeiter = nullptr;
    TZPDataSet* TAChangeHoliday = nullptr;
    TZPDataSet* TATermintypen = nullptr;
    TZPDataSet* TAAufgabe = nullptr;
    TZPDataSet* TATerminAuswahl = nullptr;
    TZPFilter* FLTRoutentermine = nullptr;

    TZPDataSource* SRRoutenTermine = nullptr;
    TZPDataSource* SRJahrestermine = nullptr;
    TZPDataSource* SRTermineErledigt = nullptr;
    TZPDataSource* SRRoutenErledigt = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;

    TZPQuery* SPKehrterminFestlegen = nullptr;
    TZPQuery* SPGetKehrzeit = nullptr;
    TZPQuery* SPTerminErledigt = nullptr;
    TZPQuery* SPGetKunde = nullptr;

    TDMLadeTagesTermine* LadeTagesTermine() const { return m_tagesTermine; }
    // Made on first use, on the module's transaction.
    TDMExecLeistungZuEvidenz* ExecLeistungZuEvidenz();

    // The year of the employee list and the vacation days.
    int Jahr() const { return m_jahr; }
    void SetJahr(int Jahr);
    // Done appointments hidden in the last load.
    bool StatusErledigt() const { return m_statusErledigt; }

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    // Commits when the transaction is active; a requested commit notice goes out once.
    void Commit() override;
    void GetNewNummer(QVariant& Nummer) override;
    void PostEdits() override;
    // Empty here: the billing variant books an appointment.
    virtual void Verrechnen(const QVariant& TerminID);

    void LoadMitarbeiter(TMitarbeiterListe& Liste);
    void LoadZeitraum(bool HideDone, int Jahr, const QDateTime& BisDatum, const QDateTime& VonDatum);
    void LoadTagesObjekte(const QVariant& Objekt, const QVariant& Mitarbeiter, bool RouteTermin,
                          bool Richtzeit, bool ErledigtAnsicht, bool GanzerTag, const QVariant& Route,
                          const QDateTime& Datum);
    void KehrterminFestlegen(const QVariant& Mitarbeiter, const QDateTime& Zeitpunkt);
    void TerminErledigt(const QString& Objekt, const QString& Bezeichnung, const QVariant& TerminID,
                        const QVariant& TerminTyp, const QDateTime& Beginn, const QDateTime& Ende,
                        const QVariant& Mitarbeiter);
    void SetUrlaubstage(int Jahr, const QString& TitelName, const QStringList& Tage);
    // Toggles every day from Von to Bis in the employee's vacation days (added when absent, removed when
    // present) and stores the days of each touched year in that year's calendar row. Urlaub is the list of
    // the module's year and is changed in place; the days of another year are read from its row.
    void UrlaubUmschalten(const QString& TitelName, QStringList& Urlaub, const QDate& Von, const QDate& Bis);
    // The stored vacation days of an employee in a year; empty for an unknown name or year.
    QStringList LeseUrlaubstage(int Jahr, const QString& TitelName);
    // The vacation days ("dd.MM.yyyy") stored in an employee's year day set.
    static QStringList Urlaubstage(const QByteArray& Daten, int Jahr);

    // Sets up a planner source of the kind with the calendar's field mappings and its data sources.
    void SetupPlannerSource(TZPDBSource& Source, TKalenderQuelle Art);

    void TAMasterBeforePost(data::DataSet& DataSet);
    void TAMasterAfterInsert(data::DataSet& DataSet);

private:
    void AufgabeSchreiben(data::DataSet& DataSet);

    TDMLadeTagesTermine* m_tagesTermine = nullptr;
    TDMExecLeistungZuEvidenz* m_exec = nullptr;
    int m_jahr = 0;
    bool m_statusErledigt = false;
    bool m_geladen = false;
    QDateTime m_von;
    QDateTime m_bis;
};

void RegisterTDMMitarbeiterkalender();
