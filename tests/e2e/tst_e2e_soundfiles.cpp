// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// A player's own folder of files that once stopped the game, named in the settings file (so
// only seen to be a folder before the game plays it): twelve long songs, each of which held a
// pick for its whole length, and twelve FIFOs, the first of which hung the game for good. A
// pick must be heard within a second, the song's first five seconds or the alert, and End
// must end the game.
#include "e2e.h"

#include "core/soundfilechecker.h"
#include "core/soundfiles.h"
#include "sound/cardsoundplayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>
#include <sys/stat.h>

using namespace e2e;

namespace {

enum class Files { Long, Fifos };

constexpr int LongSeconds = 30;

// Twelve tones of LongSeconds each, a pitch of their own.
bool writeLongSounds(const QString &folder)
{
    constexpr int Rate = 44100;
    for (int n = 1; n <= Cards::Pairs; ++n) {
        const double frequency = 330.0 * std::pow(2.0, n / 12.0);
        std::vector<qint16> mono(std::size_t(LongSeconds) * Rate);
        for (std::size_t i = 0; i < mono.size(); ++i)
            mono[i] = qint16(std::lround(8000 * std::sin(2 * std::numbers::pi * frequency * double(i) / Rate)));
        if (!writeFile(QDir(folder).filePath(QString::fromStdString(soundFileName(n))), wavFile(mono)))
            return false;
    }
    return true;
}

bool makeFifos(const QString &folder)
{
    for (int n = 1; n <= Cards::Pairs; ++n) {
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(QString::fromStdString(soundFileName(n))));
        if (mkfifo(path.constData(), 0644) != 0)
            return false;
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Files)

class TestE2eSoundFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { NEEDS_PARTS(Part::Display); }

    void aPickIsHeardAtOnceAndEndEndsTheGame_data()
    {
        QTest::addColumn<Files>("files");
        QTest::newRow("twelve 30-second songs") << Files::Long;
        QTest::newRow("twelve FIFOs") << Files::Fifos;
    }

    void aPickIsHeardAtOnceAndEndEndsTheGame()
    {
        QFETCH(Files, files);
        QTemporaryDir config, own;
        QVERIFY(config.isValid() && own.isValid());
        GameFolder folder;
        QVERIFY(folder.isValid());
        std::map<int, Samples> known;
        if (files == Files::Long) {
            QVERIFY(writeLongSounds(own.path()));
            known = soundsIn(own.path()); // each cut as the game cuts it
            QCOMPARE(int(known.size()), Cards::Pairs);
            QCOMPARE(int(known.at(1).size()), SoundFileLimits::MaxSeconds * 44100 * 2);
        } else {
            QVERIFY(makeFifos(own.path()));
            const std::vector<std::int16_t> alert = CardSoundPlayer::alertSamples();
            known[0] = Samples(alert.begin(), alert.end());
        }
        QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("zelbo"))));
        QVERIFY(writeFile(config.filePath(QStringLiteral("zelbo/zelbo.conf")),
                          QStringLiteral("[General]\nseconds=120\nsounds=%1\n").arg(own.path()).toUtf8()));

        const QString audio = folder.file(QStringLiteral("out.raw"));
        GameProcess game(
            {.program = folder.program(), .audioFile = audio, .env = {"XDG_CONFIG_HOME=" + config.path()}});
        Ear ear(audio, known);
        QVERIFY2(game.start(), qPrintable(game.lastError()));
        game.clickAt(Layout::Play);
        QVERIFY(game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 120; }, 3000));

        ear.skipToEnd();
        QElapsedTimer pick;
        pick.start();
        game.clickCard(1);
        QVERIFY2(ear.soundBegins(1000) >= 0, "no sound within a second of the pick");
        qInfo("heard %lld ms after the click", pick.elapsed());
        // End is pressed while the sound plays: it ends the game as soon as the pick returns.
        game.clickAt(Layout::End);
        const int heard = ear.next(SoundFileLimits::MaxSeconds * 1000 + 2000);
        QVERIFY2(files == Files::Long ? heard >= 1 && heard <= Cards::Pairs : heard == 0, qPrintable(ear.lastError()));
        QVERIFY(game.waitFor([](const QImage &c) { return bannerShown(c) == Banner::TimeUp; }, 3000));
        qInfo("the game ended %lld ms after the click", pick.elapsed());
        QVERIFY(game.isRunning());
    }
};

QTEST_MAIN(TestE2eSoundFiles)
#include "tst_e2e_soundfiles.moc"
