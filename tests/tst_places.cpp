// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "core/places.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates an empty file, making its parent folders first because opening a file for writing
// doesn't create them. A failed QVERIFY here marks the test failed but returns only from this
// helper, so the caller carries on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// Qt Test runs places() once for each row of places_data(), which pairs the sound files present
// with the folders expected, written relative to a temporary root.
class TestPlaces : public QObject
{
    Q_OBJECT

private slots:
    void places_data()
    {
        QTest::addColumn<bool>("soundsBesideProgram");
        QTest::addColumn<bool>("soundsInstalled");
        QTest::addColumn<QStringList>("classicFolders");
        QTest::addColumn<QString>("recordsFolder");
        QTest::addColumn<QString>("setsFolder"); // where the Notes and Instruments sets lie
        QTest::newRow("build folder") << true << false << QStringList{"bin"} << "bin"
                                      << "bin";
        QTest::newRow("build folder beside an install") << true << true << QStringList{"bin"} << "bin"
                                                        << "bin";
        // The one row where the roles split: the player's folder comes first for Classic sounds
        // and holds the records, while the sets lie in the installed folder.
        QTest::newRow("installed") << false << true << QStringList{"player", "share/zelbo"} << "player"
                                   << "share/zelbo";
        QTest::newRow("no sounds anywhere stays beside the program") << false << false << QStringList{"bin"} << "bin"
                                                                     << "bin";
    }

    void places()
    {
        QFETCH(bool, soundsBesideProgram);
        QFETCH(bool, soundsInstalled);
        QFETCH(QStringList, classicFolders);
        QFETCH(QString, recordsFolder);
        QFETCH(QString, setsFolder);
        // A new root for each row, removed at the end of it, so one row's files can't sway the
        // next.
        QTemporaryDir root;
        const QDir dir(root.path());
        // Made even when it holds no sounds: on Unix, bin/../share/zelbo resolves only if bin
        // exists.
        QDir().mkpath(dir.filePath("bin"));
        if (soundsBesideProgram)
            touch(dir.filePath("bin/01.dat"));
        if (soundsInstalled)
            touch(dir.filePath("share/zelbo/01.dat"));

        const Places places = findPlaces(dir.filePath("bin"), dir.filePath("bin/../share/zelbo"),
                                         dir.filePath("player"));
        QStringList folders;
        for (const std::string &folder : places.classicFolders)
            folders << QDir(root.path()).relativeFilePath(QString::fromStdString(folder));
        // Compares order as well as content, so the player's folder must precede the installed
        // one.
        QCOMPARE(folders, classicFolders);
        QCOMPARE(places.recordsFile, dir.filePath(recordsFolder + "/soni.dat"));
        // The player's own files stand in for Classic sounds only.
        QCOMPARE(places.notesFolders.size(), 1u);
        // The size check above returns on failure, so index 0 exists here.
        QCOMPARE(QDir::cleanPath(dir.relativeFilePath(QString::fromStdString(places.notesFolders[0]))),
                 setsFolder + "/notes");
        QCOMPARE(places.instrumentsFolders.size(), 1u);
        QCOMPARE(QDir::cleanPath(dir.relativeFilePath(QString::fromStdString(places.instrumentsFolders[0]))),
                 setsFolder + "/instruments");
        // Finding the places creates nothing; the records' folder is made apart.
        QCOMPARE(QFileInfo::exists(dir.filePath("player")), false);
        // In the rows that expect bin the folder already exists, and this must still succeed.
        QVERIFY(makeRecordsFolder(places));
        QVERIFY(QFileInfo(QFileInfo(places.recordsFile).path()).isDir());
    }
};

QTEST_GUILESS_MAIN(TestPlaces)
#include "tst_places.moc"
