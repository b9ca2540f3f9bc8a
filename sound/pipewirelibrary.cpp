// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "pipewirelibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace {

// Looks up libpipewire's functions by name at run time and gathers them in one table of pointers.
// load() hands the table out only when each lookup has succeeded and the library is initialised;
// PipeWire::get() keeps that one answer for all callers.
const PipeWire *load()
{
    // Kept loaded for the program's lifetime: its threads may outlive any one stream.
    void *library = dlopen("libpipewire-0.3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    // Static, so the address returned below outlives this call.
    static PipeWire pw;
    bool complete = true;
    // The cast takes its type from the member passed in, so each name must match its member. One
    // null symbol leaves `complete` false for good, though the remaining lookups still run.
    auto resolve = [&](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        complete = complete && function;
    };
    resolve(pw.init, "pw_init");
    resolve(pw.threadLoopNew, "pw_thread_loop_new");
    resolve(pw.threadLoopDestroy, "pw_thread_loop_destroy");
    resolve(pw.threadLoopStart, "pw_thread_loop_start");
    resolve(pw.threadLoopStop, "pw_thread_loop_stop");
    resolve(pw.threadLoopLock, "pw_thread_loop_lock");
    resolve(pw.threadLoopUnlock, "pw_thread_loop_unlock");
    resolve(pw.threadLoopGetLoop, "pw_thread_loop_get_loop");
    resolve(pw.propertiesNew, "pw_properties_new");
    resolve(pw.contextNew, "pw_context_new");
    resolve(pw.contextDestroy, "pw_context_destroy");
    resolve(pw.contextConnect, "pw_context_connect");
    resolve(pw.coreDisconnect, "pw_core_disconnect");
    resolve(pw.streamNew, "pw_stream_new");
    resolve(pw.streamAddListener, "pw_stream_add_listener");
    resolve(pw.streamConnect, "pw_stream_connect");
    resolve(pw.streamDestroy, "pw_stream_destroy");
    resolve(pw.streamDequeueBuffer, "pw_stream_dequeue_buffer");
    resolve(pw.streamQueueBuffer, "pw_stream_queue_buffer");
    resolve(pw.streamGetTimeN, "pw_stream_get_time_n");
    if (!complete)
        return nullptr;
    pw.init(nullptr, nullptr);
    return &pw;
}

} // namespace

const PipeWire *PipeWire::get()
{
    // Initialised once, even with threads racing here. A null is kept too, so a failed load is not
    // tried again.
    static const PipeWire *const loaded = load();
    return loaded;
}
