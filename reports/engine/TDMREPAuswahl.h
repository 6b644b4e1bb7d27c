#pragma once

#include "reports/engine/ReportClassRegistry.h"
#include "reports/engine/TDMREPEngineBasis.h"
#include "shell/interfaces/TWindowModule.h"

#include <QPointer>
#include <functional>
#include <memory>

class TDMFRBasis;
class TFOReportOptionen;
class TWIZVater;
class TZPDataSet;
class TZPReportOptionStream;
class TZPTransaction;
class IReportTemplateConsumer;
class IReportTemplateReceiver;

namespace data {
class DataSet;
}

// The engines of generation 2 and 4 are made by the libraries that hold them; each registers its
// creator here for its generation.
using TReportEngineCreator = std::function<TDMREPEngineBasis*(QObject* Owner)>;
void RegisterReportEngine(int Generation, TReportEngineCreator Creator);
TReportEngineCreator ReportEngineCreator(int Generation);

// The report catalogue: the table REPORT, the life cycle of the report data module and its selection
// wizard, the run operations, the options window and the catalogue's messages. A run rebuilds only what
// the new row demands (LoadReport), since modules and wizards are costly to build.
class TDMREPAuswahlBasis : public TWindowModule, public IReportCatalogue
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMREPAuswahlBasis)

public:
    explicit TDMREPAuswahlBasis(QObject* owner = nullptr);
    ~TDMREPAuswahlBasis() override;

    TZPTransaction* Trans = nullptr;
    // "SELECT * FROM Report WHERE Aktiv=:Aktiv ORDER BY Name"
    TZPDataSet* TAReport = nullptr;

    // --- state
    TDMREPEngineBasis* Engine = nullptr;
    QPointer<TDMFRBasis> DataModule;
    QPointer<TWIZVater> Wizard;
    TFOReportOptionen* OptionsWindow = nullptr;
    int LoadedReportId = -1;
    int CurrentDmTyp = -1;
    int CurrentWizardTyp = -1;
    int CurrentFrVersion = -1;
    QString CurrentDmName;
    QPointer<TDMModuleVater> ExternalModule;
    bool WithBackground = true;
    bool DirectRun = false;
    bool BoundToCaller = false;
    bool Busy = false;
    std::function<void(TDMFRBasis* Module)> OnModuleChanged;
    std::function<void(TDMREPAuswahlBasis* Catalogue)> OnModuleNotify;

    // --- virtual operations, in slot order
    virtual TZPTransaction* GetCallerTransaction() { return nullptr; }
    virtual TDMREPEngineBasis* GetEngine(int FrVersion) = 0;
    virtual void ShowWizard();
    virtual TReportModuleCreator GetModuleClass(int DmTyp);
    virtual TReportWizardCreator GetWizardClass(int WizardTyp);
    virtual void BindEngine(IReportTemplateReceiver* Receiver);
    void StorePrintout(TDMREPEngineBasis* engine) override;

    // --- run operations
    // The common step of every run; false when the row does not exist (nothing changed then).
    bool LoadReport(int Id, bool UseExternal);
    void FreeModule();
    void FreeWizard();
    void ResetReport();
    TWIZVater* RunReportByNameImpl(const QString& Name);
    TWIZVater* StartReportImpl(int Id, bool WithoutBackground);
    TWIZVater* StartReportForImpl(const QString& Name, TDMModuleVater* CallerModule);
    void PreviewById(int Id);
    void PrintById(int Id);
    void PreviewByName(const QString& Name);
    void PreviewReportImpl(const QString& Name, bool WithBackground);
    void PrintReportImpl(const QString& Name, bool WithBackground);
    void GetReportNamesImpl(QList<std::pair<QString, int>>& List, const QString& IdList);
    void LoadReportToImpl(const QString& Name, IReportTemplateConsumer* Consumer);
    void ShowOptionsImpl();
    void ShowReportOptionsImpl(const QString& Name);
    void SetWithBackground(bool Value);
    void EnableWizard() override;
    // Closes the preview and stores the options window's options into the current row.
    void SaveOptions();
    // The engines' preview actions: 1 options, 2 e-mail export, 3 remote print, 4 e-invoices.
    void PreviewAction(QWidget* Preview, int ActionType, const QVariant& Value);
    TDMREPEngineBasis* SelectEngine(int Version) { return GetEngine(Version); }
    // The report generator's design of a template: loads it marked for design, asks its password, opens
    // the designer, then name and description; the layout is written back only when that dialog ends
    // with OK. The changes are posted, not committed.
    void ChangeReport(int Id);

    // Opens the data set when it is closed.
    void OpenReports();
    bool LocateName(const QString& Name);
    bool LocateId(int Id);
    data::DataSet* Reports() const;

    void ZPSoruceMessage(TZPMessage& Mess) override;

protected:
    void CreateModule(int DmTyp, bool HasWsq, bool UseExternal);
    void CreateWizard(int WizardTyp);
    void PrepareRun();
    // Closes the module's data sets, takes the caller's transaction and the caller's parameters.
    virtual void BindCallerContext();
    // The caller's parameters for the module; none here.
    virtual void ApplyCallerParams(TDMFRBasis* Module) { Q_UNUSED(Module); }
    // The engine of a generation, made on first demand and kept; OnPreviewAction goes to the catalogue.
    TDMREPEngineBasis* MakeEngine(int Generation);
    // An engine made elsewhere, wired like the registered ones and freed with the catalogue.
    TDMREPEngineBasis* AdoptEngine(TDMREPEngineBasis* Engine);
    // The dialogs of ChangeReport, which the report generator shows. AskPassword: false when cancelled;
    // EditReportName: true when the layout is to be written back. Without a generator nothing is
    // designed.
    virtual bool AskPassword(QString& Typed)
    {
        Q_UNUSED(Typed);
        return false;
    }
    virtual bool EditReportName() { return true; }
    // Posts the current row and, with CommitEachChange, commits it.
    void postReport();
    // Off where changes wait for the user's save in a transaction of their own.
    bool CommitEachChange = true;
    QString fieldText(const QString& Name) const;
    int fieldInt(const QString& Name) const;

private:
    void moduleDestroyed(QObject* Module);
    // Preview or print by id (the wizards' messages) and for a caller (its parameters and transaction).
    void runById(int Id, bool Print);
    void runForCaller(const QString& Name, bool WithBackground, bool Print);
    void startWizard();
    QList<QPointer<TDMREPEngineBasis>> m_engines;
    bool m_ownsModule = false;
};

// Owns one engine of each generation and carries the settings transfer between two reports.
class TDMREPAuswahl : public TDMREPAuswahlBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMREPAuswahl)

public:
    explicit TDMREPAuswahl(QObject* owner = nullptr);
    ~TDMREPAuswahl() override;

    std::unique_ptr<TZPReportOptionStream> ReportOptionStream;
    QString TransferFile;

    TDMREPEngineBasis* GetEngine(int FrVersion) override;
    void BindEngine(IReportTemplateReceiver* Receiver) override;

    // Keeps template and background of report Id in the temp folder and its option rows for
    // PasteSettings; false when the template could not be saved.
    bool CopySettings(int Id);
    // Carries what CopySettings kept over to report Id; with neither flag the user chooses.
    void PasteSettings(int Id, bool Background = false, bool Options = false);

    // Carries the background and the options of the report SourceName over to report TargetId; every
    // failure inside is logged and swallowed.
    void ImportReportOptionsImpl(const QString& SourceName, int TargetId);
    void TransferSettings(int TargetId, bool Background, bool Options);
    // The target's option text with the source's rows put in place: rows of type 0 (the header rows)
    // and of type 10 stay the target's, as do rows the source lacks.
    static QString MergeReportOptions(const QString& TargetOptions, const QString& SourceOptions);

    // Asks which parts to transfer ("Einstellungen übertragen") when neither was chosen; tests answer
    // instead (true = OK).
    static void SetTransferDialogRunner(std::function<bool(class TFORepUebernehmen& Dialog)> Runner);

protected:
    // The generation-4 engine's base options go into the options window beside the report's own.
    void WireEngine4(TDMREPEngineBasis* Engine4);

private:
    TDMREPEngineBasis* m_engine2 = nullptr;
    TDMREPEngineBasis* m_engine4 = nullptr;
};

// Reads the base report a generation-4 report extends and notes a changed base id.
class TDMREPLoadBase : public TWindowModule
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMREPLoadBase)

public:
    explicit TDMREPLoadBase(QObject* owner = nullptr);
    ~TDMREPLoadBase() override;

    TZPTransaction* Trans = nullptr;
    // "SELECT * FROM Report WHERE ID=:ID"
    TZPDataSet* TABase = nullptr;

    // False when there is no base row; when the stored base id differs it is written ("UPDATE Report SET
    // BaseID=:BaseID WHERE ID=:ID", errors logged and swallowed) and the base row is read again.
    bool LoadBase(int ReportId, int BaseId, int StoredBaseId);
};
