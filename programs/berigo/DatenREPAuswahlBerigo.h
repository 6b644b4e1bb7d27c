#pragma once

#include "programs/berigo/DatenREPAuswahlDesigner.h"

// The report generator's own catalogue: report modules and wizards of every number the main program
// knows, and the conversion of band templates to the newer engine.
class TDMREPAuswahlBerigo : public TDMREPAuswahlDesigner
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMREPAuswahlBerigo)

public:
    explicit TDMREPAuswahlBerigo(QObject* owner = nullptr);
    ~TDMREPAuswahlBerigo() override;

    // The tree's upper level: every report type with the columns of its default report. Only
    // TYPNAME, REPORTID and VERWENDUNG are written back; types are neither inserted nor deleted here.
    TZPDataSet* TAMaster = nullptr;

    TReportModuleCreator GetModuleClass(int DmTyp) override;
    TReportWizardCreator GetWizardClass(int WizardTyp) override;

    // Writes a band template (generation below 3) and its background as files into the reports folder,
    // empties the row as a generation-4 template and opens the designer on it, where the written file
    // is to be opened. Rows of generation 3 or 4 stay as they are.
    void ConvertToFR4(int Id);

    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Posts both levels: what the tree left in edit goes into the save.
    void PostEdits() override;
};
