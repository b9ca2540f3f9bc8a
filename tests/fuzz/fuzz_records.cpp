// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The records file, read from disk as the game reads it at start-up, then a win placed in it
// and written out as the game does: what the game writes must read back as it was, or a
// bad file's damage would grow with every win.

#include "fuzzfile.h"

#include "core/recordsfile.h"
#include "core/recordtable.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what, const RecordTable &expected, const RecordTable &got)
{
    std::fprintf(stderr, "fuzz_records: %s\n", what);
    for (std::size_t i = 0; i < expected.size(); ++i)
        std::fprintf(stderr, "  line %zu: \"%s\" read back as \"%s\"\n", i + 1, qUtf8Printable(expected[i]),
                     qUtf8Printable(got[i]));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const RecordsFile file(FuzzFile::write(RecordsFile::FileName, data, size));
    const RecordsFile::Reading reading = file.read();
    // A regular file that was just written is always there to read.
    if (reading.status != RecordsFile::Status::Read) {
        std::fprintf(stderr, "fuzz_records: the file was not read: %s\n", qUtf8Printable(reading.error));
        std::abort();
    }

    RecordTable table = reading.table;
    Records::placeLine(table, Records::recordLine(Records::lineNumber(table[4]), QStringLiteral("Fuzz")));
    bool complete = false;
    const RecordTable again = Records::fromFileBytes(Records::toFileBytes(table), &complete);
    if (!complete || again != table)
        fault("a table written does not read back the same", table, again);
    return 0;
}
