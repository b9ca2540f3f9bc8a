#pragma once

#include <QPixmap>
#include <QString>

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

} // namespace Pictures
