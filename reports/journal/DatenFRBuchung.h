#pragma once

#include "reports/engine/TDMFRBasis.h"

class TZPDataSet;
class TZPDataSource;
class TZPFilter;
class TZPOrder;

// The journal modules share the client-aware firm list and the account and client lists the journal
// wizards choose from.
class TDMFRBasisJournal : public TDMFR
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRBasisJournal)

public:
    explicit TDMFRBasisJournal(QObject* owner = nullptr);
    ~TDMFRBasisJournal() override;

    // Every account by number; its current row is the account a "KONTO" selection means.
    TZPDataSet* TAKontoName = nullptr;
    TZPDataSource* SRKontoName = nullptr;
    // The clients of VW_MANDANTEN.
    TZPDataSet* TAMandant = nullptr;
    TZPDataSource* SRMandant = nullptr;

protected:
    // The pair [name, value] of a selection addressed to this module (or to nobody); false otherwise.
    bool Auswahl(const TZPMessage& Mess, QString& Name, QVariant& Wert) const;
    // The id, number and name of the current account row; false without one.
    bool AktuellesKonto(int& ID, int& Nummer, QString& Name) const;
    // A client text as the number it stands for: only digits count, anything else is no client.
    static bool MandantNummer(const QVariant& Wert, int& Nummer);
};

// The bookings of the journal (VAT lines left out) with their invoice and address-book entry; the
// journal wizard's period, firm and account restrict them.
class TDMFRBuchungBasis : public TDMFRBasisJournal
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRBuchungBasis)

public:
    explicit TDMFRBuchungBasis(QObject* owner = nullptr);
    ~TDMFRBuchungBasis() override;

    void SetDefaultOrder() override;
    // The customer the calling window shows restricts the bookings to that customer.
    void ClearParams() override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

    // The journal's booking statement: Spalten are the columns, the rows are those of Buchungsjournal B
    // without VAT lines, joined with the invoice R, the customer K and the address book AB.
    static QString BuchungSQL(const QString& Spalten);
};

// The booking journal (DMTYP 1210): adds the days and, per day, the debit and credit sums per counter
// account.
class TDMFRBuchung : public TDMFRBuchungBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRBuchung)

public:
    explicit TDMFRBuchung(QObject* owner = nullptr);
    ~TDMFRBuchung() override;

    TZPDataSet* TADatum = nullptr;
    TZPFilter* FLTDatum = nullptr;
    TZPDataSource* SRDatum = nullptr;
    TZPDataSet* TASoll = nullptr;
    TZPFilter* FLTSoll = nullptr;
    TZPOrder* ORDSoll = nullptr;
    TZPDataSet* TAHaben = nullptr;
    TZPFilter* FLTHaben = nullptr;
    TZPOrder* ORDHaben = nullptr;

    void RegisterUserFunctions() override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

    // "UF_NachDatum": 1 makes the debit and credit lists details of the current day, anything else lists
    // them over the whole selection.
    void NachDatum(bool Ein);
};

// The booking sums (DMTYP 1220): the period and firm come from the calling window.
class TDMFRBuchungSumme : public TDMFRBuchung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRBuchungSumme)

public:
    explicit TDMFRBuchungSumme(QObject* owner = nullptr);
    ~TDMFRBuchungSumme() override;

    void ClearParams() override;
};
