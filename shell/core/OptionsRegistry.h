#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace fb {
class Database;
}

// The numbered program options, read by number everywhere (OptionTable.h lists them).
//
// Values are variants: flags hold "J" or "N", colours and indexes integers, amounts Currency, everything
// else text. A slot is unassigned (an invalid QVariant) until it is set; a value loaded from OPTIONS may
// be Null (OptionNull()). The options live in the table OPTIONS as NAME/WERT rows, loaded once after
// login; the per-user options also live under the current user's registry key <user registry base>
// "Options", whose value replaces the table's. Every change is sent on the bus as MSG_OPTION_CHANGED
// with [number, new value], so that open windows and modules adapt at once.
//
// The same number space carries the report run parameters 1000 to 1005 and 2000 to 2012, which print
// dialogs and wizards hand to the report templates; they are never loaded or saved.
//
// Main thread only. A number without a slot (0, 291 to 999, 1006 to 1999, above 2012) raises
// ERuVexaError in every accessor but GetOptionBool and the Is... tests.

// Null as a loaded option value holds it (valid, and isNull()).
QVariant OptionNull();
bool IsOptionNull(const QVariant& value);
// The value as text: empty for unassigned and Null, amounts with a decimal comma and no trailing zeros.
QString OptionValueText(const QVariant& value);

// Loading: stores a value read from OPTIONS under its upper-cased name. Names outside the table are
// ignored. Direct: only the table's value, no per-user value, the stored value untouched.
// Raises EConvertError when an integer or amount option's text is no number.
void SetOptionByName(const QString& Name, const QVariant& Value, bool Direct);
// Sets option 1..290 and sends MSG_OPTION_CHANGED. Nothing at all happens while the busy switch is on.
// A Boolean becomes "J"/"N". With the confirmation switch on, a changed option 77, 97 or 241 needs the
// user's Yes (unless Force); a refused change keeps the old value and still sends it.
void SetOption(int Number, const QVariant& Value, bool Force = false);

QString GetOptionStr(int Number);
// Below 1000 the value as integer (0 for unassigned and Null); from 1000 the run parameter's text as
// integer. EConvertError for a text that is no integer.
int GetOptionInt(int Number);
// True when the value is "J"; false on any error.
bool GetOptionBool(int Number);
// Options only: the value, the integer 0 for Null.
QVariant GetOptionValue(int Number);
// The stored name; empty for slots without one and for 75, 216, 269, 270 and 284.
QString GetOptionName(int Number);
// One step of the walk over all options (start with 1, repeat while Number is not 0): gives the name
// and value, writes a per-user option's value to the registry, rebuilds the time formats at 276/277.
void GetNextOption(int& Number, QString& Name, QVariant& Value);

bool IsUserOption(int Number);
bool IsRegistryOnlyOption(int Number);
// The per-user value; empty when missing, when "LoadFromDatabase" is "1" (unless Forced) or on any
// registry error. Creates the per-user key when it is missing.
QString ReadUserOption(const QString& Name, bool Forced);
// Writes the per-user value (nothing for an empty name); registry errors never reach the caller.
void WriteUserOption(const QString& Name, const QString& Value);

// The invoice circle: option 39 for cash invoices; otherwise the station's circle from the program ini
// when it is not 0, else option 38.
int GetRechnungskreis(bool Cash);
// Column names that get a money format.
bool IsCurrencyFieldName(const QString& Name);
// For 77, 97 and 241 asks whether the important option may change (only Yes agrees); true for others.
bool ConfirmOptionChange(int Number);

// Report run parameters (1000 to 1005, 2000 to 2012), written by the report catalogue.
void SetRunParameter(int Number, const QVariant& Value);

// The report run parameters by name.
constexpr int PARA_RUECKSTAND = 1000;     // "J"/"N": print arrears
constexpr int PARA_RUECKMONAT = 1001;     // months of arrears
constexpr int PARA_RECHNUNGSKOPIE = 1002; // "J"/"N": print as invoice copy
constexpr int PARA_VORLAGE = 1003;        // "J"/"N"
constexpr int PARA_GUTHABEN = 1005;       // "J"/"N": print credit balances
constexpr int PARA_KEHRZEIT = 2000;       // 2000 to 2011: the sweep-book price report's values
constexpr int PARA_TERMINFILTER = 2012;   // index of the chosen appointment filter

// The switches: confirmation (off at start; the connection module switches it on after loading) and
// busy (on while a data module operation runs; option changes are ignored meanwhile). The busy switch
// is the program's global one (IsGlobalBusy of foundation/errors/GlobalBusy.h), which the data modules set.
void SetOptionConfirmation(bool on);
bool OptionConfirmation();
void SetOptionsBusy(bool on);
bool OptionsBusy();

// The value arrays as they are, for the options window: the current value (unassigned and Null kept
// apart), put directly without message, and the value each option had when it was loaded or last saved.
QVariant GetOptionRaw(int Number);
void SetOptionDirect(int Number, const QVariant& Value);
QVariant GetStoredOptionValue(int Number);
void SetStoredOptionValue(int Number, const QVariant& Value);

// Reads every row of OPTIONS in its own read-only transaction and hands it to SetOptionByName with the
// upper-cased name; names beginning "KKZ" never reach the options, names beginning "REP_" only
// WithReports. `eachRow` sees every row read (upper-cased name, value), for the connection module's
// own checks. Database and conversion errors reach the caller.
void LoadOptionsFromDatabase(
    fb::Database& db, bool Direct, bool WithReports,
    const std::function<void(const QString& name, const QVariant& value)>& eachRow = {});

// Set from outside: the station's invoice circle of the program ini ("RECHNUNGSKREIS", 0 when none);
// the question box of ConfirmOptionChange (returns true for Yes; null restores the box, which without
// windows answers No); the rebuilding of the fixed-time (276) and wished-time (277) formats from their
// pattern and the day's earliest time (option 58).
void SetIniRechnungskreis(int circle);
void SetOptionQuestionFunction(std::function<bool(const QString& question)> ask);
void SetTimeFormatRebuilder(
    std::function<void(int number, const QString& pattern, const QString& earliest)> rebuild);

// Back to the start values: all slots unassigned, both switches off, hooks and circle cleared.
void ClearOptions();
