#pragma once

#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/master/DatenVaterMaster.h"

#include <QPointer>
#include <QVariant>
#include <functional>

class IAnlageCopyTool;
class IAnlageLeistungZuEvidenz;
class IAnlageMangel;
class TCAEmission;
class TZPDataSource;
class TZPFilter;
class TZPMemoryData;
class TZPQuery;
class TZPTransaction;

// The appliance data module: the flues (RAUCHFANG), heating appliances (FEUERSTAETTE through VW_FEUER),
// their tasks and done records, the parties and the pick lists of one property in one working year.
// It is the one place where flues and appliances are created, numbered, checked and saved; windows,
// the explorer and the emission calculator reach them through it.
//
// It lives either under the property input module (on that module's transactions, its MSMaster linked
// to the property row) or as the own module of the technical-data window (own transactions, the
// property chosen with SetObjekt). The measurements (TAEmission) hold CO and NOx in ppm; their fields
// show and take them in the unit of the row, and TAMessung offers CO in its other forms for editing.
// Outputs, loads, temperatures and measured values are numbers of their own unit: the numeric fields of
// the appliance lists show no currency sign (the database's fixed-point columns would give them one).
void ShowPlainNumbers(data::DataSet& DataSet);

class TDMAnlage : public TDMVaterMaster, public IActionReceiver
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMAnlage)

public:
    // Without transactions the module makes and owns its own.
    explicit TDMAnlage(QObject* owner = nullptr, TZPTransaction* Trans = nullptr, TZPTransaction* ReadTrans = nullptr);
    // Frees the helper modules and pickers first.
    ~TDMAnlage() override;

    TZPDataSet* TAFang = nullptr;
    TZPDataSet* TAFeuer = nullptr;
    TZPDataSet* TAEmission = nullptr;
    TZPDataSet* TAFangAufgaben = nullptr;
    TZPDataSet* TAFeuerAufgaben = nullptr;
    TZPDataSet* TAErledigt = nullptr;
    TZPDataSet* TAWohnung = nullptr;
    TZPDataSet* TAVerfueger = nullptr;
    TZPDataSet* TAEigentuemer = nullptr;
    TZPDataSet* TAEingabe = nullptr;
    TZPDataSet* TABefundFeld = nullptr;
    TZPDataSet* TAPruefer = nullptr;
    TZPDataSet* TAInstallateur = nullptr;
    TZPDataSet* TAMessgeraet = nullptr;
    TZPDataSet* TAGasgeraete = nullptr;
    TZPDataSet* TABrennstoff = nullptr;
    TZPDataSet* TABearbStatus = nullptr;
    TZPDataSet* TAMitarbeiter = nullptr;
    TZPDataSet* TATermintypen = nullptr;
    TZPMemoryData* TAMessung = nullptr;
    TZPDataSource* SRFang = nullptr;
    TZPDataSource* SRFeuer = nullptr;
    TZPDataSource* SREmission = nullptr;
    TZPDataSource* SRFangAufgaben = nullptr;
    TZPDataSource* SRFeuerAufgaben = nullptr;
    TZPDataSource* SRErledigt = nullptr;
    TZPDataSource* SRWohnung = nullptr;
    TZPDataSource* SRInstallateur = nullptr;
    TZPDataSource* SRPruefer = nullptr;
    TZPDataSource* SREingabe = nullptr;
    TZPDataSource* SRBrennstoff = nullptr;
    TZPDataSource* SRMessung = nullptr;
    TZPQuery* SPInsertAufgaben = nullptr;
    TZPQuery* SPGetFeuerID = nullptr;
    TZPQuery* SPMaxID = nullptr;
    TZPQuery* SPEvidenzEintragen = nullptr;
    TZPQuery* SPUpdAufgabe = nullptr;
    TZPQuery* SPResetGis = nullptr;
    TZPQuery* SPKesaTyp = nullptr;
    TZPQuery* SPAdrBuchPerson = nullptr;
    TZPFilter* FLTFang = nullptr;
    TZPFilter* FLTFeuer = nullptr;
    TZPTransaction* Trans = nullptr;
    TZPTransaction* ReadTrans = nullptr;

    // Standalone use: the property and year TAMaster reads when MSMaster has no data set.
    void SetObjekt(const QString& Nummer, int Jahr);

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName) override;
    // 70 gas-throughput unit, 268 appliance caption, 274 appointment type of the measurement task.
    void OptionChanged(int Number, const QVariant& Value) override;
    // Inherited, then the pick lists, property row, flues, appliances, measurements, the task sets and
    // the done records, in this order.
    void PostEdits() override;
    void CancelEdits() override;
    // The inherited save, which switches the property row's source off meanwhile; the flues,
    // appliances and the other lists that were open are open again afterwards, on the same rows.
    void Save() override;
    data::DataSet* GetMasterDataSet() override;
    void GetNewNummer(QVariant& Nummer) override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

    // The preset fuel kind (Null: none): it fills new appliances and narrows the fuel list.
    void SetBrennstoffart(const QVariant& Art);
    virtual void UpdateBrennstoffFilter();
    QVariant Brennstoffart() const { return m_brennstoffart; }
    QVariant PresetPartei() const { return m_partei; }
    int Kesselanzeige() const { return m_kesselanzeige; }

    void OpenAllDetails();
    void LocateCurrentNode();
    void AppendMessung(const QVariant& Termintyp, const QVariant& Datum, const QVariant& Anlass,
                       const QVariant& Pruefer);
    // Refills the CO edit table from the calculated fields of the current measurement; filling it does
    // not edit the measurement.
    void RefreshCOTable();
    // The unit suffix of the CO and NOx fields and their calculated forms.
    void SetEinheitAnzeige(int Einheit);
    // The active devices of the tester become MESSGERAET1-3 (those beyond the tester's count stay).
    void SetMessgeraete(const QVariant& Pruefer);
    // Marks the current task of the data set done on the date.
    void SetAufgabeErledigt(data::DataSet* Aufgaben, const QVariant& Mitarbeiter, const QString& Tarif, int Zeit,
                            const QVariant& StatusID, const QVariant& Datum);
    // Hands the current flue (appliance) to the product picker "TFOKesaFang" ("TFOKesaFeuer").
    void ExportFangKesa(data::DataSet* DataSet);
    void ExportFeuerKesa(data::DataSet* DataSet);
    void ResetGis();
    // Appends the appliance lines of the flue calculation program's exchange file for the flue the
    // explorer has selected (else the current flue): the appliances on it that are not old, their
    // product types and the storeys they stand on. Nothing without such appliances, and nothing when
    // the appliance rows carry no product maker. The appliance filter and row are kept.
    void WriteAladinFeuerstaetten(QStringList& Lines);
    // The party filter of message 35: kind and value, or an empty kind to clear it.
    void SetParteiFilter(const QString& Kind, const QVariant& Value);
    // Message 80: a copy of the row of the node kind; the new ID, Null when nothing was copied.
    QVariant CopyNode(int Ebene, const QVariant& ID);
    // Codes 71 (defect of the current measurement) and 72 (remember the catalogue entry).
    void HandleMangelRequest(int Action, const QVariant& Value);
    void ReceiveAction(int Action, const QVariant& Value, QVariant& Result) override;
    // A party that does not exist: "Ungültige Wohnungsangabe".
    void RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    QObject* GetReceiverOwner() override { return this; }

    // The person module ("TDMPerson"), made on first use on the module's transactions; nullptr when the
    // customers subsystem did not register it.
    TDMModuleVater* GetPersonModule();
    // The person of an address-book entry (installer, tester ...); Null when there is none.
    QVariant AdressbuchPerson(const QVariant& EntryID);
    // The copy tool on this module's transactions, created on first use; null while no copy tool is installed.
    IAnlageCopyTool* GetCopyTool();
    IAnlageMangel* Mangel() const { return m_mangel; }
    TCAEmission* Emission() const { return m_emission; }
    // The next flue or appliance number: one more than the highest leading number of the designations.
    QString NextFangNummer();
    QString NextFeuerNummer();
    static int LeadingNumber(const QString& Bezeichnung);

    // Asks the fuel kind of a new appliance ("Neuanlage Feuerstätte"); false on Cancel. Programs and
    // tests may put in their own.
    using FuelKindQuestion = std::function<bool(QString& Art)>;
    static void SetFuelKindQuestion(FuelKindQuestion Question);
    // Asks it (the installed question, else the dialog); false on Cancel.
    static bool AskFuelKind(QString& Art);

    // Optional before-post hooks: the window's and the template source's.
    std::function<void(data::DataSet&)> WindowBeforePost;
    std::function<void(data::DataSet&)> TemplateBeforePost;

    // --- handlers
    void TAFangCalcFields(data::DataSet& DataSet);
    void TAFeuerCalcFields(data::DataSet& DataSet);
    void TAWohnungCalcFields(data::DataSet& DataSet);
    void TAFangBeforeInsert(data::DataSet& DataSet);
    void TAFangAfterInsert(data::DataSet& DataSet);
    void TAFangBeforePost(data::DataSet& DataSet);
    void TAFangAfterPost(data::DataSet& DataSet);
    void TAFangAfterScroll(data::DataSet& DataSet);
    void TAFeuerBeforeInsert(data::DataSet& DataSet);
    void TAFeuerAfterInsert(data::DataSet& DataSet);
    void TAFeuerBeforePost(data::DataSet& DataSet);
    void TAFeuerAfterPost(data::DataSet& DataSet);
    void TAFeuerAfterScroll(data::DataSet& DataSet);
    void TAFeuerAfterOpen(data::DataSet& DataSet);
    void AufgabeNewRecord(data::DataSet& DataSet);
    void AufgabeBeforePost(data::DataSet& DataSet);
    void TAErledigtBeforePost(data::DataSet& DataSet);
    void TAErledigtAfterPost(data::DataSet& DataSet);
    void CommonBeforePost(data::DataSet& DataSet);
    void TAEmissionCalcFields(data::DataSet& DataSet);
    void TAEmissionNewRecord(data::DataSet& DataSet);
    void TAEmissionBeforePost(data::DataSet& DataSet);
    void TAEmissionAfterPost(data::DataSet& DataSet);
    void TAEmissionAfterOpen(data::DataSet& DataSet);

private:
    void buildDataSets();
    void buildEmission();
    void messungEdited(data::Field& Field);
    void writeCOForms(const data::Field* except);
    void sootChanged(data::Field& Field);
    void bindFeuerFields(data::DataSet& DataSet);
    void bindAufgabenFields(data::DataSet& DataSet);
    void insertTemplateTasks(bool Fang, const QVariant& ID, const QString& Nummer, const QString& Fuel);
    bool deleteTasksOf(TZPDataSet* Tasks, const QString& Question);
    void postAufgaben(TZPDataSet* Tasks);
    void afterStored(data::DataSet& DataSet);
    // Moves the detail to the first row whose key field holds the current row's number.
    void followScroll(data::DataSet& DataSet, TZPDataSet* Detail, const QString& KeyField);
    void sendCaption();
    void bindState(TZPDataSet* DataSet);
    void setMessungTyp(int Typ);
    QString nextNummer(TZPDataSet* DataSet);
    void locateNode(int Ebene, const QVariant& ID);
    QVariant objektNummer() const;

    TCAEmission* m_emission = nullptr;
    IAnlageMangel* m_mangel = nullptr;
    QObject* m_mangelObject = nullptr;
    TDMModuleVater* m_person = nullptr;
    IAnlageLeistungZuEvidenz* m_leistungZuEvidenz = nullptr;
    QObject* m_leistungZuEvidenzObject = nullptr;
    IAnlageCopyTool* m_copyTool = nullptr;
    QObject* m_copyToolObject = nullptr;
    QPointer<QWidget> m_kesaFang;
    QPointer<QWidget> m_kesaFeuer;
    QVariant m_brennstoffart;
    QVariant m_partei;
    QString m_nextFang;
    QString m_nextFeuer;
    int m_kesselanzeige = 0;
    int m_gasEinheit = 0;
    int m_messungTyp = 3;
    bool m_refresh = false;
    bool m_inScroll = false;
    bool m_inNumbering = false;
    QVariant m_newFangID;
    QVariant m_newFeuerID;
    QString m_newFeuerFuel;
    bool m_altFrageGestellt = false;
    bool m_fillingCO = false;
    bool m_inPrueferLookup = false;
    bool m_inSoot = false;
    bool m_emInserting = false;
    bool m_emEditing = false;
    bool m_feuerFromEmission = false;
    QVariant m_deletedEmission;
    QVariant m_mangelKatalog;
    QVariant m_mangelEintrag;
};
