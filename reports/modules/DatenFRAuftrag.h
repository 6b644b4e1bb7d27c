#pragma once

#include "platform/core/Currency.h"
#include "reports/modules/AuftragVerrechnetAnzeige.h"
#include "reports/modules/DatenFRObjektPreis.h"

#include <QDate>
#include <QStringList>

class TDMAuftrag;
class TDMRechnungErstellen;
class TZPOrder;

// The work orders of a year with their property, occupant, customer, done appointment and invoice, and
// their lines; and the billing run that turns every listed order into an invoice (or leaves it to the
// next sweep invoice). The run writes in the module's own transaction and commits once at its end.
class TDMFRAuftrag : public TDMFRObjektPreis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRAuftrag)

public:
    explicit TDMFRAuftrag(QObject* owner = nullptr);
    ~TDMFRAuftrag() override;

    // The write transaction (component "Transaction"); ReadTrans reads.
    TZPTransaction* Trans = nullptr;
    TZPDataSet* TAArbeit = nullptr;
    TZPDataSource* SRArbeit = nullptr;
    TZPFilter* FLTArbeit = nullptr;
    TZPOrder* ORDArbeit = nullptr;
    // The error lines of the last billing run.
    QStringList ErrorLog;

    // The run's counters and sums.
    int AnzahlVerrechnet = 0;
    int AnzahlSonder = 0;
    int AnzahlFehler = 0;
    Currency Auftragssumme;
    Currency Rechnungssumme;

    void AfterConstruction() override;
    // The year of a report selection names the order's year: the joined tables have one each.
    void ZPSoruceMessage(TZPMessage& Mess) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void SetDefaultOrder() override;
    void AfterPrepareMaster() override;

    // The order module, made on first use: one order by ID, following TAMaster, on this module's
    // transaction and with this module's invoice writer.
    TDMAuftrag* GetAuftrag();
    TDMRechnungErstellen* RechnungErstellen() const { return m_rechnung; }

    // Bar and Verrechnet: 0 all, 1 only, 2 none (paid in cash; billed = status above 3).
    void SetFilterModes(int Bar, int Verrechnet);
    int FilterBar() const { return m_bar; }
    int FilterVerrechnet() const { return m_verrechnet; }
    void TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept);
    void TAArbeitCalcFields(data::DataSet& DataSet);

    // Bills every listed order; see the source for the steps.
    void Verrechnen(int Rechnungskreis, bool MitKehrung, const QDate& Datum, const QDate& Faellig);
    TAuftragVerrechnetErgebnis Ergebnis() const;

    // The master statement of the orders of the year :Jahr.
    static QString MasterSQL();

protected:
    void TAMasterCalcFields(data::DataSet& DataSet);

private:
    void zeigeErgebnis();

    TDMRechnungErstellen* m_rechnung = nullptr;
    TDMAuftrag* m_auftrag = nullptr;
    int m_bar = 0;
    int m_verrechnet = 0;
};
