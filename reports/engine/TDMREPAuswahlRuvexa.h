#pragma once

#include "reports/engine/TDMREPAuswahl.h"
#include "shell/interfaces/IReportHandler.h"

#include <memory>

class TDMSaveReport;
class TFieldArrayList;
class TZPQuery;

// The main program's report catalogue, created once at start-up and kept for the whole run: the
// interface through which every window prints, the caller parameters, the stored printouts.
class TDMREPAuswahlRuvexa : public TDMREPAuswahl, public IReportHandler
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMREPAuswahlRuvexa)

public:
    explicit TDMREPAuswahlRuvexa(QObject* owner = nullptr);
    ~TDMREPAuswahlRuvexa() override;

    std::unique_ptr<TFieldArrayList> Params;
    TDMSaveReport* Printouts = nullptr;
    // "SELECT REPORTID, ARCHIVID FROM  REPORTS_PRINTED WHERE RefID IN @RefIDString ORDER BY ArchivID,
    // ReportID"
    TZPQuery* QRPrinted = nullptr;

    // The printout id of the current run (the print write-back's); 0 before the first printed record.
    static int& GlobalPrintoutId();

    // The lines "archive=(ids)" of the printouts recorded for the keys, grouped by archive in query
    // order ("NULL=" for this database).
    QStringList PrintoutLines(const QString& RefIDs);
    // 0 when none was recorded or chosen, else the chosen printout's version with its prepared report
    // in Stream.
    int FindPrintouts(const QString& RefIDs, QIODevice& Stream);

    // Overrides
    TZPTransaction* GetCallerTransaction() override;
    TReportModuleCreator GetModuleClass(int DmTyp) override;
    TReportWizardCreator GetWizardClass(int WizardTyp) override;
    void StorePrintout(TDMREPEngineBasis* engine) override;

    // IReportHandler
    TFieldArrayList& GetParams() override;
    void GetReportNames(QList<std::pair<QString, int>>& List, const QString& IdList) override;
    TWIZVater* RunReportByName(const QString& Name) override;
    TWIZVater* StartReport(int Id, bool WithoutBackground) override;
    TWIZVater* StartReportFor(const QString& Name, TDMModuleVater* CallerModule) override;
    void LoadReportTo(const QString& Name, IReportTemplateConsumer* Consumer) override;
    void PreviewReport(const QString& Name, bool WithBackground) override;
    void PrintReport(const QString& Name, bool WithBackground) override;
    void RestorePrintout(const QString& Name) override;
    void ShowOptions() override;
    void ShowReportOptions(const QString& Name) override;
    void ImportReportOptions(const QString& SourceName, int TargetId) override;
    void SetPreviewMode(int Mode) override;

protected:
    void ApplyCallerParams(TDMFRBasis* Module) override;
};

// Makes the catalogue known to the start-up factory and the base report modules (20, 50) to the
// class registry; with it the dataset-definition reader, the statistics catalogue and the window
// "Reports einstellen".
void RegisterReportCatalogue();
