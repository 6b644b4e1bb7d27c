#pragma once

#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace data {
class DataSet;
}

// Routines that windows, print modules and e-mail functions share to prepare document texts:
// placeholders in subjects, file names and letters, appointment time texts, the payment-slip code line,
// the billing-period text of invoices, proposals for new object and customer numbers and small text
// routines. Conversions that fail give neutral results (0, an empty text); errors reach the caller only
// from the data-set operations a routine performs (a missing field, a data set that cannot open).
// Option values, the federal state and the documents folder come through ProgramValues.h.

// Placeholders and texts on the current record ---------------------------------------------------------

// STIEGE, GESCHOSS and WGSNR joined by "/"; an empty part at the front is skipped, an empty later part
// still adds its "/" ("1/2" without STIEGE, "A//3" without GESCHOSS).
QString GetStiegeGeschossWgsnr(const data::DataSet& dataSet);
// Fills TextBetreff ("B:"), TextDateiname ("D:"), TextErtragsgruppe ("G:") and TextAnrede ("A:") from the
// ";"-separated entries of EMAILSYNTAX (at most 253 characters after the marker), with "#RECHNR", "#JAHR",
// "#FIRMA", "#RENR", "#AUFTRAG", "#OBJEKT", "#KUNDE", "#ID", "#BETRAG" and "#DATUM" (any case) replaced by
// the texts of RECHNR, JAHR, FIRMA, RENR, Auftragsreferenz, OBJEKT, KUNDE, ID, RECHNUNGSBETRAG and DATUM
// (empty for a missing field). A target field the data set lacks is skipped.
void ApplyEmailSyntax(data::DataSet& dataSet);
// Only in a text with "[": "[Objektadresse]" (ADRESSE, ", ", PLZ, " ", ORT), "[ObjektName]" (TITELNAME),
// "[ObjektName2]" (NAME2), "[ObjektName3]" (NAME3) and "[Lieferdatum]" (LIEFERDATUM), in any case, each
// only when the data set has its fields.
QString ReplaceObjektPlaceholders(const data::DataSet& dataSet, const QString& text);
// Every "[Name]" becomes the text of field Name, or nothing when there is no such field; a "]" outside
// brackets is dropped; an unclosed "[" drops the rest of the text.
QString ReplaceFieldPlaceholders(const QString& text, const data::DataSet& dataSet);

// Text routines -------------------------------------------------------------------------------------------

// "Ä" ".AE.", "Ö" ".OE.", "Ü" ".UE.", "ä" ".ae.", "ö" ".oe.", "ü" ".ue.", "ß" ".ss.", then every blank ".".
QString EncodeUmlauts(const QString& text);
// Empty when the trimmed number is empty; the number unchanged when it starts with "0" or "+";
// otherwise area code, a blank and the number.
QString AddAreaCode(const QString& areaCode, const QString& number);
QString IfEmptyText(const QString& text, const QString& defaultText);

// Appointment time texts --------------------------------------------------------------------------------

// The appointment's time window. An appointment with a time of day (or whose time equals vonHHMM) is a
// fixed appointment shown by the fixed-time format (options 276 and 58), starting at its own time; any
// other runs from vonHHMM and is shown by the wished-time format (options 277 and 58). Both end at bisHHMM.
QString FormatTerminZeit(int vonHHMM, int bisHHMM, const QDateTime& termin);
// Builds the fixed-time (number 276) or wished-time (277) format again from its pattern and the day's
// earliest time (option 58); other numbers are ignored. The options registry's time-format rebuilder.
void RebuildZeitFormat(int optionNumber, const QString& pattern, const QString& earliest);
// Drops both formats; the next FormatTerminZeit builds them from the options again.
void ClearZeitFormate();

// One of five "/"-separated patterns ("%s" stands for a time "hh:mm"): "from", "until", "about",
// "from-to" and "no time"; missing patterns are filled from the front with the defaults, so that
// "ab %s/bis %s/ca. %s/%s-%s/" is the full default set.
QString FormatVonBisZeit(int von, int bis, const QString& patterns);

// Payment slips and billing texts -------------------------------------------------------------------------

// The amount in cents (half to even) with at least 11 digits and "<" behind.
QString FormatZahlscheinBetrag(Currency amount);
// "%.4d%.2d%.6d< %.11s+ %.8s> %.11s<": the three numbers, the account's significant digits padded to 11,
// the bank code's padded to 8 and the cents padded to 11 (longer texts cut to 11, 8 and 11 characters).
QString FormatZahlscheinCodeZeile(int zahl1, int zahl2, int zahl3, Currency amount, const QString& konto,
                                  const QString& blz);
// The billing period of an invoice line ("für 1. Quartal" ...), with option 204 in front; the default
// text for flat-rate lines and lines without a start month; "Endabrechnung " for a full-year final bill.
QString GetAbrechnungszeitraumText(int art, int vonMonat, int bisMonat, const QString& defaultText,
                                   bool pauschal);

// Numbers -------------------------------------------------------------------------------------------------

// A free object or customer number after letzte, or between letzte and naechste when naechste is given.
QString ProposeNummer(const QString& letzte, const QString& naechste);
// The number after the leading characters that are no digits or are "0"; 0 when there is none.
int GetNummerZahl(const QString& text);
// 1 + the largest leading integer of the field's texts over all records (1 for none). Opens a closed
// data set; the bound controls stay quiet and the current record stays current.
int GetNextFreeNummer(data::DataSet& dataSet, const QString& fieldName);
// The id range of the user or device that drew the id: id div 100000000, plus 20 for the upper half.
int GetIdRange(qint64 id);

// Paths and options ----------------------------------------------------------------------------------------

// The name without the documents base folder when it starts with it (letters without regard to case).
QString RemoveDocumentPath(const QString& fileName);
// The documents base folder in front of a relative name; a name with ":" (a drive) or a leading "/"
// stays as it is.
QString AddDocumentPath(const QString& fileName);
// For the word-processor versions 8 to 16 whose "Word\Options" key exists under the current user, the
// value "ExportPictureWithMetafile" is set to "0" where it reads "1" or is missing. True when at least
// one value changed.
bool DisableWordMetafileExport();

// Small text routines --------------------------------------------------------------------------------------

// The first known appliance manufacturer that occurs in the text (compared in capitals): the maker as
// written in the text and the trimmed rest behind it. Without one, maker is empty and rest the text.
void SplitHersteller(const QString& text, QString& hersteller, QString& rest);
// Clears the list and adds the twelve long German month names.
void FillMonthNames(QStringList& list);
// 1..12 for an exactly equal long month name, else 0.
int GetMonthNumber(const QString& monthName);
// Split at the first "." (".." counts as one separator); without a dot before is empty and after the text.
void SplitAtDot(const QString& text, QString& before, QString& after);
// The trimmed text from position to the next separator; position moves behind the separator.
QString ReadTrimmedToken(const QString& text, QChar separator, int& position);
// Appends every trimmed token of the text to the list.
void SplitTrimmed(QStringList& list, const QString& text, QChar separator);
// True when every character is "0"-"9", "A"-"Z" or "a"-"z" (also for an empty text).
bool IsAlphaNumericText(const QString& text);
// Fields 1, 2 and 3 of a "/"-separated text as integers; all three 0 when one is no number.
void SplitSlashNumbers(const QString& text, int& first, int& second, int& third);
