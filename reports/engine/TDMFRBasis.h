#pragma once

#include "reports/engine/TDMREPEngineBasis.h"
#include "shell/interfaces/ISerienbriefBlobdata.h"
#include "shell/interfaces/TWindowModule.h"
#include "shell/interfaces/WizardParts.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <functional>
#include <memory>

class ICalcStatistik;
class IScriptModule;
class QBuffer;
class TZPDataSet;
class TZPDataSource;
class TZPFilter;
class TZPOrder;
class TZPQuery;
class TZPStringContainer;
class TZPTransaction;
struct TZPMessage;

namespace data {
class DataSet;
class Field;
} // namespace data

// The dataset-definition reader of a report module ("TDMLeseWSQReport"): it turns the definition text
// of a report row into data sets of its own and offers the user functions that definition declares.
// The reader lives in the statistics layer and registers its creator under that class name; a module
// without a registered reader runs without one.
class IReportDataReader
{
public:
    virtual ~IReportDataReader() = default;
    // The reader as a component of the module that created it.
    virtual QObject* ReaderObject() = 0;
    // Builds the data sets of the definition, named under the owner's name; KeepOpen leaves them open.
    virtual void LoadDefinition(const QString& Definition, const QString& OwnerName, bool KeepOpen) = 0;
    virtual void ReopenDataSets() = 0;
    virtual QList<QPair<QString, QString>> UserFunctionDeclarations() = 0;
    virtual bool CallUserFunction(const QString& Name, QVariantList& Params, QVariant& Result) = 0;
    // The reader asks the engine for variable names and values and calls the template's "CalcDataSet"
    // for each calculated data set (with its name without the first two characters).
    virtual void SetEngine(TDMREPEngineBasis* Engine) = 0;
    virtual void SetOnCalcDataSet(std::function<void(const QString& DataSetName)> Handler) = 0;
    // The definition asks for the object selection pool (OBJEKTAUSWAHL).
    virtual bool HasObjectSelection() const { return false; }
};
using TReportDataReaderCreator =
    std::function<IReportDataReader*(QObject* Owner, TZPTransaction* ReadTransaction)>;

// The base of every report data module: its data sets become the report's data sets, it answers the
// template's user functions, hears every program option once after construction and every later change
// (report run parameters from 1000 included), learns that its report was printed and runs its print
// write-back afterwards. The report catalogue creates it by its DMTYP (ReportClassRegistry.h) with
// itself as owner, binds the engine (SetEngine) and calls ResetData after every load.
class TDMFRBasis : public TWindowModule, public IReportEngineModule, public ISerienbriefModule
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRBasis)

public:
    explicit TDMFRBasis(QObject* owner = nullptr);
    ~TDMFRBasis() override;

    // Every data set of every report module reads through it; it never writes, so it ends by rollback.
    TZPTransaction* ReadTrans = nullptr;

    // The read transaction, the user functions, then all program options (SendAllOptions).
    void AfterConstruction() override;
    // A report module never opens all its data sets on the generic open: what a report needs is opened
    // by the report, the selection wizard or the module's own operations.
    void OpenAll() override;

    // --- new virtual operations, in the order of the contract
    // An option (1 to 290) or a report run parameter (1000 and above) and its value; nothing here.
    virtual void ReportOptionChanged(int Nummer, const QVariant& Value);
    // Binds the engine (nullptr unbinds and does nothing else): the engine's user functions come to this
    // module (RegisterWithEngine) and the reader asks it for variables. A destroyed engine unbinds.
    virtual void SetEngine(TDMREPEngineBasis* Engine);
    // The declarations of the module's user functions with their German help texts; each descendant
    // calls the inherited operation first and adds its own (AddUserFunction).
    virtual void RegisterUserFunctions();
    // Hands the reader's declarations, then the module's to the engine and makes HandleUserFunction the
    // engine's handler of the functions it does not know itself.
    virtual void RegisterWithEngine(TDMREPEngineBasis* Engine);
    // Each descendant answers its own functions (names compared without regard to case) and returns
    // true; any other name goes to the inherited operation. False here: Val stays as it was.
    virtual bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val);
    // Right before a preview or print that runs without a wizard or after the wizard's selection.
    virtual void PrepareAuswahl();
    // After every catalogue load: the printed flag goes, the reader's data sets are read again.
    virtual void ResetData();
    // After every preview or print run; modules with write-back commit it here.
    void AfterPrint() override;
    // After the user printed from the newer engine's preview.
    virtual void AfterPreviewPrint();

    // MSG_OPTION_INIT with [number, value] for the options 1 to 290 in ascending order, the module itself
    // as sender and target.
    void SendAllOptions();
    // The inherited handling, then ReportOptionChanged for MSG_OPTION_CHANGED and MSG_OPTION_INIT.
    void ZPSoruceMessage(TZPMessage& Mess) override;
    // The reader's functions first, then ExecuteUserFunction.
    bool HandleUserFunction(const QString& Name, QVariantList& Params, QVariant& Val);
    // For a script that is not a report (the wizards' and the work list's scripts): the script function
    // "ExecuteUserFunction" and every data source of the module as "Obj" + its component name.
    virtual void RegisterScriptObjects(IScriptModule& Script);

    // Creates the dataset-definition reader once, on the read transaction, and routes its calculation
    // request to the template's "CalcDataSet".
    virtual void CreateWSQReader();
    IReportDataReader* WSQReader() const { return m_reader; }
    TDMREPEngineBasis* Engine() const { return m_engine; }

    // User-function arguments: Null above the last one; with Evaluate and an engine the element goes
    // through the engine's EvaluateExpression (a "[...]" reference yields its current value). Any error
    // while reading gives Null.
    QVariant GetParam(const QVariantList& Params, int Index, bool Evaluate) const;
    // The same as text (dates and numbers in the German formats), trimmed; empty for Null.
    QString GetParamStr(const QVariantList& Params, int Index, bool Evaluate) const;
    // The module's data set behind a report data set reference ("[Firma."NAME1"]" or "Firma"), found by
    // the engine's connector; nullptr without an engine or when there is none.
    data::DataSet* FindReportDataSet(const QString& Reference) const;

    // The declaration lines, each with its help text, in registration order.
    const QList<QPair<QString, QString>>& UserFunctionList() const { return m_userFunctions; }

    // Hooks the engines call.
    void SetPrinted() override { PrintedFlag = true; }
    void DoProgress(int ProgressType, int Position) override;
    bool ObjectClicked(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QString& Text,
                       const QString& Tag, const QString& ClassName) override;

    // The data-changed event, bound by the catalogue; Notify fires it.
    std::function<void(TDMFRBasis* Module)> OnNotify;
    void Notify();

    bool PrintedFlag = false;

protected:
    void AddUserFunction(const QString& Declaration, const QString& Help);

public:
    // The document store of serial letters ("TDMBlobdataWordRuvexa"), made on first use, owned by this
    // module and bound to its main and read transaction; nullptr while no store is registered.
    ISerienbriefBlobdata* GetBlobdata() override;
    // Files a merged serial letter: the letter in the store and a finding row for every object of the
    // list, on this module's main transaction. When a letter of that name was filed today, the user
    // chooses a further letter, overwriting it, or nothing (false). The store's and the rows' errors
    // reach the caller; rows that could not be written make the result false.
    bool StoreSerienbrief(const QString& Name, const QString& LetterFile, const QStringList& Objekte,
                          const QString& DataFile) override;

private:
    QPointer<QObject> m_blobdata;
    QPointer<TDMREPEngineBasis> m_engine;
    QMetaObject::Connection m_engineGone;
    IReportDataReader* m_reader = nullptr;
    QList<QPair<QString, QString>> m_userFunctions;
};

// The firm and the employees that nearly every printout shows: letterhead, bank data, dunning fees and
// texts, the name of the employee who did the work. The catalogue creates it for DMTYP 30.
class TDMFRFirma : public TDMFRBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRFirma)

public:
    explicit TDMFRFirma(QObject* owner = nullptr);
    ~TDMFRFirma() override;

    // Every firm with its person, address and bank; a firm whose bank code has no BANK row is not
    // listed. IBAN is calculated from KTONR and BLZ.
    TZPDataSet* TAFirma = nullptr;
    TZPFilter* FLTFirma = nullptr;
    TZPDataSet* TAMitarbeiter = nullptr;
    TZPFilter* FLTMitarbeiter = nullptr;

    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    data::DataSet* GetFirmaDataSet() override;
    void TAFirmaCalcFields(data::DataSet& DataSet);

protected:
    // The employee statement with extra columns behind the employee's own and a condition (empty for
    // none) before the order.
    static QString MitarbeiterSQL(const QString& ExtraColumns, const QString& Where);
};

// The master data set with its filter, its sort order and the named alternative master statements.
class TDMFRMaster : public TDMFRFirma
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRMaster)

public:
    explicit TDMFRMaster(QObject* owner = nullptr);
    ~TDMFRMaster() override;

    // No statement of its own: each descendant or a selected statement supplies it.
    TZPDataSet* TAMaster = nullptr;
    TZPFilter* FLTMaster = nullptr;
    TZPOrder* ORDMaster = nullptr;
    TZPDataSource* SRMaster = nullptr;
    // Sections "[Name]" up to ";": the statements SelectMasterSQL switches to.
    TZPStringContainer* SQLStrings = nullptr;

protected:
    // The employee statement of this layer (with examiner, colour, active flag and accounts).
    static QString MasterMitarbeiterSQL(const QString& Where);
};

// The common report module (DMTYP 50) that every object, invoice, customer, dunning, tariff, booking,
// offer and order report module derives from: it switches the master statement by name, prepares the
// master fields for the wizards, keeps the default order and answers the common user functions (time
// texts, filters and sort orders on any report data set, employee names, sweep-day texts, decrypted
// signature pictures, statistics, the payment QR text).
class TDMFR : public TDMFRMaster, public IReportModule, public IReportParams
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFR)

public:
    explicit TDMFR(QObject* owner = nullptr);
    ~TDMFR() override;

    // The employee's person as it was on a date (:Bezeichnung, :Datum).
    TZPQuery* SPGetMitarbeiterFuerTermin = nullptr;
    // The same for an address-book entry (:ID, :Datum).
    TZPQuery* SPGetAdressbuchFuerTermin = nullptr;

    // No master statement yet; the module's year filters start on the working year; no report title.
    void AfterConstruction() override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    // SetDefaultOrder, then the master opens: the wizards open a report module through this.
    void OpenAll() override;
    data::DataSet* GetMasterDataSet() override;
    data::DataSet* GetMainDataSet() override;
    void RegisterUserFunctions() override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;

    // --- new virtual operations
    // Empty: descendants add the fields their master needs.
    virtual void AfterPrepareMaster();
    // Clears the master's order list; descendants then add their default order.
    virtual void SetDefaultOrder();
    // Empty: the day-list loaders reload through it.
    virtual void Reload();
    // Empty: descendants reset their context filters before parameters are set.
    virtual void ClearParams();
    // Sets the master statement's parameter of that name; a name it does not have is ignored.
    void SetMasterParam(const QString& Name, const QVariant& Value) override;
    // The keys of the record the calling window shows, "(1,2)"; none here.
    virtual QString GetRefIDString();
    // Type 0 preparing, 1 exporting, 2 printing; Position the page. Nothing here.
    void DoProgress(int ProgressType, int Position) override;
    // Ctrl+click on a text of at most 10 characters without a blank in the preview: MSG_LOCATE with
    // ["OBJEKT", Text] opens that object. Always false.
    bool ObjectClicked(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QString& Text,
                       const QString& Tag, const QString& ClassName) override;
    // Closes the module's data sets and sets the read transaction again.
    virtual void ResetDataSets();

    // Switches the master to the statement of that name in SQLStrings (empty for an unknown name); the
    // same name again only checks the order. The name survives ResetData.
    void SelectMasterSQL(const QString& Name);
    const QString& MasterSQLName() const { return m_masterSQLName; }
    void TAMasterBeforeOpen();

    // The three pictures of the signature functions, made on first use.
    QBuffer* GetSignatureStream();
    QBuffer* GetSignatureStream2();
    QBuffer* GetSignatureStream3();

    // The statistics module, made on first use, owned by this module and named after it with
    // "_STATISTIK"; nullptr when no statistics module is registered.
    ICalcStatistik* Statistik();

    // IReportModule: the wizards' view of the master. PrepareMaster creates the master's missing fields
    // once per module life and gives a grid of more than one column a DATUM column; AfterPrepareMaster
    // runs on every call.
    TZPDataSet* ReportMaster() override { return TAMaster; }
    TZPFilter* ReportFilter() override { return FLTMaster; }
    data::DataSource* ReportMasterSource() override;
    void PrepareMaster(QWidget* Grid) override;

private:
    using UserFunction = bool (TDMFR::*)(QVariantList& Params, QVariant& Val);
    static const QHash<QString, UserFunction>& userFunctionTable();
    QBuffer* signature(int Index);
    void checkMasterOrder();
    // A filter condition on one field: a Condition in parentheses is the template's own SQL (unless
    // Whole is off), an empty one IS NULL, True and False the yes/no values, any other value an SQL
    // string with its apostrophes doubled.
    static QString filterCondition(const QString& Field, const QString& Condition, bool Whole);
    bool decryptSignature(QVariantList& Params, QVariant& Val, int Index);
    QVariant mitarbeiterFuerTermin(TZPQuery* Query, const char* KeyParam, const QVariantList& Params);

    bool ufUhrzeit(QVariantList& Params, QVariant& Val);
    bool ufLand(QVariantList& Params, QVariant& Val);
    bool ufDecryptSignature(QVariantList& Params, QVariant& Val);
    bool ufDecryptSignature2(QVariantList& Params, QVariant& Val);
    bool ufDecryptSignature3(QVariantList& Params, QVariant& Val);
    bool ufEinAus(QVariantList& Params, QVariant& Val);
    bool ufCalcStatistik(QVariantList& Params, QVariant& Val);
    bool ufShowStatistik(QVariantList& Params, QVariant& Val);
    bool ufClearStatistik(QVariantList& Params, QVariant& Val);
    bool ufRechZeitraum(QVariantList& Params, QVariant& Val);
    bool ufStringfeld(QVariantList& Params, QVariant& Val);
    bool ufGetCurrentField(QVariantList& Params, QVariant& Val);
    bool ufGetCurrentAnlage(QVariantList& Params, QVariant& Val);
    bool ufLocate(QVariantList& Params, QVariant& Val);
    bool ufLocalFilter(QVariantList& Params, QVariant& Val);
    bool ufFilter(QVariantList& Params, QVariant& Val);
    bool ufNotFilter(QVariantList& Params, QVariant& Val);
    bool ufOrder(QVariantList& Params, QVariant& Val);
    bool ufDBOrder(QVariantList& Params, QVariant& Val);
    bool ufKKZ(QVariantList& Params, QVariant& Val);
    bool ufKKZ1(QVariantList& Params, QVariant& Val);
    bool ufKehrtag(QVariantList& Params, QVariant& Val);
    bool ufMitarbeiterName(QVariantList& Params, QVariant& Val);
    bool ufMitarbeiterFuerTermin(QVariantList& Params, QVariant& Val);
    bool ufAdressbuchFuerTermin(QVariantList& Params, QVariant& Val);
    bool ufZeit(QVariantList& Params, QVariant& Val);
    bool ufSmoothTime(QVariantList& Params, QVariant& Val);
    bool ufZeitanzeige(QVariantList& Params, QVariant& Val);
    bool ufQRCode(QVariantList& Params, QVariant& Val);
    bool ufLoadSelectedAnlage(QVariantList& Params, QVariant& Val);
    bool ufCloseDataSet(QVariantList& Params, QVariant& Val);

    bool m_masterPrepared = false;
    ICalcStatistik* m_statistik = nullptr;
    QString m_masterSQLName;
    QBuffer* m_signatures[3] = {nullptr, nullptr, nullptr};
};
