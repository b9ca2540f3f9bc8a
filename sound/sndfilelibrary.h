// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <sndfile.h>

// libsndfile, the decoder of the card sounds' files, loaded at the first sound decoded like
// SDL: it and its codecs (FLAC, Vorbis, Opus, MP3) are some ten libraries that a window
// waiting for Play has no use for.
struct Sndfile
{
    decltype(&sf_open_fd) openFd;
    decltype(&sf_close) close;
    decltype(&sf_error) error;
    decltype(&sf_strerror) strError;
    decltype(&sf_readf_short) readShort;
    decltype(&sf_readf_float) readFloat;
    decltype(&sf_get_chunk_iterator) chunkIterator;
    decltype(&sf_get_chunk_size) chunkSize;

    // Null when the library or one of its functions is missing: then no file decodes.
    static const Sndfile *get();
};
