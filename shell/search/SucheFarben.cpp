/*
 * Picks a search row's background from two fields of the data set's current row.
 */
#include "shell/search/SucheFarben.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QColor>

bool SucheZeilenFarbe(const data::DataSet& DataSet, QColor& Background)
{
    // AKTIVIERT is tested first, so a deactivated party turns light green and not yellow. A
    // missing field or another value falls through to KENNUNG.
    if (const data::Field* aktiviert = DataSet.FindField(QStringLiteral("AKTIVIERT"));
        aktiviert && aktiviert->AsString() == QLatin1String("N")) {
        Background = QColor(0xC0, 0xDC, 0xC0);
        return true;
    }
    const data::Field* kennung = DataSet.FindField(QStringLiteral("KENNUNG"));
    if (!kennung) return false;
    const QString k = kennung->AsString();
    // The comparison is exact: "p" gets no colour.
    if (k == QLatin1String("P"))
        Background = QColor(0xFF, 0xFF, 0x00);
    else if (k == QLatin1String("B"))
        Background = QColor(0x00, 0xFF, 0x00);
    else if (k == QLatin1String("K"))
        Background = QColor(0xFF, 0xC1, 0xC1);
    else
        return false;
    return true;
}
