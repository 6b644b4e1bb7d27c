// The codes every appointment window shares and the dragged values of the planning windows.
#include "planning/appointments/TerminCodes.h"
#include "planning/appointments/DragWerte.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(TerminCodes, TheProcessingBitsHaveTheirLettersAndHints)
{
    const struct
    {
        int bit;
        char buchstabe;
        const char* hinweis;
    } erwartet[] = {{1, 'E', "Arbeit vom RFK erledigt"},
                    {2, 'D', "Daten vollständig"},
                    {4, 'K', "Termin kontrolliert"},
                    {8, 'B', "Befund erstellt"},
                    {16, 'R', "Rechnung erstellt"}};
    ASSERT_EQ(BearbeitungsBits.size(), std::size(erwartet));
    for (size_t i = 0; i < BearbeitungsBits.size(); ++i) {
        EXPECT_EQ(BearbeitungsBits[i].Bit, erwartet[i].bit);
        EXPECT_EQ(BearbeitungsBits[i].Buchstabe, erwartet[i].buchstabe);
        EXPECT_EQ(u(BearbeitungsBits[i].Hinweis), u(erwartet[i].hinweis));
    }
}

TEST(TerminCodes, TheEighteenReminderStepsGoBothWays)
{
    const struct
    {
        const char* text;
        QVariant minuten;
    } stufen[] = {{"Keine", QVariant()}, {"0 Minuten", 0},   {"5 Minuten", 5},   {"10 Minuten", 10},
                  {"15 Minuten", 15},    {"30 Minuten", 30}, {"1 Stunde", 60},   {"2 Stunden", 120},
                  {"3 Stunden", 180},    {"4 Stunden", 240}, {"5 Stunden", 300}, {"6 Stunden", 360},
                  {"1 Tag", 1440},       {"2 Tage", 2880},   {"3 Tage", 4320},   {"4 Tage", 5760},
                  {"1 Woche", 10080},    {"2 Wochen", 20160}};
    const QStringList texte = ReminderTexte();
    ASSERT_EQ(texte.size(), 18);
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(stufen[i].text);
        EXPECT_EQ(texte[i], u(stufen[i].text));
        EXPECT_EQ(ReminderMinuten(u(stufen[i].text)), stufen[i].minuten);
        EXPECT_EQ(ReminderText(stufen[i].minuten), u(stufen[i].text));
    }
    // No reminder at all is another thing than one at the start itself.
    EXPECT_TRUE(ReminderMinuten(QStringLiteral("Keine")).isNull());
    EXPECT_FALSE(ReminderMinuten(QStringLiteral("0 Minuten")).isNull());
    // Values that are no step.
    EXPECT_TRUE(ReminderMinuten(QStringLiteral("7 Minuten")).isNull());
    EXPECT_EQ(ReminderText(7), QString());
}

TEST(TerminCodes, TheTimeListHasHalfHoursUpToEightPmThenFullHours)
{
    const QStringList zeiten = Zeitliste();
    ASSERT_EQ(zeiten.size(), 44);
    EXPECT_EQ(zeiten.first(), QStringLiteral("00:00"));
    EXPECT_EQ(zeiten[1], QStringLiteral("00:30"));
    EXPECT_EQ(zeiten[15], QStringLiteral("07:30"));
    EXPECT_EQ(zeiten[40], QStringLiteral("20:00"));
    EXPECT_EQ(zeiten.mid(41),
              (QStringList{QStringLiteral("21:00"), QStringLiteral("22:00"), QStringLiteral("23:00")}));
    EXPECT_FALSE(zeiten.contains(QStringLiteral("20:30")));
}

TEST(DragWerte, TheDraggedDayKeepsOnlyTheDateAndTheEmployeeItsCode)
{
    const struct
    {
        QVariant gesetzt;
        QVariant gelesen;
    } faelle[] = {{QDateTime(QDate(2024, 3, 7), QTime(14, 30)), QDate(2024, 3, 7)},
                  {QDate(2024, 12, 31), QDate(2024, 12, 31)},
                  {QVariant(), QVariant()},
                  {QDateTime(), QVariant()},
                  {QDate(), QVariant()}};
    for (const auto& f : faelle) {
        SetDragDatum(QDate(2000, 1, 1));
        SetDragDatum(f.gesetzt);
        EXPECT_EQ(DragDatum(), f.gelesen) << f.gesetzt.toString().toStdString();
    }
    SetDragMitarbeiter(QStringLiteral("A"));
    EXPECT_EQ(DragMitarbeiter(), QStringLiteral("A"));
    SetDragMitarbeiter(QString());
    EXPECT_EQ(DragMitarbeiter(), QString());
}
