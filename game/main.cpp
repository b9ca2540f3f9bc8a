#include "game/deal.h"
#include "game/mainwindow.h"
#include "records/recordsfile.h"
#include "sound/sdlcardsound.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));

    // The sounds and the records file are named relative to the program's own folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    SdlCardSound sound;
    RecordsFile records;
    MainWindow window(sound, records, timeOfDayUniform());
    window.show();
    return app.exec();
}
