#pragma once

#include "recordtable.h"

#include <array>
#include <cstdint>

// The main window's game variables.
struct GameState
{
    // 0 no game; 1 the next pick is the first card of a pair; 2 it is the second.
    std::int16_t Juego = 0;
    int Tiempo = 0;  // seconds left
    int Xi = 0;      // full bar width, 3 px a second
    int X = 0;       // bar still standing
    int Puntos = 0;  // pairs found
    int Ultimo = 0;  // card clicked last, 1..24
    int Pri = 0;     // value of the pending first pick
    std::array<int, 24> Son{}; // the deal: Son[0] is card 1's value
    RecordTable Tabla;
};
