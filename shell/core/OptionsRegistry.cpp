/*
 * Keeps the numbered program options and two ranges of run parameters in memory and moves options
 * between the OPTIONS table, the user's registry values and their readers. Loading goes row by row
 * through SetOptionByName, which converts the value, lets a per-user value replace it where the
 * option table says so, and hands it to SetOption. SetOption is the guarded way to change an
 * option: it respects the busy flag, may ask the user, and announces the resulting value to TMM.
 * Saving runs the other way, with GetNextOption stepping through the slots and writing per-user
 * options to the registry. The functions share one static state, which ClearOptions resets
 * together with the global busy flag.
 */
#include "shell/core/OptionsRegistry.h"

#include "foundation/errors/EConvertError.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/GlobalBusy.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "platform/core/Currency.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionTable.h"
#include "shell/core/TMM.h"

#include <QApplication>
#include <QMessageBox>
#include <array>

namespace {

// Both ranges include their ends, and the arrays below are sized as last minus first plus one, so
// each pair must stay in ascending order. GetOptionStr and GetOptionInt test for an option number
// first, so a parameter inside 1 to 290 would be read as an option.
constexpr int kFirstRunParameter = PARA_RUECKSTAND;
constexpr int kLastRunParameter = PARA_GUTHABEN;
constexpr int kFirstRunParameter2 = PARA_KEHRZEIT;
constexpr int kLastRunParameter2 = PARA_TERMINFILTER;

struct RegistryState
{
    // Index 0 is unused, so that the option number is the index.
    std::array<QVariant, kOptionCount + 1> current;
    // Values as the last load that was not Direct left them, or as set by SetStoredOptionValue.
    // SetOption does not touch them, so they can differ from the current values.
    std::array<QVariant, kOptionCount + 1> stored;
    std::array<QVariant, kLastRunParameter - kFirstRunParameter + 1> runParameters;
    std::array<QVariant, kLastRunParameter2 - kFirstRunParameter2 + 1> runParameters2;
    // Off at the start, so SetOption takes values without a question until SetOptionConfirmation
    // turns it on.
    bool confirmation = false;
    // 0 means not set; GetRechnungskreis then falls back to option 38.
    int iniCircle = 0;
    // Replaces the message box in ConfirmOptionChange when set; returning true accepts the change.
    std::function<bool(const QString&)> ask;
    std::function<void(int, const QString&, const QString&)> rebuildTimeFormat;
};

// The state is built on first use, so it does not depend on the order in which static objects are
// initialised.
RegistryState& registryState()
{
    static RegistryState s;
    return s;
}

[[noreturn]] void unknownNumber(int number)
{
    throw ERuVexaError(QStringLiteral("Ungültige Optionsnummer: %1").arg(number));
}

bool isOptionNumber(int number)
{
    return number >= 1 && number <= kOptionCount;
}

// Returns a reference into the state, so callers can read or assign through it. A number outside 1
// to 290 throws before the array is indexed.
QVariant& optionSlot(int number)
{
    if (!isOptionNumber(number)) unknownNumber(number);
    return registryState().current[number];
}

// Maps a parameter to its range and takes the offset from the start of that range: the first
// parameter has index 0. A number in neither range throws, and since unknownNumber never returns,
// no value is needed at the end.
QVariant& runParameterSlot(int number)
{
    RegistryState& s = registryState();
    if (number >= kFirstRunParameter && number <= kLastRunParameter)
        return s.runParameters[number - kFirstRunParameter];
    if (number >= kFirstRunParameter2 && number <= kLastRunParameter2)
        return s.runParameters2[number - kFirstRunParameter2];
    unknownNumber(number);
}

// Unassigned and Null both read as "nothing".
bool isEmptyValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Blanks around the number are accepted, so " 12 " gives 12, but an empty text or "12,5" throws
// EConvertError.
int textToInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw EConvertError::invalidInteger(text);
    return value;
}

// Missing values count as 0, and fractions are rounded rather than cut off. Types not listed go
// through their text, so a flag such as "J" throws EConvertError.
int variantToInt(const QVariant& v)
{
    if (isEmptyValue(v)) return 0;
    // After rounding to whole units the raw value is a multiple of Scale, so the division loses
    // nothing.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return int(v.value<Currency>().round(0).raw() / Currency::Scale);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toInt();
    case QMetaType::Double:
        return qRound(v.toDouble());
    default:
        return textToInt(v.toString());
    }
}

// The empty text is handled here because textToInt would throw on it.
QVariant loadInteger(const QVariant& v)
{
    if (isEmptyValue(v) || v.toString().isEmpty()) return 0;
    return variantToInt(v);
}

// An amount passes unchanged and missing or blank input becomes 0. Other types are parsed from
// their text, and a text that is no amount throws EConvertError.
QVariant loadAmount(const QVariant& v)
{
    if (isEmptyValue(v)) return QVariant::fromValue(Currency());
    if (v.metaType() == QMetaType::fromType<Currency>()) return v;
    const QString text = v.toString();
    if (text.trimmed().isEmpty()) return QVariant::fromValue(Currency());
    Currency amount;
    if (!Currency::tryParse(text, &amount)) throw EConvertError::invalidFloat(text);
    return QVariant::fromValue(amount);
}

QVariant loadValue(const TOptionDef& def, const QVariant& v)
{
    switch (def.Load) {
    case TOptionLoad::Integer:
        return loadInteger(v);
    case TOptionLoad::Amount:
        return loadAmount(v);
    case TOptionLoad::NewDoc:
        return isEmptyValue(v) || v.toString().isEmpty() ? QVariant(QStringLiteral("NewDoc.doc")) : v;
    case TOptionLoad::Keep:
        break;
    }
    return v;
}

// Null differs from every text, also from an empty one; otherwise the texts decide.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (isEmptyValue(a) || isEmptyValue(b)) return isEmptyValue(a) == isEmptyValue(b);
    return OptionValueText(a) == OptionValueText(b);
}

// "Options" is appended without a separator, so the base has to end with one for it to be a key of
// its own.
std::string userOptionsKey()
{
    return (QStringLiteral("\\") + GetUserRegistryBase() + QStringLiteral("Options")).toStdString();
}

// Without a TMM instance the change goes unannounced, so options can be set before it exists. The
// receivers' result is ignored.
void sendOptionChanged(int number, const QVariant& value)
{
    if (TMM* mm = TMM::instance()) {
        QVariant result;
        mm->Send(MSG_OPTION_CHANGED, MakeOptionPayload(number, value), result, nullptr);
    }
}

} // namespace

// A valid variant holding nullptr stands for a database Null. It is distinct from an invalid
// QVariant, which means the option was never assigned.
QVariant OptionNull()
{
    return QVariant::fromValue(nullptr);
}

bool IsOptionNull(const QVariant& value)
{
    return value.isValid() && value.isNull();
}

// Gives the text form used for comparing options and for writing them to the registry. Missing
// values give an empty text and booleans "J" or "N".
QString OptionValueText(const QVariant& value)
{
    if (isEmptyValue(value)) return {};
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        QString text = value.value<Currency>().format(4, Currency::Symbol::None, Currency::Grouping::None);
        // Four decimals are always requested, so the loop stops at the comma at the latest and
        // zeros of the whole part survive: "12,5000" becomes "12,5", and "100,0000" becomes "100,"
        // and then "100".
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u',')) text.chop(1);
        return text;
    }
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("J") : QStringLiteral("N");
    return value.toString();
}

// Names that are not loaded options are ignored. Direct takes the given value alone, without
// looking in the registry or updating the stored value.
void SetOptionByName(const QString& Name, const QVariant& Value, bool Direct)
{
    const int number = OptionNumberByName(Name);
    if (number == 0) return;
    const TOptionDef& def = *FindOptionDef(number);
    QVariant value = loadValue(def, Value);
    if (Direct) {
        SetOption(number, value, false);
        return;
    }
    if (def.Store == TOptionStore::RegistryOnly) {
        // Forced reading skips the LoadFromDatabase switch. A missing registry value leaves an
        // empty text here, not the table's value.
        value = ReadUserOption(Name, true);
    } else if (def.Store == TOptionStore::User) {
        // An empty result keeps the table's value, so an empty registry text cannot override it. A
        // registry value stays text and does not pass through loadValue; GetOptionInt converts it
        // when it is read.
        const QString user = ReadUserOption(Name, false);
        if (!user.isEmpty()) value = user;
    }
    SetOption(number, value, false);
    registryState().stored[number] = value;
}

void SetOption(int Number, const QVariant& Value, bool Force)
{
    // Taken before the busy check, so a wrong number throws even while changes are being ignored.
    QVariant& slot = optionSlot(Number);
    const RegistryState& s = registryState();
    if (IsGlobalBusy()) return;
    QVariant value = Value.typeId() == QMetaType::Bool ? QVariant(OptionValueText(Value)) : Value;
    // The order matters: the question comes only when confirmation is on and the value really
    // differs. If option 77 goes from "J" to "N" and the user refuses, the slot keeps "J" and "J"
    // is sent.
    if (Force || !s.confirmation || (!sameValue(value, slot) && ConfirmOptionChange(Number))) slot = value;
    // A refused change still goes out, with the old value, so that controls already showing the new
    // one fall back.
    sendOptionChanged(Number, slot);
}

QString GetOptionStr(int Number)
{
    if (isOptionNumber(Number)) return OptionValueText(registryState().current[Number]);
    return OptionValueText(runParameterSlot(Number));
}

// The two kinds differ on missing values: an unassigned option gives 0, while an unassigned run
// parameter becomes an empty text and throws EConvertError.
int GetOptionInt(int Number)
{
    if (isOptionNumber(Number)) return variantToInt(registryState().current[Number]);
    return textToInt(OptionValueText(runParameterSlot(Number)));
}

// Only the exact text "J" is true; a number that belongs to neither an option nor a run parameter
// gives false instead of an exception.
bool GetOptionBool(int Number)
{
    try {
        return GetOptionStr(Number) == QLatin1String("J");
    } catch (...) {
        return false; // by contract: a missing or unreadable option is "no"
    }
}

// Null becomes 0, but an unassigned option comes back as an invalid QVariant. GetOptionRaw returns
// both unchanged.
QVariant GetOptionValue(int Number)
{
    const QVariant& v = optionSlot(Number);
    return IsOptionNull(v) ? QVariant(0) : v;
}

QString GetOptionName(int Number)
{
    const TOptionDef* def = FindOptionDef(Number);
    return def && def->Saved ? QString::fromUtf8(def->Name) : QString();
}

// One step of the saving loop: the caller starts at 1 and passes Number back in until it returns
// 0. An empty Name marks a slot that is not saved; Value then keeps its previous content and must
// not be used.
void GetNextOption(int& Number, QString& Name, QVariant& Value)
{
    Name = GetOptionName(Number);
    // Slot 290 has no name, so there Number becomes -1 and the increment below turns it into the
    // end mark 0.
    if (Name.isEmpty() && Number >= kOptionCount) Number = -1;
    if (Number > 0 && !Name.isEmpty()) {
        Value = registryState().current[Number];
        // Fetching an option for saving also writes the per-user copy, so stepping through the
        // options is not a pure read.
        if (IsUserOption(Number)) WriteUserOption(Name, OptionValueText(Value));
        if ((Number == 276 || Number == 277) && registryState().rebuildTimeFormat)
            registryState().rebuildTimeFormat(Number, GetOptionStr(Number), GetOptionStr(58));
    }
    ++Number;
}

bool IsUserOption(int Number)
{
    const TOptionDef* def = FindOptionDef(Number);
    return def && def->Store != TOptionStore::Table;
}

bool IsRegistryOnlyOption(int Number)
{
    const TOptionDef* def = FindOptionDef(Number);
    return def && def->Store == TOptionStore::RegistryOnly;
}

// An empty result means that there is no per-user value, that it is empty, or that the registry
// could not be read; callers cannot tell these apart.
QString ReadUserOption(const QString& Name, bool Forced)
{
    try {
        const std::string key = userOptionsKey();
        Registry reg(RegistryRoot::CurrentUser);
        const bool open = reg.OpenKeyReadOnly(key);
        const auto read = [&](const QString& name) {
            const std::string n = name.toStdString();
            // "*" marks a missing key or value, so a stored "*" also counts as missing.
            return open && reg.ValueExists(n) ? QString::fromStdString(reg.ReadString(n))
                                              : QStringLiteral("*");
        };
        // With LoadFromDatabase set to "1", ordinary per-user values are passed over and the
        // table's values apply. Forced reads ignore the switch because a registry-only option has
        // no other source.
        if (!Forced && read(QStringLiteral("LoadFromDatabase")) == QLatin1String("1")) return {};
        const QString value = read(Name);
        if (value == QLatin1String("*")) {
            if (!open) reg.CreateKey(key);
            return {};
        }
        return value;
    } catch (...) {
        return {}; // by contract: registry failures read as "no per-user value"
    }
}

void WriteUserOption(const QString& Name, const QString& Value)
{
    if (Name.isEmpty()) return;
    const std::string key = userOptionsKey();
    const std::string name = Name.toStdString();
    const std::string value = Value.toStdString();
    try {
        Registry reg(RegistryRoot::CurrentUser);
        // If the key does not open, or opening or writing throws, control reaches the second
        // attempt below.
        if (reg.OpenKey(key, false)) {
            reg.WriteString(name, value);
            return;
        }
    } catch (...) {
        // fall through to the second attempt, which creates the key
    }
    try {
        Registry reg(RegistryRoot::CurrentUser);
        if (reg.OpenKey(key, true)) reg.WriteString(name, value);
    } catch (...) {
        // by contract registry failures never reach the caller; the value stays in memory
    }
}

// A circle set by SetIniRechnungskreis takes precedence over option 38, but never over option 39,
// which applies to cash.
int GetRechnungskreis(bool Cash)
{
    if (Cash) return GetOptionInt(39);
    if (registryState().iniCircle != 0) return registryState().iniCircle;
    return GetOptionInt(38);
}

// Ignores case. The listed names must match in full, while PREIS and GEBUEHR count anywhere in the
// name: "Einzelpreis" matches, "TEILBETRAG" does not.
bool IsCurrencyFieldName(const QString& Name)
{
    static const QStringList names = {"BETRAG",
                                      "NETTOBETRAG",
                                      "ERLOES",
                                      "UST",
                                      "PAUSCHALE",
                                      "SUMME",
                                      "SALDO",
                                      "SOLL",
                                      "HABEN",
                                      "MAHNGEBUEHR_1",
                                      "MAHNGEBUEHR_2",
                                      "MAHNGEBUEHR_3",
                                      "AKONTO",
                                      "HLPREIS",
                                      "NLPREIS",
                                      "MINDESTPREIS",
                                      "GEHALT",
                                      "PAUSCHALBETRAG",
                                      "MINDESTBETRAGMONAT",
                                      "MINDESTBETRAGJAHR",
                                      "BERICHTIGUNG",
                                      "RECHNUNGSBETRAG",
                                      "HAUPTBETRAG",
                                      "NEBENBETRAG",
                                      "MINDESTBETRAG",
                                      "ZUSATZBETRAG",
                                      "OBJEKTBETRAG"};
    const QString upper = Name.toUpper();
    return names.contains(upper) || upper.contains(QLatin1String("PREIS")) ||
           upper.contains(QLatin1String("GEBUEHR"));
}

// Only options 77, 97 and 241 need consent; any other number is accepted at once.
bool ConfirmOptionChange(int Number)
{
    QString what;
    switch (Number) {
    case 77:
        what = QStringLiteral("Tarife brutto/netto");
        break;
    case 97:
        what = QStringLiteral("Einzelpreise brutto/netto");
        break;
    case 241:
        what = QStringLiteral("Rechnungsdruck brutto/netto");
        break;
    default:
        return true;
    }
    const QString question = QStringLiteral("Achtung - Wichtige Option wurde geändert !\r\n"
                                            "Sind Sie sicher, dass Sie die Option %1 umstellen wollen ?")
                                 .arg(what);
    if (registryState().ask) return registryState().ask(question);
    // A message box needs a QApplication. Without one nobody can be asked, so the change counts as
    // refused.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    return QMessageBox::question(QApplication::activeWindow(), ApplicationTitle(), question,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) ==
           QMessageBox::Yes;
}

void SetRunParameter(int Number, const QVariant& Value)
{
    runParameterSlot(Number) = Value;
}

// Loading passes through SetOption without Force, so while this is on, a load that changes option
// 77, 97 or 241 asks as well.
void SetOptionConfirmation(bool on)
{
    registryState().confirmation = on;
}

bool OptionConfirmation()
{
    return registryState().confirmation;
}

// While the flag is on, SetOption neither changes a value nor sends a message; SetOptionDirect
// still writes.
void SetOptionsBusy(bool on)
{
    SetGlobalBusy(on);
}

bool OptionsBusy()
{
    return IsGlobalBusy();
}

QVariant GetOptionRaw(int Number)
{
    return optionSlot(Number);
}

// Bypasses the busy flag, the question and the message, and keeps a boolean as it is instead of
// turning it into "J" or "N".
void SetOptionDirect(int Number, const QVariant& Value)
{
    optionSlot(Number) = Value;
}

QVariant GetStoredOptionValue(int Number)
{
    // Called only for its range check, which throws before the stored array is indexed.
    optionSlot(Number);
    return registryState().stored[Number];
}

void SetStoredOptionValue(int Number, const QVariant& Value)
{
    optionSlot(Number);
    registryState().stored[Number] = Value;
}

// Reads the whole table in one read-only transaction. A value that cannot be converted throws out
// of the loop, and options set by earlier rows keep their new values.
void LoadOptionsFromDatabase(fb::Database& db, bool Direct, bool WithReports,
                             const std::function<void(const QString&, const QVariant&)>& eachRow)
{
    fb::Transaction tr(db, fb::TransactionOptions::readOnlyCommitted());
    fb::Statement query(db, tr);
    query.prepare(QStringLiteral("SELECT NAME, WERT FROM OPTIONS"));
    query.execute();
    while (query.fetch()) {
        // Option names are compared exactly, so the upper case is needed for SetOptionByName to
        // find them.
        const QString name = query.value(0).toString().toUpper();
        const QVariant value = query.isNull(1) ? OptionNull() : query.value(1);
        // Called before the filters, so the callback also sees the KKZ and REP_ rows that are
        // skipped below.
        if (eachRow) eachRow(name, value);
        if (name.startsWith(QLatin1String("KKZ"))) continue;
        if (!WithReports && name.startsWith(QLatin1String("REP_"))) continue;
        SetOptionByName(name, value, Direct);
    }
    tr.commit();
}

void SetIniRechnungskreis(int circle)
{
    registryState().iniCircle = circle;
}

void SetOptionQuestionFunction(std::function<bool(const QString&)> ask)
{
    registryState().ask = std::move(ask);
}

void SetTimeFormatRebuilder(std::function<void(int, const QString&, const QString&)> rebuild)
{
    registryState().rebuildTimeFormat = std::move(rebuild);
}

// Also drops the question function, the time format callback, the ini circle and the confirmation
// setting, so these must be set again afterwards. The busy flag lives outside this state and is
// reset separately.
void ClearOptions()
{
    registryState() = RegistryState();
    SetGlobalBusy(false);
}
