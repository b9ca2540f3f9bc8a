// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "soundsets.h"

#include "builtinsets.h"
#include "cards.h"
#include "cardsound.h"
#include "regularfile.h"
#include "soundfilechecker.h"
#include "soundfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Converts a sound set to and from its stored setting, finds the folders its sounds come from, and
// checks a player's own folder. Both choose and restore end in use, which records the set, passes
// its folders to m_sound and then announces the change. choose first has every file of a folder
// decoded and takes the folder only when no problem is found, while restore only looks whether the
// folder is there. The checks open files through RegularFile and leave the verdict on their
// content to m_checker.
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

// The inverse of fromSetting: a built-in set gives its fixed word, a folder its path as it stands.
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
    // Any value that is not one of the three words is taken as a folder's path. The absolute paths
    // choose makes can never equal such a word.
    if (value.isEmpty() || value == ClassicSetting)
        return {};
    return folderAt(value);
}

QString SoundSet::soundName(int number) const
{
    // Numbers count from 1 and the tables from 0, so this guards the subtraction below: number 1
    // reads entry 0, and 0 would wrap to a huge index.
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
    // Only a player's folder gets here; its files have no names of their own to show, so the
    // number stands in.
    return QCoreApplication::translate("SoundSet", "sound %1").arg(number);
}

namespace {

using Kind = SoundFileProblem::Kind;
using Fault = SoundFileCheck::Fault;

// What the player is told of a file that was read and gives no sound.
SoundFileProblem decodingProblem(const QString &fileName, const SoundFileCheck &found)
{
    const QString detail = QString::fromStdString(found.detail);
    switch (found.fault) {
    // Leads to the empty problem at the end; checkSoundFolder calls this only for the other
    // faults.
    case Fault::None:
        break;
    case Fault::NoDecoder:
        return {fileName, Kind::NoDecoder, SoundSets::tr("the game's sound decoder (libsndfile) is not installed")};
    case Fault::Unreadable:
        return {fileName, Kind::Unreadable, SoundSets::tr("it could not be read (%1)").arg(detail)};
    case Fault::NotASound:
        return {fileName, Kind::NotASound, SoundSets::tr("not a sound in a format the game reads")};
    case Fault::Damaged:
        return {fileName, Kind::Damaged, SoundSets::tr("a damaged sound file (%1)").arg(detail)};
    case Fault::RateTooLow:
        // The L in %L1 writes the number in the locale's way: a rate of 3000 reads "3,000 Hz, is
        // below 4,000 Hz" in English.
        return {fileName, Kind::RateTooLow,
                SoundSets::tr("its rate, %L1 Hz, is below %L2 Hz").arg(found.rate).arg(SoundFileLimits::MinRate)};
    case Fault::RateTooHigh:
        return {fileName, Kind::RateTooHigh,
                SoundSets::tr("its rate, %L1 Hz, is above %L2 Hz").arg(found.rate).arg(SoundFileLimits::MaxRate)};
    case Fault::TooManyChannels:
        return {fileName, Kind::TooManyChannels,
                SoundSets::tr("it has %1 channels, and a sound may have at most %2")
                    .arg(found.channels)
                    .arg(SoundFileLimits::MaxChannels)};
    case Fault::ClaimsMoreThanItHolds:
        return {fileName, Kind::ClaimsMoreThanItHolds,
                SoundSets::tr("it claims more sound than the file holds (cut short, or damaged)")};
    case Fault::NoSound:
        return {fileName, Kind::NoSound, SoundSets::tr("no whole frame of sound in it")};
    case Fault::OutOfMemory:
        return {fileName, Kind::OutOfMemory, SoundSets::tr("there was not enough memory to load it")};
    case Fault::ConversionFailed:
        return {fileName, Kind::ConversionFailed,
                SoundSets::tr("it could not be converted for the sound output (%1)").arg(detail)};
    }
    return {};
}

} // namespace

// An unusable folder gives a single problem under the folder's own path. Otherwise every file is
// tried, so the player learns of all the bad ones at once; an empty list means the folder can be
// used.
QList<SoundFileProblem> checkSoundFolder(const QString &folder, const std::function<SoundFileCheck(int fd)> &check,
                                         QStringList *cut)
{
    const QByteArray dir = QFile::encodeName(folder);
    struct stat info = {};
    if (::stat(dir.constData(), &info) != 0)
        return {{folder, Kind::FolderUnusable, systemReason(errno)}};
    if (!S_ISDIR(info.st_mode))
        return {{folder, Kind::FolderUnusable, systemReason(ENOTDIR)}};
    // Opening files inside a folder takes search permission (X_OK), not just read permission.
    if (::access(dir.constData(), R_OK | X_OK) != 0)
        return {{folder, Kind::FolderUnusable, systemReason(errno)}};

    QList<SoundFileProblem> problems;
    for (int number = 1; number <= Cards::Pairs; ++number) {
        const QString fileName = QString::fromStdString(soundFileName(number));
        const RegularFile::Opened opened = RegularFile::openForReading(folder + u'/' + fileName);
        if (!opened.isOpen()) {
            // openForReading leaves its error empty for a missing file, so the reason is supplied
            // here.
            if (opened.missing)
                problems.append({fileName, Kind::Missing, systemReason(ENOENT)});
            else
                problems.append({fileName, opened.notRegular ? Kind::NotAFile : Kind::Unreadable, opened.error});
            continue;
        }
        // The check leaves the descriptor open and openForReading gave it to this function, so it
        // is closed here, before the result is looked at, whichever way that went.
        const SoundFileCheck found = check(opened.fd);
        ::close(opened.fd);
        // A sound that is too long is no problem, as its first seconds still play; it is only
        // listed, and only for a caller that asked.
        if (found.fault != Fault::None)
            problems.append(decodingProblem(fileName, found));
        else if (found.cut && cut)
            cut->append(fileName);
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
    // foldersOf reads the folder lists, so this has to follow their initialisation. No changed()
    // is emitted, as nothing can be connected yet.
    m_sound.useFolders(foldersOf(m_chosen));
}

QList<SoundFileProblem> SoundSets::choose(const SoundSet &set, QStringList *cut)
{
    // Built-in sets are taken unchecked, and `cut` is left untouched for them.
    if (set.kind != SoundSet::Kind::Folder) {
        use(set);
        return {};
    }
    // Made absolute and tidy so that the stored path means the same from any working directory:
    // "a/../b" chosen in /home becomes "/home/b".
    const SoundSet folder = SoundSet::folderAt(QDir::cleanPath(QFileInfo(set.folder).absoluteFilePath()));
    // Collected apart, so the caller's list is replaced only when the folder is taken.
    QStringList cutFiles;
    QList<SoundFileProblem> found = checkSoundFolder(folder.folder, decoder(), &cutFiles);
    if (found.isEmpty()) {
        use(folder);
        if (cut)
            *cut = cutFiles;
    }
    return found;
}

QList<SoundFileProblem> SoundSets::problems() const
{
    if (m_chosen.kind != SoundSet::Kind::Folder)
        return {};
    // Decodes the whole folder again on each call, so it also finds files that went bad after the
    // folder was chosen.
    return checkSoundFolder(m_chosen.folder, decoder());
}

void SoundSets::restore(const QString &setting)
{
    const SoundSet set = SoundSet::fromSetting(setting);
    // When the folder is gone or its path is relative, the set in use stays and changed() is not
    // emitted. The files are not decoded here; problems() does that.
    if (set.kind != SoundSet::Kind::Folder || (QDir::isAbsolutePath(set.folder) && QFileInfo(set.folder).isDir()))
        use(set);
}

std::function<SoundFileCheck(int fd)> SoundSets::decoder() const
{
    // The function holds `this`, so it must not outlive the object; both callers use it up within
    // their own call.
    return [this](int fd) { return m_checker.check(fd); };
}

void SoundSets::use(const SoundSet &set)
{
    m_chosen = set;
    // Not cleared for a built-in set, so the last folder is still remembered after switching away
    // from it.
    if (set.kind == SoundSet::Kind::Folder)
        m_playerFolder = set.folder;
    m_sound.useFolders(foldersOf(set));
    // Comes last so that listeners find the new set in place: SettingsFile saves the choice on
    // this signal.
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
        // The player's folder is the only entry, with no built-in folder after it, in the file
        // system's own encoding.
        return {QFile::encodeName(set.folder).toStdString()};
    }
    return m_classicFolders;
}
