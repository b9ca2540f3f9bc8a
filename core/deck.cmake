# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# The deck's size and the Notes and Instruments sets' folders, said once for the build and
# the code alike: the build names the sound files it makes and installs from these, and the
# code reads them from the generated core/deck.h (zelbo_deck's include folder). The game's
# project and the bench's both include this file.
set(ZELBO_PAIRS 12)
math(EXPR ZELBO_CARDS "2 * ${ZELBO_PAIRS}")
set(ZELBO_NOTES_FOLDER notes)
set(ZELBO_INSTRUMENTS_FOLDER instruments)

configure_file(${CMAKE_CURRENT_LIST_DIR}/deck.h.in ${CMAKE_BINARY_DIR}/generated/core/deck.h @ONLY)
add_library(zelbo_deck INTERFACE)
target_include_directories(zelbo_deck INTERFACE ${CMAKE_BINARY_DIR}/generated)
