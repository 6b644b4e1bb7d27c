#pragma once

#include "reports/engine/TDMFRBasis.h"

class TDMFRRechnungFuerKunde;

// The key the open windows answer for Frage (MSG_GET_CURRENT_KEY); empty when nobody answered (an answer
// that only repeats the question).
QString AufrufSchluessel(const QString& Frage, QObject* Sender);
// Sets a run parameter and tells every module about it.
void SendeLaufparameter(QObject* Sender, int Nummer, const QVariant& Wert);
class TZPDataSet;
class TZPDataSource;
class TZPFilter;
class TZPQuery;

// Customers with their objects, invoices and bookings for customer lists and letters.
class TDMFRKundenBasis : public TDMFR
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRKundenBasis)

public:
    explicit TDMFRKundenBasis(QObject* owner = nullptr);
    ~TDMFRKundenBasis() override;

    TZPDataSet* TAObjekt = nullptr;
    TZPDataSource* SRObjekt = nullptr;
    TZPDataSet* TARechnung = nullptr;
    TZPDataSource* SRRechnung = nullptr;
    TZPDataSet* TABuchung = nullptr;
    TZPQuery* SPGetSalden = nullptr;
    bool OrderBySuchcode = false;

    void SetDefaultOrder() override;
    void ZPSoruceMessage(TZPMessage& Mess) override;
    // The customer the calling window shows restricts the list; its collective number and object become
    // the selection's.
    void ClearParams() override;
    virtual void TAMasterCalcFields(data::DataSet& DataSet);

    // The invoice statement with Extra columns before FROM.
    static QString RechnungSQL(const QString& Extra);
};

// The customer modules with balances: letters, balance lists and the dunning letters build on it.
class TDMFRKundeVorlage : public TDMFRKundenBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRKundeVorlage)

public:
    explicit TDMFRKundeVorlage(QObject* owner = nullptr);
    ~TDMFRKundeVorlage() override;

    bool KundenSaldo = true;
    bool ObjektSaldo = false;

    void AfterConstruction() override;
    void RegisterUserFunctions() override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    void TAMasterCalcFields(data::DataSet& DataSet) override;
    void TAObjektCalcFields(data::DataSet& DataSet);

protected:
    // The selection's to-date, today when the run chose none.
    static QDate SaldoDatum();
    // Runs SPGetSalden; false when it gives no row.
    bool LeseSalden(const QString& Kunde, const QVariant& Firma, const QVariant& SammelNr);
};

// Customer and balance lists (DMTYP 610, 650): the invoices with their open amount.
class TDMFRKunden : public TDMFRKundeVorlage
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRKunden)

public:
    explicit TDMFRKunden(QObject* owner = nullptr);
    ~TDMFRKunden() override;
};

// Customers with their invoices (DMTYP 620): the invoices come from an inner invoice module over the
// customer's current object.
class TDMFRKundeRechnung : public TDMFRKundeVorlage
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRKundeRechnung)

public:
    explicit TDMFRKundeRechnung(QObject* owner = nullptr);
    ~TDMFRKundeRechnung() override;

    TDMFRRechnungFuerKunde* Rechnung() const { return m_rechnung; }
    // The object of the calling window.
    TZPFilter* FLTObjekt = nullptr;

    void AfterConstruction() override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void SetEngine(TDMREPEngineBasis* Engine) override;
    void ResetData() override;
    void AfterPrint() override;
    void DoProgress(int ProgressType, int Position) override;
    void ClearParams() override;
    void RegisterUserFunctions() override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    // The customers with at least one invoice that the inner module's conditions admit, as the condition
    // "RECHNUNGEN" on Filter.
    void SetRechnungFilter(TZPFilter* Filter);

private:
    TDMFRRechnungFuerKunde* m_rechnung = nullptr;
    bool m_rechnungFolgt = false;
};
