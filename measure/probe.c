// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// Preloaded into the program under test (LD_PRELOAD). Timestamps, on CLOCK_MONOTONIC, what
// can be seen at the program's library boundaries, and appends one line per fact to the file
// named by ZELBO_PROBE_OUT:
//   ctor T                     the preloaded library is initialised (all libraries loaded)
//   paint T HWM_KB RSS_KB      first image sent to the X server (later ones: "paint T")
//   xev T TYPE DETAIL          a button or key event read from the X connection
//   xkb T                      the main thread looks up a key (it is handling a key event)
//   audio T OFFSET BYTES FIRST LAST   a write to SDL's disk-audio file: byte offset in the
//                              file, size, first and last non-zero 16-bit sample index in
//                              the write (-1 when silent)
// Nothing here depends on the program: the same library goes into the game and the floor.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static int out_fd = -1;
static atomic_int painted;
static FILE *_Atomic disk_file;
static atomic_llong disk_offset;

static long long now_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static void emit(const char *line, int n)
{
    if (out_fd >= 0 && n > 0)
        (void)!write(out_fd, line, (size_t)n); // O_APPEND: one write, one whole line
}

static long status_kb(const char *status, const char *field)
{
    const char *p = strstr(status, field);
    return p ? atol(p + strlen(field)) : -1;
}

__attribute__((constructor)) static void probe_init(void)
{
    const long long t = now_ns();
    const char *path = getenv("ZELBO_PROBE_OUT");
    if (path && *path)
        out_fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    char line[64];
    emit(line, snprintf(line, sizeof line, "ctor %lld\n", t));
}

// A library loaded by a plugin is outside the global scope RTLD_NEXT searches: then ask
// the library itself, already loaded by whoever called us.
static void *next_symbol(const char *name, const char *library)
{
    void *f = dlsym(RTLD_NEXT, name);
    if (!f) {
        void *handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            f = dlsym(handle, name);
    }
    if (!f) {
        static const char msg[] = "zelbo probe: a wrapped symbol is missing\n";
        (void)!write(2, msg, sizeof msg - 1);
        abort();
    }
    return f;
}

static void on_put_image(void)
{
    const long long t = now_ns();
    char line[128];
    if (atomic_exchange(&painted, 1) == 0) {
        char status[4096] = {0};
        const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            (void)!read(fd, status, sizeof status - 1);
            close(fd);
        }
        emit(line, snprintf(line, sizeof line, "paint %lld %ld %ld\n", t, status_kb(status, "VmHWM:"),
                            status_kb(status, "VmRSS:")));
    } else {
        emit(line, snprintf(line, sizeof line, "paint %lld\n", t));
    }
}

xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t *c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    uint16_t total_width, uint16_t total_height, uint16_t src_x, uint16_t src_y,
                                    uint16_t src_width, uint16_t src_height, int16_t dst_x, int16_t dst_y,
                                    uint8_t depth, uint8_t format, uint8_t send_event, uint32_t shmseg, uint32_t offset)
{
    static xcb_void_cookie_t (*real)(xcb_connection_t *, xcb_drawable_t, xcb_gcontext_t, uint16_t, uint16_t, uint16_t,
                                     uint16_t, uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t,
                                     uint32_t, uint32_t);
    if (!real)
        real = next_symbol("xcb_shm_put_image", "libxcb-shm.so.0");
    on_put_image();
    return real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height, dst_x, dst_y, depth,
                format, send_event, shmseg, offset);
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t *c, uint8_t format, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                uint16_t width, uint16_t height, int16_t dst_x, int16_t dst_y, uint8_t left_pad,
                                uint8_t depth, uint32_t data_len, const uint8_t *data)
{
    static xcb_void_cookie_t (*real)(xcb_connection_t *, uint8_t, xcb_drawable_t, xcb_gcontext_t, uint16_t, uint16_t,
                                     int16_t, int16_t, uint8_t, uint8_t, uint32_t, const uint8_t *);
    if (!real)
        real = next_symbol("xcb_put_image", "libxcb.so.1");
    on_put_image();
    return real(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len, data);
}

static xcb_generic_event_t *seen(xcb_generic_event_t *e)
{
    if (!e)
        return e;
    int type = e->response_type & 0x7f;
    uint32_t detail = ((xcb_key_press_event_t *)e)->detail;
    if (type == XCB_GE_GENERIC) {
        // Qt takes pointer events through XInput 2, whose event types (2..5: key press,
        // key release, button press, button release) match the core ones; detail follows
        // the 10-byte header, the device and the time.
        const xcb_ge_generic_event_t *ge = (const xcb_ge_generic_event_t *)e;
        type = ge->event_type;
        memcpy(&detail, (const char *)e + 16, sizeof detail);
    }
    if (type >= XCB_KEY_PRESS && type <= XCB_BUTTON_RELEASE) {
        const long long t = now_ns();
        char line[80];
        emit(line, snprintf(line, sizeof line, "xev %lld %d %u\n", t, type, detail));
    }
    return e;
}

xcb_generic_event_t *xcb_wait_for_event(xcb_connection_t *c)
{
    static xcb_generic_event_t *(*real)(xcb_connection_t *);
    if (!real)
        real = next_symbol("xcb_wait_for_event", "libxcb.so.1");
    return seen(real(c));
}

xcb_generic_event_t *xcb_poll_for_event(xcb_connection_t *c)
{
    static xcb_generic_event_t *(*real)(xcb_connection_t *);
    if (!real)
        real = next_symbol("xcb_poll_for_event", "libxcb.so.1");
    return seen(real(c));
}

xcb_generic_event_t *xcb_poll_for_queued_event(xcb_connection_t *c)
{
    static xcb_generic_event_t *(*real)(xcb_connection_t *);
    if (!real)
        real = next_symbol("xcb_poll_for_queued_event", "libxcb.so.1");
    return seen(real(c));
}

// Qt reads X events on a thread of its own and handles them on the main thread; a key
// event's handling starts with this look-up there.
typedef uint32_t xkb_keysym_t;
typedef uint32_t xkb_keycode_t;
struct xkb_state;
xkb_keysym_t xkb_state_key_get_one_sym(struct xkb_state *state, xkb_keycode_t key)
{
    static xkb_keysym_t (*real)(struct xkb_state *, xkb_keycode_t);
    if (!real)
        real = next_symbol("xkb_state_key_get_one_sym", "libxkbcommon.so.0");
    if (syscall(SYS_gettid) == getpid()) {
        const long long t = now_ns();
        char line[48];
        emit(line, snprintf(line, sizeof line, "xkb %lld\n", t));
    }
    return real(state, key);
}

static FILE *opened(FILE *f, const char *path)
{
    const char *disk = getenv("SDL_DISKAUDIOFILE");
    if (f && disk && strcmp(path, disk) == 0) {
        atomic_store(&disk_offset, 0);
        atomic_store(&disk_file, f);
    }
    return f;
}

FILE *fopen(const char *path, const char *mode)
{
    static FILE *(*real)(const char *, const char *);
    if (!real)
        real = next_symbol("fopen", "libc.so.6");
    return opened(real(path, mode), path);
}

FILE *fopen64(const char *path, const char *mode)
{
    static FILE *(*real)(const char *, const char *);
    if (!real)
        real = next_symbol("fopen64", "libc.so.6");
    return opened(real(path, mode), path);
}

// SDL's disk driver hands each device buffer over in one fwrite, right after the audio
// callback has filled it.
size_t fwrite(const void *data, size_t size, size_t count, FILE *f)
{
    static size_t (*real)(const void *, size_t, size_t, FILE *);
    if (!real)
        real = next_symbol("fwrite", "libc.so.6");
    if (f == atomic_load(&disk_file)) {
        const long long t = now_ns();
        const size_t bytes = size * count;
        const int16_t *s = data;
        const long n = (long)(bytes / 2);
        long first = -1, last = -1;
        for (long i = 0; i < n; ++i) {
            if (s[i]) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        const long long offset = atomic_fetch_add(&disk_offset, (long long)bytes);
        char line[128];
        emit(line, snprintf(line, sizeof line, "audio %lld %lld %zu %ld %ld\n", t, offset, bytes, first, last));
    }
    return real(data, size, count, f);
}
