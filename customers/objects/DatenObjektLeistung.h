#pragma once

#include "customers/objects/DatenObjekt.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QVariant>

class IArbeitEintragenDialog;
class IDeckelung;
class IKehrtermineDialog;
class INeuerTerminDialog;
class IPreisEngine;
class IRechnungObjekt;
class ITermine;
class TZPFilter;
class TZPOrder;
class TZPStringContainer;

// The object-year module: the property module plus what the object window shows for the working year.
// The service items of the year (TALeistung over VW_LEISTUNG, written through INSERT_LEISTUNG1 and
// UPDATE_LEISTUNG1, grouped through VWP_GRUPPELEISTUNG, read from VW_LEISTUNG_ALT in archived years),
// the sweep appointments (TATermine over VWP_KEHRTERMIN), the routes, the entry of planned and done sweep
// days, the month confirmation, the owner change, the price preview and cap, the invoice of the current
// property and the undo that also drops invoices made since the last save. The invoice module (with its
// price engine), the appointment module and the cap module belong to higher subsystems and are made by
// class name; without them the operations that need them do nothing.
class TDMObjektLeistung : public TDMObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMObjektLeistung)

public:
    explicit TDMObjektLeistung(QObject* owner = nullptr);
    // Frees the cap, appointment and invoice modules first.
    ~TDMObjektLeistung() override;

    TZPDataSet* TALeistung = nullptr;
    TZPDataSet* TATermine = nullptr;
    TZPDataSet* TARoute = nullptr;
    TZPDataSet* TATarif = nullptr;
    TZPDataSet* TABrennstoff = nullptr;
    TZPDataSet* TAErschwernis = nullptr;
    TZPDataSource* MSLeistung = nullptr;
    TZPDataSource* MSTermine = nullptr;
    TZPFilter* FLTLeistung = nullptr;
    TZPFilter* FLTTermine = nullptr;
    TZPOrder* ORDLeistung = nullptr;
    TZPStringContainer* SQLLeistung = nullptr;
    TZPQuery* SPAbrMonat = nullptr;
    TZPQuery* SPObjGebMon = nullptr;
    TZPQuery* SPAbrMonateAkt = nullptr;
    TZPQuery* SPAbrStatusSetzen = nullptr;
    TZPQuery* SPJahreswechsel = nullptr;
    TZPQuery* SPRemoveLock = nullptr;
    TZPQuery* SPChangeKunde = nullptr;
    TZPQuery* SPAktiviereObjekt = nullptr;

    void AfterConstruction() override;
    void RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    // The tariffs and pick lists read in the read transaction; the rest and the sub-modules get the main
    // transaction from the base.
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName) override;
    void OptionChanged(int Number, const QVariant& Value) override;
    // The property module's post, then TARoute, TAKunde, TAObjekt and TALeistung.
    void PostEdits() override;
    // TALeistung and TAObjekt, then the property module's cancel.
    void CancelEdits() override;
    // Asks before invoices made since the last save are thrown away; then the master undo and the price
    // engine's caches.
    void Undo() override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

    // New virtual operations: the gross amount of the last price preview (empty here), and the yearly
    // price cap.
    virtual void ObjektChanged(Currency Brutto);
    virtual void UpdateDeckelung();

    // --- service items
    void SetAlleLeistungen(bool Alle);
    // Level 0: the items one by one; n above 0: the grouped rows of VWP_GRUPPELEISTUNG.
    void SetGruppierung(int Stufe);
    int Gruppierung() const { return m_stufe; }
    void RenumberLfdNr();
    void ChangeAbrMonat(int Monat, const QVariant& ObjGebMonat);
    void AbrStatusAnpassen();
    void AbrStatusSetzen();

    // --- appointments and sweep days
    // True: planned sweep dates (kind 1), false: the sweeps done (kind 2).
    void SetTerminTyp(bool Geplant);
    bool TerminTypGeplant() const { return m_geplant; }
    void DeleteTermin();
    void NeuerTermin(int Monat, const QString& Mitarbeiter);
    void KehrtermineEintragen(TZPDataSource* Quelle);
    void ErledigtMarkieren();
    void ArbeitEintragen(int Monat);

    // --- year operations
    void ChangeKunde(const QString& KundeAlt);
    void AktiviereObjekt(const QString& Nummer);
    void AktualisiereKehrbuch();
    // Nothing (false) for journeymen and technicians.
    bool PreisVorschau(Currency& Netto, Currency& Ust, Currency& Brutto);
    bool PreisVorschauZeitraum(bool NurDatum, bool Nachverrechnung, Currency& Brutto, Currency& Ust,
                               Currency& Netto, const QDate& Datum);
    bool CreateRechnung(int Art);

    // The sub-modules; nullptr while their subsystem is not there.
    IPreisEngine* GetPreise();
    IRechnungObjekt* RechnungModule() const { return m_rechnung; }
    ITermine* TermineModule() const { return m_termine; }
    IDeckelung* GetDeckelung();
    TDMModuleVater* GetParteiListe();

    // The defaults of the sweep-date dialog.
    QString DefaultPlantage() const { return m_defaultPlantage; }
    QString DefaultKehrtage() const { return m_defaultKehrtage; }

    // --- handlers
    void TALeistungBeforeInsert(data::DataSet& DataSet);
    void TALeistungAfterInsert(data::DataSet& DataSet);
    void TALeistungTARIFChange(data::Field& Sender);
    void TALeistungBeforePost(data::DataSet& DataSet);
    void TALeistungPreparePost(data::DataSet& DataSet);
    void TALeistungAfterPost(data::DataSet& DataSet);
    void TALeistungCalcFields(data::DataSet& DataSet);
    void TALeistungBeforeOpen(data::DataSet& DataSet);
    void TALeistungPostError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action);
    void TATermineBeforePost(data::DataSet& DataSet);
    void TATermineCalcFields(data::DataSet& DataSet);
    void TARouteBeforePost(data::DataSet& DataSet);
    void TAEingabePreparePost(data::DataSet& DataSet);
    // The old-year information before an edit of TAObjekt or TALeistung.
    void AltesJahrWarnung();
    static void TALeistungJAHRESMODUSValidate(data::Field& Sender);

    // The item's VAT percent, the program's when the item has none.
    void OnGetLeistungUstProz(double& Value);

private:
    void bindLeistungFields();
    void loadLeistungStatements();
    void applyLeistungOrder();
    void reopenLeistung();
    void reopenTermine();
    // One pass of the month confirmation over all items for the month; whether an item matched. Checks
    // the next month's plan while nothing matched yet.
    bool markiereMonat(int Monat, bool& NaechsterBevorzugt, bool PruefeNaechsten);
    QStringList mitarbeiterListe();
    bool editing(const data::DataSet* DataSet) const;

    int m_stufe = 0;
    int m_leistungJahr = 0;
    QVariant m_letzteLfdNr;
    bool m_eingefuegt = false;
    bool m_schemaGeaendert = false;
    bool m_tarifSperre = false;
    bool m_nichtAbgerechnetAktualisieren = false;
    int m_anzeigeZusatz = 0;
    int m_lfdAnz = 1;
    int m_lfdAnz2 = 0;
    bool m_brutto = false;
    bool m_geplant = true;
    bool m_altesJahrGewarnt = false;
    bool m_gebZuschlagOhneProzent = false;
    QString m_defaultMitarbeiter;
    QString m_defaultPlantage;
    QString m_defaultKehrtage;
    IRechnungObjekt* m_rechnung = nullptr;
    ITermine* m_termine = nullptr;
    IDeckelung* m_deckelung = nullptr;
    IPreisEngine* m_eigenePreise = nullptr;
    TDMModuleVater* m_parteiListe = nullptr;
};
