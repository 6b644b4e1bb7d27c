#pragma once

#include "foundation/master/DatenMasterPerson.h"

#include <QStringList>

class TZPDataSet;
class TZPDataSource;
class TZPQuery;
namespace data {
class Field;
}

// The customers: whoever pays for the sweeps of properties, a person with the billing settings that the
// invoice runs read (payment and dunning type, invoice form, discounts, billing kind, e-invoice and
// e-mail invoice settings), with the customer's properties and invoices and the firm's bank accounts.
class TDMKunde : public TDMMasterPerson
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMKunde)

public:
    explicit TDMKunde(QObject* owner = nullptr);
    ~TDMKunde() override;

    // The customer's properties with the occupant of their newest year; written: OBJEKT only.
    TZPDataSet* TAObjekt = nullptr;
    TZPDataSource* SRObjekt = nullptr;
    // The customer's invoices, newest first, with their direct-debit run and the e-mail texts.
    TZPDataSet* TARechnung = nullptr;
    TZPDataSource* SRRechnung = nullptr;
    // The firm's bank accounts for the paying-in form.
    TZPDataSet* TABankkonto = nullptr;
    TZPDataSource* SRBankkonto = nullptr;
    // "SELECT MIN(Nummer) FROM Kunde WHERE Nummer>:AktuelleNummer"
    TZPQuery* SPGetNewNumber = nullptr;
    // Whether a proposed number is in use already.
    TZPQuery* SPNummerVergeben = nullptr;

    // -530 on a customer, property or invoice: the warning, then the delete ends without a further
    // message; other numbers go to the inherited handler.
    void RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    // A refused delete of a customer, property or invoice gets its own sentence.
    void RaiseDatabaseException(data::DataSet& DataSet, const QString& ServerMessage) override;
    // A customer that properties, property years or invoices still name stays: the warning, then the
    // delete ends without a further message (data::EAbort).
    void DeleteRecord() override;
    // "SELECT FIRST 1 1 ..." over the properties, property years and invoices of :NUMMER.
    TZPQuery* SPKundeVerwendet = nullptr;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    // The notes shown are those of the customer's properties.
    void InitDetails() override;
    // A number between the current one and the next existing one.
    void GetNewNummer(QVariant& Nummer) override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

    // The SEPA mandate module ("TDMSepaMandat"), made on first use with the module's transaction;
    // nullptr while billing is not built.
    TDMModuleVater* GetSepaMandat();

    // "Erlagschein", "Bankeinzug", "Bar" for "0", "1", "2"; empty for anything else.
    static QString ZahlungsartText(const QString& Wert);
    // The stored value of a payment type text (or of "0".."2" themselves); ERVFieldError
    // "Unbekannte Zahlungsart" for any other text.
    static QString ZahlungsartWert(const QString& Text);
    // The invoice forms in the order of their numbers, 0 "Erlagschein" to 8 "Parteienabrechnung".
    static const QStringList& Formulararten();
    // The text of an invoice form number, empty for numbers outside 0..8.
    static QString FormularartText(int Wert);
    // The number of an invoice form text; Null for any other text.
    static QVariant FormularartWert(const QString& Text);
    // The dunning type after a change of the payment type: 3 for direct debit, else 0.
    static QString MahntypFuerZahlungsart(const QString& Zahlungsart);
    // The values every new customer row starts with, after a new key: payment by paying-in form when
    // none is given, dunning type 0, and invoices printed unless the template says otherwise (the insert
    // writes the column, so the table's default would never apply).
    static void NeuerKunde(data::DataSet& DataSet, int ID);

    // The warning of a refused delete.
    static const QString kLoeschWarnung;

private:
    void TAMasterAfterOpen(data::DataSet& DataSet);
    void TAMasterAfterInsert(data::DataSet& DataSet);
    // A changed payment type of a stored customer sets the dunning type (3 for direct debit, else 0);
    // back at the stored payment type the stored dunning type returns. A dunning type the clerk chooses
    // afterwards stays.
    void ZahlungsartGeaendert(data::Field& Art);
    void TARechnungCalcFields(data::DataSet& DataSet);
    void TABankkontoCalcFields(data::DataSet& DataSet);
    bool IsKundenDataSet(const data::DataSet& DataSet) const;

    TDMModuleVater* m_sepaMandat = nullptr;
};
