/*
 * Checks, builds and formats the codes found on business papers, working on plain strings. The
 * IBAN check digits rest on mod97: BuildIbanAT computes them with it, and CheckIban recomputes
 * them to compare. CheckCreditorId keeps a remainder of its own, because it takes letters as it
 * goes. FormatIban supplies the grouped or joined text from which MaskIban cuts the visible ends.
 * Refused input gives false from the checks and an empty string from the IBAN and QR builders. The
 * lookup tables are built at first use and not changed afterwards, so no routine needs another one
 * called before it.
 */
#include "foundation/texts/BusinessCodes.h"

#include "foundation/texts/TextHelpers.h"

#include <QHash>
#include <QRegularExpression>
#include <initializer_list>
#include <utility>

namespace {

// The remainder of a decimal digit text modulo 97; -1 when a character is no digit.
int mod97(const QString& digits)
{
    // Reducing after each digit keeps the value at 96 * 10 + 9 = 969 or less, so an int is enough
    // for a text of any length. An empty text gives 0, not -1.
    int rest = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return -1;
        rest = (rest * 10 + (c.unicode() - u'0')) % 97;
    }
    return rest;
}

QString withoutBlanks(const QString& text)
{
    // trimmed() takes tabs and line breaks off the ends too, but inside the text only the plain
    // blank is removed.
    QString s = text.trimmed();
    s.remove(u' ');
    return s;
}

// Keys must be upper case, because GetCountryName upper-cases what it looks up. A code entered
// twice would keep the later name, since insert() replaces.
const QHash<QString, QString>& countries()
{
    // The lambda runs once, at the first call; later calls share the finished table by reference.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const auto& [code, name] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"AFG", "Afghanistan"},
                 {"ET", "Ägypten"},
                 {"AL", "Albanien"},
                 {"DZ", "Algerien"},
                 {"AND", "Andorra"},
                 {"ANG", "Angola"},
                 {"RA", "Argentinien"},
                 {"AZ", "Aserbaidschan"},
                 {"ETH", "Äthiopien"},
                 {"AUS", "Australien"},
                 {"BS", "Bahamas"},
                 {"BRN", "Bahrain"},
                 {"BD", "Bangladesch"},
                 {"BDS", "Barbados"},
                 {"B", "Belgien"},
                 {"BH", "Belize"},
                 {"DY", "Benin"},
                 {"BOL", "Bolivien"},
                 {"BIH", "Bosnien und Herzegowina"},
                 {"RB", "Botsuana"},
                 {"BR", "Brasilien"},
                 {"BRU", "Brunei Darussalam"},
                 {"BG", "Bulgarien"},
                 {"BF", "Burkina Faso"},
                 {"RCH", "Chile"},
                 {"CR", "Costa Rica"},
                 {"CI", "Côte d'Ivoire"},
                 {"DK", "Dänemark"},
                 {"D", "Deutschland"},
                 {"WD", "Dominica"},
                 {"DOM", "Dominikanische Republik"},
                 {"EC", "Ecuador"},
                 {"ES", "El Salvador"},
                 {"ER", "Eritrea"},
                 {"EST", "Estland"},
                 {"FR", "Färöer"},
                 {"FJI", "Fidschi"},
                 {"FIN", "Finnland"},
                 {"F", "Frankreich"},
                 {"WAG", "Gambia"},
                 {"GE", "Georgien"},
                 {"GH", "Ghana"},
                 {"GBZ", "Gibraltar"},
                 {"WG", "Grenada"},
                 {"GR", "Griechenland"},
                 {"GB", "Großbritannien"},
                 {"GCA", "Guatemala"},
                 {"GUY", "Guyana"},
                 {"RH", "Haiti"},
                 {"HN", "Honduras"},
                 {"HK", "Hongkong"},
                 {"IND", "Indien"},
                 {"RI", "Indonesien"},
                 {"IRQ", "Irak"},
                 {"IRL", "Irland"},
                 {"IR", "Islamische Republik Iran"},
                 {"IS", "Island"},
                 {"IL", "Israel"},
                 {"I", "Italien"},
                 {"JA", "Jamaika"},
                 {"J", "Japan"},
                 {"ADN", "Jemen"},
                 {"HKJ", "Jordanien"},
                 {"YU", "Jugoslawien"},
                 {"K", "Kambodscha"},
                 {"CDN", "Kanada"},
                 {"KZ", "Kasachstan"},
                 {"Q", "Katar"},
                 {"EAH", "Kenia"},
                 {"KS", "Kirgisistan"},
                 {"CO", "Kolumbien"},
                 {"HR", "Kroatien"},
                 {"C", "Kuba"},
                 {"KWT", "Kuwait"},
                 {"LS", "Lesotho"},
                 {"LV", "Lettland"},
                 {"RL", "Libanon"},
                 {"FL", "Liechtenstein"},
                 {"LT", "Litauen"},
                 {"L", "Luxemburg"},
                 {"RM", "Madagaskar"},
                 {"MW", "Malawi"},
                 {"MAL", "Malaysia"},
                 {"RMM", "Mali"},
                 {"M", "Malta"},
                 {"MA", "Marokko"},
                 {"RIM", "Mauretanien"},
                 {"MS", "Mauritius"},
                 {"MEX", "Mexiko"},
                 {"MOC", "Mosambik"},
                 {"NAM", "Namibia"},
                 {"NP", "Nepal"},
                 {"NZ", "Neuseeland"},
                 {"NIC", "Nicaragua"},
                 {"NL", "Niederlande"},
                 {"NA", "Niederländische Antillen"},
                 {"RN", "Niger"},
                 {"WAN", "Nigeria"},
                 {"N", "Norwegen"},
                 {"OM", "Oman"},
                 {"A", "Österreich"},
                 {"PK", "Pakistan"},
                 {"PA", "Panama"},
                 {"PNG", "Papua-Neuguinea"},
                 {"PY", "Paraguay"},
                 {"PE", "Peru"},
                 {"RP", "Philippinen"},
                 {"PL", "Polen"},
                 {"P", "Portugal"},
                 {"RWA", "Ruanda"},
                 {"RO", "Rumänien"},
                 {"RUS", "Russische Föderation"},
                 {"RNR", "Sambia"},
                 {"WS", "Samoa"},
                 {"RSM", "San Marino "},
                 {"S", "Schweden"},
                 {"CH", "Schweiz"},
                 {"SN", "Senegal"},
                 {"SY", "Seychellen"},
                 {"WAL", "Sierra Leone"},
                 {"ZW", "Simbabwe"},
                 {"SGP", "Singapur"},
                 {"SK", "Slowakei"},
                 {"SLO", "Slowenien"},
                 {"SP", "Somalia"},
                 {"E", "Spanien"},
                 {"CL", "Sri Lanka"},
                 {"WL", "St. Lucia"},
                 {"WV", "St. Vincent"},
                 {"ZA", "Südafrika"},
                 {"SME", "Surinam"},
                 {"SZ", "Swasiland"},
                 {"TJ", "Tadschikistan"},
                 {"T", "Thailand"},
                 {"TG", "Togo"},
                 {"TT", "Trinidad und Tobago"},
                 {"CZ", "Tschechien"},
                 {"TN", "Tunesien"},
                 {"TR", "Türkei"},
                 {"TM", "Turkmenistan"},
                 {"EAU", "Uganda"},
                 {"UA", "Ukraine"},
                 {"H", "Ungarn"},
                 {"ROU", "Uruguay"},
                 {"V", "Vatikanstadt"},
                 {"YV", "Venezuela"},
                 {"USA", "Vereinigte Staaten"},
                 {"VN", "Vietnam"},
                 {"RCA", "Zentralafrikanische Republik"},
                 {"CY", "Zypern"},
             })
            t.insert(QString::fromUtf8(code), QString::fromUtf8(name));
        return t;
    }();
    return table;
}

} // namespace

bool IsValidEmail(const QString& address)
{
    const int at = address.indexOf(u'@') + 1; // 1-based, 0 when missing
    if (at < 3) return false;
    // from the at sign up to, but excluding, the last two characters
    const QString part = address.mid(at - 1, address.size() - 2 - (at - 1));
    const int dot = part.indexOf(u'.') + 1;
    return dot >= 3;
}

QString NormalizePhoneNumber(const QString& number, const QString& areaCode)
{
    // Separators and letters drop out: "(0512) 12-34" becomes "05121234". A plus is kept wherever
    // it stands. The area code passes through the same filter.
    const auto filter = [](const QString& text) {
        QString out;
        for (const QChar c : text)
            if (c == u'+' || (c >= u'0' && c <= u'9')) out += c;
        return out.trimmed();
    };
    const QString n = filter(number);
    // An international number ("+43 ...") has its own prefix: an area code in front would spoil it.
    if (!n.isEmpty() && !n.startsWith(u'0') && !n.startsWith(u'+')) return filter(areaCode) + n;
    // An empty number also ends here, so an area code never stands alone as if it were a number.
    return n;
}

QString PhoneDisplay(const QString& areaCode, const QString& number)
{
    // The trimmed copy is for the tests; what is returned is the number as typed, unlike in
    // NormalizePhoneNumber.
    const QString n = number.trimmed();
    if (n.isEmpty()) return {};
    if (n.startsWith(u'0') || n.startsWith(u'+')) return number;
    const QString code = areaCode.trimmed();
    // Without an area code a leading blank would only shift the number in its text.
    return code.isEmpty() ? number : code + u' ' + number;
}

QString EmailDisplay(const QString& first, const QString& second)
{
    // An address of nothing but blanks counts as empty. The chosen address is returned untrimmed,
    // and the second one is not tested.
    return first.trimmed().isEmpty() ? second : first;
}

bool IsMobileNumber(const QString& number)
{
    // With no area code to add, a number beginning with neither "0" nor "+" stays that way and
    // matches none of the prefixes below, which all begin with 0.
    QString n = NormalizePhoneNumber(number, QString());
    if (n.isEmpty()) return false;
    // "00" and a two-digit country code give way to the national 0: "0043664123" becomes
    // "0664123".
    if (n.startsWith(QLatin1String("00"))) n = u'0' + n.mid(4);
    // The same for the plus form, where three characters go: "+43664123" becomes "0664123".
    if (n.startsWith(u'+')) n = u'0' + n.mid(3);
    for (const char* prefix :
         {"0664", "0676", "0660", "0699", "0681", "0683", "0650", "0670", "0677", "0680", "0688", "0690"})
        if (n.startsWith(QLatin1String(prefix))) return true;
    return false;
}

QString BuildIbanAT(const QString& accountNumber, int bankCode)
{
    if (bankCode == 0 || accountNumber.isEmpty() || bankCode < 0) return QString();
    // Padding fills up to eleven places but does not shorten, so a longer account number keeps all
    // its digits.
    const QString account = GetSignificantDigits(accountNumber).rightJustified(11, u'0');
    const QString bban = QStringLiteral("%1").arg(bankCode, 5, 10, QLatin1Char('0')) + account;
    // The whole check number is reduced digit by digit, which gives the same remainder as reducing it in
    // pieces and stays right for account numbers of any length.
    const int rest = mod97(bban + QStringLiteral("102900"));
    // Without this test the -1 for a non-digit would turn into the plausible check digits 99.
    if (rest < 0) return QString();
    // The remainder lies between 0 and 96, so the check number lies between 98 and 2 and needs a
    // leading zero below 10.
    return QStringLiteral("AT%1").arg(98 - rest, 2, 10, QLatin1Char('0')) + bban;
}

namespace {

// The length of the IBANs of the SEPA countries (ISO 13616 register): a digit too many or too few whose
// check digits happen to fit is still no account of that country.
int ibanLength(const QString& country)
{
    static const QHash<QString, int> lengths = [] {
        QHash<QString, int> t;
        for (const auto& [code, length] : std::initializer_list<std::pair<const char*, int>>{
                 {"AD", 24}, {"AT", 20}, {"BE", 16}, {"BG", 22}, {"CH", 21}, {"CY", 28}, {"CZ", 24}, {"DE", 22},
                 {"DK", 18}, {"EE", 20}, {"ES", 24}, {"FI", 18}, {"FR", 27}, {"GB", 22}, {"GI", 23}, {"GR", 27},
                 {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IS", 26}, {"IT", 27}, {"LI", 21}, {"LT", 20}, {"LU", 20},
                 {"LV", 21}, {"MC", 27}, {"MT", 31}, {"NL", 18}, {"NO", 15}, {"PL", 28}, {"PT", 25}, {"RO", 24},
                 {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"VA", 22}})
            t.insert(QString::fromLatin1(code), length);
        return t;
    }();
    // 0 means the country is not in the table; CheckIban then skips the length test instead of
    // refusing the IBAN.
    return lengths.value(country, 0);
}

} // namespace

bool CheckIban(const QString& iban, IbanParts* parts)
{
    IbanParts local;
    // One reference serves both cases, so the code below need not ask whether the caller wants the
    // parts.
    IbanParts& p = parts ? *parts : local;
    p = IbanParts();
    const QString s = withoutBlanks(iban);
    // Must come before the country letters are accessed by index. A text this short leaves the
    // parts cleared.
    if (s.size() < 14) return false;
    p.country = s.left(2).toUpper();
    // Letters count from A = 10 (65 - 55) to Z = 35.
    const int c1 = p.country[0].unicode() - 55;
    const int c2 = p.country[1].unicode() - 55;
    if (c1 < 0 || c2 < 0) return false;
    // Stored before the check digits and the length are tested, so the caller has the split even
    // if those fail. For other countries the cut after five characters has no meaning of its own,
    // but both pieces joined still give the full text for the remainder.
    p.bankCode = s.mid(4, 5);
    p.account = s.mid(9);
    bool ok = false;
    p.checkDigits = s.mid(2, 2).toInt(&ok);
    if (!ok) return false;
    if (const int length = ibanLength(p.country); length > 0 && s.size() != length) return false;

    // The country code moves to the end with 00 for the check digits, the same order as in
    // BuildIbanAT; for AT the tail is again 102900.
    QString check = p.bankCode + p.account +
                    QStringLiteral("%1%2").arg(c1, 2, 10, QLatin1Char('0')).arg(c2, 2, 10, QLatin1Char('0')) +
                    QStringLiteral("00");
    QString digits;
    // Capitals become two digits, B for instance 11. The country code was upper-cased above but
    // this part was not, so a small letter in it reaches mod97 and the IBAN is refused.
    for (const QChar c : check) {
        if (c >= u'A' && c <= u'Z')
            digits += QString::number(c.unicode() - 55);
        else
            digits += c; // anything else must be a digit; mod97 refuses the rest
    }
    const int rest = mod97(digits);
    // Comparing with 98 - rest accepts just 02 to 98. A test of the whole number for remainder 1
    // would also accept 99 in place of 02, as the two differ by 97.
    return rest >= 0 && 98 - rest == p.checkDigits;
}

bool CheckCreditorId(const QString& id)
{
    // The text is neither trimmed nor upper-cased first, so blanks and small letters are refused.
    static const QRegularExpression form(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]{3}[A-Z0-9]{1,11}$"));
    if (!form.match(id).hasMatch()) return false;
    const QString country = id.left(2);
    if ((country == QLatin1String("AT") || country == QLatin1String("DE")) && id.size() != 18) return false;
    int rest = 0;
    // The business code at index 4 to 6 is skipped. For AT88ZZZ00000000001 the national part gives
    // 1, A gives 110 % 97 = 13, T gives 1329 % 97 = 68, and the two 8s give 9 and then 1:
    // accepted.
    for (const QChar c : id.mid(7) + id.left(4)) {
        const int value = c.isDigit() ? c.digitValue() : c.unicode() - u'A' + 10;
        // A letter stands for two decimal digits, so it shifts the remainder by 100 where a digit
        // shifts it by 10.
        rest = (rest * (value >= 10 ? 100 : 10) + value) % 97;
    }
    // The check digits themselves took part, so the target is 1, not 98 minus the remainder as for
    // IBANs.
    return rest == 1;
}

QString CreditorIdForm()
{
    // The sample in this text passes CheckCreditorId; keep it so when either one changes.
    return QStringLiteral("Eine Creditor-ID besteht aus dem Ländercode, zwei Prüfziffern, der dreistelligen "
                          "Geschäftsbereichskennung und der nationalen Kennung ohne Leerzeichen, etwa "
                          "AT88ZZZ00000000001.");
}

QString FormatIban(const QString& iban, bool withBlanks)
{
    // Removing old blanks first means an already grouped IBAN is not grouped a second time.
    const QString s = withoutBlanks(iban);
    QString out;
    for (int i = 0; i < s.size(); i += 4) {
        // The blank goes in front of each group after the first, so none trails. The last group
        // may be shorter: 22 characters end in a group of two.
        if (i > 0 && withBlanks) out += u' ';
        out += s.mid(i, 4);
    }
    return out;
}

QString MaskIban(const QString& iban, bool withBlanks)
{
    // A group and its blank take five characters, so the fifth group starts at index 20 here and
    // at index 16 in the joined form below. Twelve X are written whatever the length; a
    // 22-character IBAN shows its last six characters.
    const QString grouped = FormatIban(iban, true);
    if (withBlanks) return grouped.left(4) + QStringLiteral(" XXXX XXXX XXXX ") + grouped.mid(20, 20);
    const QString joined = FormatIban(iban, false);
    return joined.left(4) + QStringLiteral("XXXXXXXXXXXX") + joined.mid(16, 16);
}

namespace {

// At most `length` characters, never half of a character that takes two UTF-16 units: in the QR code's
// ISO 8859-1 text every character is one byte.
QString cutTo(const QString& text, qsizetype length)
{
    if (text.size() <= length) return text;
    qsizetype end = length;
    // With a limit of 70 and a pair at index 69 and 70, the cut falls back to 69 units.
    if (end > 0 && text.at(end - 1).isHighSurrogate()) --end;
    return text.left(end);
}

} // namespace

QString BuildEpcQrText(const QString& bic, const QString& iban, const QString& beneficiary,
                       const QString& reference, Currency amountValue, const QString& information)
{
    // Banking apps refuse a code that breaks the standard (EPC069-12): no code for an amount it does
    // not allow, and every field cut at its length (which keeps the whole text under its 331 bytes).
    // The amount as written (rounded to cents) must lie between 0.01 and 999999999.99.
    if (amountValue.raw() < 50 || amountValue.raw() >= 9999999999950LL) return {};
    // "0.00" with a decimal point, rounded half away from zero as the run time's number format does.
    const QString amount = amountValue.format(2, Currency::Symbol::None, Currency::Grouping::None)
                               .replace(QLatin1Char(','), QLatin1Char('.'));
    const QString crlf = QStringLiteral("\r\n");
    // Readers find the fields by line, so the empty lines must stay: one after the amount for the
    // purpose, one after the reference for the free text. The name stands before the IBAN, unlike
    // in the parameter list. The IBAN is written as passed, including any blanks.
    return QStringLiteral("BCD\r\n002\r\n2\r\nSCT\r\n") + cutTo(bic, 11) + crlf + cutTo(beneficiary, 70) +
           crlf + cutTo(iban, 34) + crlf + QStringLiteral("EUR") + amount + crlf + crlf +
           cutTo(reference, 35) + crlf + crlf + cutTo(information, 70);
}

QString GetCountryName(const QVariant& code)
{
    if (code.isNull() || !code.isValid()) return QString();
    // Upper-casing lets "d" find "Deutschland". The code is not trimmed, so " D" finds nothing.
    return countries().value(code.toString().toUpper());
}
