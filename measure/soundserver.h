// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// A private desktop sound server for one test or bench run: PipeWire, WirePlumber and
// pipewire-pulse in a session bus and runtime folder of their own, a null sink made the
// default, and its monitor recorded to a raw s16le stereo 44.1 kHz file that an Ear can read
// as it grows.

#include "measure/ear.h"
#include "measure/recordingclock.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace measure {

class SoundServer
{
public:
    static constexpr const char *Sink = "game";

    // Which sink drives the graph once the steady control is there (until then the game's
    // sink is the only one and drives). A sound card drives the graph on a desktop, and a
    // sink that drives plays a stream's buffer one cycle later than one that follows.
    enum class Driver {
        // A third, silent sink, so the game's sink and the control's stand alike: a null
        // sink that drives loses a cycle of a stream played to it now and then (the
        // stream's client on time, no underflow, every recorder hearing the same cycle of
        // silence), and one that follows does not. Where a pick's sound is judged against
        // the control.
        SilentSink,
        // The game's sink, as a sound card would: where the time from a click to its sound
        // is what a player hears.
        GameSink,
    };

    explicit SoundServer(Driver driver = Driver::SilentSink);
    ~SoundServer(); // stops everything it started
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // Why this machine cannot run one (a tool missing), or empty.
    static QString unavailable();

    // Starts the bus, the servers and the recorder, and waits until a control tone played
    // with paplay comes out of the recording whole. False with lastError() otherwise.
    bool start();
    void stop();

    // Mid-game faults.
    bool stopServers();  // PipeWire, WirePlumber and pipewire-pulse; the bus stays
    bool startServers(); // again, with the sink and the recorder as before start() left them
    bool addSink(const QString &name);
    bool setDefaultSink(const QString &name);
    bool removeSink(const QString &name);
    // Records `sink`'s monitor into recording() from now on (the file is appended to).
    bool recordFrom(const QString &sink);
    // A second client on the sink's monitor that asks for `frames` of latency, as a call or
    // a music program does on a desktop: the whole graph then runs at that small quantum.
    bool holdQuantum(int frames);

    // Plays the control tone with paplay and hears it whole in the recording.
    bool controlIsWhole();
    static Samples controlTone();

    // A control at the same moment: a steady tone on a second sink of this server, recorded
    // as the game's sink is, for `seconds`, played as the game plays its sounds (through
    // `driver`, empty for SDL's choice, at `bufferFrames`, 0 for the game's own choice). A
    // client linked to both monitors keeps the two sinks in one graph, driven by one clock
    // at one quantum, so a cycle the server runs late (a busy machine, a recorder that
    // wakes late) reaches this tone as it reaches the game, and so does a late wake-up of a
    // client like the game's. A sound broken at a moment the tone played whole through is
    // the game's own fault. The sinks stay for the next tone; each tone is judged alone.
    bool startSteadyControl(int seconds, const QString &driver = {}, int bufferFrames = 0);
    // Ends the tone; its breaks are then dated by the writes made while it played.
    void stopSteadyControl();
    // The moments the steady tone broke so far (silence slipped in, or a stretch lost), and
    // how many times it broke, dated or not.
    std::vector<SteadyTime> steadyControlBreaks() const;
    int steadyControlBreakCount() const;
    // The seconds of the tone those breaks were looked for in.
    double steadyControlJudgedSeconds() const;
    // Whether it broke between the two moments; nullopt when it was not playing all along.
    std::optional<bool> steadyControlBrokeWithin(SteadyTime from, SteadyTime to) const;
    // How long the graph stood still between the two moments, as the tone's recording shows.
    std::chrono::milliseconds steadyControlStoodStillWithin(SteadyTime from, SteadyTime to) const;
    // How the tone's recording grew, for a report.
    std::string describeSteadyControl() const;
    QString steadyControlRecording() const { return m_dir.filePath(QStringLiteral("control.raw")); }

    bool pactl(const QStringList &args, QByteArray *out = nullptr);

    // NAME=value pairs a game needs to find this server (no SDL_AUDIODRIVER among them).
    QStringList clientEnv() const;
    QString recording() const { return m_dir.filePath(QStringLiteral("monitor.raw")); }
    const QString &lastError() const { return m_error; }

private:
    enum class Child {
        DiesWithTest,
        Outlives,           // ends by other means
        ServerDiesWithTest, // also real-time, as a desktop's sound server runs
    };
    // In this server's client environment, unless given one.
    bool launch(QProcess &process, const QString &program, const QStringList &args, const QString &log,
                Child child = Child::DiesWithTest, const QProcessEnvironment &env = {});
    bool waitUntilAnswering(int timeoutMs);
    bool makeSink(const QString &name, const QString &properties = {});
    bool linkIntoGraph(const QString &sink, const QString &node);
    bool makeControlSinks();
    // The tone recorded since it was started, interleaved.
    std::vector<qint16> steadyRecorded() const;
    // One of the server's command-line tools run against this server, for up to 5 s;
    // false with lastError() when it fails.
    bool runTool(const QString &program, const QStringList &args, QByteArray *out = nullptr);
    QProcessEnvironment clientProcessEnvironment() const;

    QTemporaryDir m_dir;
    QString m_bus;
    QProcess m_session; // dbus-run-session; ends when its stdin closes
    QProcess m_pipewire;
    QProcess m_wireplumber;
    QProcess m_pulse;
    QProcess m_recorder;
    QProcess m_holder;
    QProcess m_steadyRecorder;
    QProcess m_steadyPlayer;
    QProcess m_steadyBridge;
    std::unique_ptr<RecordingClock> m_steadyClock;
    qint64 m_steadyFrom = 0; // where the tone playing now began in its recording, bytes
    std::optional<SteadyTime> m_steadyStoppedAt;
    Driver m_driver;
    QString m_recordedSink;
    QString m_error;
};

} // namespace measure
