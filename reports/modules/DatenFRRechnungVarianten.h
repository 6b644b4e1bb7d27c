#pragma once

#include "reports/modules/DatenFRRechnung.h"

class TDMPreiseDruck;
class TDMExecFRStoreRechnung;

// Invoices with the report price engine's functions (named after the module with "_CALC").
class TDMFRRechnungPreis : public TDMFRRechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRRechnungPreis)

public:
    explicit TDMFRRechnungPreis(QObject* owner = nullptr);
    ~TDMFRRechnungPreis() override;

    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void ResetData() override;
    // The invoice functions first; any other name goes to the price engine with the first three
    // arguments.
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    TDMPreiseDruck* Preise() const { return m_preise; }

private:
    TDMPreiseDruck* m_preise = nullptr;
};

// Invoices whose lines stay apart per party.
class TDMFRRechnungPartei : public TDMFRRechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRRechnungPartei)

public:
    explicit TDMFRRechnungPartei(QObject* owner = nullptr);
    ~TDMFRRechnungPartei() override;
};

// Cancels or takes over every listed invoice in one transaction: the first refused invoice rolls back
// the whole list and shows the list action's error text.
class TDMFRRechnungChange : public TDMFRRechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRRechnungChange)

public:
    explicit TDMFRRechnungChange(QObject* owner = nullptr);
    ~TDMFRRechnungChange() override;

    TDMExecFRStoreDruck* CreateStore() override;
    // Loeschen: cancel and delete, else cancel. False when an invoice was refused or the run was stopped
    // from outside ("Abbruch"); either way nothing of the list is changed.
    bool StornoRechnungen(bool Loeschen);
    // Gedruckt: mark printed and take over, else take over. A run stopped from outside changes nothing.
    bool UebernehmeRechnungen(bool Gedruckt);
};

// The invoice module whose master has no employee or route of its own (Null columns), so that filters of
// the dunning proposal on them stay valid.
class TDMFRRechnungKonto : public TDMFRRechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRRechnungKonto)

public:
    explicit TDMFRRechnungKonto(QObject* owner = nullptr);
    ~TDMFRRechnungKonto() override;
};

// The invoices of one object: the object comes from an outer data set through MSMaster.
class TDMFRRechnungFuerObjekt : public TDMFRRechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRRechnungFuerObjekt)

public:
    explicit TDMFRRechnungFuerObjekt(QObject* owner = nullptr);
    ~TDMFRRechnungFuerObjekt() override;

    // Bound by the owner to its object data set.
    TZPDataSource* MSMaster = nullptr;

    // Writes back the invoices noted on that printed page.
    void StorePage(int Seitennr);
};

// The invoices of one customer and object of the working year (customer and object from MSMaster),
// without collective and extra invoices: the invoice filter of the customer-invoice module.
class TDMFRRechnungFuerKunde : public TDMFRRechnungPreis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRRechnungFuerKunde)

public:
    explicit TDMFRRechnungFuerKunde(QObject* owner = nullptr);
    ~TDMFRRechnungFuerKunde() override;

    TZPDataSource* MSMaster = nullptr;

    // Inherited, then the working year as condition.
    void ClearParams() override;
    // By date and number.
    void SetDefaultOrder() override;
    // Adds the named condition to the master filter (removes it when not Active) and applies the filter.
    void SetCondition(const QString& Name, const QString& Text, bool Active);
    // The same with a from-to condition on the field (named after the field).
    void SetRangeCondition(const QString& Field, const QString& Von, bool Active, const QString& Bis);
};

// One invoice as the data source of the RTF templates: the invoice of the record MSMaster stands on.
class TDMFRRechnungSrc : public TDMFRRechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRRechnungSrc)

public:
    explicit TDMFRRechnungSrc(QObject* owner = nullptr);
    ~TDMFRRechnungSrc() override;

    TZPDataSource* MSMaster = nullptr;

    void AfterConstruction() override;
};
