// The program's functions that report templates call, and their dispatcher.
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/DateArithmetic.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/TextHelpers.h"
#include "reports/engine/TDMREPEngineBasis.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <QDateTime>
#include <cmath>
#include <stdexcept>

// Holds only the declarations; the work is done in runOwnFunction, which compares names without
// looking at this list. It also answers names not declared here, such as UF_ABS and UF_CR. The
// list is assigned as a whole, so a repeated call does not double the entries.
void TDMREPEngineBasis::RegisterUserFunctions()
{
    UserFunctionList = {
        {QStringLiteral("function StrToStrings(Str: String; Sep: String): String"),
         QStringLiteral("Schreibt einen String in eine StringList")},
        {QStringLiteral("function UF_RemoveTabs(Str: Variant): String"),
         QStringLiteral("Entfernt alle Tabs aus dem übergebenen String!")},
        {QStringLiteral("function UF_RuvexaOption(ID: Integer): String"),
         QStringLiteral("Gibt den Wert der durch den ID angegebenen Ruvexa-Option zurück")},
        {QStringLiteral("function UF_Monat(Monat: Integer): String"),
         QStringLiteral("Gibt den das Monat den Monatsnamen zurück")},
        {QStringLiteral("function FormatIBAN(IBAN: String): String"),
         QStringLiteral("Formatiert den IBAN (in 4er Paketen)")},
        {QStringLiteral("function GetSEPABetrag(Betrag: Currency): String"),
         QStringLiteral("Formatiert aus dem übergebenen Betrag den SEPA-OCRB-Code")},
        {QStringLiteral("function UF_Number(Str: String): Double"),
         QStringLiteral("Gibt aus dem String die führende Kommazahl zurück (zB: 23,4Liter = 23,4)")},
        {QStringLiteral("function UF_Sachbearbeiter: String"),
         QStringLiteral("Gibt den aktuell angemeldeten Sachbearbeiter zurück")},
        {QStringLiteral("function UF_IndexPos(Str: String; Trennzeichen: String; Pos: Integer): String"),
         QStringLiteral("Gibt die Indexposition aus dem übergebenen String zurück")},
        {QStringLiteral("function UF_Woche(Datum: TDateTime): Integer"),
         QStringLiteral("Gibt die Kalenderwoche für das übergebene Datum zurück")},
        {QStringLiteral("function UF_WochenStart(Datum: TDateTime): TDateTime"),
         QStringLiteral("Gibt das Datum des Wochenstarts für das übergebene Datum zurück")},
    };
}

namespace {

double numberOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) return ParseGermanFloat(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) throw EConvertError::invalidFloat(v.toString());
    return d;
}

int intOf(const QVariant& v)
{
    bool ok = false;
    // Tries a plain integer first. Anything else goes through numberOf and is cut toward zero, so
    // "12,7" gives 12; what is no number at all throws from there.
    const int i = v.toString().trimmed().toInt(&ok);
    if (ok) return i;
    return int(numberOf(v));
}

// A date parameter: a date, a date and time, a day count or a German date text.
QDateTime dateTimeOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QString) {
        // A format must fit the whole text, so "5.3.2024 7:30" fails the first one and is taken by
        // the second. A text that fits none may still be a day count and goes on below.
        for (const char* format : {"d.M.yyyy", "d.M.yyyy H:mm", "d.M.yyyy H:mm:ss", "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(v.toString().trimmed(), QLatin1String(format));
            if (dt.isValid()) return dt;
        }
    }
    bool ok = false;
    const double days = v.toDouble(&ok);
    // Refuses infinite or absurdly large counts before they are converted to integers for the date
    // arithmetic.
    if (!ok || !std::isfinite(days) || std::abs(days) > 3e6) throw EConvertError::invalidDate(v.toString());
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    // Splits the count into whole days and the rest of the day: 2.5 gives two days and 43200000
    // milliseconds, which is 1 January 1900 at 12:00. Using floor keeps the rest positive for
    // negative counts too.
    const double whole = std::floor(days);
    return epoch.addDays(qint64(whole)).addMSecs(qint64(std::llround((days - whole) * 86400000.0)));
}

bool is(const QString& name, const char* candidate) { return name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0; }

} // namespace

// The engine's own functions come first, so OnUserFunction cannot replace them. The result is true
// only if that handler returned true: an own function that ran also gives false, so false does not
// mean that the name was unknown.
bool TDMREPEngineBasis::CallUserFunction(const QString& name, QVariantList& params, QVariant& result)
{
    if (is(name, "UF_Gedruckt") || is(name, "UF_TerminGedruckt")) {
        // the module records every printed document, so the call goes on in any case
        Printed = true;
    } else if (runOwnFunction(name, params, result)) {
        return false;
    }
    if (OnUserFunction) return OnUserFunction(name, params, result);
    return false;
}

bool TDMREPEngineBasis::runOwnFunction(const QString& name, QVariantList& params, QVariant& result)
{
    // A missing parameter becomes an invalid variant instead of an access past the end of the
    // list. Evaluation happens on use, through the engine's EvaluateExpression.
    const auto param = [&](int i) { return EvaluateExpression(params.value(i)); };

    if (is(name, "UF_REMOVETABS")) {
        QString text = param(0).toString();
        // Line breaks are replaced along with tabs, one blank per character: "A\r\nB" ends up with
        // two blanks between A and B.
        for (QChar c : {QChar(u'\t'), QChar(u'\n'), QChar(u'\r')})
            text.replace(c, u' ');
        result = text;
        return true;
    }
    if (is(name, "StrToStrings")) {
        const QString text = param(0).toString();
        const QString separator = param(1).toString();
        // An empty separator would make split cut between all characters, so the text is then kept
        // as a single part.
        const QStringList parts = separator.isEmpty() ? QStringList{text} : text.split(separator);
        QString lines;
        // The last part gets a line break as well: "a;b" with ";" becomes "a\r\nb\r\n".
        for (const QString& part : parts)
            lines += part + QLatin1String("\r\n");
        result = lines;
        return true;
    }
    if (is(name, "UF_IndexPos")) {
        const QString text = param(0).toString();
        const QString separator = param(1).toString();
        const int pos = intOf(param(2));
        // Only the first character of the separator is used; an empty one is passed on as the null
        // character.
        result = GetField(text, separator.isEmpty() ? QChar(0) : separator[0], pos);
        return true;
    }
    if (is(name, "UF_SACHBEARBEITER")) {
        result = GetClerkName();
        return true;
    }
    if (is(name, "UF_ABS")) {
        try {
            result = std::abs(numberOf(param(0)));
        } catch (...) {
            // A value that cannot be read as a number gives Null here, not an error that reaches
            // the report.
            result = QVariant();
        }
        return true;
    }
    if (is(name, "UF_NUMBER")) {
        try {
            const QString text = param(0).toString();
            QString collected;
            // Collects the leading number and stops at the first foreign character: "23,4Liter"
            // gives 23,4. Blanks are skipped even between digits, so "1 234,5" is read as 1234,5.
            for (QChar c : text) {
                if (c == u' ') continue;
                if (c.isDigit() || c == u',' || c == u'-' || c == u'.') collected += c;
                else break;
            }
            // A text that does not begin with a number gives 0, while a collected text the parser
            // rejects gives Null.
            result = collected.isEmpty() ? 0.0 : ParseGermanFloat(collected);
        } catch (...) {
            result = QVariant();
        }
        return true;
    }
    if (is(name, "UF_CR")) {
        result = QStringLiteral("\r\n");
        return true;
    }
    if (is(name, "UF_WOCHE")) {
        // Unlike UF_NUMBER, a parameter that is no date is not caught here; the exception goes to
        // the caller.
        result = GetISOWeekNumber(dateTimeOf(param(0)).date());
        return true;
    }
    if (is(name, "UF_WOCHENSTART")) {
        const QDateTime dt = dateTimeOf(param(0));
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back two days and
        // a Sunday six.
        const QDateTime monday = dt.addDays(1 - dt.date().dayOfWeek());
        // A midnight value comes back as a plain date; any other time of day is kept on the
        // Monday.
        if (dt.time() == QTime(0, 0)) result = monday.date();
        else result = monday;
        return true;
    }
    if (is(name, "UF_PROTECTED")) {
        result = !GetPassword().isEmpty();
        return true;
    }
    if (is(name, "UF_CHANGEPRINTER")) {
        // a printer the list does not have leaves the printer as it was; the report goes on
        bool ok = false;
        // Reads the raw parameter without EvaluateExpression, so it must already be a number or
        // its text.
        const int index = params.value(0).toString().trimmed().toInt(&ok);
        if (ok) SwitchReportPrinter(index);
        return true;
    }
    if (is(name, "UF_SETOPTION")) {
        // Changes the selection itself, so later "ausw_" lookups see the new value. The function's
        // result is left untouched.
        SetSelectionValue(param(0).toString(), param(1));
        return true;
    }
    if (is(name, "UF_RUVEXAOPTION")) {
        result = GetOptionStr(intOf(param(0)));
        return true;
    }
    if (is(name, "FORMATIBAN")) {
        result = FormatIban(param(0).toString(), true);
        return true;
    }
    if (is(name, "GETSEPABETRAG")) {
        const double amount = numberOf(param(0));
        // Rounds because binary fractions can fall just short: 0.29 times 100 is slightly under 29
        // and a plain cast would give 28.
        const long long cents = std::llround(amount * 100.0);
        // The precision pads with zeros to at least eleven digits: 1234.50 becomes "00000123450<".
        result = QString::asprintf("%.11lld<", cents);
        return true;
    }
    if (is(name, "UF_Monat")) {
        const QVariant value = param(0);
        bool ok = false;
        const int month = value.toString().trimmed().toInt(&ok);
        // Text that is not a number gives an empty string, whereas a number outside 1 to 12 leaves
        // the result as it was.
        if (!ok) {
            result = QString();
        } else if (month >= 1 && month <= 12) {
            result = GetMonthName(month, true);
        }
        return true;
    }
    // Tells CallUserFunction that the name is not the engine's, so it is offered to
    // OnUserFunction.
    return false;
}
