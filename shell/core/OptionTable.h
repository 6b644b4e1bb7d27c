#pragma once

#include <QString>
#include <QVariant>
#include <span>

// The numbered program options: one entry for each of the 290 slots, in number order.
//
// Slots without a stored name (55, 68, 69, 74, 76, 78, 106, 151, 152, 186 to 194, 217, 220, 252, 290)
// have an empty name and are never loaded, saved or read. 284 TXT_AUFWAND lives in memory only; 75
// DB_VERSION, 216 UPD_VERSION, 269 KESAVOLL and 270 KESALASTSYNC are loaded but never saved. Every
// other named option is loaded and saved, 287 to 289 included, so that what the options window saves
// comes back at the next start instead of being replaced by the default.

constexpr int kOptionCount = 290;

// What an option holds: flag "J"/"N", colour, number (integer or list index), amount, report name (or
// list of reports), text.
enum class TOptionKind : unsigned char
{
    Flag,
    Colour,
    Number,
    Amount,
    Report,
    Text
};

// Table: only the row of OPTIONS. User: the user's registry value, when present, replaces the table's.
// RegistryOnly: per user, and the table's value is ignored at load.
enum class TOptionStore : unsigned char
{
    Table,
    User,
    RegistryOnly
};

// How a value read from OPTIONS is taken: as it is, as an integer or as an amount (Null or an empty
// text giving 0), or "NewDoc.doc" in place of an empty text.
enum class TOptionLoad : unsigned char
{
    Keep,
    Integer,
    Amount,
    NewDoc
};

// The value the options window completes a missing option with (missing: unassigned or Null; for the
// "IfUnassigned" rules and FromOption84 only unassigned).
enum class TOptionDefault : unsigned char
{
    None,
    Text,
    Integer,
    TextIfUnassigned,
    IntegerIfUnassigned,
    ByFederalState, // the report of the appliance window of the configured federal state
    FromOption84    // the current value of option 84 L_LFDANZ
};

struct TOptionDef
{
    int Number;
    const char* Name; // the stored name in OPTIONS and in the registry (UTF-8), empty for no name
    TOptionKind Kind;
    TOptionStore Store;
    TOptionLoad Load;
    bool Loaded; // the loader maps the name to this number
    bool Saved;  // the name is given for saving (GetOptionName)
    TOptionDefault Default;
    const char* DefaultText;
    int DefaultNumber;
};

std::span<const TOptionDef> OptionTable();
// nullptr outside 1 to 290.
const TOptionDef* FindOptionDef(int number);
// The number of a loaded option by its stored name (exact comparison, the loader upper-cases names
// first); 0 for any other name.
int OptionNumberByName(const QString& name);
// The options window's default of an option; an invalid QVariant when it has none.
QVariant OptionDefault(int number, int federalState, const QVariant& option84);
bool OptionDefaultOnlyWhenUnassigned(int number);
