// Runs the game and the floor program turn about on one X display and compares them: start-up
// to first paint, peak memory then, CPU time and wake-ups while idle (before and during a
// game), and for each pick the time from the click to its sound and how long the click blocks.
// Everything is measured from outside the programs: /proc, and the lines the preloaded probe
// library writes (see probe.c).
//
//   zelbo-bench --game PATH --floor PATH --probe PATH --sounds DIR [--rounds N]
//               [--sessions N] [--idle-seconds S] [--picks N] [--raw]
#include "sound/sdlcardsound.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Drives both programs through start-ups and sessions and judges the figures. main hands the
// parsed options to one Bench, whose startup and session spawn a program, follow its probe file
// through Probe and append to that side's Samples; report turns both Samples into a table and the
// exit code. A session also reads the raw audio the program wrote and ties its frames to the
// probe's audio lines, so that a click is matched to the sound it started. Runs share the same
// probe and audio paths, so they must follow one another, each child reaped before the next
// starts.
extern char **environ;

namespace fs = std::filesystem;

namespace {

constexpr int kRate = SdlCardSound::kRate;
constexpr int kChannels = SdlCardSound::kChannels;
// The time one device buffer plays for. report adds 5 ms to it to get the target for click to
// first sample.
constexpr double kBufferMs = 1000.0 * SdlCardSound::kBufferFrames / kRate;

// Where the programs' controls sit, relative to the window (both lay out the same grid).
struct Point
{
    // Pixels from the window's top left corner, except in kAway, which is given to xdotool without
    // a window and so is a place on the screen.
    int x, y;
};
// Cards are numbered from 1, six to a row, with a pitch of 64 by 72 pixels. Card 8 is in column 1
// of row 1, counted from 0, so its centre is 56 + 64 + 25 = 145 across and 80 + 72 + 33 = 185
// down.
Point cardCentre(int n)
{
    return {56 + 64 * ((n - 1) % 6) + 25, 80 + 72 * ((n - 1) / 6) + 33};
}
constexpr Point kPlayCentre{464 + 48, 248 + 12};
// Off the window (placed at 3,65 and 584x399 in size) on the 1024x768 screen.
constexpr Point kAway{1000, 740};

// The monotonic clock does not jump when the time of day is set. Results from here are subtracted
// from the times in the probe's lines, so the probe has to stamp them from the same clock.
long long nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

// Takes fractions of a millisecond, rounded to whole microseconds: 0.5 sleeps for at least 500 µs.
void sleepMs(double ms)
{
    std::this_thread::sleep_for(std::chrono::microseconds(std::llround(ms * 1000)));
}

// Being noreturn lets run end its loop with a call to this and no return value. main catches the
// exception, prints it and exits with 2.
[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error(what);
}

// A file that cannot be opened gives an empty string, not an error, so callers check what they
// got.
std::string readText(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Options
{
    std::string game, floor, probe, sounds;
    int rounds = 20;
    int sessions = 3;
    double idleSeconds = 10;
    int picks = 4;
    bool raw = false;
};

// ---- processes -------------------------------------------------------------------------

pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, const fs::path &log)
{
    // The pointers borrow from argv and env, which outlive the call. The const_cast is only there
    // for the type that exec wants; the strings are not written to.
    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char *> envp;
    for (const auto &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and standard error are opened apart, each with its own file position.
    // O_APPEND makes every write go to the end, so neither overwrites the other. It also keeps
    // what earlier runs left in the same log.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number rather than setting errno.
    if (error != 0)
        fail("cannot start " + argv[0] + ": " + std::strerror(error));
    return pid;
}

// Reaps the child and returns the raw wait status, to be taken apart with WIFEXITED and
// WEXITSTATUS. A wait broken off by a signal is taken up again.
int waitExit(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Runs a command to its end and returns what it printed. An X client that could not
// connect sent nothing, so it is tried again (Xvfb has refused a connection now and then
// after many clients were killed).
std::string run(const std::vector<std::string> &argv, const fs::path &scratch)
{
    const fs::path out = scratch / "command.out";
    // The tools get the bench's own environment, not the one Bench::environment builds, so the
    // probe and the scratch home are meant for the measured programs only.
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        env.emplace_back(*e);
    for (int attempt = 1;; ++attempt) {
        // spawn appends, so without this the output of an earlier command or attempt would be read
        // as part of this one.
        fs::remove(out);
        const int status = waitExit(spawn(argv, env, out));
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return readText(out);
        const std::string printed = readText(out);
        // Two retries at most: attempts 1 and 2 may sleep and go round, the third failure is
        // final. Other failures are not retried, since a click may already have been sent and
        // would be sent twice.
        if (attempt < 3 && printed.find("Can't open display") != std::string::npos) {
            sleepMs(200);
            continue;
        }
        fail(argv[0] + " " + (argv.size() > 1 ? argv[1] : "") + " failed: " + printed);
    }
}

// ---- what the probe saw ----------------------------------------------------------------

struct Line
{
    // One record of the probe: a word, a time in nanoseconds, then as many integers as the line
    // holds. What the integers mean depends on the kind.
    std::string kind;
    long long t = 0;
    std::vector<long long> values;
};

// The probe's file, read as it grows: only the new bytes each time.
class Probe
{
public:
    explicit Probe(fs::path path) : m_path(std::move(path)) {}

    // Takes in whatever was added to the file since the last call and returns every line so far.
    // The reference stays good, but a later call may grow the vector and move its elements, so
    // code looping over the result must not call this or firstAfter inside the loop.
    const std::vector<Line> &lines()
    {
        // The program creates the file, so early on it may not exist yet; that simply means no
        // lines so far.
        std::ifstream in(m_path, std::ios::binary);
        if (!in)
            return m_lines;
        in.seekg(m_offset);
        std::string text;
        // Whole lines only: the program may be half way through writing one.
        while (std::getline(in, text) && !in.eof()) {
            // getline drops the newline, hence the + 1. A last line without its newline sets eof
            // and ends the loop before this, so the offset stays at its start and the line is read
            // whole next time.
            m_offset += std::streamoff(text.size() + 1);
            std::istringstream fields(text);
            Line line;
            fields >> line.kind >> line.t;
            // Stops at the end of the line or at the first field that is not an integer.
            for (long long v; fields >> v;)
                line.values.push_back(v);
            if (!line.kind.empty())
                m_lines.push_back(std::move(line));
        }
        return m_lines;
    }

    // The first line of `kind` after `after` (and with values starting `prefix`), if any.
    std::optional<Line> firstAfter(const std::string &kind, long long after, std::vector<long long> prefix = {})
    {
        // The lines are searched in file order, and `after` itself is excluded: a line stamped
        // exactly `after` does not count. The result is a copy, so it outlives later reads of the
        // file.
        for (const Line &l : lines()) {
            if (l.kind != kind || l.t <= after || l.values.size() < prefix.size())
                continue;
            if (std::equal(prefix.begin(), prefix.end(), l.values.begin()))
                return l;
        }
        return std::nullopt;
    }

    // Polls firstAfter until a line turns up or the timeout passes. The 5 ms between looks does
    // not blur the figures, since those come from the time in the line and not from when it was
    // noticed.
    std::optional<Line> waitFor(const std::string &kind, long long after, double timeoutMs,
                                std::vector<long long> prefix = {})
    {
        const long long deadline = nowNs() + std::llround(timeoutMs * 1e6);
        for (;;) {
            if (auto l = firstAfter(kind, after, prefix))
                return l;
            // Tested after the look, so the file is read at least once however short the timeout
            // is.
            if (nowNs() > deadline)
                return std::nullopt;
            sleepMs(5);
        }
    }

private:
    fs::path m_path;
    std::streamoff m_offset = 0;
    std::vector<Line> m_lines;
};

// ---- /proc -----------------------------------------------------------------------------

struct Usage
{
    // Counts in clock ticks, which are coarse, but keeps the share of threads that have ended. The
    // next two are finer and lose it.
    long long ticks = 0;    // utime + stime of the whole process, all threads ever
    long long cpuNs = 0;    // time on a CPU of the threads alive now
    long long switches = 0; // context switches of the threads alive now
    // Thread ids as named under /proc, kept so that idleOver can tell whether the same threads
    // were there at both ends.
    std::set<std::string> threads;
};

Usage usage(pid_t pid)
{
    // The process total comes from its stat file; the rest is summed over the folders in task, one
    // for each thread.
    Usage u;
    const fs::path proc = "/proc/" + std::to_string(pid);
    const std::string stat = readText(proc / "stat");
    // Fields after the command name, which ends at the last ')': state is field 3.
    std::istringstream after(stat.substr(stat.rfind(')') + 2));
    // Three empty entries stand in for index 0 and the two fields cut off, so that indices equal
    // the field numbers used in the proc manual: 14 is utime and 15 is stime.
    std::vector<std::string> f{"", "", ""};
    for (std::string v; after >> v;)
        f.push_back(v);
    if (f.size() < 16)
        fail("cannot read " + (proc / "stat").string());
    u.ticks = std::stoll(f[14]) + std::stoll(f[15]);
    for (const auto &task : fs::directory_iterator(proc / "task")) {
        u.threads.insert(task.path().filename());
        std::istringstream sched(readText(task.path() / "schedstat"));
        // The first number in schedstat is the time spent on a CPU, in nanoseconds. If it cannot
        // be read the thread adds 0.
        long long ns = 0;
        sched >> ns;
        u.cpuNs += ns;
        std::istringstream status(readText(task.path() / "status"));
        for (std::string line; std::getline(status, line);) {
            // The prefixes reach up to the colon and start at the beginning of the line, so
            // "nonvoluntary" is not taken for "voluntary" and each line is counted once.
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                u.switches += std::stoll(line.substr(line.find(':') + 1));
        }
    }
    return u;
}

struct IdleSample
{
    double cpuMs;
    // Context switches in the interval, or -1 when they could not be compared. median and
    // pairedRatio both leave negative values out.
    double wakeUps;
};

// Uses the difference of two readings, so what the process used before the interval does not
// count. The call blocks for the whole interval.
IdleSample idleOver(pid_t pid, double seconds)
{
    const Usage a = usage(pid);
    sleepMs(seconds * 1000);
    const Usage b = usage(pid);
    // With 100 ticks a second one tick is 10 ms, so in the fallback below 3 ticks count as 30 ms
    // and anything finer is lost.
    const double tickMs = 1000.0 / double(sysconf(_SC_CLK_TCK));
    // A thread that ended in between took its figures with it: fall back to the coarse total.
    if (a.threads != b.threads)
        return {double(b.ticks - a.ticks) * tickMs, -1};
    return {double(b.cpuNs - a.cpuNs) / 1e6, double(b.switches - a.switches)};
}

// ---- sounds ----------------------------------------------------------------------------

struct Sound
{
    int number;
    std::vector<std::int16_t> frames; // mono, as in the file
    // How many frames of silence the file opens with. pick needs it to get from the first audible
    // frame back to where the sound began.
    std::size_t firstNonZero;
};

// Reads 01.dat to 12.dat and throws on the first one that is missing or of another format, as an
// empty string fails the size test.
std::vector<Sound> loadSounds(const fs::path &folder)
{
    std::vector<Sound> sounds;
    for (int n = 1; n <= 12; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "%02d.dat", n);
        const std::string bytes = readText(folder / name);
        // 16-bit mono RIFF WAVE, as the build makes them.
        const auto data = bytes.find("data");
        // In the plain 44-byte header, byte 22 is the low byte of the channel count and byte 34
        // that of the bits per sample.
        if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || data == std::string::npos
            || bytes[22] != 1 || bytes[34] != 16)
            fail((folder / name).string() + " is not the 16-bit mono WAVE the bench expects");
        std::uint32_t length = 0;
        std::memcpy(&length, bytes.data() + data + 4, 4);
        // After "data" come four bytes of length and then the samples, hence data + 8. The length
        // in the header is capped by what the file really holds, and halved because a sample is
        // two bytes.
        Sound s{n, std::vector<std::int16_t>(std::min<std::size_t>(length, bytes.size() - data - 8) / 2), 0};
        std::memcpy(s.frames.data(), bytes.data() + data + 8, s.frames.size() * 2);
        while (s.firstNonZero < s.frames.size() && s.frames[s.firstNonZero] == 0)
            ++s.firstNonZero;
        sounds.push_back(std::move(s));
    }
    return sounds;
}

struct Heard
{
    // Points into the vector given to identify, so it is good only while that vector lives
    // unchanged; null when nothing matched.
    const Sound *sound = nullptr; // the file it matched from its first sound on
    bool whole = false;           // every frame of that file is in the output, in order
};

// Which file starts at `frame` of the device output (the first non-zero frame of a pick),
// and whether all of it follows.
Heard identify(const std::vector<std::int16_t> &out, std::size_t frame, const std::vector<Sound> &sounds)
{
    constexpr int tolerance = 2; // the device conversion may round by a step
    auto matches = [&](const Sound &s, std::size_t i) {
        // Frame i of the file belongs at this frame of the output. If `frame` is 1000 and the file
        // opens with 40 silent frames, its frame 0 belongs at 960, and so the opening silence is
        // compared too.
        const std::size_t at = frame - s.firstNonZero + i;
        if ((at + 1) * kChannels > out.size())
            return false;
        // The file is mono, so each channel of the output has to carry the same sample.
        for (int c = 0; c < kChannels; ++c)
            if (std::abs(int(out[at * kChannels + c]) - int(s.frames[i])) > tolerance)
                return false;
        return true;
    };
    // Sounds may begin alike: the one that goes on matching longest is the one played.
    Heard best;
    std::size_t longest = 0;
    for (const Sound &s : sounds) {
        if (frame < s.firstNonZero)
            continue;
        std::size_t i = 0;
        while (i < s.frames.size() && matches(s, i))
            ++i;
        // At least 256 frames must agree, or the whole file if it is shorter, so that a few
        // samples alike by chance do not name a sound. On a tie the earlier file stays.
        if (i > longest && i >= std::min<std::size_t>(s.frames.size(), 256)) {
            longest = i;
            best = {&s, i == s.frames.size()};
        }
    }
    return best;
}

// ---- one program -----------------------------------------------------------------------

struct Pick
{
    // Both figures stay NaN until the pick has been measured to the end. A pick given up half way
    // keeps `valid` false and says why in `problem`.
    double latencyMs = NAN; // release read from X -> first write holding its sound
    double extraMs = NAN;   // block (release -> next input handled) minus the sound's length
    bool whole = false;
    bool valid = false;
    std::string problem;
    std::string timeline; // for --raw
};

struct Samples
{
    // One entry a run, in the order the runs were made. pairedRatio compares entry i of the game
    // with entry i of the floor, so both sides must be run equally often.
    std::vector<double> startupMs, librariesMs, peakMiB;
    std::vector<double> idleCpuMs, idleWakeUps, gameCpuMs, gameWakeUps;
    std::vector<Pick> picks;
};

struct Program
{
    std::string name;
    std::vector<std::string> argv;
    // Chooses what session clicks first: the Play button in the game, card 24 in the floor.
    bool isGame;
};

class Bench
{
public:
    explicit Bench(Options o) : m_o(std::move(o)), m_sounds(loadSounds(m_o.sounds))
    {
        // The process id in the name keeps two benches running at once out of each other's files.
        m_dir = fs::temp_directory_path() / ("zelbo-bench-" + std::to_string(getpid()));
        fs::create_directories(m_dir / "home");
        fs::create_directories(m_dir / "runtime");
        // A runtime directory is expected to be open to its owner alone, as the XDG base directory
        // specification asks.
        fs::permissions(m_dir / "runtime", fs::perms::owner_all);
    }
    ~Bench() { fs::remove_all(m_dir); }

    std::vector<std::string> environment(const fs::path &probe, const fs::path &audio) const
    {
        std::vector<std::string> env;
        for (char **e = environ; *e; ++e) {
            const std::string v = *e;
            // Each name dropped here is set again below; leaving the old entry in would give the
            // program two values for one name. The "=" belongs to the test, so HOME= does not
            // catch a variable such as HOMEPAGE. The goto leaves both the inner loop and the push.
            for (const char *drop : {"LD_PRELOAD=", "ZELBO_PROBE_OUT=", "SDL_AUDIODRIVER=", "SDL_DISKAUDIOFILE=",
                                     "HOME=", "XDG_RUNTIME_DIR=", "QT_QPA_PLATFORM="})
                if (v.starts_with(drop))
                    goto skip;
            env.push_back(v);
        skip:;
        }
        env.push_back("LD_PRELOAD=" + m_o.probe);
        env.push_back("ZELBO_PROBE_OUT=" + probe.string());
        // The disk driver writes the samples to a file in place of a sound card, which is how
        // session can look at them afterwards.
        env.push_back("SDL_AUDIODRIVER=disk");
        env.push_back("SDL_DISKAUDIOFILE=" + audio.string());
        env.push_back("HOME=" + (m_dir / "home").string());
        env.push_back("XDG_RUNTIME_DIR=" + (m_dir / "runtime").string());
        env.push_back("QT_QPA_PLATFORM=xcb");
        return env;
    }

    // Start-up alone: spawn, wait for the first image, end it.
    void startup(const Program &p, Samples &s)
    {
        const fs::path probe = m_dir / "probe.txt", audio = m_dir / "audio.raw";
        // All runs use these two names. A paint line left by the run before would be found at once
        // and taken for this one's.
        fs::remove(probe);
        fs::remove(audio);
        const auto env = environment(probe, audio);
        Probe seen(probe);
        // Taken after the environment is built and just before the spawn, so the bench's own
        // preparations are not counted as start-up.
        const long long t0 = nowNs();
        const pid_t pid = spawn(p.argv, env, m_dir / (p.name + ".log"));
        const auto paint = seen.waitFor("paint", 0, 20000);
        // Ended before the result is checked, so the child is gone and reaped even when fail
        // throws.
        kill(pid, SIGKILL);
        waitExit(pid);
        if (!paint || paint->values.size() < 2)
            fail(p.name + " showed no window; see its output in " + (m_dir / (p.name + ".log")).string());
        record(s, t0, *paint, seen);
    }

    // A whole session: start-up, idle without a game, idle in a game, then picks.
    void session(const Program &p, Samples &s)
    {
        const fs::path probe = m_dir / "probe.txt", audio = m_dir / "audio.raw";
        fs::remove(probe);
        fs::remove(audio);
        const auto env = environment(probe, audio);
        // The pointer is parked first, so that the window does not open under it and react to
        // hovering while idle is measured.
        run({"xdotool", "mousemove", std::to_string(kAway.x), std::to_string(kAway.y)}, m_dir);
        Probe seen(probe);
        const long long t0 = nowNs();
        const pid_t pid = spawn(p.argv, env, m_dir / (p.name + ".log"));
        // Ends the program when anything below throws, such as a failed xdotool call or an
        // unanswered pick.
        struct Ender
        {
            pid_t pid;
            ~Ender()
            {
                if (pid > 0) {
                    kill(pid, SIGKILL);
                    waitExit(pid);
                }
            }
        } ender{pid};
        const auto paint = seen.waitFor("paint", 0, 20000);
        if (!paint || paint->values.size() < 2)
            fail(p.name + " showed no window");
        record(s, t0, *paint, seen);

        std::string window = run({"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(pid)}, m_dir);
        // Should several windows be listed, one on each line, the first is used.
        window = window.substr(0, window.find('\n'));

        // Lets the work that follows the first paint die down, so that it is not counted as idle.
        sleepMs(1000);
        const IdleSample idle = idleOver(pid, m_o.idleSeconds);
        s.idleCpuMs.push_back(idle.cpuMs);
        s.idleWakeUps.push_back(idle.wakeUps);

        // Play in the game; in the floor, the first click opens its device the same way.
        const Point start = p.isGame ? kPlayCentre : cardCentre(24);
        click(window, start, false);
        // The click left the pointer on a button; it is moved off again before the second idle
        // measurement.
        run({"xdotool", "mousemove", std::to_string(kAway.x), std::to_string(kAway.y)}, m_dir);
        sleepMs(1000);
        const IdleSample game = idleOver(pid, m_o.idleSeconds);
        s.gameCpuMs.push_back(game.cpuMs);
        s.gameWakeUps.push_back(game.wakeUps);

        std::vector<long long> pickStarts;
        for (int n = 1; n <= m_o.picks; ++n) {
            // Taken before the click, so this pick's lines are all later. The times also bound the
            // search in pick: each pick ends where the next begins.
            const long long before = nowNs();
            pickStarts.push_back(before);
            click(window, cardCentre(n), true);
            // Done when the probe key has been handled: the click no longer blocks.
            const auto key = seen.waitFor("xev", before, 5000, {2});
            if (!key || !seen.waitFor("xkb", key->t, 5000))
                fail(p.name + ": pick " + std::to_string(n) + " was never answered");
            sleepMs(150);
        }
        // SIGKILL: SDL may own SIGTERM in a program. Its disk output has long been written.
        ender.pid = 0;
        kill(pid, SIGKILL);
        waitExit(pid);

        const std::string bytes = readText(audio);
        std::vector<std::int16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        for (std::size_t i = 0; i < pickStarts.size(); ++i)
            s.picks.push_back(pick(seen, out, pickStarts[i],
                                   i + 1 < pickStarts.size() ? pickStarts[i + 1] : LLONG_MAX));
    }

private:
    void record(Samples &s, long long t0, const Line &paint, Probe &seen)
    {
        s.startupMs.push_back(double(paint.t - t0) / 1e6);
        // The paint line carries the peak in KiB: 204800 becomes 200 MiB.
        s.peakMiB.push_back(double(paint.values[0]) / 1024);
        // Optional, unlike the paint line: without a ctor line the run just adds no figure for the
        // libraries.
        if (auto ctor = seen.firstAfter("ctor", 0))
            s.librariesMs.push_back(double(ctor->t - t0) / 1e6);
    }

    void click(const std::string &window, Point at, bool probeKey)
    {
        // Move, click, pause and key go into one xdotool command, so the 40 ms run from the click
        // itself and do not include starting another process.
        std::vector<std::string> cmd{"xdotool", "mousemove", "--window", window, std::to_string(at.x),
                                     std::to_string(at.y), "click", "1"};
        if (probeKey) {
            // A key that changes nothing, sent while the sound plays: handled once the
            // click stops blocking.
            for (const char *a : {"sleep", "0.04", "key", "shift"})
                cmd.emplace_back(a);
        }
        run(cmd, m_dir);
    }

    // Follows one click through the probe's lines: release read, key read, first audible write,
    // key handled. It then names the sound from the output and finds the writes that hold its two
    // ends. A step that fails returns an invalid pick with the reason, and the others still count.
    Pick pick(Probe &seen, const std::vector<std::int16_t> &out, long long from, long long to)
    {
        Pick p;
        // In X event numbers, 5 is a button release and 2 a key press.
        const auto release = seen.firstAfter("xev", from, {5});
        // firstAfter has no upper bound, so a release belonging to the next pick has to be turned
        // away here.
        if (!release || release->t > to) {
            p.problem = "no button release";
            return p;
        }
        const auto key = seen.firstAfter("xev", release->t, {2});
        // The first write after the click holding sound (first non-zero sample >= 0).
        std::optional<Line> first;
        // An audio line holds the write's byte offset in the output, its length in bytes and the
        // index of its first non-zero sample, negative if it is all silence.
        for (const Line &l : seen.lines())
            if (l.kind == "audio" && l.t > release->t && l.values.size() == 4 && l.values[2] >= 0) {
                first = l;
                break;
            }
        if (!key || !first || first->t > to) {
            p.problem = "no sound";
            return p;
        }
        const auto handled = seen.firstAfter("xkb", key->t);
        if (!handled) {
            p.problem = "probe key not handled";
            return p;
        }
        // Bytes to samples, then samples to frames. With two channels, a write at byte 4096 whose
        // sample 10 is the first non-zero one gives (2048 + 10) / 2 = frame 1029.
        const std::size_t frame = std::size_t(first->values[0] / 2 + first->values[2]) / kChannels;
        const Heard heard = identify(out, frame, m_sounds);
        if (!heard.sound) {
            p.problem = "sound not recognised in the output";
            return p;
        }
        // A sound may open with silence: its first frame went out in the write that holds
        // it, which may be earlier than the first write with sound in it.
        const long long startByte = (long long)(frame - heard.sound->firstNonZero) * kChannels * 2;
        const long long endByte = startByte + (long long)heard.sound->frames.size() * kChannels * 2;
        std::optional<Line> start, last;
        for (const Line &l : seen.lines()) {
            if (l.kind != "audio" || l.values.size() != 4)
                continue;
            // The start lies in the write that contains startByte. endByte is one past the sound,
            // so the test below is closed at the other end: for writes of 4096 bytes, an end at
            // 8192 belongs to the write at 4096 and not to the one at 8192.
            if (l.values[0] <= startByte && startByte < l.values[0] + l.values[1])
                start = l;
            if (l.values[0] < endByte && endByte <= l.values[0] + l.values[1])
                last = l;
        }
        if (!start || !last) {
            p.problem = "sound not found in the writes";
            return p;
        }
        // The key shows how long the click blocked only if it was waiting while the sound was
        // still being written.
        if (key->t >= last->t) {
            p.problem = "probe key came after the sound";
            return p;
        }
        const double lengthMs = 1000.0 * double(heard.sound->frames.size()) / kRate;
        p.latencyMs = double(start->t - release->t) / 1e6;
        // If the key is handled 612 ms after the release and the sound lasts 600 ms, the click
        // blocked 12 ms beyond it. A negative value means the click came back before the sound's
        // length had passed.
        p.extraMs = double(handled->t - release->t) / 1e6 - lengthMs;
        p.whole = heard.whole;
        p.valid = true;
        char t[256];
        std::snprintf(t, sizeof t,
                      "sound %02d (%.1f ms, whole %s): first write %+.1f, last write %+.1f, key read %+.1f, "
                      "key handled %+.1f ms after the release",
                      heard.sound->number, lengthMs, heard.whole ? "yes" : "no", (start->t - release->t) / 1e6,
                      (last->t - release->t) / 1e6, (key->t - release->t) / 1e6, (handled->t - release->t) / 1e6);
        p.timeline = t;
        return p;
    }

    // Declared before m_sounds because members are initialised in this order and loadSounds reads
    // the folder from here.
    Options m_o;
    std::vector<Sound> m_sounds;
    fs::path m_dir;
};

// ---- report ----------------------------------------------------------------------------

double median(std::vector<double> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return std::isnan(x) || x < 0; }), v.end());
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double maximum(const std::vector<double> &v)
{
    // NaN until a value is taken; a comparison with NaN is false, so the first one needs the
    // isnan(m) test. Negative values count here, unlike in median.
    double m = NAN;
    for (double x : v)
        if (!std::isnan(x) && (std::isnan(m) || x > m))
            m = x;
    return m;
}

// The median of the ratios of runs made side by side (game run i beside floor run i).
double pairedRatio(const std::vector<double> &game, const std::vector<double> &floor)
{
    // Game 100 and 120 beside floor 100 and 100 gives 1.0 and 1.2, so 1.1. A slow spell that hits
    // both runs of a pair cancels out in its ratio. Pairs with no usable figure on either side are
    // skipped.
    std::vector<double> r;
    for (std::size_t i = 0; i < std::min(game.size(), floor.size()); ++i)
        if (floor[i] > 0 && game[i] >= 0)
            r.push_back(game[i] / floor[i]);
    return median(r);
}

std::string fmt(double v, int decimals)
{
    // A median of nothing is NaN and shows as a dash.
    if (std::isnan(v))
        return "-";
    char s[32];
    std::snprintf(s, sizeof s, "%.*f", decimals, v);
    return s;
}

std::string times(double ratio)
{
    return std::isnan(ratio) ? "-" : fmt(ratio, 2) + "x";
}

struct Row
{
    std::string what, game, floor, ratio, target, met;
};

void printTable(const std::vector<Row> &rows)
{
    // Six columns, one for each string in Row; cells must list as many, or the widths are indexed
    // out of range.
    std::vector<std::size_t> w(6, 0);
    auto cells = [](const Row &r) {
        return std::vector<std::string>{r.what, r.game, r.floor, r.ratio, r.target, r.met};
    };
    const Row head{"measure (median)", "game", "floor", "ratio", "target", "met"};
    for (const Row &r : rows) {
        auto c = cells(r);
        for (std::size_t i = 0; i < c.size(); ++i)
            w[i] = std::max(w[i], c[i].size());
    }
    auto hc = cells(head);
    for (std::size_t i = 0; i < hc.size(); ++i)
        w[i] = std::max(w[i], hc[i].size());
    auto print = [&](const Row &r) {
        auto c = cells(r);
        std::string line;
        for (std::size_t i = 0; i < c.size(); ++i) {
            std::string cell = c[i];
            cell.resize(w[i], ' ');
            line += cell + (i + 1 < c.size() ? "  " : "");
        }
        // The padding of the last column, and of empty cells before it, would leave blanks at the
        // end of the line.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        // Cells contain per cent signs, so the line is passed as an argument and not as the
        // format.
        std::printf("%s\n", line.c_str());
    };
    print(head);
    std::string rule;
    for (std::size_t i = 0; i < w.size(); ++i)
        rule += std::string(w[i], '-') + (i + 1 < w.size() ? "  " : "");
    std::printf("%s\n", rule.c_str());
    for (const Row &r : rows)
        print(r);
}

// The field is given as a pointer to member, so one function serves both latency and blocking.
// Dropping invalid picks means that entry i need not be the same pick on both sides.
std::vector<double> pickValues(const std::vector<Pick> &picks, double Pick::*field)
{
    std::vector<double> v;
    for (const Pick &p : picks)
        if (p.valid)
            v.push_back(p.*field);
    return v;
}

int report(const Samples &g, const Samples &f, const Options &o)
{
    std::vector<Row> rows;
    bool allMet = true;
    // A measure with no samples (e.g. --sessions 0) is left out of the verdict.
    auto verdict = [&](bool met, bool measured = true) {
        if (!measured)
            return std::string("-");
        allMet = allMet && met;
        return std::string(met ? "yes" : "NO");
    };
    const bool sessions = !g.idleCpuMs.empty();

    const double startRatio = pairedRatio(g.startupMs, f.startupMs);
    rows.push_back({"start-up to first paint, ms", fmt(median(g.startupMs), 1), fmt(median(f.startupMs), 1),
                    times(startRatio), "<= 1.15x", verdict(startRatio <= 1.15, !g.startupMs.empty())});
    rows.push_back({"  of which loading libraries, ms", fmt(median(g.librariesMs), 1), fmt(median(f.librariesMs), 1),
                    times(pairedRatio(g.librariesMs, f.librariesMs)), "", ""});
    const double memRatio = pairedRatio(g.peakMiB, f.peakMiB);
    rows.push_back({"peak RSS at first paint, MiB", fmt(median(g.peakMiB), 1), fmt(median(f.peakMiB), 1),
                    times(memRatio), "<= 1.15x", verdict(memRatio <= 1.15, !g.peakMiB.empty())});

    const std::string per = "per " + fmt(o.idleSeconds, 0) + " s";
    const double idleCpu = median(g.idleCpuMs);
    // The target is exactly zero: a single run of any thread for a few nanoseconds makes that
    // sample positive.
    rows.push_back({"idle, no game: CPU ms " + per, fmt(idleCpu, 3), fmt(median(f.idleCpuMs), 3), "-", "0",
                    verdict(idleCpu == 0, sessions)});
    rows.push_back({"idle, no game: wake-ups " + per, fmt(median(g.idleWakeUps), 0), fmt(median(f.idleWakeUps), 0),
                    "-", "", ""});
    // CPU time over wall time: 50 ms in 10 s is 0.5 % of a core.
    const double gameCpuPct = median(g.gameCpuMs) / (o.idleSeconds * 1000) * 100;
    rows.push_back({"in a game, no clicks: CPU % of a core", fmt(gameCpuPct, 3),
                    fmt(median(f.gameCpuMs) / (o.idleSeconds * 1000) * 100, 3),
                    times(pairedRatio(g.gameCpuMs, f.gameCpuMs)), "< 1 %", verdict(gameCpuPct < 1, sessions)});
    rows.push_back({"in a game, no clicks: wake-ups " + per, fmt(median(g.gameWakeUps), 0),
                    fmt(median(f.gameWakeUps), 0), times(pairedRatio(g.gameWakeUps, f.gameWakeUps)), "", ""});

    const auto gl = pickValues(g.picks, &Pick::latencyMs), fl = pickValues(f.picks, &Pick::latencyMs);
    const auto ge = pickValues(g.picks, &Pick::extraMs), fe = pickValues(f.picks, &Pick::extraMs);
    const double latencyTarget = kBufferMs + 5;
    rows.push_back({"pick: click to first sample, ms", fmt(median(gl), 1), fmt(median(fl), 1),
                    times(median(gl) / median(fl)), "<= " + fmt(latencyTarget, 1),
                    verdict(median(gl) <= latencyTarget, sessions)});
    rows.push_back({"  worst pick", fmt(maximum(gl), 1), fmt(maximum(fl), 1), "", "", ""});
    rows.push_back({"pick: blocks beyond the sound, ms", fmt(median(ge), 1), fmt(median(fe), 1),
                    times(median(ge) / median(fe)), "<= 15", verdict(median(ge) <= 15, sessions)});
    rows.push_back({"  worst pick", fmt(maximum(ge), 1), fmt(maximum(fe), 1), "", "", ""});
    auto wholeCount = [](const std::vector<Pick> &picks) {
        int whole = 0;
        for (const Pick &p : picks)
            whole += p.valid && p.whole;
        return whole;
    };
    const int gWhole = wholeCount(g.picks), fWhole = wholeCount(f.picks);
    // The smallest figure is looked for separately, as median leaves negative ones out. With no
    // valid pick it stays NaN and the test below does not fail on it; the count of whole sounds
    // does.
    double shortest = NAN;
    for (double e : ge)
        shortest = std::isnan(shortest) ? e : std::min(shortest, e);
    // Whole in the output, and no click came back before its sound could have ended.
    const bool gAll = !g.picks.empty() && gWhole == int(g.picks.size()) && !(shortest < 0);
    rows.push_back({"pick: whole sound in the output", std::to_string(gWhole) + "/" + std::to_string(g.picks.size()),
                    std::to_string(fWhole) + "/" + std::to_string(f.picks.size()), "", "all", verdict(gAll, sessions)});

    // A session records a start-up as well, hence rounds plus sessions.
    std::printf("\nZelbo against the floor (Qt %s widgets, same window, 24 icon buttons); %d start-ups and %d "
                "sessions each, turn about.\nAudio: SDL disk driver, device buffer %d frames = %.1f ms.\n\n",
                ZELBO_QT_VERSION, o.rounds + o.sessions, o.sessions, SdlCardSound::kBufferFrames, kBufferMs);
    printTable(rows);

    for (const auto *side : {&g, &f}) {
        for (const Pick &p : side->picks)
            if (!p.valid)
                std::printf("%s: a pick was not measured: %s\n", side == &g ? "game" : "floor", p.problem.c_str());
    }
    if (o.raw) {
        auto dump = [](const char *name, const std::vector<double> &v) {
            std::printf("%s:", name);
            for (double x : v)
                std::printf(" %.3f", x);
            std::printf("\n");
        };
        for (const auto *side : {&g, &f}) {
            std::printf("\n[%s]\n", side == &g ? "game" : "floor");
            dump("startup_ms", side->startupMs);
            dump("libraries_ms", side->librariesMs);
            dump("peak_mib", side->peakMiB);
            dump("idle_cpu_ms", side->idleCpuMs);
            dump("idle_wakeups", side->idleWakeUps);
            dump("game_cpu_ms", side->gameCpuMs);
            dump("game_wakeups", side->gameWakeUps);
            dump("pick_latency_ms", pickValues(side->picks, &Pick::latencyMs));
            dump("pick_extra_ms", pickValues(side->picks, &Pick::extraMs));
            for (const Pick &p : side->picks)
                std::printf("  %s\n", p.valid ? p.timeline.c_str() : p.problem.c_str());
        }
    }
    // Becomes the exit code: 0 when every judged target was met, 1 when one was missed. main uses
    // 2 for errors.
    return allMet ? 0 : 1;
}

Options parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the value, so the loop does not then read it as an option. Text that is
        // not a number makes stoi or stod throw, which also ends in main's catch.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                fail(a + " needs a value");
            return argv[++i];
        };
        if (a == "--game") o.game = value();
        else if (a == "--floor") o.floor = value();
        else if (a == "--probe") o.probe = value();
        else if (a == "--sounds") o.sounds = value();
        else if (a == "--rounds") o.rounds = std::stoi(value());
        else if (a == "--sessions") o.sessions = std::stoi(value());
        else if (a == "--idle-seconds") o.idleSeconds = std::stod(value());
        else if (a == "--picks") o.picks = std::stoi(value());
        else if (a == "--raw") o.raw = true;
        else fail("unknown argument " + a);
    }
    if (o.rounds + o.sessions == 0)
        fail("nothing to measure: --rounds and --sessions are both 0");
    if (o.game.empty() || o.floor.empty() || o.probe.empty() || o.sounds.empty())
        fail("--game, --floor, --probe and --sounds are needed");
    // At most 23 picks, so card 24 stays free for the floor's opening click.
    if (o.sessions < 0 || o.rounds < 0 || o.picks < 1 || o.picks > 23 || o.idleSeconds <= 0)
        fail("out-of-range option");
    // The dynamic loader looks up a preload name without a slash in the library paths and not in
    // the current folder, so it gets a full path.
    o.probe = fs::absolute(o.probe);
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        const Options o = parse(argc, argv);
        if (!std::getenv("DISPLAY"))
            fail("DISPLAY is not set: run bench/run.sh, which starts its own X server");
        // Lives inside the try block, so an exception destroys it, and its scratch folder with it,
        // before the message is printed.
        Bench bench(o);
        const Program game{"game", {fs::absolute(o.game)}, true};
        const Program floor{"floor", {fs::absolute(o.floor), fs::absolute(o.sounds)}, false};
        Samples g, f;
        // Turn about, and each pair in alternating order, so drift in the machine's speed
        // falls on both alike.
        for (int i = 0; i < o.rounds; ++i) {
            // Progress goes to standard error, which leaves the report alone on standard output.
            std::fprintf(stderr, "\rstart-up %d/%d", i + 1, o.rounds);
            if (i % 2) {
                bench.startup(floor, f);
                bench.startup(game, g);
            } else {
                bench.startup(game, g);
                bench.startup(floor, f);
            }
        }
        for (int i = 0; i < o.sessions; ++i) {
            // Two idle stretches and about 6 s for the rest: 26 s with the default of 10.
            std::fprintf(stderr, "\rsession %d/%d (about %.0f s each)   ", i + 1, o.sessions, 2 * o.idleSeconds + 6);
            if (i % 2) {
                bench.session(floor, f);
                bench.session(game, g);
            } else {
                bench.session(game, g);
                bench.session(floor, f);
            }
        }
        // Forty blanks wipe the progress line before the table.
        std::fprintf(stderr, "\r%40s\r", "");
        return report(g, f, o);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "\nzelbo-bench: %s\n", e.what());
        return 2;
    }
}
