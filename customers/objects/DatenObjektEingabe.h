#pragma once

#include "customers/objects/DatenObjektLeistung.h"

#include <QStringList>

class IBlobdata;
class TObjektBefundInterface;

// The property input module: the object-year module plus what hangs on a property besides its service
// items, as the object window edits it. The parties (TAWohnung over PARTEI with their person and
// customer, written through INSERT_PARTEI and UPDATE_PARTEI), the occupants of the year (TABewohner over
// VWP_BEWOHNER), the linked document files (TADokument), the contacts (TAKontakt) and the sub-modules
// made on first use (findings, sketches, appliances, contact persons, tasks, appointment changes,
// prices, by class name; absent while their subsystem is not built). It counts the records of every
// kind of the property for the window's tabs, draws the next finding number and turns files into
// findings.
class TDMObjektEingabe : public TDMObjektLeistung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMObjektEingabe)

public:
    explicit TDMObjektEingabe(QObject* owner = nullptr);
    // Disables the controls of all data sets, then frees the sub-modules that exist.
    ~TDMObjektEingabe() override;

    TZPDataSet* TAWohnung = nullptr;
    TZPDataSet* TABewohner = nullptr;
    TZPDataSet* TADokument = nullptr;
    TZPDataSet* TAKontakt = nullptr;
    TZPDataSet* TAKontaktart = nullptr;
    TZPDataSource* MSWohnung = nullptr;
    TZPDataSource* MSDokument = nullptr;
    TZPDataSource* MSKontakt = nullptr;
    TZPDataSource* MSBewohner = nullptr;
    TZPFilter* FLTWohnung = nullptr;
    TZPFilter* FLTKontakt = nullptr;
    TZPOrder* ORDWohnung = nullptr;
    TZPQuery* SPGet_Records = nullptr;
    TZPQuery* SPGetNr = nullptr;
    TZPQuery* SPGetKunde = nullptr;
    TZPQuery* SPMaxLfdNr = nullptr;
    TZPQuery* SPWriteKundeWohnung = nullptr;
    TZPQuery* SPParteiAlsObjekt = nullptr;
    TZPQuery* SPWriteParteiPerson = nullptr;

    // The object-year module's steps, then the template defaults and, with a watched folder (option
    // 150), the findings module with its document store and word-processor interface. A failure of the
    // latter leaves the module without them.
    void AfterConstruction() override;
    void RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    // A service item's new flue (140) or appliance (141), or a party's new customer (155), still
    // pending: that row is posted and the post retried once.
    void RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // 167 the order of the parties.
    void OptionChanged(int Number, const QVariant& Value) override;
    // Inherited; contacts, parties; then the appliance, notes, findings and sketch modules (the last
    // three made when missing).
    void PostEdits() override;
    void CancelEdits() override;
    void PrepareClose() override;
    // Inherited save; the template defaults again once the reload switch is on; the customer balance
    // and the invoice list read again.
    void Save() override;
    // Files that became findings with "delete from disk" go only once the save has committed.
    void Commit() override;
    // An undo keeps those files.
    void Rollback() override;
    QObject* GetBefundInterface() override;
    void ObjektChanged(Currency Brutto) override;
    void UpdateDeckelung() override;
    void ZPSoruceMessage(TZPMessage& Mess) override;
    void TIMERRecordsTimer() override;

    // Reads the record counts of the list row's property and year and sends them to the owner
    // (MSG_OBJEKT_HEADER, 17 integers); errors of the query reach the caller.
    virtual void LoadAngelegteRecords();

    // --- sub-modules: made on first request with this module's transactions (and, where they follow the
    // property, its master link); nullptr while their class is not registered.
    TDMModuleVater* GetBefund();
    IBlobdata* GetBlobdata();
    // The version of the word processor the property's documents open in ("7,4"), as the main
    // window's "Word Version" shows it; "0" when none can be read.
    Q_INVOKABLE QString WordVersion();
    TDMModuleVater* GetOLE();
    TDMModuleVater* GetAnlage();
    TDMModuleVater* GetKontakt();
    TDMModuleVater* GetEvidenzen();
    TDMModuleVater* GetTerminChange();
    TDMModuleVater* GetObjektPreise();

    // --- operations of the object window
    // The next free finding number of the kind: area "" (by option 52 within the working year or the
    // property), "OBJEKT", "JAHR" or "MONAT" (from the first of the current month of the working year).
    int GetNextBefundNr(const QString& Art, const QString& Bereich, bool AlleArten);
    // A party's customer number that no customer has yet becomes a customer with the party's person.
    void CheckParteiKunde(data::DataSet& DataSet);
    bool KundeExists(const QString& Nummer);
    void WriteKundePerson(const QVariant& Kunde, const QVariant& Person);
    void ResetParteiRechnungsperson();
    // The current party's own person (Null: none); the party's update procedure leaves that column
    // alone. The row is read again.
    void WriteParteiPerson(const QVariant& Person);
    // The current party becomes a property (and customer) of that number; false when that failed.
    bool ParteiAlsObjektAnlegen(const QString& Nummer);
    // The current linked document becomes a finding (its row goes); the file is deleted after the
    // next committed save when asked.
    void DokumentAlsBefund(bool DeleteFile);
    void ImportDatei(const QString& Path, bool DeleteFile);
    // The file of a stored document path: the documents folder in front of a path without a drive or
    // root of its own.
    static QString DokumentDatei(const QString& Pfad);
    // The file goes once the next save has committed; an undo keeps it.
    void DeleteFileAfterSave(const QString& Path);
    void CopyBefund();
    void PasteBefund();
    // Fills the template holders from the template property and customer ("_Vorlage").
    void LoadDefaults();
    // Asks before the flue's service item is switched on ("J") or off ("N").
    void SetFangLeistungAktiv(const QString& Wanted);
    // The files waiting for the next committed save to be deleted.
    QStringList DateienZumLoeschen() const { return m_zuLoeschen; }
    bool ReloadDefaults() const { return m_reload; }

    // The billing mark of a party: "R" billed to another person, "E" direct debit or "B" cash, "@" mail.
    static QString RechKenn(const QVariant& Zahlungsart, const QVariant& KundePerson, const QVariant& Person,
                            const QVariant& EmailPermission);
    // The running number of a door number: its leading digits, 0 without any.
    static int LfdNrAusTuer(const QString& Wgsnr);

    // --- handlers
    void TAWohnungAfterInsert(data::DataSet& DataSet);
    void TAWohnungPreparePost(data::DataSet& DataSet);
    void TAWohnungAfterPost(data::DataSet& DataSet);
    void TAWohnungCalcFields(data::DataSet& DataSet);
    void TADokumentAfterInsert(data::DataSet& DataSet);
    void TAKontaktAfterInsert(data::DataSet& DataSet);
    void TAKontaktPreparePost(data::DataSet& DataSet);
    void TAObjektAfterInsert(data::DataSet& DataSet);
    void TAObjektAfterPost(data::DataSet& DataSet);
    void TAKundeAfterPost(data::DataSet& DataSet);
    void TAMasterAfterScroll(data::DataSet& DataSet);

protected:
    // The 17 counts of this layer (the offers layer builds its 20 the same way).
    QVariantList RecordCounts(bool MitAngeboten);
    // The price flag: 1 when the last price preview was of the list row's property and not 0.
    int PreisFlag() const;
    // MSG_OBJEKT_HEADER to the owner only, with the module as sender; nothing without an owner.
    void SendHeader(const QVariantList& Counts);
    TDMModuleVater* SubModule(TDMModuleVater*& Slot, const char* ClassName, bool MasterLink);

private:
    void applyWohnungOrder(int Art);
    void applyFilter(const QString& Art, const QVariant& Wert);
    void reopen(data::DataSet* DataSet);
    void deletePendingFiles();
    bool storeAsBefund(const QString& File, const QVariant& Datum, const QString& Name, bool MitAenderung);

    TDMModuleVater* m_befund = nullptr;
    TDMModuleVater* m_ole = nullptr;
    TDMModuleVater* m_anlage = nullptr;
    TDMModuleVater* m_kontakt = nullptr;
    TDMModuleVater* m_evidenzen = nullptr;
    TDMModuleVater* m_terminChange = nullptr;
    TDMModuleVater* m_objektPreise = nullptr;
    TObjektBefundInterface* m_befundInterface = nullptr;
    bool m_reload = false;
    QVariant m_kopieID = 0;
    QVariant m_kopieArchivID = 0;
    QStringList m_zuLoeschen;
    QString m_parteiKundeOffen;
    QString m_preisObjekt;
    Currency m_preisBrutto;
};
