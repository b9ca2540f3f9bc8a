// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "pictures.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace Pictures {

namespace {

// Draws SVG pictures in two ways. pixmap() draws on the calling thread and keeps each result in a
// static cache under this key, with no eviction, so a repeated request is only a look-up.
// BackgroundIcon starts a task that draws plain images, and take() waits for them and turns them
// into an icon.
struct Key
{
    QString picture;
    QSize size;
    qreal devicePixelRatio;
    bool operator==(const Key &) const = default;
};

// Must use no field that operator== leaves out, or equal keys could hash apart.
size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.picture, key.size.width(), key.size.height(), key.devicePixelRatio);
}

} // namespace

QPixmap pixmap(const QString &picture, QSize size, qreal devicePixelRatio)
{
    // Asked for at every paint of every card: a look-up, no string building.
    static QHash<Key, QPixmap> cache;
    const Key key{picture, size, devicePixelRatio};
    if (auto found = cache.constFind(key); found != cache.cend())
        return *found;

    // Real pixels: 100 × 140 at a ratio of 1.5 gives 150 × 210.
    QPixmap image(size * devicePixelRatio);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(picture);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    // Set after painting, so the painter worked in real pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, image);
    return image;
}

// The sizes are copied into a vector because the list's own array may be gone before the task
// reads it.
BackgroundIcon::BackgroundIcon(const QString &picture, std::initializer_list<int> sizes)
    : m_images(std::async(std::launch::async, [picture, sizes = std::vector<int>(sizes)] {
        QSvgRenderer renderer(picture);
        std::vector<QImage> images;
        for (int size : sizes) {
            // A QImage: pixmaps may only be made on the main thread.
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
            images.push_back(std::move(image));
        }
        return images;
    }))
{
}

// get() uses up the future, so this can be called once per object.
QIcon BackgroundIcon::take()
{
    QIcon icon;
    for (const QImage &image : m_images.get())
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace Pictures
