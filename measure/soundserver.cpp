// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "measure/soundserver.h"

#include "measure/files.h"
#include "measure/run.h"
#include "measure/steadytone.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <csignal>
#include <numbers>

#include <sched.h>
#include <sys/prctl.h>

namespace measure {

namespace {

// A server must not outlive a test that crashed.
void dieWithParent()
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
}

// On a desktop, rtkit lets PipeWire run its graph at real-time priority; without it, a
// busy test machine cuts gaps into every stream, the control tone's too. Where the test may
// not (not root, no CAP_SYS_NICE), the server runs as it can.
void serverDiesWithParent()
{
    dieWithParent();
    sched_param param{};
    param.sched_priority = 20;
    (void)sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param);
}

} // namespace

// --- SoundServer -------------------------------------------------------------------------

SoundServer::SoundServer(Driver driver)
    : m_driver(driver)
{
}

SoundServer::~SoundServer()
{
    stop();
}

QString SoundServer::unavailable()
{
    for (const char *tool : {"dbus-run-session", "pipewire", "wireplumber", "pipewire-pulse", "pactl", "parec",
                             "paplay", "pw-record", "pw-link"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QStringLiteral("%1 is not installed (scripts/test.sh installs it)").arg(QLatin1String(tool));
    return {};
}

bool SoundServer::launch(QProcess &process, const QString &program, const QStringList &args, const QString &log,
                         Child child, const QProcessEnvironment &env)
{
    process.setProcessEnvironment(env.isEmpty() ? clientProcessEnvironment() : env);
    if (child == Child::DiesWithTest)
        process.setChildProcessModifier(dieWithParent);
    else if (child == Child::ServerDiesWithTest)
        process.setChildProcessModifier(serverDiesWithParent);
    if (!log.isEmpty())
        process.setStandardOutputFile(m_dir.filePath(log), QIODevice::Append);
    process.setStandardErrorFile(m_dir.filePath(log.isEmpty() ? QStringLiteral("errors.log") : log), QIODevice::Append);
    process.start(program, args);
    if (!process.waitForStarted(5000)) {
        m_error = QStringLiteral("%1 did not start: %2").arg(program, process.errorString());
        return false;
    }
    return true;
}

QStringList SoundServer::clientEnv() const
{
    QStringList env{"XDG_RUNTIME_DIR=" + m_dir.filePath(QStringLiteral("run")),
                    "XDG_STATE_HOME=" + m_dir.filePath(QStringLiteral("state")),
                    "XDG_CONFIG_HOME=" + m_dir.filePath(QStringLiteral("config"))};
    if (!m_bus.isEmpty())
        env << "DBUS_SESSION_BUS_ADDRESS=" + m_bus;
    return env;
}

QProcessEnvironment SoundServer::clientProcessEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"PULSE_SERVER", "PULSE_SINK", "PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR"})
        env.remove(QLatin1String(name));
    for (const QString &pair : clientEnv()) {
        const qsizetype eq = pair.indexOf(u'=');
        env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return env;
}

bool SoundServer::pactl(const QStringList &args, QByteArray *out)
{
    return runTool(QStringLiteral("pactl"), args, out);
}

bool SoundServer::runTool(const QString &program, const QStringList &args, QByteArray *out)
{
    QProcess p;
    p.setProcessEnvironment(clientProcessEnvironment());
    p.start(program, args);
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        m_error = program + u' ' + args.join(u' ') + ": no answer in 5 s";
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = program + u' ' + args.join(u' ') + ": " + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

bool SoundServer::waitUntilAnswering(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Answering is not yet taking modules: the first load can be refused for a moment.
    while (!pactl({"info"}) || !pactl({"list", "short", "modules"})) {
        if (timer.elapsed() > timeoutMs) {
            m_error = QStringLiteral("pipewire-pulse did not answer in %1 ms: %2; its log: %3")
                          .arg(timeoutMs)
                          .arg(m_error, QString::fromLocal8Bit(readFile(m_dir.filePath(QStringLiteral("pulse.log")))));
            return false;
        }
        if (m_pipewire.state() != QProcess::Running) {
            m_error = "pipewire ended: "
                      + QString::fromLocal8Bit(readFile(m_dir.filePath(QStringLiteral("pipewire.log"))));
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

bool SoundServer::makeSink(const QString &name, const QString &properties)
{
    // The game's own format: nothing is resampled or converted on the way to the recording.
    QStringList args{"load-module", "module-null-sink", "sink_name=" + name,
                     "rate=44100",  "channels=2",       "format=s16le"};
    if (!properties.isEmpty())
        args << "sink_properties=" + properties;
    if (!pactl(args))
        return false;
    // Loaded is not yet listed: until then the sink cannot be made the default.
    QElapsedTimer timer;
    timer.start();
    QByteArray sinks;
    while (!pactl({"list", "short", "sinks"}, &sinks) || !sinks.contains("\t" + name.toUtf8() + "\t")) {
        if (timer.elapsed() > 5000) {
            m_error = "the sink " + name + " never showed";
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

bool SoundServer::start()
{
    if (const QString why = unavailable(); !why.isEmpty()) {
        m_error = why;
        return false;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString run = m_dir.filePath(QStringLiteral("run"));
    const QString conf = m_dir.filePath(QStringLiteral("config/pipewire/pipewire.conf.d"));
    // The PulseAudio front's own folder made first: it and the first pactl that asks whether it
    // answers would otherwise race to make it, and the server gives up on losing ("File exists").
    const QString pulse = run + QStringLiteral("/pulse");
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QDir().mkpath(pulse) || !QDir().mkpath(m_dir.filePath(QStringLiteral("state"))) || !QDir().mkpath(conf)
        || !QFile::setPermissions(run, ownerOnly) || !QFile::setPermissions(pulse, ownerOnly)) {
        m_error = QStringLiteral("cannot make the server's folders");
        return false;
    }
    // The graph at the game's rate, so what the sink plays is the game's samples unchanged.
    if (!writeFile(conf + QStringLiteral("/rate.conf"), "context.properties = { default.clock.rate = 44100 }\n")) {
        m_error = QStringLiteral("cannot write the server's settings");
        return false;
    }

    // The bus lives as long as its shell's stdin: closing it (or this process ending)
    // ends the session, and dbus-run-session takes its daemon down.
    if (!launch(m_session, QStringLiteral("dbus-run-session"),
                {"--", "sh", "-c", "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat >/dev/null"}, {}, Child::Outlives))
        return false;
    if (!m_session.waitForReadyRead(5000)) {
        m_error = "dbus-run-session gave no address: " + QString::fromLocal8Bit(readFile(m_dir.filePath("errors.log")));
        return false;
    }
    m_bus = QString::fromLocal8Bit(m_session.readLine()).trimmed();
    if (!startServers())
        return false;
    return true;
}

bool SoundServer::startServers()
{
    // In a desktop's order: the graph, its session manager, then the PulseAudio front.
    // WirePlumber that finds no graph to connect to stays up doing nothing: it waits for
    // the graph's socket.
    const QString socket = m_dir.filePath(QStringLiteral("run/pipewire-0"));
    QFile::remove(socket);
    if (!launch(m_pipewire, QStringLiteral("pipewire"), {}, QStringLiteral("pipewire.log"), Child::ServerDiesWithTest))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(socket)) {
        if (timer.elapsed() > 10000 || m_pipewire.state() != QProcess::Running) {
            m_error = "pipewire did not come up: "
                      + QString::fromLocal8Bit(readFile(m_dir.filePath(QStringLiteral("pipewire.log"))));
            return false;
        }
        QThread::msleep(10);
    }
    if (!launch(m_wireplumber, QStringLiteral("wireplumber"), {}, QStringLiteral("wireplumber.log"))
        || !launch(m_pulse, QStringLiteral("pipewire-pulse"), {}, QStringLiteral("pulse.log"),
                   Child::ServerDiesWithTest))
        return false;
    if (!waitUntilAnswering(10000))
        return false;
    // The server may still turn a first module away while its session manager comes up.
    timer.restart();
    // Above the silent sink's, where the game's drives.
    const QString properties = m_driver == Driver::GameSink ? QStringLiteral("priority.driver=40000") : QString();
    while (!makeSink(QLatin1String(Sink), properties)) {
        if (timer.elapsed() > 5000)
            return false;
        QThread::msleep(100);
    }
    if (!setDefaultSink(QLatin1String(Sink)))
        return false;
    return recordFrom(QLatin1String(Sink));
}

bool SoundServer::stopServers()
{
    end(m_holder);
    end(m_recorder);
    end(m_pulse);
    end(m_wireplumber);
    end(m_pipewire);
    return true;
}

void SoundServer::stop()
{
    end(m_steadyPlayer);
    end(m_steadyBridge);
    end(m_steadyRecorder);
    m_steadyClock.reset();
    stopServers();
    if (m_session.state() != QProcess::NotRunning) {
        m_session.closeWriteChannel();
        if (!m_session.waitForFinished(3000))
            end(m_session);
    }
    m_bus.clear();
}

bool SoundServer::addSink(const QString &name)
{
    return makeSink(name);
}

bool SoundServer::setDefaultSink(const QString &name)
{
    // Refused ("Not supported") until the session manager has taken the sink in.
    QElapsedTimer timer;
    timer.start();
    QByteArray info;
    for (;;) {
        if (pactl({"set-default-sink", name}) && pactl({"info"}, &info)
            && info.contains("Default Sink: " + name.toUtf8() + "\n"))
            return true;
        if (timer.elapsed() > 15000) {
            m_error += QStringLiteral("; wireplumber %1, its log: %2")
                           .arg(m_wireplumber.state() == QProcess::Running ? "running" : "ended",
                                QString::fromLocal8Bit(
                                    readFile(m_dir.filePath(QStringLiteral("wireplumber.log"))).right(600)));
            return false;
        }
        QThread::msleep(50);
    }
}

bool SoundServer::removeSink(const QString &name)
{
    QByteArray modules;
    if (!pactl({"list", "short", "modules"}, &modules))
        return false;
    for (const QByteArray &line : modules.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 3 && fields[1] == "module-null-sink"
            && fields[2].split(' ').contains("sink_name=" + name.toUtf8()))
            return pactl({"unload-module", QString::fromLatin1(fields[0])});
    }
    m_error = "no sink named " + name;
    return false;
}

bool SoundServer::recordFrom(const QString &sink)
{
    end(m_recorder);
    m_recorder.setStandardOutputFile(recording(), QIODevice::Append);
    // 40 ms: a recorder that asks for little drags the whole graph to a tiny quantum, and
    // then the server drops buffers of its own (at 5 ms always, at 20 ms on a busy machine).
    const qint64 before = QFileInfo(recording()).size();
    if (!launch(m_recorder, QStringLiteral("parec"),
                {"-d", sink + ".monitor", "--format=s16le", "--rate=44100", "--channels=2", "--raw",
                 "--latency-msec=40"},
                {}))
        return false;
    m_recordedSink = sink;
    // Ready once the monitor's silence reaches the file: what plays from then on is kept.
    QElapsedTimer timer;
    timer.start();
    while (QFileInfo(recording()).size() <= before + 4096) {
        if (timer.elapsed() > 5000 || m_recorder.state() != QProcess::Running) {
            m_error = "parec recorded nothing from " + sink
                      + ".monitor: " + QString::fromLocal8Bit(readFile(m_dir.filePath(QStringLiteral("errors.log"))));
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

bool SoundServer::holdQuantum(int frames)
{
    end(m_holder);
    // What it records is of no use; only its latency matters.
    m_holder.setStandardOutputFile(QProcess::nullDevice());
    if (!launch(m_holder, QStringLiteral("pw-record"),
                {"--target", m_recordedSink, "-P", "stream.capture.sink=true", "--rate=44100", "--channels=2",
                 "--format=s16", "--latency", QString::number(frames), "-"},
                {}))
        return false;
    // Linked once the server lists its node at that latency.
    const QByteArray wanted = QStringLiteral("%1/44100").arg(frames).toLatin1();
    QElapsedTimer timer;
    timer.start();
    QByteArray clients;
    while (!pactl({"list", "source-outputs"}, &clients) || !clients.contains(wanted)) {
        if (timer.elapsed() > 5000 || m_holder.state() != QProcess::Running) {
            m_error = "pw-record never held the quantum: "
                      + QString::fromLocal8Bit(readFile(m_dir.filePath(QStringLiteral("errors.log"))));
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

Samples SoundServer::controlTone()
{
    // A steady tone: any gap in it is the server's own.
    const int frames = 44100 * 3 / 2;
    Samples mono(std::size_t(frames), 0);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / 44100;
        const double edge = std::min(t, double(frames - i) / 44100);
        mono[std::size_t(i)] = qint16(
            std::lround(9000 * std::min(1.0, edge / 0.005) * std::sin(2 * std::numbers::pi * 523.0 * t)));
    }
    return mono;
}

bool SoundServer::controlIsWhole()
{
    const QString file = m_dir.filePath(QStringLiteral("control.wav"));
    if (!QFileInfo::exists(file) && !writeFile(file, wavFile(controlTone())))
        return false;
    Ear ear(recording(), {{1, deviceSamples(file)}});
    ear.skipToEnd();
    QProcess paplay;
    if (!launch(paplay, QStringLiteral("paplay"), {"-d", m_recordedSink, file}, {}))
        return false;
    const int key = ear.next(6000);
    paplay.waitForFinished(5000);
    if (key == Ear::NothingPlayed || key == Ear::UnknownSound) {
        m_error = "the control tone did not come through whole: " + ear.lastError();
        return false;
    }
    return true;
}

bool SoundServer::makeControlSinks()
{
    const QString sink = QStringLiteral("control");
    if (!makeSink(sink))
        return false;
    m_steadyRecorder.setStandardOutputFile(steadyControlRecording());
    if (!launch(m_steadyRecorder, QStringLiteral("parec"),
                {"-d", sink + ".monitor", "--format=s16le", "--rate=44100", "--channels=2", "--raw",
                 "--latency-msec=40"},
                {}))
        return false;
    m_steadyClock = std::make_unique<RecordingClock>(steadyControlRecording().toStdString());
    // The bridge listens to the control's monitor at the recorders' latency, so it asks
    // for no smaller quantum, and is linked to the game's monitor too.
    const QString bridge = QStringLiteral("steady-bridge");
    m_steadyBridge.setStandardOutputFile(QProcess::nullDevice());
    if (!launch(m_steadyBridge, QStringLiteral("pw-record"),
                {"--target", sink, "-P", "stream.capture.sink=true", "-P", "node.name=" + bridge, "--rate=44100",
                 "--channels=2", "--format=s16", "--latency", "40ms", "-"},
                {})
        || !linkIntoGraph(m_recordedSink, bridge))
        return false;
    // Nothing plays to it; it outranks the control's sink as the graph's driver (theirs is
    // unset), and the game's too unless the game's drives.
    const QString clock = QStringLiteral("clock");
    return makeSink(clock, QStringLiteral("priority.driver=30000")) && linkIntoGraph(clock, bridge);
}

bool SoundServer::startSteadyControl(int seconds, const QString &driver, int bufferFrames)
{
    if (!m_steadyClock && !makeControlSinks())
        return false;
    end(m_steadyPlayer);
    m_steadyFrom = QFileInfo(steadyControlRecording()).size() & ~qint64(3);
    m_steadyStoppedAt.reset();
    // Through the game's own device code and driver, to the control sink: PULSE_SINK
    // routes SDL's pulseaudio driver, PIPEWIRE_NODE its pipewire driver.
    QProcessEnvironment env = clientProcessEnvironment();
    env.insert(QStringLiteral("PULSE_SINK"), QStringLiteral("control"));
    env.insert(QStringLiteral("PIPEWIRE_NODE"), QStringLiteral("control"));
    if (driver.isEmpty())
        env.remove(QStringLiteral("SDL_AUDIODRIVER"));
    else
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), driver);
    if (bufferFrames > 0)
        env.insert(QStringLiteral("ZELBO_AUDIO_BUFFER_FRAMES"), QString::number(bufferFrames));
    else
        env.remove(QStringLiteral("ZELBO_AUDIO_BUFFER_FRAMES"));
    if (!launch(m_steadyPlayer, QStringLiteral(STEADY_PLAYER), {QString::number(seconds)}, QStringLiteral("steady.log"),
                Child::DiesWithTest, env))
        return false;
    // Started once the tone reaches the recording past its fade-in.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const std::vector<qint16> recorded = steadyRecorded();
        if (SteadyTone::started(recorded.data(), recorded.size()))
            return true;
        if (timer.elapsed() > 5000 || m_steadyPlayer.state() != QProcess::Running) {
            end(m_steadyPlayer);
            m_error = "the steady control tone never reached its recording: "
                      + QString::fromLocal8Bit(readFile(m_dir.filePath(QStringLiteral("steady.log"))));
            return false;
        }
        QThread::msleep(20);
    }
}

void SoundServer::stopSteadyControl()
{
    if (m_steadyPlayer.state() == QProcess::NotRunning)
        return;
    m_steadyStoppedAt = std::chrono::steady_clock::now();
    end(m_steadyPlayer);
}

std::vector<qint16> SoundServer::steadyRecorded() const
{
    const QByteArray bytes = readFile(steadyControlRecording());
    const qsizetype from = std::min<qsizetype>(bytes.size(), m_steadyFrom);
    std::vector<qint16> samples(std::size_t(bytes.size() - from) / 4 * 2);
    if (!samples.empty()) // an empty vector may hold no buffer at all
        std::memcpy(samples.data(), bytes.constData() + from, samples.size() * 2);
    return samples;
}

bool SoundServer::linkIntoGraph(const QString &sink, const QString &node)
{
    // Its ports show once the server has made the node.
    QElapsedTimer timer;
    timer.start();
    for (const char *channel : {"FL", "FR"}) {
        while (!runTool(QStringLiteral("pw-link"), {QStringLiteral("%1:monitor_%2").arg(sink, QLatin1String(channel)),
                                                    QStringLiteral("%1:input_%2").arg(node, QLatin1String(channel))})) {
            if (timer.elapsed() > 5000)
                return false;
            QThread::msleep(20);
        }
    }
    return true;
}

std::vector<SteadyTime> SoundServer::steadyControlBreaks() const
{
    std::vector<SteadyTime> breaks;
    if (!m_steadyClock)
        return breaks;
    const std::vector<qint16> recorded = steadyRecorded();
    // Writes made after the tone stopped no longer match the graph it played in.
    const long long until = m_steadyStoppedAt ? measure::nanosecondsOf(*m_steadyStoppedAt) : LLONG_MAX;
    for (std::size_t frame : SteadyTone::breaks(recorded.data(), recorded.size() / 2))
        if (const auto at = m_steadyClock->timeOf(m_steadyFrom + qint64(frame) * 4, until))
            breaks.push_back(steadyTime(*at));
    return breaks;
}

int SoundServer::steadyControlBreakCount() const
{
    const std::vector<qint16> recorded = steadyRecorded();
    return int(SteadyTone::breaks(recorded.data(), recorded.size() / 2).size());
}

double SoundServer::steadyControlJudgedSeconds() const
{
    const std::vector<qint16> recorded = steadyRecorded();
    const auto [first, last] = SteadyTone::judgedSpan(recorded.data(), recorded.size() / 2);
    return double(last - std::min(last, first)) / 44100;
}

std::optional<bool> SoundServer::steadyControlBrokeWithin(SteadyTime from, SteadyTime to) const
{
    const bool playedThrough = m_steadyPlayer.state() == QProcess::Running
                               || (m_steadyStoppedAt && *m_steadyStoppedAt >= to);
    if (!m_steadyClock || !playedThrough)
        return std::nullopt;
    const auto breaks = steadyControlBreaks();
    return std::any_of(breaks.begin(), breaks.end(), [&](SteadyTime t) { return t >= from && t <= to; });
}

std::chrono::milliseconds SoundServer::steadyControlStoodStillWithin(SteadyTime from, SteadyTime to) const
{
    return m_steadyClock ? m_steadyClock->stoodStillWithin(from, to) : std::chrono::milliseconds(0);
}

std::string SoundServer::describeSteadyControl() const
{
    return m_steadyClock ? m_steadyClock->describe() : std::string();
}

} // namespace measure
