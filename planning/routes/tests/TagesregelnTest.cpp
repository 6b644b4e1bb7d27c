// The day rules of the routes against a 2025 calendar whose working days and sweep-day labels are placed
// by hand, as the office places them: January to March numbered day by day around the holidays, a free
// day in March, and the labels 1. Montag of February to April, 1. Dienstag im März and 2. Donnerstag im
// Mai.
#include "planning/routes/Tagesregeln.h"

#include "components/planners/Feiertage.h"
#include "components/planners/SelDays.h"

#include <gtest/gtest.h>

namespace {

QVariant code(int c)
{
    return QVariant(c);
}

class Tagesregeln : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tage.SetYear(2025);
        for (int monat = 1; monat <= 3; ++monat) {
            int nr = 0;
            for (int tag = 1; tag <= DaysInMonth(monat, 2025); ++tag)
                if (IsArbeitstag(QDate(2025, monat, tag)))
                    tage.SetArbeitstag(monat, tag, {std::uint8_t(monat), std::uint8_t(++nr), 1});
        }
        // 31 March is no sweep day: a reserve day ends the month's numbering.
        tage.SetArbeitstag(3, 31, {0, 0, 2});
        tage.SetKehrtag(2, 3, {1, 1, 2});
        tage.SetKehrtag(3, 3, {1, 1, 3});
        tage.SetKehrtag(4, 7, {1, 1, 4});
        tage.SetKehrtag(3, 4, {1, 2, 3});
        tage.SetKehrtag(5, 8, {2, 4, 5});
    }
    static TMonatsFelder felder(const QString& vorher)
    {
        TMonatsFelder f;
        f.fill(vorher);
        return f;
    }
    TSelDays tage;
};

struct DatumFall
{
    const char* typ;
    int monat;         // the field
    QVariant code;     // in M(monat)
    const char* datum; // "ddmm", "" none found
};

TEST_F(Tagesregeln, DatesFromTheMonthCodes)
{
    const DatumFall faelle[] = {
        {"4", 1, code(103), "0701"}, // 6 January is a holiday: the third working day is the 7th
        {"4", 2, code(305), "0703"}, // the code names March, the date goes into February's field
        {"4", 3, code(321), ""},     // the 21st working day of March is a reserve day
        {"4", 4, code(402), ""},     // April is not numbered
        {"6", 3, code(301), "0303"},
        {"5", 1, code(1), "0201"},   // the first working day of the year, 1 January being a holiday
        {"5", 2, code(25), "0602"},  // January has 21 working days: the 4th of February
        {"5", 3, code(70), ""},      // fewer working days in the year
        {"7", 3, code(312), "0403"}, // 1. Dienstag im März
        {"7", 5, code(524), "0805"}, // 2. Donnerstag im Mai
        {"7", 6, code(611), ""},     // 1. Montag im Juni is not placed
    };
    for (const DatumFall& f : faelle) {
        TMonatsCodes m;
        m[f.monat - 1] = f.code;
        const TMonatsFelder ergebnis = BerechneRoutentermine(tage, QString::fromLatin1(f.typ), m, 0, -1, {},
                                                             felder(QStringLiteral("9999")));
        EXPECT_EQ(ergebnis[f.monat - 1], QString::fromLatin1(f.datum)) << f.typ << " M" << f.monat;
        // Months without a code keep their fields.
        EXPECT_EQ(ergebnis[f.monat % 12], QStringLiteral("9999")) << f.typ << " M" << f.monat;
    }
}

TEST_F(Tagesregeln, TypeTwoSeeksTheWeekdayLabelOnlyInMonthsWithSweeps)
{
    std::array<int, 12> anzahl{};
    anzahl[1] = 3; // February
    anzahl[2] = 1; // March
    anzahl[3] = 2; // April
    anzahl[5] = 4; // June: no label placed
    const TMonatsFelder ergebnis =
        BerechneRoutentermine(tage, QStringLiteral("2"), {}, 1, 0, anzahl, felder(QStringLiteral("alt")));
    const TMonatsFelder erwartet = {QStringLiteral("alt"),  QStringLiteral("0302"), QStringLiteral("0303"),
                                    QStringLiteral("0704"), QStringLiteral("alt"),  QString(),
                                    QStringLiteral("alt"),  QStringLiteral("alt"),  QStringLiteral("alt"),
                                    QStringLiteral("alt"),  QStringLiteral("alt"),  QStringLiteral("alt")};
    EXPECT_EQ(ergebnis, erwartet);

    // Without a week or a weekday chosen nothing is sought.
    EXPECT_EQ(
        BerechneRoutentermine(tage, QStringLiteral("2"), {}, 0, 0, anzahl, felder(QStringLiteral("alt"))),
        felder(QStringLiteral("alt")));
    EXPECT_EQ(
        BerechneRoutentermine(tage, QStringLiteral("2"), {}, 1, -1, anzahl, felder(QStringLiteral("alt"))),
        felder(QStringLiteral("alt")));
}

TEST_F(Tagesregeln, TypesWithoutARuleComputeNothing)
{
    TMonatsCodes m;
    m.fill(code(301));
    std::array<int, 12> anzahl;
    anzahl.fill(1);
    for (const char* typ : {"0", "1", "3", "8"})
        EXPECT_EQ(BerechneRoutentermine(tage, QString::fromLatin1(typ), m, 1, 0, anzahl,
                                        felder(QStringLiteral("x"))),
                  felder(QStringLiteral("x")))
            << typ;
}

struct CodeFall
{
    const char* typ;
    QDate tag;
    QVariant alt;
    QVariant erwartet;
};

TEST_F(Tagesregeln, CodesBackFromTheDates)
{
    const QVariant null;
    const CodeFall faelle[] = {
        {"4", QDate(2025, 3, 7), code(999), code(305)},
        {"6", QDate(2025, 1, 7), null, code(103)},
        {"4", QDate(2025, 3, 8), code(307), code(307)},  // a Saturday: the month keeps its code
        {"4", QDate(2025, 3, 31), code(307), code(307)}, // a reserve day
        {"4", QDate(2025, 4, 8), code(402), code(402)},  // no entry
        {"4", QDate(), code(305), null},
        {"5", QDate(2025, 1, 2), null, code(1)},
        {"5", QDate(2025, 2, 6), code(3), code(25)},
        {"5", QDate(2025, 1, 6), code(3), null},  // a holiday
        {"5", QDate(2025, 4, 21), code(3), null}, // Easter Monday
        {"5", QDate(), code(3), null},
        {"7", QDate(2025, 3, 4), null, code(312)},
        {"7", QDate(2025, 5, 8), code(111), code(524)},
        {"7", QDate(2025, 3, 5), code(111), code(111)}, // no label on that day
        {"7", QDate(), code(111), null},
        {"0", QDate(2025, 3, 7), code(305), code(305)},
        {"1", QDate(), code(305), code(305)},
        {"2", QDate(2025, 3, 3), code(7), code(7)},
        {"3", QDate(), null, null},
        {"8", QDate(2025, 3, 7), code(5), code(5)},
    };
    for (const CodeFall& f : faelle) {
        const QVariant tag = f.tag.isValid() ? QVariant(QDateTime(f.tag, QTime(0, 0))) : QVariant();
        const QVariant ergebnis = TagesregelCode(tage, QString::fromLatin1(f.typ), tag, f.alt);
        EXPECT_EQ(ergebnis.isNull(), f.erwartet.isNull()) << f.typ << " " << f.tag.toString().toStdString();
        if (!f.erwartet.isNull()) {
            EXPECT_EQ(ergebnis.toInt(), f.erwartet.toInt()) << f.typ << " " << f.tag.toString().toStdString();
        }
    }
}

TEST_F(Tagesregeln, ADateFoundForACodeGivesTheCodeBack)
{
    for (const auto& [typ, c] :
         {std::pair{"4", 103}, {"4", 320}, {"5", 1}, {"5", 60}, {"7", 312}, {"7", 524}}) {
        TMonatsCodes m;
        m[0] = code(c);
        const QString feld = BerechneRoutentermine(tage, QString::fromLatin1(typ), m, 0, -1, {}, {})[0];
        ASSERT_EQ(feld.size(), 4) << typ << " " << c;
        const QDate tag(2025, feld.mid(2, 2).toInt(), feld.left(2).toInt());
        EXPECT_EQ(TagesregelCode(tage, QString::fromLatin1(typ), tag, {}).toInt(), c) << typ << " " << c;
    }
}

TEST(Kehrtag, WeekAndWeekdayOfTheWeekdayRule)
{
    const struct
    {
        int kehrtag, woche, tag;
        bool gueltig;
    } faelle[] = {{1, 1, 0, true},  {5, 1, 4, true},   {6, 2, 0, true},   {13, 3, 2, true},
                  {20, 4, 4, true}, {0, 0, -1, false}, {21, 0, -1, false}};
    for (const auto& f : faelle) {
        int woche = 99, tag = 99;
        EXPECT_EQ(KehrtagZuWocheTag(f.kehrtag, woche, tag), f.gueltig) << f.kehrtag;
        EXPECT_EQ(woche, f.woche) << f.kehrtag;
        EXPECT_EQ(tag, f.tag) << f.kehrtag;
    }
}

TEST(TagesregelText, TextOfEveryType)
{
    const QString hinweis = QStringLiteral("bisher");
    const struct
    {
        const char* typ;
        QVariant code;
        QString text;
    } faelle[] = {
        {"4", 1203, QStringLiteral("3. Tag im Dez")},
        {"4", 305, QStringLiteral("5. Tag im Mar")},
        {"6", 101, QStringLiteral("1. Tag im Jan")},
        {"4", 1305, QStringLiteral("5. Tag im ")},
        {"5", 45, QStringLiteral("45. Arbeitstag im Jahr")},
        {"7", 524, QStringLiteral("2. Donnerstag im Mai")},
        {"7", 116, QStringLiteral("1. Samstag im Jänner")},
        {"7", 1237, QStringLiteral("3.  im Dezember")},
        {"7", 1324, QString()},
        {"4", QVariant(), QString()},
        {"5", 0, QString()},
        {"0", 305, hinweis},
        {"1", 305, hinweis},
        {"2", 305, hinweis},
        {"3", 305, hinweis},
        {"8", 305, hinweis},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TagesregelText(QString::fromLatin1(f.typ), f.code, hinweis), f.text)
            << f.typ << " " << f.code.toString().toStdString();
}

} // namespace
