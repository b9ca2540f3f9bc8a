#pragma once

#include <QFont>
#include <QStringList>

// The game's one typeface, at a given point size.
QFont sansFont(qreal points, bool bold);
