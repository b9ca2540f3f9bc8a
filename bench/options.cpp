// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "options.h"

#include "core/cards.h"
#include "sound/deviceformat.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace {

// "256,1024": each a size the game takes in ZELBO_AUDIO_BUFFER_FRAMES.
std::vector<int> bufferSizes(const std::string &list)
{
    std::vector<int> sizes;
    std::istringstream in(list);
    // A trailing comma adds no item, so "256,1024," still gives two sizes. The order is kept, and
    // a size named twice stays twice.
    for (std::string item; std::getline(in, item, ',');) {
        const int frames = DeviceFormat::namedBufferFrames(item.c_str());
        if (frames == 0)
            throw std::runtime_error("--server-buffer-frames: " + item + " is not a power of two from 64 to 8192");
        sizes.push_back(frames);
    }
    if (sizes.empty())
        throw std::runtime_error("--server-buffer-frames needs at least one size");
    return sizes;
}

// "native,pipewire": the game's own output, or an SDL driver.
std::vector<std::string> outputNames(const std::string &list)
{
    std::vector<std::string> names;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        // Matched exactly, case included. bench/main.cpp turns "native" into an empty SDL driver
        // name and hands the other two on as they are.
        if (item != "native" && item != "pipewire" && item != "pulseaudio")
            throw std::runtime_error("--server-outputs: " + item + " is not native, pipewire or pulseaudio");
        names.push_back(item);
    }
    // Only an empty argument gets here, since a lone "," already fails above on its empty item.
    if (names.empty())
        throw std::runtime_error("--server-outputs needs at least one output");
    return names;
}

} // namespace

// Reads the flags left to right, a repeated one replacing the earlier value, and checks them
// together only after the loop, so their order on the command line does not matter. What it
// throws, std::stoi's exceptions included, ends in bench/main.cpp as exit code 2.
Options parseOptions(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on past the value, so the loop does not read it as a flag: for "--rounds 5" at i
        // = 1 it returns argv[2], and the loop goes on at 3.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        // clang-format off
        if (a == "--game") o.game = value();
        else if (a == "--floor") o.floor = value();
        else if (a == "--probe") o.probe = value();
        else if (a == "--sounds") o.sounds = value();
        else if (a == "--rounds") o.rounds = std::stoi(value());
        else if (a == "--sessions") o.sessions = std::stoi(value());
        else if (a == "--idle-seconds") o.idleSeconds = std::stod(value());
        else if (a == "--picks") o.picks = std::stoi(value());
        else if (a == "--raw") o.raw = true;
        else if (a == "--through-pipewire") o.throughPipewire = true;
        else if (a == "--server-buffer-frames") o.serverBufferFrames = bufferSizes(value());
        else if (a == "--server-outputs") o.serverOutputs = outputNames(value());
        else if (a == "--placement") o.placement = value();
        else throw std::runtime_error("unknown argument " + a);
        // clang-format on
    }
    // One of the two may be 0: "--sessions 0" alone still times the default 20 start-ups.
    if (o.rounds + o.sessions == 0)
        throw std::runtime_error("nothing to measure: --rounds and --sessions are both 0");
    if (o.game.empty() || o.floor.empty() || o.probe.empty() || o.sounds.empty())
        throw std::runtime_error("--game, --floor, --probe and --sounds are needed");
    // The floor's last card opens its device, so the picks use the others.
    if (o.sessions < 0 || o.rounds < 0 || o.picks < 1 || o.picks > Cards::Count - 1 || o.idleSeconds <= 0)
        throw std::runtime_error("out-of-range option");
    if (!o.placement.empty() && o.placement != "columns" && o.placement != "centre")
        throw std::runtime_error("--placement is columns or centre");
    // Only the sizes can be checked this way: serverOutputs has a default, so it is filled whether
    // or not it was named.
    if (!o.throughPipewire && !o.serverBufferFrames.empty())
        throw std::runtime_error("--server-buffer-frames needs --through-pipewire");
    o.probe = std::filesystem::absolute(o.probe);
    return o;
}
