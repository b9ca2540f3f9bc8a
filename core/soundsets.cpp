// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "soundsets.h"

#include "builtinsets.h"
#include "cards.h"
#include "cardsound.h"
#include "soundfilechecker.h"
#include "soundfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QLatin1String ClassicSetting("classic");
constexpr QLatin1String NotesSetting("notes");
constexpr QLatin1String InstrumentsSetting("instruments");

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

SoundSet SoundSet::folderAt(const QString &path)
{
    return {Kind::Folder, path};
}

QString SoundSet::setting() const
{
    switch (kind) {
    case Kind::Classic:
        return ClassicSetting;
    case Kind::Notes:
        return NotesSetting;
    case Kind::Instruments:
        return InstrumentsSetting;
    case Kind::Folder:
        break;
    }
    return folder;
}

SoundSet SoundSet::fromSetting(const QString &value)
{
    if (value == NotesSetting)
        return {Kind::Notes, {}};
    if (value == InstrumentsSetting)
        return {Kind::Instruments, {}};
    if (value.isEmpty() || value == ClassicSetting)
        return {};
    return folderAt(value);
}

QString SoundSet::soundName(int number) const
{
    if (number < 1 || number > Cards::Pairs)
        return {};
    const auto i = std::size_t(number - 1);
    const auto translated = [](const char *name) { return QCoreApplication::translate("SoundSet", name); };
    switch (kind) {
    case Kind::Classic:
        return translated(BuiltinSets::ClassicNames[i]);
    case Kind::Notes:
        return translated(BuiltinSets::Notes[i].name);
    case Kind::Instruments:
        return translated(BuiltinSets::Instruments[i].name);
    case Kind::Folder:
        break;
    }
    return QCoreApplication::translate("SoundSet", "sound %1").arg(number);
}

QList<SoundFileProblem> checkSoundFolder(const QString &folder,
                                         const std::function<std::string(const std::string &path)> &decodeError)
{
    using Kind = SoundFileProblem::Kind;
    const QByteArray dir = QFile::encodeName(folder);
    struct stat info = {};
    if (::stat(dir.constData(), &info) != 0)
        return {{folder, Kind::FolderUnusable, systemReason(errno)}};
    if (!S_ISDIR(info.st_mode))
        return {{folder, Kind::FolderUnusable, systemReason(ENOTDIR)}};
    if (::access(dir.constData(), R_OK | X_OK) != 0)
        return {{folder, Kind::FolderUnusable, systemReason(errno)}};

    QList<SoundFileProblem> problems;
    for (int number = 1; number <= Cards::Pairs; ++number) {
        const std::string name = soundFileName(number);
        const std::string path = dir.toStdString() + '/' + name;
        const QString fileName = QString::fromStdString(name);
        if (::stat(path.c_str(), &info) != 0) {
            const int error = errno;
            problems.append({fileName, error == ENOENT ? Kind::Missing : Kind::Unreadable, systemReason(error)});
            continue;
        }
        // Never opened otherwise: opening a FIFO for reading waits for a writer.
        if (!S_ISREG(info.st_mode)) {
            problems.append({fileName, Kind::NotAFile, SoundSets::tr("not a regular file")});
            continue;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            problems.append({fileName, Kind::Unreadable, systemReason(errno)});
            continue;
        }
        ::close(fd);
        if (const std::string error = decodeError(path); !error.empty())
            problems.append({fileName, Kind::NotASound,
                             SoundSets::tr("not a sound that can be played (%1)").arg(QString::fromStdString(error))});
    }
    return problems;
}

SoundSets::SoundSets(CardSound &sound, const SoundFileChecker &checker, std::vector<std::string> classicFolders,
                     std::vector<std::string> notesFolders, std::vector<std::string> instrumentsFolders,
                     QObject *parent)
    : QObject(parent)
    , m_sound(sound)
    , m_checker(checker)
    , m_classicFolders(std::move(classicFolders))
    , m_notesFolders(std::move(notesFolders))
    , m_instrumentsFolders(std::move(instrumentsFolders))
{
    m_sound.useFolders(foldersOf(m_chosen));
}

QList<SoundFileProblem> SoundSets::choose(const SoundSet &set)
{
    if (set.kind != SoundSet::Kind::Folder) {
        use(set);
        return {};
    }
    const SoundSet folder = SoundSet::folderAt(QDir::cleanPath(QFileInfo(set.folder).absoluteFilePath()));
    QList<SoundFileProblem> found = checkSoundFolder(folder.folder, decoder());
    if (found.isEmpty())
        use(folder);
    return found;
}

QList<SoundFileProblem> SoundSets::problems() const
{
    if (m_chosen.kind != SoundSet::Kind::Folder)
        return {};
    return checkSoundFolder(m_chosen.folder, decoder());
}

void SoundSets::restore(const QString &setting)
{
    const SoundSet set = SoundSet::fromSetting(setting);
    if (set.kind != SoundSet::Kind::Folder || (QDir::isAbsolutePath(set.folder) && QFileInfo(set.folder).isDir()))
        use(set);
}

std::function<std::string(const std::string &path)> SoundSets::decoder() const
{
    return [this](const std::string &path) { return m_checker.decodeError(path); };
}

void SoundSets::use(const SoundSet &set)
{
    m_chosen = set;
    if (set.kind == SoundSet::Kind::Folder)
        m_playerFolder = set.folder;
    m_sound.useFolders(foldersOf(set));
    emit changed();
}

std::vector<std::string> SoundSets::foldersOf(const SoundSet &set) const
{
    switch (set.kind) {
    case SoundSet::Kind::Classic:
        break;
    case SoundSet::Kind::Notes:
        return m_notesFolders;
    case SoundSet::Kind::Instruments:
        return m_instrumentsFolders;
    case SoundSet::Kind::Folder:
        return {QFile::encodeName(set.folder).toStdString()};
    }
    return m_classicFolders;
}
