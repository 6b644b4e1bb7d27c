#pragma once

#include <QPixmap>
#include <QString>

// The program's bitmaps by name ("PLUS", "MINUS", "DIARY", "ELLIPSE", "TODAY", "INCMONTH", "DECMONTH",
// "INCYEAR", "DECYEAR"); a null pixmap for a name that has none.
QPixmap ZPBitmap(const QString& name);
