#pragma once

#include "billing/core/DatenRechnungObjekt.h"
#include "shell/interfaces/IRechnungSonderarbeit.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDMAuftrag;
class TZPDataSet;
class TZPDataSource;
class TZPFilter;
class TZPQuery;
class TZPTransaction;

// What the filter window of the special works chooses; the defaults show every done work.
struct TSonderarbeitFilter
{
    // The appointment filter of the type frame: 0 "Geplant (P)", 1 "Durchgeführt (D)", 2.. the others.
    int Plantyp = 1;
    bool NurJahr = false;
    int Jahr = 0;
    bool VonAktiv = false;
    QDate Von;
    bool BisAktiv = false;
    QDate Bis;
    QString Mitarbeiter;
    QString Bezeichnung;
    // The ticked types as "(2,4)"; empty when every type or none is ticked.
    QString TermintypenIn;
    // Qt::PartiallyChecked (grey) adds no condition.
    Qt::CheckState Verrechnet = Qt::PartiallyChecked;
    QVariant StatusID;
    bool StatusNicht = false;
    QString FBArt;
    QString Objekttyp;
    Qt::CheckState MitAuftrag = Qt::PartiallyChecked;
};

// The special works of every object (appointments that are not ordinary sweeps, planned or done) with
// the invoice of the current one: billing one with the current invoice template, billing its work
// order, marking it as not to be billed. Everything stays in the module's own transaction until the
// window saves.
class TDMRechnungSonderarbeit : public TDMRechnungObjekt, public IRechnungSonderarbeit
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMRechnungSonderarbeit)

public:
    explicit TDMRechnungSonderarbeit(QObject* owner = nullptr);
    ~TDMRechnungSonderarbeit() override;

    TZPTransaction* OwnTransaction = nullptr;
    TZPTransaction* ReadTrans = nullptr;
    TZPDataSet* TATermine = nullptr;
    TZPDataSource* SRTermine = nullptr;
    TZPFilter* FLTTermine = nullptr;
    TZPQuery* SPGetParteiKunde = nullptr;
    TZPQuery* SPSetAuftrag = nullptr;
    TZPDataSet* TAFirma = nullptr;
    TZPDataSource* SRFirma = nullptr;
    TZPDataSet* TAObjekttyp = nullptr;

    void AfterConstruction() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void OpenDataSets() override;
    void PostEdits() override;

    // The new invoice's id, 0 when nothing was made (the work has an invoice, is not done, or billing
    // failed), -1 when the party of the work has no customer.
    int CreateRechnungSonderarbeitID(int Rechnungskreis, bool AufPartei, const QDate& Rechnungsdatum);
    // Bills every work the list shows that has no invoice yet, each under its own savepoint; the number
    // of invoices made.
    int CreateRechnungAlle(int Rechnungskreis, bool AufPartei, const QDate& Rechnungsdatum);
    // Closes the list, puts the filter's conditions in place and opens it again.
    void ApplyFilter(const TSonderarbeitFilter& Filter);
    // Clears the list and adds every object type of the inputs.
    void GetObjekttypen(QStringList& Liste);
    // The order module of the current work, made on first use.
    TDMAuftrag* AuftragModule();
    // The fire inspection module of the current work ("TDMFeuerbeschauRechnung") and the findings module
    // ("TDMBefund"), both made by class name on first use on this module's transaction and following the
    // list; nullptr while their libraries are not built in.
    TDMModuleVater* FeuerbeschauModule();
    TDMModuleVater* BefundModule();
    // Records the fire inspection of the current work through the inspection module's dialog and moves
    // the list to it; its id, or -1 when nothing was recorded.
    int NewFeuerbeschau();
    // The finding fields of document templates: the findings module and its document store.
    QObject* GetBefundInterface() override;

    // --- IRechnungSonderarbeit
    data::DataSet* GetSchemaMaster() override;
    void GetSchemaListe(TSchemaListe& List, int Group, const QString& Filter) override;
    void CreateRechnungSonderarbeit(int Rechnungskreis, bool AufPartei, const QDate& Rechnungsdatum) override;
    void SetNichtVerrechnen() override;
    void CreateAuftragRechnung(int Rechnungskreis, const QDate& Rechnungsdatum) override;
    void ShowAuftrag() override;

    void TATermineCalcFields(data::DataSet& DataSet);
    void ZPSoruceMessage(TZPMessage& Mess) override;

    // The SQL text of the list for done work ("VW_TERMINERL ") or planned appointments ("VW_TERMIN ").
    static QString TermineSQL(bool Geplant);
    // The "Bezeichnung:" text as a LIKE pattern: the first double blank and a leading blank become "%".
    static QString BezeichnungMuster(const QString& Text);

private:
    bool aktuelleArbeit() const;
    void reopenTermine(const QVariant& ErledigtID);
    QPointer<TDMAuftrag> m_auftrag;
    QPointer<TDMModuleVater> m_feuerbeschau;
    QPointer<TDMModuleVater> m_befund;
    QObject* m_befundInterface = nullptr;
    bool m_sammellauf = false;
};

// Registers the module as "TDMRechnungSonderarbeit".
void RegisterRechnungSonderarbeit();
