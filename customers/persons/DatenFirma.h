#pragma once

#include "foundation/master/DatenMasterPerson.h"

class TZPDataSet;
class TZPQuery;

// The firms an installation bills under (numbers 1 to 9): the owner's person, the ledger identifiers,
// dunning charges and interest, the letter texts and letterhead, the bank account printed on paying-in
// forms and the access data of two outside portals, whose passwords are stored enciphered.
class TDMFirma : public TDMMasterPerson
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFirma)

public:
    explicit TDMFirma(QObject* owner = nullptr);
    ~TDMFirma() override;

    // Every bank (BLZ, SWIFT, BANKNAME).
    TZPDataSet* TABank = nullptr;
    // The firms' own bank accounts with the bank name and StrBankkonto, ordered by BLZ.
    TZPDataSet* TABankkonto = nullptr;
    // The ledger accounts of kind 7 ("Eingang (Kassa)"), highest number first.
    TZPDataSet* TAKonto = nullptr;
    // The firm numbers above :AktuelleBezeichnung in ascending order.
    TZPQuery* SPGetNewNumber = nullptr;

    void RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    // 104: once per save the bank list's BANKNAME becomes Null and the post is retried; the rest goes to
    // the person handler.
    void RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    // An owner without address gets its own sentence.
    void RaiseDatabaseException(data::DataSet& DataSet, const QString& ServerMessage) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // The first free firm number above the current firm's; Null when none below 10 is free.
    void GetNewNummer(QVariant& Nummer) override;
    // A new firm with the proposed number and an empty owner; refused before anything is written when
    // no number is free.
    void NewRecord() override;

    // Points BANK at the firm bank account of the owner's bank code and account number (taken from the
    // owner's Austrian IBAN when they are not typed); an account not yet known is created (with its IBAN,
    // a bank ledger account and, for an unknown bank code, a bank row) when the user agrees.
    void CheckBankkonto();

    // Store the typed password enciphered and post the firm row. A password that cannot be enciphered
    // raises ERuVexaError and leaves the stored value as it was.
    void SetHdbPasswort(const QString& Plain);
    void SetEibPasswort(const QString& Plain);

    // The plain text of a stored password; empty for an empty input and when it does not decipher.
    static QString DecryptPasswort(const QString& Stored);
    // The stored form of a password; empty for an empty input and on failure.
    static QString EncryptPasswort(const QString& Plain);
    // As DecryptPasswort, but tells a failure from an empty password: false when the stored text is not
    // the enciphered form of any text under the installation's key.
    static bool TryDecryptPasswort(const QString& Stored, QString& Plain);

private:
    void SetPasswort(const char* Column, const QString& Plain);
    void TAMasterPreparePost(data::DataSet& DataSet);
};
