// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <pipewire/pipewire.h>

// libpipewire, loaded at run time like SDL: a desktop without PipeWire still runs the game,
// through SDL.
struct PipeWire
{
    decltype(&pw_init) init;
    decltype(&pw_thread_loop_new) threadLoopNew;
    decltype(&pw_thread_loop_destroy) threadLoopDestroy;
    decltype(&pw_thread_loop_start) threadLoopStart;
    decltype(&pw_thread_loop_stop) threadLoopStop;
    decltype(&pw_thread_loop_lock) threadLoopLock;
    decltype(&pw_thread_loop_unlock) threadLoopUnlock;
    decltype(&pw_thread_loop_get_loop) threadLoopGetLoop;
    decltype(&pw_properties_new) propertiesNew;
    decltype(&pw_context_new) contextNew;
    decltype(&pw_context_destroy) contextDestroy;
    decltype(&pw_context_connect) contextConnect;
    decltype(&pw_core_disconnect) coreDisconnect;
    decltype(&pw_stream_new) streamNew;
    decltype(&pw_stream_add_listener) streamAddListener;
    decltype(&pw_stream_connect) streamConnect;
    decltype(&pw_stream_destroy) streamDestroy;
    decltype(&pw_stream_dequeue_buffer) streamDequeueBuffer;
    decltype(&pw_stream_queue_buffer) streamQueueBuffer;
    decltype(&pw_stream_get_time_n) streamGetTimeN;

    // Null when the library or one of its functions is missing; pw_init() has run.
    static const PipeWire *get();
};
