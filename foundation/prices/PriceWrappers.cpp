#include "foundation/prices/PriceWrappers.h"

#include "platform/core/CodePage.h"
#include "serverfunctions/RVUdfLib.h"

#include <algorithm>
#include <cstring>

double CalcNewPreis(bool nettoOnly, int tariftyp, int isBrutto, int monate, double hlPreis, double nlPreis,
                    double mindestPreis, double stk, double gm, double anzahl, double zuschlag)
{
    if (nettoOnly) isBrutto &= 254;
    // the export takes its arguments by reference (and writes to GM for type 15): it gets copies
    return GetNewPreis(&tariftyp, &isBrutto, &monate, &hlPreis, &nlPreis, &mindestPreis, &stk, &gm, &anzahl,
                       &zuschlag);
}

int GetMonatFuerDatum(const QString& datumsliste, const QString& tag)
{
    char list[61] = {};
    const QByteArray listBytes = CodePage::toWindows1252(datumsliste);
    std::memcpy(list, listBytes.constData(), std::min<qsizetype>(listBytes.size(), 60));
    // five bytes without a closing NUL: the export reads at most five characters of the day
    char day[5] = {};
    const QByteArray dayBytes = CodePage::toWindows1252(tag);
    std::memcpy(day, dayBytes.constData(), std::min<qsizetype>(dayBytes.size(), 5));
    return MonatFuerDatum(list, day);
}

int GetUdfVersion()
{
    return GetUDFVers();
}
