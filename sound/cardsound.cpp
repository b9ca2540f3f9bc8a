/*
 * Maps 1 to 24 onto twelve file names, so 13 shares 01.dat with 1; other values give an empty
 * name.
 */
#include "cardsound.h"

#include <cstdio>

std::string soundFileName(int value)
{
    if (value < 1 || value > 24)
        return {};
    char name[8];
    std::snprintf(name, sizeof name, "%02d.dat", (value - 1) % 12 + 1);
    return name;
}
