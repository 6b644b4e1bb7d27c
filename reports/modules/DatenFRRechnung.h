#pragma once

#include "platform/core/Currency.h"
#include "reports/engine/TDMFRBasis.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>

class TDMExecFRStoreDruck;
class TZPDataSet;
class TZPDataSource;
class TZPFilter;
class TZPQuery;
class TZPStringContainer;

// The declarations and help texts of "UF_Zeitraum", "UF_OCRB" and "UF_Gedruckt", which the modules with an
// inner invoice module (sweep book with invoices, customers with invoices, dunning letters) declare too.
QList<QPair<QString, QString>> RechnungDruckFunktionen();

// Invoices for the report templates: one master row per invoice (header, the customer address stored on
// the invoice, the customer, the invoice account) with its objects, their lines, appointments, done
// sweeps, parties and tasks as details. Every statement compares the invoice status as the text it is
// ("9" printed, "A" exported).
class TDMFRRechnungBasis : public TDMFR
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRRechnungBasis)

public:
    explicit TDMFRRechnungBasis(QObject* owner = nullptr);
    ~TDMFRRechnungBasis() override;

    TZPDataSet* TAObjekt = nullptr;
    TZPDataSource* SRObjekt = nullptr;
    TZPDataSet* TALeistung = nullptr;
    TZPDataSource* SRLeistung = nullptr;
    // "LeistungGruppe" (lines with the same description summed) and "LeistungDetail" (one row a line).
    TZPStringContainer* SQLLeistung = nullptr;
    TZPDataSet* TALeistungText = nullptr;
    TZPDataSet* TATermin = nullptr;
    TZPDataSet* TAKehrung = nullptr;
    TZPDataSet* TAPartei = nullptr;
    TZPFilter* FLTPartei = nullptr;
    TZPDataSet* TAKehrmonate = nullptr;
    TZPDataSet* TAAufgaben = nullptr;
    // The invoice's VAT by rate ("UstSatz"): UST_PROZ with the NETTO and UST booked at it, per revenue
    // account as the invoice's totals were summed (so the rows add up to its net and VAT), one row a rate.
    // An invoice states the tax of each rate it bills.
    TZPDataSet* TAUstSatz = nullptr;
    TZPQuery* SPGetBank = nullptr;

    bool PrepareUhrzeit = false;
    bool OrderByKunde = false;
    bool OrderBySuchcode = false;

    // Inherited, then the invoice copy run parameter (1002) back to "N".
    void AfterConstruction() override;
    void RegisterUserFunctions() override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    // Re-opens the master so the written-back status shows.
    void AfterPreviewPrint() override;
    void SetDefaultOrder() override;
    // No forced bank account; only the invoice the calling window shows, when it shows one.
    void ClearParams() override;
    QString GetRefIDString() override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

    void TALeistungAfterOpen();
    void TAKehrungCalcFields(data::DataSet& DataSet);
    void TAKehrmonateCalcFields(data::DataSet& DataSet);

    // The master statement: the invoice columns, then Joins behind the customer and Where behind the
    // status condition (both may be empty), then Order.
    static QString MasterSQL(const QString& Joins, const QString& Where, const QString& Order = {});
    // The line statements; PerPartei keeps each party's lines apart in the grouped form.
    static QString LeistungGruppeSQL(bool PerPartei);
    static QString LeistungDetailSQL();
    // The statement of TAUstSatz, detail of an invoice row (ID, NETTO, UST).
    static QString UstSatzSQL();

    // Sets a run parameter (1000 to 1005) and tells every module about it.
    void SendRunParameter(int Number, const QVariant& Value);

protected:
    // The invoice key the calling window shows, empty when none.
    QString CallerRechID();

private:
    QString m_callerRechID;
};

// Invoice printing with the write-back of printed pages, the calculated print fields (balances, amounts
// to pay, payment-slip lines, bank, texts, the payment QR text) and the invoice report functions.
class TDMFRRechnung : public TDMFRRechnungBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRRechnung)

public:
    explicit TDMFRRechnung(QObject* owner = nullptr);
    ~TDMFRRechnung() override;

    TZPQuery* SPGetSaldo = nullptr;
    TZPDataSet* TARoutentermin = nullptr;
    TZPQuery* SPGetTerminDaten = nullptr;
    // Option 289 is 1: the customer number is the payment reference.
    bool Zahlungsreferenz = false;

    // Inherited, then the write-back module and the option switches.
    void AfterConstruction() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ReportOptionChanged(int Nummer, const QVariant& Value) override;
    void RegisterUserFunctions() override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    void ResetData() override;
    void AfterPrint() override;
    void ClearParams() override;
    void DoProgress(int ProgressType, int Position) override;
    void ResetDataSets() override;
    // A TDMExecFRStoreDruck owned by the module.
    virtual TDMExecFRStoreDruck* CreateStore();
    TDMExecFRStoreDruck* Store() const { return m_store; }

    void TAMasterCalcFields(data::DataSet& DataSet);
    void TAObjektCalcFields(data::DataSet& DataSet);
    void TALeistungCalcFields(data::DataSet& DataSet);

    // The text of a done appointment of the object on a day (see TerminDatenText).
    QString TerminDaten(const QString& Objekt, const QString& Mitarbeiter, const QString& Format,
                        const QString& Termintyp, const QDateTime& Datum);
    // The text from the format and what was read: conditional sections "#X{...}", the placeholders
    // "%G", "%D", "%T", "%Z" and "%LF", and the date letters left in the format text. The inserted values
    // are literals: letters of a name never become date parts.
    static QString TerminDatenText(const QString& Format, bool MitarbeiterGegeben, const QVariant& TitelName,
                                   const QVariant& RecordDatum, const QString& Locked,
                                   const QDateTime& Datum);

    // The bank account the invoice is paid to: the fields are loaded only when the ID changes. False when
    // no account has that ID.
    bool LoadBank(int RechBankID);

    // While a bank run reads its list, the balance before each invoice is read once: the list computes its
    // calculated fields on every fetch and every scroll of its passes, and nothing it reads them through
    // changes while the run writes in its own transaction. Off again, every computation reads it.
    void HalteSalden(bool Halten);
    // Drops the balances kept so far: the run wrote something that may move them.
    void VergissSalden() { m_salden.clear(); }
    // While a bank run passes over its list, only what its files take is computed: the amounts (balance,
    // end amount, amount to pay) and the mandate reference; the firm, bank, payment-slip lines, dates,
    // texts and QR text stay empty. Off again, the current row shows every field.
    void RechneNurBetraege(bool Nur);

protected:
    // The balance before the invoice on the current master row.
    Currency GetSaldo(data::DataSet& DataSet);

private:
    void addMasterFields();
    bool showGross() const { return m_brutto; }

    TDMExecFRStoreDruck* m_store = nullptr;
    bool m_brutto = false;
    int m_bankLoaded = -1;
    // The balances read while HalteSalden is on, by invoice and date.
    bool m_saldenHalten = false;
    QHash<QString, double> m_salden;
    bool m_nurBetraege = false;
    bool m_bankFound = false;
    struct BankFelder
    {
        QVariant blz, ktonr, swift, iban, bankname, sender, empfaenger, zeile1, zeile2;
    } m_bank;
};
