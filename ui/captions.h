// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "fonts.h"

#include <QLatin1String>

// The main window's own words and their type. The English-and-Spanish captions
// stay as they are in every language; the bench's floor program shows the same
// ones.
namespace Captions {

struct Caption
{
    QLatin1String text;
    qreal points;
    bool bold;

    QFont font() const { return sansFont(points, bold); }
};

constexpr Caption NameLabel{QLatin1String("Name / Nombre:"), 12, true};
constexpr Caption NameBox{QLatin1String(), 12, true};
constexpr Caption StartPrompt{QLatin1String("CLICK PLAY TO BEGIN / CLICK EN JUGAR Y EMPIEZA"), 12, true};
constexpr Caption Header{QLatin1String("Zelbo !!\nzelbo.example.org"), 8.25, true};
// Translated, in the main window.
constexpr Caption Notice{
    QLatin1String(QT_TRANSLATE_NOOP("MainWindow", "Free software, MIT License - zelbo.example.org")), 8.25, false};
constexpr Caption Seconds{QLatin1String(), 13.5, true};
// A seat of a game of turns: its name and pairs; the seat playing is bold and underlined.
constexpr Caption Seat{QLatin1String(), 9, false};
constexpr Caption Records{QLatin1String("Records"), 9, true};
// %1: the seconds.
constexpr Caption DurationOption{QLatin1String("%1 Seconds"), 8.25, true};
constexpr Caption Play{QLatin1String("Play / Jugar"), 9, true};
constexpr Caption End{QLatin1String("End / Fin"), 9, true};
constexpr Caption Exit{QLatin1String("Exit / Salir"), 9, true};
// A lower button, in the room there is.
constexpr Caption Options{QLatin1String("Options / Opciones"), 7.5, true};

} // namespace Captions
