#pragma once

#include "planning/employeecalendar/DatenBasisEinteilung.h"

#include <QDateTime>
#include <functional>

class TDMExecEvidenz;

// "Einteilung von Sonderarbeiten": special work (inspections, measurements, periodic tasks ...) of a kind
// chosen by appointment type and description is planned for the objects of a day or object list. Each
// "Einteilen" or "Nicht Einteilen" changes only the memory tables; the save writes one appointment per
// changed task through the task writer, all in the module's transaction.
class TDMArbeitsEinteilung : public TDMBasisEinteilung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMArbeitsEinteilung)

public:
    explicit TDMArbeitsEinteilung(QObject* owner = nullptr);
    ~TDMArbeitsEinteilung() override;

    // Flags of AufgabenFilter.
    static constexpr int kNurTermintyp = 1;
    static constexpr int kNurBezeichnung = 2;
    static const QString kNichtFaellig;

    TZPDataSet* TAKategorie = nullptr;
    int EinteilTyp = 0;
    QString EinteilBezeichnung;
    int AufgabenFilter = kNurTermintyp | kNurBezeichnung;
    // Months; a done task of the chosen kind within this period marks its object (state 4).
    int Periode = 0;
    // Now; tests put in their own moment.
    std::function<QDateTime()> Jetzt = [] { return QDateTime::currentDateTime(); };

    TDMExecEvidenz* ExecEvidenz() const { return m_exec; }

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void AddMemoryFields(TZPMemoryData* Table) override;
    bool AddObjekt(data::DataSet& Source) override;
    void AddEvidenz() override;
    void AfterLoadObjekt() override;
    void SaveObjekt() override;
    void DoChanged() override;
    // The save of the loading module; when it fails, the task table is put back as it was before, so
    // that no assignment is lost and a second save writes them all again.
    void Save() override;

    void SetAufgabenFilter(int Flags);
    void SetEinteilBezeichnung(const QString& Text);
    void SetEinteilTyp(int ID);
    // Assigns the current object: its ticked tasks in view (or a new task when none is in view) get the
    // chosen work at DatumZeit.
    void Einteilen(int Dauer, int PeriodeMonate, const QString& Text, const QDateTime& DatumZeit);
    // Removes the current object's assignments.
    void Austragen();
    // Matches the current task row against the chosen work (see the window's list states).
    bool CheckAufgabe();

    void MAEvidenzCalcFields(data::DataSet& DataSet);
    void MAEvidenzFilterRecord(data::DataSet& DataSet, bool& Accept);
    void MAEvidenzBeforePost(data::DataSet& DataSet);

private:
    void refreshEvidenz();
    bool aufgabeSichtbar();
    void objektInArbeit();
    void weiterVon(data::Bookmark Position);

    TDMExecEvidenz* m_exec = nullptr;
    // On while a save walks the tasks: every task of the object counts, whatever the kind filters show.
    bool m_alleAufgaben = false;
};
