/*
 * Works out the values behind the drop-down boxes without touching a widget: the screen rectangle
 * of the drop-down window, the time combo's items, key filter and leaving text, and the column
 * list of a lookup. The functions are independent of each other and keep no state. The one value
 * carried between calls is fitWidth, which the caller owns and PlaceDropDown fills.
 */
#include "components/ZPLookupComponents.h"

#include "foundation/ERuVexaError.h"

#include <algorithm>

QRect PlaceDropDown(const QPoint& boxOrigin, const QSize& boxSize, const QRect& screen, TZPGridAlign align,
                    int dropDownWidth, int dropDownHeight, int& fitWidth)
{
    const int x0 = boxOrigin.x() - 2;
    const int y0 = boxOrigin.y() - 2;
    const int screenBottom = screen.y() + screen.height();
    const int screenRight = screen.x() + screen.width();
    int left = x0;
    int top = y0 + boxSize.height();
    int width = dropDownWidth;
    int height = dropDownHeight;
    // At this point top is still the lower edge of the box, so taking the box height off again
    // gives the room between the screen's top and the box.
    const int spaceAbove = top - boxSize.height() - screen.y();
    switch (align) {
    case TZPGridAlign::galNone:
        left = x0;
        width = boxSize.width();
        break;
    case TZPGridAlign::galFit:
        // Only the first call stores a width; later changes of dropDownWidth have no effect until
        // the caller resets fitWidth to 0. The right edges line up: with x0 = 298, a box 100 wide
        // and a width of 250, left is 148.
        if (fitWidth == 0) fitWidth = width;
        width = std::max(fitWidth, boxSize.width());
        height = screenBottom - top;
        left = x0 + boxSize.width() - width;
        break;
    case TZPGridAlign::galLeft:
        left = x0 + boxSize.width() - width;
        break;
    case TZPGridAlign::galRight:
        left = x0;
        break;
    case TZPGridAlign::galBottom:
        height = screenBottom - top;
        width = screen.width();
        left = screen.x();
        break;
    case TZPGridAlign::galTop:
        height = spaceAbove;
        top = screen.y();
        width = screen.width();
        left = screen.x();
        break;
    case TZPGridAlign::galRightBottom:
        height = screenBottom - top;
        left = x0;
        break;
    case TZPGridAlign::galLeftBottom:
        height = screenBottom - top;
        left = screen.x();
        break;
    case TZPGridAlign::galRightTop:
        height = spaceAbove;
        top = screen.y();
        left = x0;
        width = screenRight - x0;
        break;
    case TZPGridAlign::galLeftTop:
        height = spaceAbove;
        top = screen.y();
        left = screen.x();
        width = x0 + boxSize.width() - screen.x();
        break;
    }
    // The alignments below the box end at the bottom of the screen at the latest.
    if (align == TZPGridAlign::galNone || align == TZPGridAlign::galFit || align == TZPGridAlign::galLeft ||
        align == TZPGridAlign::galRight)
        height = std::min(height, screenBottom - top);
    return QRect(left, top, width, height);
}

QStringList TimeComboItems(int listFrom, int listTo, int rangeTo)
{
    QStringList items;
    // The hours 8 to 10 with rangeTo 10 give 08:00, 08:30, 09:00, 09:30 and 10:00. A listFrom
    // above listTo gives an empty list.
    for (int hour = listFrom; hour <= listTo; ++hour) {
        items << QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
        if (hour < rangeTo) items << QStringLiteral("%1:30").arg(hour, 2, 10, QLatin1Char('0'));
    }
    return items;
}

QChar TimeComboKey(QChar key)
{
    if (key == QChar(u'\b') || key.isDigit() || key == u':') return key;
    if (key == u',' || key == u'-' || key == u'.') return QChar(u':');
    return QChar();
}

QString NormalizeTime(const QString& text)
{
    QString t = text;
    // Only three characters are completed: "830" has no colon at index 2, so a zero goes in front
    // and a colon after the 8. A text such as "8:30" has four characters and is emptied by the
    // next check.
    if (t.size() == 3)
        t = t.at(2) == u':' ? t + QStringLiteral("00") : QStringLiteral("0") + t.at(0) + u':' + t.mid(1);
    if (t.size() <= 4) return {};
    bool hourOk = false, minuteOk = false;
    const int hour = t.left(2).toInt(&hourOk);
    const int minute = t.mid(3, 2).toInt(&minuteOk);
    if (!hourOk || !minuteOk || hour < 0 || hour > 23 || minute < 0 || minute >= 60) return {};
    return t;
}

QList<TLookupColumn> ParseColumnStrings(const QStringList& lines, const QString& lookupField)
{
    QList<TLookupColumn> columns;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        const qsizetype semicolon = line.indexOf(u';');
        if (semicolon < 0) continue;
        const QString field = line.left(semicolon);
        const QString width = line.mid(semicolon + 1);
        // The width is tested before trimming, so "NAME;" is skipped while "NAME; " goes on to the
        // number conversion and raises the error.
        if (field.isEmpty() || width.isEmpty()) continue;
        bool ok = false;
        const int pixels = width.trimmed().toInt(&ok);
        // Everything after the first semicolon must be the number, so "NAME;40;5" also ends here.
        // The columns gathered so far are lost with the exception.
        if (!ok) throw ERuVexaError(QStringLiteral("Wrong Field Definition"));
        columns.append({field, pixels, field.compare(lookupField, Qt::CaseInsensitive) == 0});
    }
    return columns;
}
