// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// Waiting for a state rather than for a time: a file that grows, and a state that sends no
// signal the test could wait on, looked at again and again until a deadline.

#include <QString>

#include <functional>

namespace e2e {

// Looks until `ok` holds or `timeoutMs` have passed, and once more then; between two looks
// it pauses `pauseMs`, for each look is an X grab, a process or a round trip on a bus, and a
// test that looked without a pause would take the cores the game needs.
bool pollUntil(const std::function<bool()> &ok, int timeoutMs, int pauseMs);

// Until the file at `path` is larger than `bytes`, woken by each write to it; false if it
// is not within `timeoutMs`.
bool waitToGrow(const QString &path, qint64 bytes, int timeoutMs);

} // namespace e2e
