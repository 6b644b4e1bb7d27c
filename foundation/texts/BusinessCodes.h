#pragma once

#include "platform/core/Currency.h"

#include <QString>
#include <QVariant>

// Routines on the business codes of the firm's paperwork: e-mail addresses, Austrian phone numbers,
// IBANs, the payment QR text and the country names of vehicle registration codes. Texts follow the
// helper conventions: 1-based positions, no routine changes its input, none raises.

// True when the at sign stands at position 3 or later and the first "." behind it (before the last two
// characters) leaves at least one character between them.
bool IsValidEmail(const QString& address);

// Only "+" and digits, trimmed; a number beginning neither with "0" nor "+" gets the area code in front.
QString NormalizePhoneNumber(const QString& number, const QString& areaCode);
// What a phone field shows: nothing for no number, the number as typed when it carries its own prefix
// ("0" or "+"), else the place's area code, a blank and the number.
QString PhoneDisplay(const QString& areaCode, const QString& number);
// The address a person is written to: the first one, or the second when the first is empty.
QString EmailDisplay(const QString& first, const QString& second);
// True for the prefixes of the Austrian mobile networks, also in international form.
bool IsMobileNumber(const QString& number);

// The Austrian IBAN of an account number and a bank code; empty for bank code 0 or no account.
QString BuildIbanAT(const QString& accountNumber, int bankCode);

struct IbanParts
{
    QString country;     // first two characters, upper-cased
    int checkDigits = 0; // positions 3 and 4
    QString bankCode;    // positions 5 to 9 (Austrian split)
    QString account;     // position 10 to the end
};
// ISO 13616 check digits (ISO 7064 MOD 97-10) and, for the SEPA countries, the length of their IBANs;
// `parts` is cleared first and filled as far as read.
bool CheckIban(const QString& iban, IbanParts* parts = nullptr);
// A SEPA creditor identifier as the banks take it: country code, two check digits, a three-character
// business code and the national identifier, in capitals without blanks, at most the 18 characters the
// firm keeps (Austrian and German ones have exactly 18). The check digits are those of ISO 7064 MOD 97-10
// over the national identifier and the country code, the business code left out.
bool CheckCreditorId(const QString& id);
// What a creditor identifier consists of, for the messages that refuse one.
QString CreditorIdForm();
// Groups of four characters (blanks removed first), separated by a blank when `withBlanks`.
QString FormatIban(const QString& iban, bool withBlanks);
// "AT61 XXXX XXXX XXXX 3201": the first group, twelve X and the rest from the 21st grouped character.
QString MaskIban(const QString& iban, bool withBlanks);

// The text of the EPC payment QR code (EPC069-12, version 002, ISO 8859-1), lines joined by CR LF.
QString BuildEpcQrText(const QString& bic, const QString& iban, const QString& beneficiary,
                       const QString& reference, Currency amount, const QString& information);

// The German country name of an international vehicle registration code; empty for Null or unknown.
QString GetCountryName(const QVariant& code);
