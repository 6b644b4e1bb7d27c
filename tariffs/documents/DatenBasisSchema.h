#pragma once

#include "billing/core/DatenBasisRechnung.h"
#include "billing/core/RechnungObjektDialoge.h"
#include "platform/core/Currency.h"
#include "shell/interfaces/IRechnungSonderarbeit.h"

#include <QString>
#include <QVariant>

class TZPQuery;
class TZPTransaction;

namespace data {
class DataSet;
}

// Invoice templates (MUSTERRECHNUNG with its lines MUSTER_PREIS): the template list with its lines, the
// copy of a template into an invoice, order or offer, the copy of such a document into a new template,
// and the comparison of every template line with the tariff's current price.
//
// The lines carry the tariff's current prices beside their own (TarifHLPreis ... TarifTariftyp); a line
// whose tariff the look-up does not return repeats its own net values there, so it never differs. Prices
// are compared as net amounts to the cent: 0.01 or more counts as a difference.
class TDMBasisSchema : public TDMBasisRechnung, public ISchemaAnwenden
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBasisSchema)

public:
    explicit TDMBasisSchema(QObject* owner = nullptr);
    ~TDMBasisSchema() override;

    // The newest price row of class 0 dated today or earlier of the tariff :TARIF.
    TZPQuery* SPCheckTarif = nullptr;
    // REFRESH_AUFTRAEGE of the template :ID.
    TZPQuery* SPRefreshAuftrag = nullptr;

    // --- slots
    // Inherited, then the tariff look-up and the order refresh.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // A template is never made from a remembered document this way: nothing, 0.
    int CreateFromVorlage(const QString& Kunde) override;

    // --- handlers
    // The base's defaults, then the line belongs to the current template and is of tariff type 5.
    void TALeistAbrAfterInsert(data::DataSet& DataSet);
    // Preis and EKSumme as the base computes them, not while the line is inserted; then the tariff's
    // current prices.
    void TALeistAbrCalcFields(data::DataSet& DataSet) override;

    // --- operations
    // Opens the template list; true when its current row has an ID above 0.
    bool HasSchema();
    // False for an empty number; else whether the tariff look-up returns that number.
    bool CheckTarif(const QString& TarifNr);
    // Lets the user pick a template and copies it into the document whose header Kopf locates by ID:
    // texts (with the object placeholders filled from the header), discount, revenue group and the
    // template link where the header has it, then every template line. Nothing without a template, and
    // nothing when the picker is cancelled.
    void ApplySchema(data::DataSet* Kopf, data::DataSet* Zeilen, Currency Zuschlag, const QString& Objekt,
                     const QVariant& ID) override;
    // Appends a copy of the current template line to the document's lines and posts it.
    void AppendPosition(data::DataSet* Zeilen, const QVariant& ID, Currency Zuschlag, const QString& Objekt);
    // A new template from the document of the source module, named by the user; cancelled or without
    // a name nothing is stored.
    void SaveAsSchema(TDMBasisRechnung* Quelle) override;
    // The current line of the source module as a line of the current template.
    void AddSchemaZeile(data::DataSet* Quelle);
    // The names and IDs of the templates of the revenue group (0: all) whose name contains Filter
    // (case-sensitive; empty: all).
    void GetSchemaListe(TSchemaListe& Liste, int Ertragsgruppe, const QString& Filter);
    // Every line of the current template takes the tariff's current main, secondary and purchase prices
    // where they differ.
    void UpdatePreiseLautTarif();
    // The prices of the open orders linked to the current template follow it.
    void RefreshAuftraege();

    // Two net amounts differ when they are a cent or more apart.
    static bool PreisWeichtAb(Currency Zeile, Currency Tarif);

protected:
    void BindLeistAbrFields() override;
    void BindMasterFields() override;

private:
    // A line is being typed (inserted and not yet posted or cancelled).
    bool m_zeileNeu = false;
};

// The template module that order, offer and invoice modules make on demand ("TDMSchema").
class TDMSchema : public TDMBasisSchema
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSchema)

public:
    explicit TDMSchema(QObject* owner = nullptr);
};

// The template module of the template window: every data set works in one transaction of its own.
class TDMSchemaDlg : public TDMSchema
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSchemaDlg)

public:
    explicit TDMSchemaDlg(QObject* owner = nullptr);

    TZPTransaction* TransactionDlg = nullptr;
};
