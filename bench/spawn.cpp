// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "spawn.h"

#include "measure/run.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// Starts child processes and waits for them. spawnProcess hands the caller's argument and
// environment strings to posix_spawnp as borrowed pointers and returns without waiting, so the
// caller passes the pid to waitExit to reap the child. runCommand goes another way, through
// measure::run, and throws the error text it gets back.
extern char **environ;

namespace fs = std::filesystem;

std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        env.emplace_back(*e);
    return env;
}

namespace {

// The null-terminated array of pointers that exec takes; valid while `strings` lives.
std::vector<char *> cStrings(const std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string &s : strings)
        pointers.push_back(const_cast<char *>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

pid_t spawnProcess(const std::vector<std::string> &argv, const std::vector<std::string> &env, const fs::path &log)
{
    std::vector<char *> args = cStrings(argv), envp = cStrings(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are opened separately, so O_APPEND is what keeps one from writing over
    // the other.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so strerror takes that and not errno.
    if (error != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
    return pid;
}

int waitExit(pid_t pid)
{
    int status = 0;
    // A signal handler may interrupt the wait; only EINTR goes round again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string runCommand(const std::vector<std::string> &argv)
{
    QStringList args;
    // argv[0] is the program and is passed apart, so the arguments start at 1.
    for (std::size_t i = 1; i < argv.size(); ++i)
        args << QString::fromStdString(argv[i]);
    QByteArray out;
    QString error;
    if (!measure::run(QString::fromStdString(argv.front()), args, &out, &error))
        throw std::runtime_error(error.toStdString());
    return out.toStdString();
}
