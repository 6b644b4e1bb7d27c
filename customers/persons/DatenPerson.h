#pragma once

#include "foundation/master/DatenMaster.h"

#include <array>

class TARPerson;
class TZPQuery;

// A person as the letter and template sources read it: 0 ANREDE, 1 TITEL, 2 VORNAME, 3 NAME1, 4 NAME2,
// 5 NAME3, 6 STRASSE, 7 ANSCHRIFT, 8 free, 9 STAAT, 10 PLZ, 11 ORT, 12 GEMEINDENR, 13 TEL1, 14 TEL2,
// 15 free, 16 FAX, 17 EMAIL, 18 free, 19 IBAN, 20 SWIFT, 21 BLZ, 22 KTONR, 23 BANKNAME.
using TAdrRec = std::array<QString, 24>;

// The person module: one PERSON row with its street (ADRESSE), place (ORT) and bank (BANK), and the
// lists of streets, places and banks its frame chooses from. It lives as the sub-module of every module
// that owns persons; its owner posts it before its own rows. Streets and places that do not exist yet
// are created when the person is saved.
class TDMPerson : public TDMMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMPerson)

public:
    explicit TDMPerson(QObject* owner = nullptr);
    ~TDMPerson() override;

    TZPDataSet* TAAdresse = nullptr;
    TZPDataSet* TAOrt = nullptr;
    TZPDataSet* TABank = nullptr;
    // One row of PERSONMITBANK by ID.
    TZPQuery* SPPerson = nullptr;
    // "EXECUTE PROCEDURE COPY_PERSON(:ID)"
    TZPQuery* SPCopyPerson = nullptr;

    // A person, street, place or bank still in use: ERVDeleteError with the sentence for it.
    void RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    // A pending bank (107), street (106) or place (103) is posted and the person posted once more.
    void RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Clears the retry mark, then posts the pick list, the place, the street, the bank and the person.
    void PostEdits() override;
    // Cancels the same five data sets in the same order.
    void CancelEdits() override;
    // A person has no number of its own.
    void GetNewNummer(QVariant& Nummer) override;

    // Fills the slots of the record from PERSONMITBANK; slots 8, 15 and 18 stay as they are.
    void ReadAdrRec(const QVariant& PersonID, TAdrRec& Rec);
    // Ctrl+B (true): the last word of the surname goes in front of the first name; Ctrl+N (false): the
    // first word of the first name goes behind the surname.
    void MoveNamePart(bool ToFirstName);
    // A new person from an address-book record; its ID, -1 on any failure.
    int InsertFromRecord(const TARPerson& Rec);
    // A copy of the person; the copy's ID.
    int CopyPerson(const QVariant& PersonID);

    // Run by TAMaster before every post: the IBAN check, place and street rows for new input, the address
    // key, the house number split into HNR and HNRTXT, the notice and e-mail bits.
    void TAMasterPreparePost(data::DataSet& DataSet);
    // An IBAN typed anew that fails the IBAN check (check digits, the length of its country) raises
    // ERVFieldError naming the field; nothing is written then.
    void CheckIbanInput(data::DataSet& DataSet);

    // The house-number rule: HNR the leading digits (Null when there are none), HNRTXT the rest.
    static void SplitHausNr(const QString& HausNr, QVariant& Hnr, QString& HnrTxt);
};
