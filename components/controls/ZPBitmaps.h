#pragma once

#include <QPixmap>
#include <QString>

// The program's bitmaps by name ("PLUS", "MINUS", "DIARY", "ELLIPSE", "TODAY", "INCMONTH", "DECMONTH",
// "INCYEAR", "DECYEAR", the buttons' "BBCOK" ... "BBCALL", "BEMERKUNG", "DragButton", "ACTIVE" and
// "NOTACTIVE"); a null pixmap for a name that has none.
QPixmap ZPBitmap(const QString& name);
