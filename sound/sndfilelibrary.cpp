// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "sndfilelibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace {

// Binds libsndfile at run time: one dlopen, then a dlsym for each pointer in a single static
// table, handed out only when every pointer was found. The first get() does this, and its result,
// null included, stands for all later calls.
const Sndfile *load()
{
    // Kept loaded for the program's lifetime, as SDL is.
    void *library = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static Sndfile sndfile;
    bool complete = true;
    auto resolve = [&](auto &function, const char *name) {
        // The auto & parameter makes decltype(function) a reference; the cast needs the plain
        // pointer type.
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        complete = complete && function;
    };
    resolve(sndfile.openFd, "sf_open_fd");
    resolve(sndfile.close, "sf_close");
    resolve(sndfile.error, "sf_error");
    resolve(sndfile.strError, "sf_strerror");
    resolve(sndfile.readShort, "sf_readf_short");
    resolve(sndfile.readFloat, "sf_readf_float");
    resolve(sndfile.chunkIterator, "sf_get_chunk_iterator");
    resolve(sndfile.chunkSize, "sf_get_chunk_size");
    return complete ? &sndfile : nullptr;
}

} // namespace

const Sndfile *Sndfile::get()
{
    static const Sndfile *const loaded = load();
    return loaded;
}
