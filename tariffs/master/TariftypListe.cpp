/*
 * Picks the tariff type codes for a federal state and translates them into names. The names are
 * built from the code list itself, so entry i of both lists means the same type.
 */
#include "tariffs/master/TariftypListe.h"

#include "foundation/prices/TariffVocabulary.h"

QList<int> GetTariftypCodes(int Land)
{
    QList<int> codes;
    switch (Land) {
    case 1:
        codes = {19, 1, 14};
        break;
    case 2:
        codes = {0, 17, 24};
        break;
    case 3:
        codes = {0, 1, 11, 26};
        break;
    case 4:
        codes = {0, 13, 15, 16, 20};
        break;
    case 6:
        codes = {0, 21};
        break;
    case 7:
        codes = {0, 9, 10};
        break;
    case 8:
        codes = {7, 6, 25};
        break;
    case 10:
        codes = {0, 1, 11, 14, 24, 26};
        break;
    default:
        codes = {0};
        break;
    }
    // Appended after the switch, so Land 2 gives 0, 17, 24, 5, 22, 23, 27.
    codes << 5 << 22 << 23 << 27;
    return codes;
}

QStringList GetTariftypListe(int Land)
{
    QStringList names;
    for (int code : GetTariftypCodes(Land))
        names << GetTariftypName(code);
    return names;
}
