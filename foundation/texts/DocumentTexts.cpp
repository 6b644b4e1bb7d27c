/*
 * Turns records, options and numbers into the texts that documents show, and takes such texts
 * apart again. The placeholder routines read the current record through fieldText, which makes a
 * missing field an empty text. The two appointment formats are kept between calls:
 * FormatTerminZeit builds them from the options on first use, RebuildZeitFormat replaces one of
 * them and ClearZeitFormate drops both. ProposeNummer and GetNummerZahl share splitLeadingNumber,
 * so they agree on where the number in a text begins.
 */
#include "foundation/texts/DocumentTexts.h"

#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/TextHelpers.h"
#include "foundation/texts/ZeitFormat.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr int OptionRouteStartzeit = 58;
constexpr int OptionZeitformat1 = 276;
constexpr int OptionZeitformat2 = 277;
// First of four consecutive options, one per quarter end; GetAbrechnungszeitraumText adds 0 to 3
// to it.
constexpr int OptionTeilrechnung1 = 200;
constexpr int OptionFuerZeit = 204;

// Numbers up to 18 digits are read exactly; longer ones count as no number.
bool readNumber(const QString& digits, qint64& value)
{
    value = 0;
    // Eighteen digits fit a qint64 with room to spare, so ProposeNummer can add to the value
    // without overflow. On failure value is already 0, which splitLeadingNumber relies on because
    // it ignores the result.
    if (!IsNumericText(digits) || digits.size() > 18) return false;
    value = digits.toLongLong();
    return true;
}

int digitCount(qint64 value)
{
    return int(QString::number(value).size());
}

QString zeroPadded(qint64 value, qsizetype width)
{
    // Pads but does not cut: a value with more digits than width keeps them all.
    return QString::number(value).rightJustified(width, u'0');
}

// The leading characters that are no digits or are "0" (at most up to the last character), and the
// number read from there: the character at the stop and the digits directly behind it.
struct LeadingNumber
{
    QString prefix;
    qint64 value = 0;
};

LeadingNumber splitLeadingNumber(const QString& text)
{
    qsizetype stop = 0;
    // Stopping at the last character keeps a final "0" out of the prefix: "K-0012" splits into
    // "K-00" and 12, "A00" into "A0" and 0. An empty text skips the loop because size() is signed.
    while (stop < text.size() - 1 && (!IsDigit(text[stop]) || text[stop] == u'0'))
        ++stop;
    qsizetype end = stop;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    // Without a digit at the stop, the single character there is read as 0 and is not part of the
    // prefix: "ABC" gives "AB" and 0.
    if (end == stop) end = std::min(stop + 1, text.size());
    LeadingNumber result;
    result.prefix = text.left(stop);
    readNumber(text.mid(stop, end - stop), result.value);
    return result;
}

// Delphi-style "%s" formatting of a user pattern: "%s" takes the next value (an empty text when the
// values are used up), "%%" gives "%"; every other character is copied.
QString formatPattern(const QString& pattern, const QStringList& values)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // A "%" at the very end has no partner and is copied as it is.
        if (pattern[i] == u'%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == u's') {
                out += values.value(next++);
                ++i;
                continue;
            }
            if (pattern[i + 1] == u'%') {
                out += u'%';
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

// Holds the one shared format for fixed appointments, null until it is built. The reference lets
// callers fill, replace or reset it.
std::unique_ptr<TZeitFormat>& fixZeitFormat()
{
    static std::unique_ptr<TZeitFormat> format;
    return format;
}

std::unique_ptr<TZeitFormat>& wunschZeitFormat()
{
    static std::unique_ptr<TZeitFormat> format;
    return format;
}

std::unique_ptr<TZeitFormat> buildZeitFormat(int optionNumber)
{
    // Both options are read at build time, so a later change of either reaches an existing format
    // only through RebuildZeitFormat or ClearZeitFormate.
    return std::make_unique<TZeitFormat>(ReadOptionText(optionNumber), ReadOptionText(OptionRouteStartzeit));
}

QString documentFolderPrefix(const QString& fileName)
{
    const QString folder = ReadDocumentFolder();
    // The empty result has length 0, so RemoveDocumentPath cuts nothing from names outside the
    // folder.
    if (folder.isEmpty() || !fileName.startsWith(folder, Qt::CaseInsensitive)) return QString();
    return folder;
}

// Upper case character by character, so that positions stay ("ß" keeps its single character).
QString upperCharwise(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = c.toUpper();
    return out;
}

QString fieldText(const data::DataSet& dataSet, const QString& name)
{
    const data::Field* field = dataSet.FindField(name);
    return field ? field->AsString() : QString();
}

bool hasFields(const data::DataSet& dataSet, std::initializer_list<const char*> names)
{
    return std::all_of(names.begin(), names.end(),
                       [&](const char* name) { return dataSet.FindField(QLatin1String(name)) != nullptr; });
}

} // namespace

QString GetStiegeGeschossWgsnr(const data::DataSet& dataSet)
{
    QString text = dataSet.FieldByName(QStringLiteral("STIEGE"))->AsString();
    for (const char* name : {"GESCHOSS", "WGSNR"}) {
        if (!text.isEmpty()) text += u'/';
        text += dataSet.FieldByName(QLatin1String(name))->AsString();
    }
    return text;
}

void ApplyEmailSyntax(data::DataSet& dataSet)
{
    static const struct
    {
        const char* marker;
        const char* target;
    } targets[] = {
        {"B:", "TextBetreff"}, {"D:", "TextDateiname"}, {"G:", "TextErtragsgruppe"}, {"A:", "TextAnrede"}};
    // In this order, so that "#RECHNR" is replaced before "#RENR" could match inside it.
    static const struct
    {
        const char* placeholder;
        const char* field;
    } placeholders[] = {{"#RECHNR", "RECHNR"},
                        {"#JAHR", "JAHR"},
                        {"#FIRMA", "FIRMA"},
                        {"#RENR", "RENR"},
                        {"#AUFTRAG", "Auftragsreferenz"},
                        {"#OBJEKT", "OBJEKT"},
                        {"#KUNDE", "KUNDE"},
                        {"#ID", "ID"},
                        {"#BETRAG", "RECHNUNGSBETRAG"},
                        {"#DATUM", "DATUM"}};
    const QString syntax = fieldText(dataSet, QStringLiteral("EMAILSYNTAX"));
    if (syntax.isEmpty()) return;
    // The split comes before any replacement, so a ";" inside a field's value does not start a new
    // entry. Entries are not trimmed, so a blank before the marker keeps it from matching. Of
    // several entries with the same marker the last one wins.
    for (const QString& entry : syntax.split(u';')) {
        for (const auto& target : targets) {
            if (!entry.startsWith(QLatin1String(target.marker))) continue;
            data::Field* field = dataSet.FindField(QLatin1String(target.target));
            if (!field) break;
            // Skips the two marker characters. The limit applies to the pattern, so the text can
            // become longer once the placeholders are filled.
            QString text = entry.mid(2, 253);
            // Each pass works on the result of the one before, so a placeholder inside an inserted
            // value is replaced too when it stands later in the table.
            for (const auto& p : placeholders)
                text.replace(QLatin1String(p.placeholder), fieldText(dataSet, QLatin1String(p.field)),
                             Qt::CaseInsensitive);
            field->SetAsString(text);
            break;
        }
    }
}

QString ReplaceObjektPlaceholders(const data::DataSet& dataSet, const QString& text)
{
    if (!text.contains(u'[')) return text;
    QString out = text;
    // The fields are tested first because fieldText would turn a missing one into an empty text;
    // this way the placeholder stays in the text instead.
    if (hasFields(dataSet, {"ADRESSE", "PLZ", "ORT"}))
        out.replace(QStringLiteral("[Objektadresse]"),
                    fieldText(dataSet, QStringLiteral("ADRESSE")) + QStringLiteral(", ") +
                        fieldText(dataSet, QStringLiteral("PLZ")) + u' ' +
                        fieldText(dataSet, QStringLiteral("ORT")),
                    Qt::CaseInsensitive);
    static const struct
    {
        const char* placeholder;
        const char* field;
    } single[] = {{"[ObjektName]", "TITELNAME"},
                  {"[ObjektName2]", "NAME2"},
                  {"[ObjektName3]", "NAME3"},
                  {"[Lieferdatum]", "LIEFERDATUM"}};
    // The closing bracket is part of each placeholder, so "[ObjektName]" does not match inside
    // "[ObjektName2]".
    for (const auto& p : single)
        if (hasFields(dataSet, {p.field}))
            out.replace(QLatin1String(p.placeholder), fieldText(dataSet, QLatin1String(p.field)),
                        Qt::CaseInsensitive);
    return out;
}

// Works in a single pass, so brackets inside an inserted field value are not looked at again. It
// consumes every bracketed name, so a text meant for both routines has to go through
// ReplaceObjektPlaceholders first; otherwise "[Objektadresse]" is looked up as a field name.
QString ReplaceFieldPlaceholders(const QString& text, const data::DataSet& dataSet)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u']') {
            ++i;
        } else if (c == u'[') {
            // The name runs to the next "]", so another "[" before it counts as part of the name.
            const qsizetype close = text.indexOf(u']', i + 1);
            if (close < 0) break;
            out += fieldText(dataSet, text.mid(i + 1, close - i - 1));
            i = close + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString EncodeUmlauts(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    // Each character is mapped once, so the added dots and letters are not encoded again: "Straße
    // 5" gives "Stra.ss.e.5".
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'Ä':
            out += QStringLiteral(".AE.");
            break;
        case u'Ö':
            out += QStringLiteral(".OE.");
            break;
        case u'Ü':
            out += QStringLiteral(".UE.");
            break;
        case u'ä':
            out += QStringLiteral(".ae.");
            break;
        case u'ö':
            out += QStringLiteral(".oe.");
            break;
        case u'ü':
            out += QStringLiteral(".ue.");
            break;
        case u'ß':
            out += QStringLiteral(".ss.");
            break;
        case u' ':
            out += u'.';
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString AddAreaCode(const QString& areaCode, const QString& number)
{
    // Trimming serves only the tests; the returned text carries the number with its own blanks.
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty()) return QString();
    if (trimmed.startsWith(u'0') || trimmed.startsWith(u'+')) return number;
    return areaCode + u' ' + number;
}

QString IfEmptyText(const QString& text, const QString& defaultText)
{
    return text.isEmpty() ? defaultText : text;
}

QString FormatTerminZeit(int vonHHMM, int bisHHMM, const QDateTime& termin)
{
    // Both formats are built on the first call, whichever is needed, and then kept, so the options
    // are not read again for each appointment.
    if (!fixZeitFormat()) fixZeitFormat() = buildZeitFormat(OptionZeitformat1);
    if (!wunschZeitFormat()) wunschZeitFormat() = buildZeitFormat(OptionZeitformat2);
    const int t = TimeToHHMM(termin);
    const QDate day = termin.date();
    const QDateTime end = CombineDateHHMM(bisHHMM, day);
    // A time of 0 counts as no time given, unless the window itself starts at 0. With vonHHMM =
    // 800 an appointment at 00:00 runs from 08:00 in the wished-time format, while one at 09:30
    // starts at 09:30 in the fixed-time format.
    if (t == vonHHMM || t > 0) return fixZeitFormat()->Format(termin, end);
    return wunschZeitFormat()->Format(CombineDateHHMM(vonHHMM, day), end);
}

void RebuildZeitFormat(int optionNumber, const QString& pattern, const QString& earliest)
{
    // Stores the format even when none was built yet; FormatTerminZeit then finds it and does not
    // build its own.
    if (optionNumber == OptionZeitformat1)
        fixZeitFormat() = std::make_unique<TZeitFormat>(pattern, earliest);
    else if (optionNumber == OptionZeitformat2)
        wunschZeitFormat() = std::make_unique<TZeitFormat>(pattern, earliest);
}

void ClearZeitFormate()
{
    fixZeitFormat().reset();
    wunschZeitFormat().reset();
}

QString FormatVonBisZeit(int von, int bis, const QString& patterns)
{
    static const char* const defaults[] = {"", "%s-%s", "ca. %s", "bis %s", "ab %s"};
    QStringList set = patterns.isEmpty() ? QStringList() : patterns.split(u'/');
    // The defaults stand from back to front and are picked by the current size, so given patterns
    // take the last places. "%s bis %s/offen" has two entries; sizes 2, 3 and 4 then prepend "ca.
    // %s", "bis %s" and "ab %s".
    while (set.size() < 5)
        set.prepend(QString::fromUtf8(defaults[set.size()]));
    // A time of 0 means not given, so midnight cannot be shown as a start or an end here. The
    // one-sided cases come first, which leaves the later tests with both times given or neither.
    if (bis == 0 && von >= 1) return formatPattern(set[0], {FormatHHMM(von)});
    if (von == 0 && bis >= 1) return formatPattern(set[1], {FormatHHMM(bis)});
    if (von == bis && von > 0) return formatPattern(set[2], {FormatHHMM(von)});
    // Reached when both times are 0 or one is negative. This pattern is returned without
    // formatting, so a "%%" in it stays doubled.
    if (von < 1 || bis < 1) return set[4];
    return formatPattern(set[3], {FormatHHMM(von), FormatHHMM(bis)});
}

QString FormatZahlscheinBetrag(Currency amount)
{
    // Rounding to two places first means the division drops nothing: 12.50 has the raw value
    // 125000, which gives 1250 cents and the text "00000001250<".
    const qint64 cents = amount.round(2).raw() / 100;
    return QString::asprintf("%.11lld<", static_cast<long long>(cents));
}

QString FormatZahlscheinCodeZeile(int zahl1, int zahl2, int zahl3, Currency amount, const QString& konto,
                                  const QString& blz)
{
    // rightJustified only pads; the left() calls below do the cutting and keep the leading
    // characters of a longer number.
    const QString amountDigits = QString::number(amount.round(2).raw() / 100).rightJustified(11, u'0');
    const QString accountDigits = GetSignificantDigits(konto).rightJustified(11, u'0');
    const QString bankDigits = GetSignificantDigits(blz).rightJustified(8, u'0');
    // The precisions are minimum widths: 1, 2 and 3 give "000102000003< ", while a number with
    // more digits widens the line.
    return QString::asprintf("%.4d%.2d%.6d< ", zahl1, zahl2, zahl3) + accountDigits.left(11) +
           QStringLiteral("+ ") + bankDigits.left(8) + QStringLiteral("> ") + amountDigits.left(11) + u'<';
}

QString GetAbrechnungszeitraumText(int art, int vonMonat, int bisMonat, const QString& defaultText,
                                   bool pauschal)
{
    if (pauschal || vonMonat < 1) return defaultText;
    // Tested before 10 is taken off, as that would bring 20 to 29 below the limit.
    if (art >= 20 && vonMonat == 1 && bisMonat == 12) return QStringLiteral("Endabrechnung ");
    // Values 11 to 13 are then handled like 1 to 3. Values from 20 up stay at 10 or more and get
    // the plain month range.
    if (art >= 10) art -= 10;
    const QString von = GetMonthName(vonMonat, false);
    const QString bis = GetMonthName(bisMonat, false);
    const QString range = von + QStringLiteral(" - ") + bis;
    QString text;
    if (art == 1) {
        text = bis;
    } else if (art == 2) {
        // End month 3 reads option 200, 6 reads 201, 9 reads 202 and 12 reads 203. With another
        // end month the text stays empty and gets no prefix either.
        if (bisMonat == 3 || bisMonat == 6 || bisMonat == 9 || bisMonat == 12)
            text = ReadOptionText(OptionTeilrechnung1 + bisMonat / 3 - 1);
    } else if (art == 3) {
        static const struct
        {
            int von, bis;
            const char* text;
        } named[] = {{1, 3, "1. Quartal"},   {4, 6, "2. Quartal"},  {7, 9, "3. Quartal"},
                     {10, 12, "4. Quartal"}, {1, 6, "1. Halbjahr"}, {7, 12, "2. Halbjahr"},
                     {1, 12, "Jahr"},        {1, 4, "1. Drittel"},  {5, 8, "2. Drittel"},
                     {9, 12, "3. Drittel"}};
        // The month names remain for spans outside the table, such as 2 to 5. No two entries share
        // both months, so at most one replaces the range.
        text = range;
        for (const auto& period : named)
            if (period.von == vonMonat && period.bis == bisMonat) text = QString::fromUtf8(period.text);
    } else {
        text = range;
    }
    // The option's text is joined directly, so a blank between the two has to come from the
    // option.
    if (!text.isEmpty()) text.prepend(ReadOptionText(OptionFuerZeit));
    return text;
}

QString ProposeNummer(const QString& letzte, const QString& naechste)
{
    if (naechste.isEmpty()) {
        const LeadingNumber number = splitLeadingNumber(letzte);
        const qint64 next = number.value + 1;
        // When the number gains a digit, one zero of the prefix gives way and the length stays:
        // "A009" becomes "A010". Without such a zero the text grows, as from "A99" to "A100".
        if (digitCount(next) > digitCount(number.value) && number.prefix.endsWith(u'0'))
            return number.prefix.chopped(1) + QString::number(next);
        return number.prefix + QString::number(next);
    }

    // The common start is split off so that only the differing ends are compared: "A100" and
    // "A200" share "A" and leave 100 and 200.
    qsizetype common = 0;
    while (common < letzte.size() && common < naechste.size() && letzte[common] == naechste[common])
        ++common;
    const QString start = letzte.left(common);
    const QString r1 = letzte.mid(common, 10);
    const QString r2 = naechste.mid(common, 10);
    qint64 n1 = 0, n2 = 0;
    // Ends of equal width made of digits allow a midpoint: "A100" and "A200" give "A150", "005"
    // and "105" give "055" with the zero restored by the width. Neighbours have a half distance of
    // 0, so "A100" and "A101" give "A100a".
    if (r1.size() == r2.size() && readNumber(r1, n1) && readNumber(r2, n2)) {
        const qint64 half = (n2 - n1) / 2;
        const QString result = half != 0 ? start + zeroPadded(n1 + half, r1.size()) : start + r1 + u'a';
        // Results are held to ten characters; a longer one keeps nine and ends in "?".
        return result.size() > 10 ? result.left(9) + u'?' : result;
    }
    if (!start.isEmpty()) {
        // Ends without a midpoint get a suffix: "A1" before "A1b" gives "A1a", and "A1" before
        // "A1a" gives "A10a". The length tests keep both forms within ten characters; if neither
        // fits, nine characters and "?" are returned.
        if (letzte.size() < 10 && naechste != letzte + u'a') return letzte + u'a';
        if (letzte.size() < 9 && naechste != letzte + QStringLiteral("0a"))
            return letzte + QStringLiteral("0a");
        return letzte.left(9) + u'?';
    }
    // With no common start, a letzte ending in two digits moves on by one, or by ten from a round
    // ten: "A21" gives "A22", "A20" gives "A30".
    const QString lastTwo = letzte.right(2);
    if (lastTwo.size() == 2 && IsDigit(lastTwo[0]) && IsDigit(lastTwo[1])) {
        const int value = lastTwo.toInt();
        return letzte.chopped(2) + QString::number(value % 10 == 0 ? value + 10 : value + 1);
    }
    return letzte + u'a';
}

int GetNummerZahl(const QString& text)
{
    const qint64 value = splitLeadingNumber(text).value;
    // A number beyond the int range counts as none instead of being cut to a wrong value.
    return value <= std::numeric_limits<int>::max() ? int(value) : 0;
}

int GetNextFreeNummer(data::DataSet& dataSet, const QString& fieldName)
{
    if (!dataSet.Active()) dataSet.Open();
    // Taken before the scan below moves the current record.
    const data::Bookmark position = dataSet.GetBookmark();
    // The destructor turns the controls on again on every way out, also when FieldByName throws.
    // It runs after GotoBookmark, so the return to the old record is covered as well.
    struct QuietControls
    {
        data::DataSet& dataSet;
        explicit QuietControls(data::DataSet& d) : dataSet(d) { dataSet.DisableControls(); }
        ~QuietControls() { dataSet.EnableControls(); }
    } quiet(dataSet);
    const data::Field* field = dataSet.FieldByName(fieldName);
    // Starting at 0 makes 1 the smallest result, even if the field holds only negative numbers.
    int highest = 0;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        highest = std::max(highest, GetLeadingInt(field->AsString()));
    if (position != 0 && dataSet.BookmarkValid(position)) dataSet.GotoBookmark(position);
    return highest + 1;
}

int GetIdRange(qint64 id)
{
    constexpr qint64 RangeSize = 100000000;
    int range = int(id / RangeSize);
    // The exact half still belongs to the lower part: 350000000 gives 3, 350000001 gives 23.
    if (id % RangeSize > RangeSize / 2) range += 20;
    return range;
}

QString RemoveDocumentPath(const QString& fileName)
{
    return fileName.mid(documentFolderPrefix(fileName).size());
}

QString AddDocumentPath(const QString& fileName)
{
    if (fileName.contains(u':') || fileName.startsWith(u'/')) return fileName;
    // Joined directly, so a separator between folder and name has to come from the folder text.
    return ReadDocumentFolder() + fileName;
}

bool DisableWordMetafileExport()
{
    bool changed = false;
    for (int version = 8; version <= 16; ++version) {
        const std::string key =
            "Software\\Microsoft\\Office\\" + std::to_string(version) + ".0\\Word\\Options";
        try {
            Registry registry(RegistryRoot::CurrentUser);
            if (!registry.OpenKey("\\" + key, false)) continue;
            constexpr std::string_view name = "ExportPictureWithMetafile";
            const std::string value = registry.ValueExists(name) ? registry.ReadString(name) : "1";
            if (value == "1") {
                registry.WriteString(name, "0");
                // Set only after the write, so a write that throws does not count as a change.
                changed = true;
            }
        } catch (const RegistryError&) {
            // A version whose key cannot be read or written is left as it is; the others still count.
        }
    }
    return changed;
}

void SplitHersteller(const QString& text, QString& hersteller, QString& rest)
{
    static const char* const makers[] = {"VAILLANT",      "ALPEN",   "WINDHAGER",     "FRÖLING",   "GARVENS",
                                         "GEBE",          "BUDERUS", "DE DIETRICH",   "VIESSMANN", "LÖBLICH",
                                         "HEIZBÖSCH",     "COMFORT", "SAUNIER DUVAL", "RAPIDO",    "WOLF",
                                         "STREBEL",       "SIEGER",  "SPARTHERM",     "STANDARD",  "STELRAD",
                                         "IDEAL STELRAD", "HOVAL",   "ELCO KLÖCKNER", "KLÖCKNER",  "BRÖTJE",
                                         "CELTIC",        "OCEAN",   "JUNKERS"};
    const QString upper = upperCharwise(text);
    // The list's order decides, not the place in the text: "Junkers statt Vaillant" gives
    // "Vaillant" and an empty rest. A name is also found inside a longer word.
    for (const char* maker : makers) {
        const QString name = QString::fromUtf8(maker);
        const qsizetype at = upper.indexOf(name);
        if (at < 0) continue;
        // The position found in upper holds for text too, because upperCharwise keeps the length.
        // Words in front of the maker go to neither output.
        hersteller = text.mid(at, name.size()).trimmed();
        rest = text.mid(at + name.size()).trimmed();
        return;
    }
    hersteller.clear();
    rest = text;
}

void FillMonthNames(QStringList& list)
{
    list.clear();
    for (int month = 1; month <= 12; ++month)
        list.append(GetMonthName(month, true));
}

int GetMonthNumber(const QString& monthName)
{
    // Compares with the same long names that FillMonthNames lists, so an entry taken from that
    // list is found again; a different letter case gives 0.
    for (int month = 1; month <= 12; ++month)
        if (GetMonthName(month, true) == monthName) return month;
    return 0;
}

void SplitAtDot(const QString& text, QString& before, QString& after)
{
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0) {
        before.clear();
        after = text;
        return;
    }
    before = text.left(dot);
    // Steps over a second dot but no further: "a..b" gives "a" and "b", "a...b" gives "a" and
    // ".b". The length test comes first because a dot at the end has no character behind it.
    const qsizetype from = dot + 1 < text.size() && text[dot + 1] == u'.' ? dot + 2 : dot + 1;
    after = text.mid(from);
}

// Hands position on by reference, so repeated calls walk through the text token by token.
QString ReadTrimmedToken(const QString& text, QChar separator, int& position)
{
    return ReadToken(text, separator, position);
}

void SplitTrimmed(QStringList& list, const QString& text, QChar separator)
{
    SplitToList(list, text, separator);
}

bool IsAlphaNumericText(const QString& text)
{
    // The empty text is decided here, so the result does not depend on how IsAlphaNumText treats
    // it.
    return text.isEmpty() || IsAlphaNumText(text);
}

void SplitSlashNumbers(const QString& text, int& first, int& second, int& third)
{
    if (TryTextToInt(GetField(text, u'/', 1), first) && TryTextToInt(GetField(text, u'/', 2), second) &&
        TryTextToInt(GetField(text, u'/', 3), third))
        return;
    // The conversions stop at the first failure, when earlier outputs may already be filled, so
    // all three are cleared together.
    first = second = third = 0;
}
