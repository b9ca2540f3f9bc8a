/*
 * Renders an SVG into a transparent pixmap on first request and answers later requests for the
 * same picture, size and ratio from a cache that is never emptied.
 */
#include "pictures.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace Pictures {

QPixmap pixmap(const QString &picture, QSize size, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1 %2x%3 @%4")
                            .arg(picture).arg(size.width()).arg(size.height()).arg(devicePixelRatio);
    if (auto found = cache.constFind(key); found != cache.cend())
        return *found;

    // Sized in device pixels: 50x66 at ratio 2 gives 100x132.
    QPixmap image(size * devicePixelRatio);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(picture);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, image);
    return image;
}

} // namespace Pictures
