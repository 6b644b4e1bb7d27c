#pragma once

#include "foundation/master/DatenMasterPerson.h"

#include <QDateTime>
#include <QVariant>

class TZPDataSource;
class TZPQuery;
class TZPRecordHolder;
class TZPTimer;
class TDMModuleVater;

// The data module of a property ("Objekt"): the browse list of all properties (TAMaster over the view
// KEHROBJEKTE, fetched whole and changed only in memory), the property's row for the working year
// (TAObjekt over JAHRESOBJEKTE, written through OBJEKT_INS2 and OBJEKT_UPD), its customer (TAKunde), the
// occupant (TAReferenzperson), the pick lists of the property form, new numbers, delete-as-deactivate
// and the switch to JAHRESOBJEKTE_ALT for archived years. The property window binds its controls to
// these data sets by name; the object-year module and the layers above derive from it.
class TDMObjekt : public TDMMasterPerson
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMObjekt)

public:
    explicit TDMObjekt(QObject* owner = nullptr);
    // Frees the SEPA mandate module first.
    ~TDMObjekt() override;

    TZPDataSet* TAObjekt = nullptr;
    TZPDataSet* TAKunde = nullptr;
    TZPDataSet* TAKundenliste = nullptr;
    TZPDataSet* TAReferenzperson = nullptr;
    TZPDataSet* TAMitarbeiter = nullptr;
    TZPDataSet* TAPreisKlasse = nullptr;
    TZPDataSet* TAFirma = nullptr;
    TZPDataSet* TAGemeinde = nullptr;
    TZPDataSet* TABearbStatus = nullptr;
    TZPDataSet* TABankkonto = nullptr;
    TZPDataSet* TASaldo = nullptr;
    TZPDataSource* SRObjekt = nullptr;
    TZPDataSource* MSObjekt = nullptr;
    TZPDataSource* MSKunde = nullptr;
    TZPDataSource* MSSaldo = nullptr;
    TZPQuery* SPDelObjekt = nullptr;
    TZPQuery* SPDelKunde = nullptr;
    TZPQuery* SPGetNewNumber = nullptr;
    // Whether a proposed number is in use already by a property or a customer.
    TZPQuery* SPNummerVergeben = nullptr;
    TZPQuery* SPGetLastNumber = nullptr;
    TZPQuery* SPGetRechNr = nullptr;
    TZPQuery* SPUpdateObjektJahr = nullptr;
    TZPQuery* SPGetMitarbeiterFuerTermin = nullptr;
    // Kept fields of the last property (when set to store manually), the fixed defaults of a new
    // property and the defaults of a new customer.
    TZPRecordHolder* SHObjekt = nullptr;
    TZPRecordHolder* SHDefault = nullptr;
    TZPRecordHolder* SHKunde = nullptr;
    // 500 ms, one tick after every move in the list; the input module loads its record counts on it.
    TZPTimer* TIMERRecords = nullptr;
    TZPTransaction* TransObjStatus = nullptr;

    void AfterConstruction() override;
    // The property data set: a refused delete deactivates the property (see DeleteRecord); the
    // customer: "Der Kunde kann nicht gelöscht werden".
    void RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName) override;
    // 10 to 12 the display columns, 164 the order of the list.
    void OptionChanged(int Number, const QVariant& Value) override;
    // Carries changed numbers into the list row, then the person-master post.
    void PostEdits() override;
    // TAKunde, TAEingabe and TAObjekt, in this order, and nothing else.
    void CancelEdits() override;
    // Deletes the property with all its years and then its customer when nobody else uses it; when the
    // database refuses, the property is deactivated instead and the user is told so. Either way only
    // its own list row goes.
    void DeleteRecord() override;
    void NewRecord() override;
    data::DataSet* GetFirmaDataSet() override;
    // The proposal for a new property number (option 26: continuing the highest number of the prefix).
    void GetNewNummer(QVariant& Nummer) override;
    void CreatePerson(QVariant& Key) override;
    // A new person row: with Copy a copy of the occupant's name, address and contact data.
    virtual void CreatePerson(bool Copy, QVariant& Key);
    void ZPSoruceMessage(TZPMessage& Mess) override;

    // Creates the customer row of a property (person key 0: the person module's current person);
    // ERVDataSetError code 22 when that fails.
    bool CreateKunde(const QVariant& PersonID, const QString& Kundennummer);
    // The window chose an existing customer.
    void SetObjektKunde(const QString& Kundennummer);
    // 1: sweep customers only, 0: the others, 2: all.
    void SetKehrkundeFilter(int Art);
    QString GetBearbStatusBez(const QVariant& StatusID);
    double GetKundenRabatt(const QString& Kundennummer);
    // The SEPA mandate module ("TDMSepaMandat"), made on first use; nullptr while billing is not built.
    TDMModuleVater* GetSepaMandat();

    // The working year the module follows (option 1) and the year its statements were prepared for.
    int Arbeitsjahr() const { return m_arbeitsjahr; }
    int VorbereitetesJahr() const { return m_vorbereitetesJahr; }
    bool NummernGeaendert() const { return m_nummernGeaendert; }
    int Anzeigefeld(int Index) const { return m_anzeige[Index]; }

    // --- handlers
    void TAObjektAfterInsert(data::DataSet& DataSet);
    void TAObjektPreparePost(data::DataSet& DataSet);
    void TAObjektBeforePost(data::DataSet& DataSet);
    void TAObjektAfterPost(data::DataSet& DataSet);
    void TAObjektBeforeOpen(data::DataSet& DataSet);
    void TAObjektCalcFields(data::DataSet& DataSet);
    void TAMasterCalcFields(data::DataSet& DataSet);
    void TACalcTelFields(data::DataSet& DataSet);
    void TAMasterAfterScroll(data::DataSet& DataSet);
    void TAKundeAfterInsert(data::DataSet& DataSet);
    void TAKundeBeforePost(data::DataSet& DataSet);
    void TAKundeAfterPost(data::DataSet& DataSet);
    void TABankkontoCalcFields(data::DataSet& DataSet);
    static void TAObjektMODUSValidate(data::Field& Sender);
    static void TAObjektWUNSCHTAGGetText(data::Field& Sender, QString& Text, bool DisplayText);
    static void TAObjektWUNSCHTAGSetText(data::Field& Sender, const QString& Text);
    virtual void TIMERRecordsTimer();

    // The display text of a list column setting (options 10 to 12) for the current list row.
    static QString Anzeigetext(int Einstellung, const data::DataSet& Liste);
    // The later of two dates, a null date counting as the earliest.
    static QVariant SpaeteresDatum(const QVariant& A, const QVariant& B);

private:
    void bindObjektFields();
    void sendCaption(const QString& NameField);

    int m_arbeitsjahr = 0;
    int m_vorbereitetesJahr = 0;
    bool m_kundeEingefuegt = false;
    bool m_nummernGeaendert = false;
    bool m_deaktiviert = false;
    int m_anzeige[3] = {0, 0, 0};
    TDMModuleVater* m_sepaMandat = nullptr;
};

// Hands the background tasks "Refresh_Objektstatus" and "Rewrite_Blobs" to the task runner as one unit of
// work; the property window calls it when it closes.
void StartObjektTasks();
