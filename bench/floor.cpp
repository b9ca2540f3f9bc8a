// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The floor the toolkit allows: the game's window size with 24 icon buttons in the card
// grid and the game's captions in its type at their places, and nothing else. The first click opens an SDL audio device in the game's format and
// buffer size (as Play does); each later click plays its button's sound through it and
// blocks until the sound has ended, by SDL's plainest means. SDL is loaded at that first
// click, so start-up and idle figures are Qt's alone.
//
//   zelbo-floor SOUND_FOLDER
#include "core/cards.h"
#include "core/game.h"
#include "core/playername.h"
#include "core/soundfiles.h"
#include "sound/cardsoundplayer.h"
#include "sound/deviceformat.h"
#include "ui/captions.h"
#include "ui/layout.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// The few SDL calls the floor makes, looked up in the library once it is loaded.
struct SdlFunctions
{
    decltype(&SDL_InitSubSystem) initSubSystem;
    decltype(&SDL_OpenAudioDevice) openAudioDevice;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice;
    decltype(&SDL_QueueAudio) queueAudio;
    decltype(&SDL_GetQueuedAudioSize) getQueuedAudioSize;
    decltype(&SDL_LoadWAV_RW) loadWav;
    decltype(&SDL_RWFromFile) rwFromFile;
    decltype(&SDL_BuildAudioCVT) buildAudioCvt;
    decltype(&SDL_ConvertAudio) convertAudio;
    decltype(&SDL_FreeWAV) freeWav;
};

template <typename F>
void resolve(void *library, F &f, const char *name)
{
    f = reinterpret_cast<F>(dlsym(library, name));
    if (!f) {
        std::fprintf(stderr, "zelbo-floor: %s missing\n", name);
        std::exit(1);
    }
}

class Player
{
public:
    explicit Player(std::string folder)
        : m_folder(std::move(folder))
    {
    }

    void click(int button)
    {
        if (!m_device) {
            open();
            return;
        }
        const std::vector<Uint8> &sound = m_sounds[std::size_t(Cards::soundNumber(button) - 1)];
        const Uint32 frameBytes = DeviceFormat::Channels * 2;
        m_sdl.queueAudio(m_device, sound.data(), Uint32(sound.size()));
        const auto length = frames(sound.size() / frameBytes);
        std::this_thread::sleep_for(length);
        while (m_sdl.getQueuedAudioSize(m_device) > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The last buffer taken from the queue still has to play.
        std::this_thread::sleep_for(frames(DeviceFormat::BufferFrames));
    }

private:
    static std::chrono::nanoseconds frames(std::size_t n)
    {
        return std::chrono::nanoseconds(n * 1'000'000'000ull / DeviceFormat::Rate);
    }

    void open()
    {
        void *library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            std::fprintf(stderr, "zelbo-floor: %s\n", dlerror());
            std::exit(1);
        }
        resolve(library, m_sdl.initSubSystem, "SDL_InitSubSystem");
        resolve(library, m_sdl.openAudioDevice, "SDL_OpenAudioDevice");
        resolve(library, m_sdl.pauseAudioDevice, "SDL_PauseAudioDevice");
        resolve(library, m_sdl.queueAudio, "SDL_QueueAudio");
        resolve(library, m_sdl.getQueuedAudioSize, "SDL_GetQueuedAudioSize");
        resolve(library, m_sdl.loadWav, "SDL_LoadWAV_RW");
        resolve(library, m_sdl.rwFromFile, "SDL_RWFromFile");
        resolve(library, m_sdl.buildAudioCvt, "SDL_BuildAudioCVT");
        resolve(library, m_sdl.convertAudio, "SDL_ConvertAudio");
        resolve(library, m_sdl.freeWav, "SDL_FreeWAV");
        if (m_sdl.initSubSystem(SDL_INIT_AUDIO) != 0)
            std::exit(1);

        for (int n = 1; n <= Cards::Pairs; ++n) {
            const std::string path = m_folder + "/" + soundFileName(n);
            SDL_AudioSpec spec{};
            Uint8 *data = nullptr;
            Uint32 length = 0;
            if (!m_sdl.loadWav(m_sdl.rwFromFile(path.c_str(), "rb"), 1, &spec, &data, &length)) {
                std::fprintf(stderr, "zelbo-floor: cannot read %s\n", path.c_str());
                std::exit(1);
            }
            SDL_AudioCVT cvt;
            m_sdl.buildAudioCvt(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, DeviceFormat::Channels,
                                DeviceFormat::Rate);
            std::vector<Uint8> work(std::size_t(length) * cvt.len_mult);
            std::copy(data, data + length, work.begin());
            m_sdl.freeWav(data);
            cvt.buf = work.data();
            cvt.len = int(length);
            m_sdl.convertAudio(&cvt);
            work.resize(std::size_t(cvt.len_cvt));
            m_sounds.push_back(std::move(work));
        }

        SDL_AudioSpec want{};
        want.freq = DeviceFormat::Rate;
        want.format = AUDIO_S16SYS;
        want.channels = DeviceFormat::Channels;
        want.samples = DeviceFormat::BufferFrames;
        m_device = m_sdl.openAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (m_device == 0)
            std::exit(1);
        m_sdl.pauseAudioDevice(m_device, 0);
    }

    std::string m_folder;
    SdlFunctions m_sdl{};
    SDL_AudioDeviceID m_device = 0;
    std::vector<std::vector<Uint8>> m_sounds;
};

// What the game's first window reads out in type, as plainly as Qt draws it.
void showCaptions(QWidget &window)
{
    auto place = [](QWidget *widget, const QRect &rect, const Captions::Caption &caption) {
        widget->setGeometry(rect);
        widget->setFont(caption.font());
    };
    using namespace Captions;
    for (const auto &[rect, caption] : {std::pair{Layout::NameLabel, NameLabel},
                                        {Layout::StartPrompt, StartPrompt},
                                        {Layout::Header, Header},
                                        {Layout::Notice, Notice}})
        place(new QLabel(caption.text, &window), rect, caption);
    place(new QLineEdit(PlayerName::Default, &window), Layout::NameBox, NameBox);
    for (const auto &[rect, caption] : {std::pair{Layout::Records, Records},
                                        {Layout::Play, Play},
                                        {Layout::End, End},
                                        {Layout::Exit, Exit},
                                        {Layout::Options, Options}})
        place(new QPushButton(caption.text, &window), rect, caption);
    for (std::size_t i = 0; i < Game::Durations.size(); ++i)
        place(new QRadioButton(QString(DurationOption.text).arg(Game::Durations[i]), &window), Layout::option(int(i)),
              DurationOption);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Player player(argc > 1 ? argv[1] : ".");

    QWidget window;
    window.setGeometry(QRect(Layout::ScreenPlace, Layout::Client));
    window.setFixedSize(Layout::Client);
    QPixmap picture(Layout::CardSize);
    picture.fill(QColor(200, 60, 60));
    const QIcon icon(picture);
    Player *const playing = &player; // outlives the window
    for (int n = 1; n <= Cards::Count; ++n) {
        auto *button = new QPushButton(&window);
        button->setIcon(icon);
        button->setIconSize(Layout::CardSize);
        button->setGeometry(Layout::card(n));
        QObject::connect(button, &QPushButton::clicked, [playing, n] { playing->click(n); });
    }
    showCaptions(window);
    window.show();
    return app.exec();
}
