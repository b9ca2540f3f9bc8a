/*
 * Starts the program: it names the application, finds its sound folders and records file, builds
 * the sound and the records on them, and hands both to the main window before entering the event
 * loop.
 */
#include "game/deal.h"
#include "game/mainwindow.h"
#include "game/places.h"
#include "records/recordsfile.h"
#include "sound/sdlcardsound.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelbo"));
    QApplication::setDesktopFileName(QStringLiteral(ZELBO_APP_ID));
    QApplication::setStyle(QStringLiteral("Fusion"));

    const QString programFolder = QCoreApplication::applicationDirPath();
    // Relative file names resolve in the program's own folder.
    QDir::setCurrent(programFolder);
    // Comes after setApplicationName(), since the data location contains that name.
    const Places places =
        findPlaces(programFolder, QDir(programFolder).filePath(QStringLiteral(ZELBO_DATA_RELATIVE)),
                   QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    // Declared before the window, so it is destroyed after it.
    SdlCardSound sound(places.soundFolders);
    RecordsFile records(places.recordsFile);
    MainWindow window(sound, records, timeOfDayUniform());
    window.show();
    return app.exec();
}
