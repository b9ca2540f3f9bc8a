// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <future>
#include <initializer_list>
#include <vector>

// The game's pictures, drawn from their SVGs once per size and pixel ratio and shared.
namespace Pictures {

inline const QString CardBack = QStringLiteral(":/cardback.svg");
inline const QString Mark = QStringLiteral(":/mark.svg");
inline const QString WinBanner = QStringLiteral(":/win.svg");
inline const QString TimeUpBanner = QStringLiteral(":/timeup.svg");
inline const QString WindowIcon = QStringLiteral(":/zelbo.svg");
inline const QString RecordsIcon = QStringLiteral(":/records.svg");

// `size` in logical pixels; the pixmap carries `devicePixelRatio` so it stays crisp.
QPixmap pixmap(const QString &picture, QSize size, qreal devicePixelRatio);

// An icon drawn at the given square sizes on another thread, from the moment it is made, so
// the caller can go on building its window meanwhile. take() waits for the drawing, then
// makes the icon (pixmaps belong to the calling thread).
class BackgroundIcon
{
public:
    BackgroundIcon(const QString &picture, std::initializer_list<int> sizes);
    QIcon take();

private:
    std::future<std::vector<QImage>> m_images;
};

} // namespace Pictures
