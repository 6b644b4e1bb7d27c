#include "components/controls/ZPBitmaps.h"

#include <QPixmapCache>

// The resource lives in a static library: nothing else refers to it, so it is registered by hand.
static void initZPBitmapResource()
{
    Q_INIT_RESOURCE(ZPBitmaps);
}

QPixmap ZPBitmap(const QString& name)
{
    static const bool registered = (initZPBitmapResource(), true);
    Q_UNUSED(registered);
    const QString key = QStringLiteral(":/zpbitmaps/") + name;
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap) && pixmap.load(key)) QPixmapCache::insert(key, pixmap);
    return pixmap;
}
