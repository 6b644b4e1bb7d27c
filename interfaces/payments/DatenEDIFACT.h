#pragma once

#include "platform/core/Currency.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QIODevice;
class TZPEdifactStream;
class TZPMemTab;

namespace data {
class DataSet;
class Field;
} // namespace data

// The state of the message being read and of its pending payment.
struct TEdifactRec
{
    QString FirmaIBAN;
    QString Erstellungsdatum; // DTM 137
    QString Referenz;         // RFF at line level: qualifier, ":" and the reference
    QString Referenzdatum;    // DTM 171
    QString LINDatum;         // line date, or the confirmed debit date of a "DIRDEB" file
    QString Datum;            // payment date
    Currency Betrag;
    QString Waehrung;
    QString AEF;
    QString PQ;
    QString CR;
    QString Kundennr;
    QString FirmaBlz;
    QString FirmaKtoNr;
    QString KundeName;
    QString KundenAngabe; // "AEF:...", "PQ:...", "CR:..." of the payment, joined without separator
    QString KundeIBAN;
    QString Text;        // free text
    QString MessageType; // UNH ("DIRDEB", "PAYMUL", "CREMUL") or the XML root element's name
    bool Ueberweisung = false;
    // A returned direct debit (the bank's return information): no payment, the clerk posts it by hand.
    bool Ruecklastschrift = false;
    QString RueckgabeGrund; // the return reason code, as the bank gives it
};

// Reads a bank's EDIFACT payment file (payment advices, credit notifications) or the firm's own
// collection file ("DIRDEB", "PAYMUL") into the payment table MemTab, one row per payment, and matches
// every payment to an invoice (year, firm and invoice number) or else to a customer number. Booking the
// rows is the owner's work.
class TDMEdifact : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMEdifact)

public:
    explicit TDMEdifact(QObject* owner = nullptr);
    ~TDMEdifact() override;

    // Count and sum of the visible rows, after every load and filter change.
    std::function<void(int Count, Currency Sum)> OnTotals;
    // The owner answers whether a customer with the number exists: Nummer stays empty when none does.
    std::function<void(const QString& Text, QString& Nummer)> OnLookupKunde;
    // The debit date dialog: Datum comes in as proposed and goes out as confirmed; false when the user
    // cancelled (the proposed date is taken then). Unset: the dialog "Abbuchungsdatum eingeben".
    std::function<bool(QDate& Datum)> OnAskDebitDate;
    // Years below 100 in invoice references count from 2000 (option AUSBUCHEN_KORR).
    bool TwoDigitYears = false;

    TZPMemTab* MemTab = nullptr;

    virtual QString GetReference() const;
    // False when the file does not exist or holds no message.
    virtual bool LoadFromFile(const QString& FileName);
    virtual bool LoadFromStream(QIODevice& Stream);

    QString GetMessageType() const { return Rec.MessageType; }
    // The line date; today when it cannot be read.
    QDate GetMessageDate() const;
    // Stores the switches; with a column the special filter is that field's name and current value,
    // without one it is cleared. Then the table shows the rows that pass and the totals are fired.
    void SetFilter(const data::Field* Column, bool ShowBooked, bool ShowTransfers, bool ShowCorrect,
                   bool ShowErroneous, bool ShowNotBooked);
    void MemTabFilterRecord(data::DataSet& DataSet, bool& Accept);
    void CalcTotals();

    bool ShowBooked() const { return m_showBooked; }
    bool ShowNotBooked() const { return m_showNotBooked; }
    bool ShowErroneous() const { return m_showErroneous; }
    bool ShowCorrect() const { return m_showCorrect; }
    bool ShowTransfers() const { return m_showTransfers; }
    const QString& SpecialField() const { return m_specialField; }
    const QVariant& SpecialValue() const { return m_specialValue; }

    // Year, firm and number from the AEF, PQ and CR references or the free text; false when none is
    // plausible.
    bool FindInvoiceReference(int& Jahr, int& Firma, int& RechNr) const;
    // "yyyyffnnnnnn" of the first reference in a free text; empty when none.
    QString ExtractReference(const QString& Text) const;
    // The first of the references and the free text that the owner knows as customer number.
    bool FindCustomerNumber();

    const TEdifactRec& Record() const { return Rec; }
    // The error text of a returned direct debit's row, with the bank's reason code when it gives one.
    static QString RuecklastschriftText(const QString& Grund);

protected:
    // Empties the table, clears the message state and reads every segment.
    bool Import();
    void ProcessSegment();
    // The pending payment becomes a row (when it has an amount and a currency); the payment fields are
    // cleared in any case.
    void EmitPayment();
    // Clears the whole message state but the transfer flag.
    void ResetMessage();
    // Shows the debit date dialog (or the owner's answer); false when cancelled.
    virtual bool AskDebitDate(QDate& Datum);
    void replaceStream(QByteArray Data);

    TEdifactRec Rec;
    int Level = 0;

private:
    void DefineFields();
    void clearPayment();

    std::unique_ptr<TZPEdifactStream> m_stream;
    bool m_skipRest = false;
    bool m_showBooked = true;
    bool m_showNotBooked = true;
    bool m_showErroneous = true;
    bool m_showCorrect = true;
    bool m_showTransfers = false;
    QString m_specialField;
    QVariant m_specialValue;
};

// The debit date dialog: the "TMSDatum" window when one is registered by class name, else a plain
// dialog with its caption and question. False when the user cancelled.
bool ShowDebitDateDialog(QDate& Datum);
