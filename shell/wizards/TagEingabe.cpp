/*
 * Checks and normalises days typed as day and month. Einrichten installs a handler on the edit
 * that asks for the year, has PruefeTag judge the text, and then either reports and resets or
 * passes the day on.
 */
#include "shell/wizards/TagEingabe.h"

#include "components/edits/ZPMaskEdit.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ScheduleDisplay.h"

#include <QDate>
#include <QLabel>

namespace tageingabe {

QString Maske()
{
    return QStringLiteral("!99/99/;0; ");
}

bool MonatOffen(const QString& Kehrung, int Monat)
{
    if (Monat < 1 || Monat > 12) return false;
    // The padding keeps the index in range for short schedules: with "2  G" month 4 reads "G" and
    // is open, month 5 reads a blank and is closed.
    const QChar c = Kehrung.leftJustified(12, u' ').at(Monat - 1);
    return QStringLiteral("2GOSTV").contains(c);
}

TTag PruefeTag(const QString& Text, int Jahr)
{
    TTag tag;
    const QString ddmm = NormalizeTagMonat(Text);
    if (Text.trimmed().isEmpty()) {
        tag.Gueltig = true;
        return tag;
    }
    bool dOk = false, mOk = false;
    const int d = ddmm.left(2).toInt(&dOk);
    const int m = ddmm.mid(2, 2).toInt(&mOk);
    // A part that is no number becomes 0, which makes the date invalid. The year decides on leap
    // days: "2902" passes for 2024 and fails for 2023.
    const QDate datum(Jahr, mOk ? m : 0, dOk ? d : 0);
    // The length is checked too, since "011" would otherwise read as day 1, month 1.
    if (ddmm.size() != 4 || !dOk || !mOk || !datum.isValid()) return tag;
    // Weekday names as the German short names, whatever the machine's language.
    static const char* const namen[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    tag.Gueltig = true;
    tag.TagMonat = ddmm;
    // dayOfWeek counts from 1 for Monday, hence the minus one.
    tag.Wochentag = QString::fromLatin1(namen[datum.dayOfWeek() - 1]);
    return tag;
}

void Einrichten(TZPMaskEdit* Edit, std::function<int()> Jahr, QLabel* Wochentag,
                std::function<void(const QString& TagMonat)> Angenommen)
{
    Edit->SetEditMask(Maske());
    Edit->setMaxLength(6);
    // The year is asked at each validation, so a later change of year counts. The handler keeps
    // the label's pointer, so the label must live as long as the edit can validate.
    Edit->OnValidate = [Edit, Jahr = std::move(Jahr), Wochentag,
                        Angenommen = std::move(Angenommen)](QObject*, const QString& value, int, bool&) {
        const int jahr = Jahr();
        const TTag tag = PruefeTag(value, jahr);
        if (!tag.Gueltig) {
            const QString ddmm = NormalizeTagMonat(value);
            MessageDlg(
                QStringLiteral("Ungültiges Datum: %1.%2.%3").arg(ddmm.left(2), ddmm.mid(2, 2)).arg(jahr),
                TMsgDlgType::Error, mbOK);
            // The edit keeps the day it had; leaving then writes that day back unchanged.
            Edit->Reset();
            return;
        }
        // A blank day also comes through here: it clears the label and hands Angenommen an empty
        // string.
        if (Wochentag) Wochentag->setText(tag.Wochentag);
        if (Angenommen) Angenommen(tag.TagMonat);
    };
}

} // namespace tageingabe
