/*
 * Appends the running number to the property number in a form chosen by its length.
 */
#include "customers/persons/ParteiKundennummer.h"

QString BuildParteiKundennummer(const QString& Objekt, int Lfdnr)
{
    // Pads to at least two digits: 3 gives "03".
    const QString twoDigits = QString::asprintf("%.2d", Lfdnr);
    QString nummer;
    if (Objekt.size() < 8)
        nummer = Objekt + QLatin1Char('-') + twoDigits;
    else if (Objekt.size() == 8)
        nummer = Objekt + twoDigits;
    else if (Objekt.size() == 9)
        nummer = Objekt + (Lfdnr >= 0 && Lfdnr <= 9 ? QChar(u'0' + Lfdnr) : QChar(char16_t(55 + Lfdnr)));
    else
        nummer = Objekt;
    return nummer.left(10);
}
