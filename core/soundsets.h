// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "soundfilechecker.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class CardSound;

// Which twelve sounds the cards play: one of the game's own sets, or a folder of the player's.
struct SoundSet
{
    enum class Kind { Classic, Notes, Instruments, Folder };
    Kind kind = Kind::Classic;
    QString folder; // a player's folder, as an absolute path; empty for the game's own sets

    static SoundSet folderAt(const QString &path);
    // The settings file's word for the set: "classic", "notes", "instruments" or the folder's
    // path. A word that names no set is taken for a folder; whether there is one is for the
    // caller to see.
    QString setting() const;
    static SoundSet fromSetting(const QString &value);
    // What sound 1..12 is, in the player's language: "bell", "C4", "trumpet". A player's
    // folder has no names: its sounds are called by their number ("sound 3").
    QString soundName(int number) const;

    bool operator==(const SoundSet &) const = default;
};

// Why one of a player's sound files, or their folder itself, cannot be played.
struct SoundFileProblem
{
    enum class Kind {
        FolderUnusable, // gone, not a folder, or not readable: no file in it can be played
        Missing,
        NotAFile,   // a folder, a FIFO, a device...
        Unreadable, // cannot be opened or read
        // Read, but it gives no sound: each as SoundFileCheck::Fault says.
        NotASound,
        Damaged,
        RateTooLow,
        RateTooHigh,
        TooManyChannels,
        ClaimsMoreThanItHolds,
        NoSound,
        OutOfMemory,
        ConversionFailed,
        NoDecoder,
    };
    QString fileName; // "05.dat"; the folder's path for FolderUnusable
    Kind kind = Kind::Missing;
    QString reason; // for the player, in their language: the system's words where it has some

    bool operator==(const SoundFileProblem &) const = default;
};

// What is wrong with the twelve files of a player's folder; empty when all can be played.
// Only reads: nothing is created, changed or left open in the folder. Each file is opened
// only when it is a regular file (RegularFile), and `check` decodes what was opened. The
// files that play only their first seconds are added to `cut`, when given.
QList<SoundFileProblem> checkSoundFolder(const QString &folder, const std::function<SoundFileCheck(int fd)> &check,
                                         QStringList *cut = nullptr);

// The sound sets, the one chosen, and the player's folder once there is one. Choosing a set
// makes the card sounds play it from the next pick on.
class SoundSets : public QObject
{
    Q_OBJECT

public:
    // Each set's folders, searched in order per file (a player's own files in their data
    // folder come before the installed Classic set). `checker` vets a player's folder.
    SoundSets(CardSound &sound, const SoundFileChecker &checker, std::vector<std::string> classicFolders,
              std::vector<std::string> notesFolders, std::vector<std::string> instrumentsFolders,
              QObject *parent = nullptr);

    CardSound &cardSound() const { return m_sound; }
    const SoundSet &chosen() const { return m_chosen; }
    // The set `sets` has chosen; the Classic set, which the cards play by default, when
    // there are no sets to choose from.
    static SoundSet chosenIn(const SoundSets *sets) { return sets ? sets->chosen() : SoundSet{}; }
    // The last folder of the player's that was taken, even while another set is chosen.
    const QString &playerFolder() const { return m_playerFolder; }

    // A player's folder is checked first and taken only when all twelve files can be played;
    // otherwise the chosen set stays, and the problems are returned. The files of a folder
    // taken that play only their first seconds are given in `cut`, when asked for.
    QList<SoundFileProblem> choose(const SoundSet &set, QStringList *cut = nullptr);
    // The chosen set's problems as its files are now; the game's own sets are not checked.
    QList<SoundFileProblem> problems() const;
    // A remembered choice: a set, or a folder that is still there; anything else leaves
    // Classic. Files that went bad since play the alert and show among the problems.
    void restore(const QString &setting);

signals:
    void changed();

private:
    void use(const SoundSet &set);
    std::vector<std::string> foldersOf(const SoundSet &set) const;
    std::function<SoundFileCheck(int fd)> decoder() const;

    CardSound &m_sound;
    const SoundFileChecker &m_checker;
    std::vector<std::string> m_classicFolders;
    std::vector<std::string> m_notesFolders;
    std::vector<std::string> m_instrumentsFolders;
    SoundSet m_chosen;
    QString m_playerFolder;
};
