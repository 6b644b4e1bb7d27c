#pragma once

#include "foundation/master/DatenVaterMaster.h"

class TZPDataSet;
class TZPQuery;
class TZPTransaction;

// The data module of the year window "Jahr anlegen / Aktualisieren": creates a year through the
// database, runs the database correction, and offers five control lists over the working year whose
// rows are put right by posting them (each list's update statement calls the repair). Everything stays
// in the module's own transaction until the window saves or undoes; the module never commits.
// The window makes it by class name ("TDMJahreswechsel", foundation/modules/ModuleRegistry.h), finds the
// lists by their object names and calls JahrAnlegen and ExecKorrektur through the meta-object system.
class TDMJahreswechsel : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMJahreswechsel)

public:
    explicit TDMJahreswechsel(QObject* owner = nullptr);

    TZPTransaction* Trans = nullptr;
    TZPQuery* SPJahrAnlegen = nullptr;
    // Stores the created year as JAHRESWECHSEL_BIS in the module's transaction.
    TZPQuery* SPJahrBis = nullptr;
    TZPDataSet* TAKontrolle = nullptr;
    TZPDataSet* TARhytmus = nullptr;
    TZPDataSet* TANichtErledigt = nullptr;
    TZPQuery* SPKorr = nullptr;
    TZPDataSet* TATermine = nullptr;
    TZPDataSet* TADeaktiviert = nullptr;

    // Creates the year (ExecJahrAnlegen).
    Q_INVOKABLE bool JahrAnlegen(int Jahr);
    // A year up to 2000 runs nothing and gives false. Otherwise Jahr_Anlegen runs with the wait
    // cursor and the year is stored as JAHRESWECHSEL_BIS (the master row is closed, to be read
    // again): true; a database error goes to the global error handler and its German message to an
    // error box: false. Either way the module is marked modified.
    bool ExecJahrAnlegen(int Jahr);
    // Runs DB_Korr and marks the module modified; errors propagate.
    Q_INVOKABLE void ExecKorrektur();

    // The working year each list gets as JAHR just before it opens; the program's option 1 unless set.
    int WorkingYear() const;
    void SetWorkingYear(int Year) { m_workingYear = Year; }

    void GetNewNummer(QVariant&) override {}

private:
    TZPDataSet* makeList(const char* Name, const QString& Select, const QString& Update);
    int m_workingYear = 0;
};

// Registers the module by class name for the year window.
void RegisterJahreswechselModule();
