/*
 * Translates between what the appointment tables store and what their windows show: reminder
 * minutes and their texts, colour values and QColor, and the entries of the time lists. The
 * reminder functions walk ReminderStufen from the top, so its order and texts decide their
 * results. ReminderText wants an exact step, while ReminderStufeFuer rounds up to one.
 */
#include "planning/appointments/TerminCodes.h"

#include "components/grids/ZPDBGrid.h"

QStringList ReminderTexte()
{
    QStringList texte;
    for (const TReminderStufe& stufe : ReminderStufen)
        texte << QString::fromUtf8(stufe.Text);
    return texte;
}

QVariant ReminderMinuten(const QString& Text)
{
    for (const TReminderStufe& stufe : ReminderStufen)
        if (Text == QString::fromUtf8(stufe.Text))
            return stufe.Minuten < 0 ? QVariant() : QVariant(stufe.Minuten);
    return {};
}

QString ReminderText(const QVariant& Minuten)
{
    const int minuten = Minuten.isNull() ? -1 : Minuten.toInt();
    for (const TReminderStufe& stufe : ReminderStufen)
        if (stufe.Minuten == minuten) return QString::fromUtf8(stufe.Text);
    return {};
}

QStringList Zeitliste()
{
    QStringList zeiten;
    // 17 gives hour 17 / 2 = 8 and, being odd, 30 minutes: "08:30"; 40 ends the half hours at
    // "20:00".
    for (int halbeStunde = 0; halbeStunde <= 40; ++halbeStunde)
        zeiten << QStringLiteral("%1:%2")
                      .arg(halbeStunde / 2, 2, 10, QLatin1Char('0'))
                      .arg(halbeStunde % 2 ? 30 : 0, 2, 10, QLatin1Char('0'));
    for (int stunde = 21; stunde <= 23; ++stunde)
        zeiten << QStringLiteral("%1:00").arg(stunde);
    return zeiten;
}

QString ReminderStufeFuer(const QVariant& Minuten)
{
    if (!Minuten.isValid() || Minuten.isNull() || Minuten.toInt() < 0)
        return QString::fromUtf8(ReminderStufen[0].Text);
    const int minuten = Minuten.toInt();
    // Relies on ascending steps: 45 passes 30 and stops at 60, "1 Stunde". The -1 of "Keine"
    // cannot match here.
    for (const TReminderStufe& stufe : ReminderStufen)
        if (stufe.Minuten >= minuten) return QString::fromUtf8(stufe.Text);
    return QString::fromUtf8(ReminderStufen.back().Text);
}

QColor TerminFarbe(const QVariant& Farbe)
{
    if (!Farbe.isValid() || Farbe.isNull()) return QColor(Qt::white);
    return ZPGridColor(Farbe.toInt());
}

int TerminFarbWert(const QColor& Farbe)
{
    return Farbe.red() | (Farbe.green() << 8) | (Farbe.blue() << 16);
}
