#pragma once

#include "reports/modules/DatenFRKunden.h"
#include "reports/modules/DatenFRRechnungVarianten.h"

class TDMExecFRStoreMahnung;
class TDMExecFRStoreDruck;

// The dunning proposal (DMTYP 750): open, overdue invoices of customers whose due balance at
// Faelligkeitsdatum exceeds Mindestsaldo; the list actions dun, skip and lift dunning blocks row by row,
// each row committed by itself.
class TDMFRErstelleMahnung : public TDMFRRechnungKonto
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRErstelleMahnung)

public:
    explicit TDMFRErstelleMahnung(QObject* owner = nullptr);
    ~TDMFRErstelleMahnung() override;

    TDMExecFRStoreDruck* CreateStore() override;
    void SetDefaultOrder() override;
    void SetMasterParam(const QString& Name, const QVariant& Value) override;
    bool ObjectClicked(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QString& Text,
                       const QString& Tag, const QString& ClassName) override;

    // Duns the current invoice and refreshes its row; false when no dunning was made.
    bool Mahnen();
    bool AlleMahnen();
    bool AlleMahnsperrenAufheben();
    // Skips the current customer this time, unless it is never dunned (MAHNTYP 3).
    void Uebergehen();
    void MahnsperreAufheben();

private:
    TDMExecFRStoreMahnung* mahnStore() const;
    // One list action on the current row, committed by itself; a failure shows the error text.
    bool storeRow(int Kind);
    void refreshRow();
    QVariant m_mindestsaldo;
    QVariant m_faelligkeitsdatum;
};

// Dunning letters: one row per dunning with its customer, the dunned invoices as detail.
class TDMFRMahnungBasis : public TDMFRKundeVorlage
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRMahnungBasis)

public:
    explicit TDMFRMahnungBasis(QObject* owner = nullptr);
    ~TDMFRMahnungBasis() override;
};

// The invoices of one dunning (MID of the outer dunning row), only of firms the database user may see.
class TDMFRRechnungMahnung : public TDMFRRechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRRechnungMahnung)

public:
    explicit TDMFRRechnungMahnung(QObject* owner = nullptr);
    ~TDMFRRechnungMahnung() override;

    TZPDataSource* MSMaster = nullptr;
    void TAMasterCalcFieldsMahnung(data::DataSet& DataSet);
};

// The dunning print (DMTYP 810): firm, the account paid to, the total and the payment QR text; printed
// or exported pages mark their dunnings printed.
class TDMFRMahnung : public TDMFRMahnungBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRMahnung)

public:
    explicit TDMFRMahnung(QObject* owner = nullptr);
    ~TDMFRMahnung() override;

    TZPQuery* SPGetBank = nullptr;
    TZPQuery* SPFirmaBank = nullptr;
    TDMFRRechnungMahnung* Rechnung() const { return m_rechnung; }
    TDMExecFRStoreDruck* Store() const { return m_store; }

    void AfterConstruction() override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void SetEngine(TDMREPEngineBasis* Engine) override;
    void ResetData() override;
    void ResetDataSets() override;
    void AfterPrint() override;
    void ClearParams() override;
    QString GetRefIDString() override;
    void DoProgress(int ProgressType, int Position) override;
    void RegisterUserFunctions() override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    void TAMasterCalcFields(data::DataSet& DataSet) override;

    // The account's fields are loaded only when the ID changes; false when no active account has it.
    bool LoadBank(int BankID);

protected:
    virtual TDMExecFRStoreDruck* CreateStore();

private:
    TDMFRRechnungMahnung* m_rechnung = nullptr;
    TDMExecFRStoreDruck* m_store = nullptr;
    int m_bankLoaded = -1;
    QVariantMap m_bank;
};

// The dunning cancellation: each row of the list deleted and committed by itself.
class TDMFRMahnungStornieren : public TDMFRMahnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRMahnungStornieren)

public:
    explicit TDMFRMahnungStornieren(QObject* owner = nullptr);
    ~TDMFRMahnungStornieren() override;

    bool Storno();
    bool StornoAlle();

protected:
    TDMExecFRStoreDruck* CreateStore() override;
};
