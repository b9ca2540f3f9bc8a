// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "core/computerturns.h"
#include "core/deal.h"
#include "core/game.h"
#include "core/gameclock.h"
#include "core/narrator.h"
#include "core/places.h"
#include "core/recordkeeper.h"
#include "core/recordsfile.h"
#include "core/settings.h"
#include "core/soundsets.h"
#include "sound/cardsoundplayer.h"
#include "sound/cardsoundfilechecker.h"
#include "ui/language.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <dlfcn.h>

#include <thread>

int main(int argc, char *argv[])
{
    // Fontconfig reads dozens of configuration files before the first text can be laid out,
    // and Qt asks for it only while the window is being built. Started here, on a core of its
    // own, it is ready by then. Found at run time: Qt loaded it, where Qt uses it at all.
    std::thread fonts([] {
        if (auto init = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "FcInit")))
            init();
    });
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelbo"));
    QApplication::setDesktopFileName(QStringLiteral(ZELBO_APP_ID));
    QApplication::setStyle(QStringLiteral("Fusion"));
    Language::install(app);

    const QString programFolder = QCoreApplication::applicationDirPath();
    // Relative file names resolve in the program's own folder.
    QDir::setCurrent(programFolder);
    const Places places = findPlaces(programFolder, QDir(programFolder).filePath(QStringLiteral(ZELBO_DATA_RELATIVE)),
                                     QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // A folder that cannot be made shows when a win's time cannot be saved.
    makeRecordsFolder(places);

    CardSoundPlayer sound(places.classicFolders);
    const CardSoundFileChecker soundChecker{};
    // Before the window asks for fonts: Qt then finds fontconfig ready instead of loading a
    // second copy alongside.
    fonts.join();
    SoundSets soundSets(sound, soundChecker, places.classicFolders, places.notesFolders, places.instrumentsFolders);
    Game game(sound, timeOfDayUniform());
    RecordKeeper records(game, RecordsFile(places.recordsFile));
    GameClock clock(game);
    Narrator narrator(game, &records, &soundSets);
    ComputerTurns computerTurns(game);
    // The last choices are back before the window first shows the game.
    const SettingsFile settings(SettingsFile::standardPath());
    settings.restoreChoices(game, &soundSets);
    settings.saveChoicesWhenMade(game, &soundSets);

    MainWindow window(game, records, narrator, computerTurns, &soundSets);
    window.setHelpFolders({QFileInfo(records.records().path()).absolutePath(),
                           QString::fromStdString(places.classicFolders.front()), settings.path()});
    window.show();
    return app.exec();
}
