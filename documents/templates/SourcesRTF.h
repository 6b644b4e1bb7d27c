#pragma once

#include "documents/templates/SourcesBasisRTF.h"
#include "reports/druck/DruckSeams.h"

#include <QPointer>
#include <QStringList>

class QTextDocument;
class IScriptModule;
class TDMAnlage;
class TDMModuleVater;
class TDMSrcHelper;
class TZPDataSource;
class TZPDBStringFields;

// The RTF template source of the form selection: a template addresses the data of the window it is
// printed from as tables and fields; this source resolves a table name to a data set of the calling
// window's module (or of a module it makes for it), binds its data sources when it is connected,
// positions lookup tables and leaves out records of loops. The data sets belong to the caller.
class TSRCRtf : public TSRCBasisRTF, public ITemplatePrintSource
{
    Q_OBJECT
    Q_DISABLE_COPY(TSRCRtf)

public:
    explicit TSRCRtf(QObject* owner = nullptr);
    ~TSRCRtf() override;

    // --- the published data sources, each bound to a data set of the caller when connected
    TZPDataSource* SRMaster = nullptr;
    TZPDataSource* SRKunde = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;
    TZPDataSource* SRTarif = nullptr;
    TZPDataSource* SRLeistung = nullptr;
    TZPDataSource* SRFirma = nullptr;
    TZPDataSource* SRWohnung = nullptr;
    TZPDataSource* SRObjekt = nullptr;
    TZPDataSource* SRTermine = nullptr;
    TZPDataSource* SRBewohner = nullptr;
    TZPDataSource* SRMasterRechnung = nullptr;
    TZPDataSource* SRRechnungskonto = nullptr;
    TZPDataSource* SRSollBuchung = nullptr;
    TZPDataSource* SRHabenBuchung = nullptr;
    TZPDataSource* SRBuchung = nullptr;
    TZPDataSource* SRBefund = nullptr;
    TZPDataSource* SREingabeBefund = nullptr;
    TZPDataSource* SREingabeObjekt = nullptr;
    TZPDataSource* SREvidenzen = nullptr;
    TZPDataSource* SRAufgabe = nullptr;
    TZPDataSource* SRTermin = nullptr;
    TZPDataSource* SRTerminErledigt = nullptr;
    TZPDataSource* SRPreise = nullptr;
    TZPDataSource* SRFang = nullptr;
    TZPDataSource* SRFeuer = nullptr;
    TZPDataSource* SRVerfueger = nullptr;
    TZPDataSource* SREigentuemer = nullptr;
    TZPDataSource* SRFangAufgabe = nullptr;
    TZPDataSource* SRFeuerAufgabe = nullptr;
    TZPDataSource* SREingabeAnlage = nullptr;
    TZPDataSource* SREingabe = nullptr;
    TZPDataSource* SRMangel = nullptr;
    TZPDataSource* SREmission = nullptr;
    TZPDataSource* SRMessung = nullptr;
    TZPDataSource* SRPruefer = nullptr;
    TZPDataSource* SRMessgeraet = nullptr;
    TZPDataSource* SRGasgeraete = nullptr;
    TZPDataSource* SRInstallateur = nullptr;
    TZPDataSource* SRErledigt = nullptr;
    TZPDataSource* SRAngebot = nullptr;
    TZPDataSource* SRAngebotsZeile = nullptr;
    TZPDataSource* SRRechnung = nullptr;
    TZPDataSource* SRObjRech = nullptr;
    TZPDataSource* SRLeistAbr = nullptr;
    TZPDataSource* SRLeistText = nullptr;
    TZPDBStringFields* DBStringField = nullptr;

    // The texts of "define" and the aliases of "definealias"; they live as long as the source.
    QStringList Definitionen;
    QStringList Aliase;
    // The switches of a run, cleared by every Generate.
    bool WordSwitch = false;
    bool SaveSwitch = false;
    int NavigationMode = 0; // 0 none, 1 moving back to a picked field, 2 moving forward to it
    // The table of the last written field, forgotten by every Generate.
    QString LastFieldTable;
    // The data set of the last database field an input wrote; forgotten by every Generate.
    QPointer<data::DataSet> LastWrittenDataSet;
    // The last text the engine inserted.
    QString LastInsertedText;
    // The text alias gives for a key without definition (defineelse).
    QString AliasElse;
    // What speichern asked for: the finding kind and the proposed document name.
    QString BefundArt;
    QString DokumentName;

    // Parses a template command: name without a final "s", silence, input kind and the arguments.
    static TCommandParams ParseCommand(const QString& FunctionName, const TArgList& Args, int ArgCnt);
    // The commands of the templates; a name that is no command reads a findings field.
    QVariant ExecuteTag(const QString& FunctionName, TArgList& Args, int ArgCnt) override;
    // Asks, then writes the answer into the column the command names and posts what was written before.
    void AcceptInput(bool Force, QVariant& Value) override;

    // The template script loaded by ladescript; nullptr while none is (or after its module went).
    IScriptModule* LoadedScript() const;
    // Calls the script's "OnPost" with the number of the data set (0 SRObjekt ... 6 SRFeuerAufgabe);
    // data sets behind no such source are passed over.
    void DataSetPosted(data::DataSet& DataSet);

    // The mail-merge data file a document names: the quoted name of its first field instruction with
    // " DATA ", one of each doubled backslash kept, line breaks and tabs dropped; empty without one.
    static QString MailMergeDataName(const QString& DocumentText);
    // Where that data file is read from: its file name in the template's folder, whatever folder the
    // name gives; empty (nothing is read) without a file name.
    QString MailMergeDataFile(const QString& Name) const;

    // --- resolution of the template's table names (lower-cased; see the name rule in the source)
    data::DataSet* ResolveTable(const QString& TableName);
    TZPDataSource* ResolveSource(const QString& TableName);
    // A name matches a key when it is the key or continues after it with a digit or "_".
    static bool TableNameMatches(const QString& Name, const QString& Key);

    // The municipality address module and the invoice source module, made on first use on the caller's
    // transaction; nullptr when that is not possible.
    TDMSrcHelper* GetSrcHelper();
    TDMModuleVater* GetRechnungSrc();

    // --- virtual operations
    void Generate() override;
    void ConnectBefundForm() override;
    void GetTable(const QString& TableName, data::DataSet*& DataSet) override;
    void PosTable(const QString& TableName, data::DataSet* DataSet) override;

    // --- engine events
    void GeneratorSearchNext(data::DataSet* DataSet, const QString& TableName, bool First, TPRTyp& Process);
    void GeneratorBeforeInsertText(QString& TextToInsert);

    // --- the form selection's template source
    using TSRCBasisRTF::SetSource;
    void SetVorlage(const QString& FileName) override { TSRCBasisRTF::SetVorlage(FileName); }
    TFieldArrayList& GetFieldList() override { return TSRCBasisRTF::GetFieldList(); }
    void Execute() override { TSRCBasisRTF::Execute(); }
    bool TemplateUnusable() const override { return InputResult == 2; }
    bool Stopped() const override;
    QString GetResult() const override;
    void Finish() override;
    void SetSource(QObject* Module) override;
    QObject* MasterDataModule() const override;
    void SetPdfFormular(const QString& FileName) override { TSRCBasisRTF::SetPdfFormular(FileName); }
    void StartPdfFormular() override { TSRCBasisRTF::StartPdfFormular(); }
    void ShowDocument(const QString& Document) override;
    void PrintDocument(const QString& Document) override;

protected:
    // Prints the read document on the default printer.
    virtual void PrintTextDocument(QTextDocument& Document);
    // The mail-merge columns of a person through the object input module's transaction: salutation,
    // title, names 1-3, street, country, postcode, town, telephones 1-2, fax, e-mail, bank code,
    // account number and the bank code again; empty when there is no such person.
    virtual QStringList ReadAddress(const QVariant& PersonID);

private:
    TZPDataSource* newSource(const char* name, bool enabled = true);
    void bindObjektEingabe(TDMModuleVater* module);
    void bindRechnung(TDMModuleVater* module);
    void bindAnlage(QObject* anlage);
    // The object input module the source is connected to (also when connected to one of its
    // sub-modules); nullptr otherwise.
    TDMModuleVater* objektEingabe() const;
    data::DataSet* kontakte(bool objektParameter);
    data::DataSet* preise(bool ganzesJahr);
    QObject* feuerbeschauMangel();
    void activate(TZPDataSource* source);
    void setKeyFrom(data::DataSet* DataSet);

    // --- the command set (TemplateCommands.cpp)
    void insertText(const QString& Text, bool Always = false);
    void insertError(const QString& Message);
    QVariant cmdAusgabe(const TArgList& Args);
    void cmdDefine();
    void cmdDefineAlias();
    void cmdAlias();
    void cmdCoalesce(const TArgList& Args);
    QVariant cmdAddText(const TArgList& Args);
    QVariant cmdIfSet();
    void cmdSchreibeFeld();
    void cmdSchreibeExtrem(bool Maximum);
    void cmdSmoothTime();
    QVariant cmdOption();
    QVariant befundFeldWert();
    QVariant cmdEingabe();
    QVariant cmdFrage();
    QVariant askFrage();
    QVariant askFeld();
    QVariant cmdSuchen();
    void cmdAuswahl();
    void cmdFilter();
    void cmdFilterOff();
    void cmdZeitanzeige(const TArgList& Args);
    // --- string fields: named entries in a text column
    QVariant stringEntry(TZPDataSource* Source, const QString& Column, const QString& Entry,
                         const QString& Default);
    void setStringEntry(TZPDataSource* Source, const QString& Column, const QString& Entry,
                        const QVariant& Value);
    QVariant cmdStringFeld();
    void cmdSetStringFeld();
    QVariant cmdStrf(TZPDataSource* Source, const QString& Column);
    QVariant cmdChk(bool Negate);
    // --- commands through the caller's modules (TemplateModuleCommands.cpp)
    QVariant cmdNeueNummer();
    void cmdNeueMessung();
    QVariant cmdEinheitAendern();
    QVariant cmdGemeindeEinfuegen();
    void cmdUpdTerminStat();
    void cmdDruckeAngebot();
    void cmdStartPdf();
    QVariant cmdAdressbuch();
    void cmdCheckAnlage();
    void cmdAdresse();
    // speichern: the finding kind and the proposed name go to the findings module as well.
    void cmdSpeichern();
    // --- template scripts (TemplateScripts.cpp)
    void cmdLadeScript();
    void registerScript(IScriptModule& Module);
    QVariant cmdExecScript(const TArgList& Args);
    TDMAnlage* anlageModule();
    void cmdRegisterDsPost();
    // CleanUp of the loaded script; the post hook goes.
    void finishScript();
    // Takes the post hook off the appliance module it was set on.
    void unhookAnlage();
    // Closes the editor, merges, stores or opens the result as the run asked.
    void finishMerge();
    // The data source whose column STRINGFELD an sf command reads; nullptr for any other command.
    TZPDataSource* stringFieldSource(const QString& Command);
    static bool isStringFeld(const QString& Field);
    // After a question was left with back: where the engine goes on.
    void afterBack(QVariant& Value);
    // Posts a pending edit; a failed post cancels it and shows the database's message.
    void postWritten(data::DataSet* DataSet);
    // Jumps to the last remembered position; the question then remembers none of its own, which
    // would only bring the engine back to it.
    void jumpBack();
    // Field-list navigation before a question: true when the question is passed over (Value is then
    // what it gives).
    bool navigate(QVariant& Value);
    // The recorded value of the current command's field (same name, no qualifier); Null without one.
    QVariant recordedValue();
    // A question passed over on the way to a picked field: its recorded answer is its value and output.
    void passOver(QVariant& Value);
    void showFieldList();

    QPointer<TDMModuleVater> m_module;
    QPointer<TDMSrcHelper> m_srcHelper;
    QPointer<TDMModuleVater> m_rechnungSrc;
    bool m_jumped = false;
    // The current string field (of the last stringfeld or setstringfeld) and what setstringfeld saved:
    // its command, the text for a match and the text for a mismatch.
    QPointer<TZPDataSource> m_stringSource;
    QString m_stringColumn;
    TCommandParams m_stringContext;
    QString m_matchText, m_mismatchText;
    IScriptModule* m_script = nullptr;
    QPointer<QObject> m_scriptObject;
    QPointer<TDMAnlage> m_hookedAnlage;
};

// Registers the template source "TSRCRtf" with the form selection.
void RegisterTemplateClasses();
