/*
 * Translates between the month codes of a route and calendar days, in both directions.
 * BerechneRoutentermine goes from a rule to date texts: it asks TSelDays for a day number and
 * turns that into a date. TagesregelCode goes back from a date to the code, and TagesregelText
 * puts a code into words. The planning type decides how a code is taken apart, so a code has a
 * meaning only together with its type. No state is kept between calls.
 */
#include "planning/routes/Tagesregeln.h"

#include "components/planners/Feiertage.h"
#include "components/planners/SelDays.h"

#include <QStringList>

namespace {

bool trIst(const QString& typ, std::initializer_list<const char*> typen)
{
    for (const char* t : typen)
        if (typ == QLatin1String(t)) return true;
    return false;
}

// The code as a number; 0 for Null or anything that is no number.
int trZahl(const QVariant& code)
{
    if (code.isNull() || !code.isValid()) return 0;
    bool ok = false;
    const int wert = code.toInt(&ok);
    return ok ? wert : 0;
}

QDate trDatum(const QVariant& wert)
{
    if (wert.isNull() || !wert.isValid()) return {};
    // A timestamp is cut to its day, so the time of day plays no part in the rules.
    if (wert.typeId() == QMetaType::QDateTime) return wert.toDateTime().date();
    return wert.toDate();
}

// The label of a type "7" code: month*100 + Nr*10 + weekday.
TKehrtag trLabel(int code)
{
    // Code 1223 gives month 12, Nr 2 and weekday 3.
    TKehrtag label;
    label.Monat = std::uint8_t(code / 100);
    label.Nr = std::uint8_t((code % 100) / 10);
    label.Wochentag = std::uint8_t(code % 10);
    return label;
}

} // namespace

bool KehrtagZuWocheTag(int Kehrtag, int& Woche, int& Wochentag)
{
    if (Kehrtag < 1 || Kehrtag > 20) {
        Woche = 0;
        Wochentag = -1;
        return false;
    }
    // Kehrtag 8 gives week 7 / 5 + 1 = 2 and weekday 7 % 5 = 2, the Wednesday of week 2.
    Woche = (Kehrtag - 1) / 5 + 1;
    Wochentag = (Kehrtag - 1) % 5;
    return true;
}

QString TagMonatText(const QDate& Tag)
{
    if (!Tag.isValid()) return {};
    return QStringLiteral("%1%2")
        .arg(Tag.day(), 2, 10, QLatin1Char('0'))
        .arg(Tag.month(), 2, 10, QLatin1Char('0'));
}

TMonatsFelder BerechneRoutentermine(const TSelDays& Tage, const QString& Planungstyp, const TMonatsCodes& M,
                                    int Woche, int Wochentag, const std::array<int, 12>& AnzahlJeMonat,
                                    const TMonatsFelder& Felder)
{
    // Starting from a copy lets every month skipped below keep its text.
    TMonatsFelder ergebnis = Felder;
    const bool typ2 = Planungstyp == QLatin1String("2");
    if (typ2 && (Woche < 1 || Woche > 4 || Wochentag < 0 || Wochentag > 4)) return ergebnis;
    if (!typ2 && !trIst(Planungstyp, {"4", "5", "6", "7"})) return ergebnis;
    for (int m = 1; m <= 12; ++m) {
        const int code = trZahl(M[m - 1]);
        int tag = 0;
        if (typ2) {
            if (AnzahlJeMonat[m - 1] == 0) continue;
            TKehrtag label;
            label.Nr = std::uint8_t(Woche);
            // Weekdays arrive counted from 0 but labels count from 1, so Wednesday goes from 2 to
            // 3.
            label.Wochentag = std::uint8_t(Wochentag + 1);
            label.Monat = std::uint8_t(m);
            ergebnis[m - 1].clear();
            tag = Tage.FindKehrtag(label);
        } else {
            // The slot need not match the month in the code: with type "4", code 1203 in the slot
            // of May looks up working day 3 of December and writes that date into May's field.
            if (code <= 0) continue;
            ergebnis[m - 1].clear();
            if (Planungstyp == QLatin1String("7"))
                tag = Tage.FindKehrtag(trLabel(code));
            else if (Planungstyp == QLatin1String("5"))
                tag = Tage.NthArbeitstag(code);
            else
                tag = Tage.FindArbeitstagImMonat(code % 100, code / 100);
        }
        if (tag > 0) ergebnis[m - 1] = TagMonatText(Tage.DateOfDay(tag));
    }
    return ergebnis;
}

QVariant TagesregelCode(const TSelDays& Tage, const QString& Planungstyp, const QVariant& Tag,
                        const QVariant& Alt)
{
    if (!trIst(Planungstyp, {"4", "5", "6", "7"})) return Alt;
    const QDate datum = trDatum(Tag);
    if (!datum.isValid()) return {};
    // A day of another year has no entry in this calendar.
    if (datum.year() != Tage.Year()) return Planungstyp == QLatin1String("5") ? QVariant() : Alt;
    if (Planungstyp == QLatin1String("5")) {
        const int nummer = Tage.ArbeitstagNummer(datum);
        return nummer < 1 ? QVariant() : QVariant(nummer);
    }
    if (Planungstyp == QLatin1String("7")) {
        const TKehrtag label = Tage.KehrtagOfDate(datum);
        // Nr 0 marks a day that carries no label.
        if (label.Nr == 0) return Alt;
        return label.Monat * 100 + label.Nr * 10 + label.Wochentag;
    }
    const TArbeitstag eintrag = Tage.ArbeitstagOfDate(datum);
    if (eintrag.Art != 1) return Alt;
    // The inverse of the split in BerechneRoutentermine: month 12 and Nr 3 become 1203.
    return eintrag.Monat * 100 + eintrag.Nr;
}

TMonatsCodes TagesregelCodes(const TSelDays& Tage, const QString& Planungstyp, const TMonatsDaten& Termine,
                             const TMonatsCodes& Alt)
{
    TMonatsCodes codes;
    for (int m = 0; m < 12; ++m)
        codes[m] = TagesregelCode(Tage, Planungstyp, Termine[m], Alt[m]);
    return codes;
}

QString TagesregelText(const QString& Planungstyp, const QVariant& Code, const QString& Text)
{
    const int c = trZahl(Code);
    // This test comes before the type is looked at, so even a type that would return Text gives an
    // empty string here.
    if (c == 0) return {};
    const int monat = c / 100;
    if (Planungstyp == QLatin1String("4") || Planungstyp == QLatin1String("6")) {
        static const QStringList kurz = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                         QStringLiteral("Apr"), QStringLiteral("Mai"), QStringLiteral("Jun"),
                                         QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                         QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez")};
        // A month outside 1 to 12 only loses its name here, while type "7" below gives no text at
        // all for it.
        return QString::number(c % 100) + QStringLiteral(". Tag im ") +
               (monat >= 1 && monat <= 12 ? kurz.at(monat - 1) : QString());
    }
    if (Planungstyp == QLatin1String("5")) return QString::number(c) + QStringLiteral(". Arbeitstag im Jahr");
    if (Planungstyp == QLatin1String("7")) {
        if (monat < 1 || monat > 12) return {};
        const int tag = c % 10;
        return QString::number((c % 100) / 10) + QStringLiteral(". ") +
               (tag >= 1 && tag <= 6 ? WochentagName(tag) : QString()) + QStringLiteral(" im ") +
               MonatName(monat);
    }
    return Text;
}
