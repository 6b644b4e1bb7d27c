// The appointment text format of the invoice templates (UF_TerminDaten, UF_GetKehrterminText): conditional
// sections "#X{...}", placeholders and date letters, with the employee's name and the times from the
// database inserted.
#include "fuzz/FuzzInput.h"
#include "reports/modules/DatenFRRechnung.h"

#include <QDateTime>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text(data, size);
    // the first line is the format, the rest the employee's name as the database gives it
    const qsizetype bruch = text.indexOf(u'\n');
    const QString format = bruch < 0 ? text : text.left(bruch);
    const QString name = bruch < 0 ? QString() : text.mid(bruch + 1);
    const QDateTime tag(QDate(2026, 3, 5), QTime(8, 30));
    for (const bool gesperrt : {false, true}) {
        TDMFRRechnung::TerminDatenText(format, true, name, tag, gesperrt ? QStringLiteral("J") : QString(), tag);
        TDMFRRechnung::TerminDatenText(format, false, QVariant(), QVariant(), QString(),
                                       QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    }
    return 0;
}
