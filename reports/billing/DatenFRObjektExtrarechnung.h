#pragma once

#include "reports/billing/DatenFRObjektAbrechnung.h"

#include <functional>

class TDMSchema;

// The extra-invoice run: one invoice per listed object, copied from a sample invoice (Musterrechnung)
// with its texts, discount, revenue group and lines, each in its own transaction.
class TDMFRObjektExtrarechnung : public TDMFRObjektAbrechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRObjektExtrarechnung)

public:
    explicit TDMFRObjektExtrarechnung(QObject* owner = nullptr);
    ~TDMFRObjektExtrarechnung() override;

    // The object's appointments other than sweeps, following the master.
    TZPDataSet* TAEvidenz = nullptr;
    TZPDataSource* SREvidenz = nullptr;

    // --- run parameters
    // The sample's ID; Null when none is chosen.
    QVariant MusterID;
    // The firm of every invoice; Null: each object's own.
    QVariant Firma;
    // Null: the invoices get no delivery date.
    QVariant Lieferdatum;
    QString Text;
    QDateTime Rechnungsdatum;
    QDateTime Faelligkeit;
    int Monat = 0;
    // The invoice circle; negative: the default circle.
    int Rechnungskreis = -1;

    // --- results of the last run
    int Anzahl = 0;
    Currency Summe;
    // Called with the ID of every new invoice.
    std::function<void(int RechID)> OnRechnungErstellt;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;

    // The picker "Schema auswählen" over the samples; on OK the chosen sample's ID is kept and its name
    // and gross amount returned, otherwise the ID is cleared and the name stays empty.
    void SelectMusterrechnung(QString& Name, Currency& Betrag);
    // Stores the parameters; the invoices' month is that of the invoice date.
    void SetRunParams(const QVariant& Firma, const QVariant& Lieferdatum, const QString& Text,
                      const QDateTime& Faelligkeit, const QDateTime& Rechnungsdatum);
    // The run over the listed objects; the ID of the last invoice, -1 when none was created.
    int CreateRechnungen();
    // The invoice of the master's current object; -1 when the sample is missing.
    int CreateExtraRechnung();

    TDMSchema* Schema() const { return m_schema; }

private:
    TDMSchema* m_schema = nullptr;
};

// An extra invoice for the object of an appointment: the employee calendar chooses the sample and
// commits itself.
class TDMFRTerminRechnung : public TDMFRObjektExtrarechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRTerminRechnung)

public:
    explicit TDMFRTerminRechnung(QObject* owner = nullptr);

    void SetMusterrechnung(const QVariant& ID) { MusterID = ID; }
    // The caller commits.
    void Save() override {}
};
