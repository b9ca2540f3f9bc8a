// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The Debian package as a player gets it: clean to lintian, playable unpacked, and, where
// the tester allows a change to the machine, installed with apt, played and purged.
#include "../e2e/e2e.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

using namespace e2e;

namespace {

QString appId()
{
    return QStringLiteral("org.example.zelbo.Zelbo");
}

// A home folder the player (the user "nobody" when the test runs as root) may write in.
bool makePlayerHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    return geteuid() != 0 || chown(QFile::encodeName(home.path()).constData(), Nobody, Nobody) == 0;
}

// What the installing steps run as: root itself, or through sudo without a password.
bool runAsRoot(const QStringList &command, QByteArray *out, QString *error)
{
    const QStringList args = QStringList{"DEBIAN_FRONTEND=noninteractive"} + command;
    if (geteuid() == 0)
        return run(QStringLiteral("env"), args, out, error, 300000);
    return run(QStringLiteral("sudo"), QStringList{"-n", "env"} + args, out, error, 300000);
}

// Everything named after the game in the system's folders: what maintainer scripts make
// is not in dpkg -L, yet is the package's all the same.
QStringList namedForTheGame()
{
    QByteArray out;
    run(QStringLiteral("find"), {"/etc", "/opt", "/usr", "/var", "-xdev", "-iname", "*zelbo*"}, &out);
    QStringList found = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    found.sort();
    return found;
}

bool isInstalled(const QString &package)
{
    QByteArray status;
    return run(QStringLiteral("dpkg-query"), {"-W", "-f=${Status}", package}, &status)
           && status.contains("install ok installed");
}

// The program a desktop's menu starts: the entry's Exec command, found in a player's PATH.
QString menuProgram(const QString &desktopFile, QString *why)
{
    const QStringList lines = QString::fromUtf8(readFile(desktopFile)).split(u'\n');
    const QStringList exec = lines.filter(QRegularExpression(QStringLiteral("^Exec=")));
    if (exec.size() != 1) {
        *why = QStringLiteral("%1 has %2 Exec lines").arg(desktopFile).arg(exec.size());
        return {};
    }
    const QString command = exec.first().mid(5).section(u' ', 0, 0);
    // Debian's PATH for an ordinary user, as /etc/profile sets it.
    const QStringList path{"/usr/local/bin", "/usr/bin", "/bin", "/usr/local/games", "/usr/games"};
    QString found = QStandardPaths::findExecutable(command, path);
    if (found.isEmpty())
        *why = QStringLiteral("%1 names no program in the player's PATH").arg(exec.first());
    return found;
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private:
    QString m_deb;

    // Plays one game to a win as the player whose home is `home`: every pick heard in
    // SDL's disk output, and the win in the records file in the player's data folder.
    void playToWin(const QString &program, const QString &home)
    {
        const QString audio = QDir(home).filePath(QStringLiteral("out.raw"));
        GameProcess game({program, audio, {"HOME=" + home, "XDG_DATA_HOME=" + home + "/.local/share"}, 1, true});
        QVERIFY2(game.start(), qPrintable(game.lastError()));
        game.clickAt(Layout::option(3));
        game.clickAt(Layout::Play);
        QVERIFY2(game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 120; }, 3000),
                 "Play did not start the clock");

        // Heard against the sounds of the source build: the package's must be the same.
        Ear ear(audio, soundsIn(QStringLiteral(ZELBO_SOUND_DIR)));
        PerfectEar player(ear, [&](int card) { game.clickCard(card); });
        QVERIFY2(player.playToWin(), qPrintable(player.lastError()));
        for (int key = 1; key <= 12; ++key)
            QVERIFY2(std::count(player.log().begin(), player.log().end(), key) >= 2,
                     qPrintable(QStringLiteral("sound %1 was not heard from both its cards").arg(key)));
        QImage client;
        QVERIFY2(game.waitFor([](const QImage &c) { return bannerShown(c) == Banner::Win; }, 5000, &client),
                 bannerName(bannerShown(client)));

        QStringList lines;
        QString error;
        QVERIFY2(recordLines(readFile(home + "/.local/share/zelbo/soni.dat"), &lines, &error), qPrintable(error));
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^ ?\\d+ Segundos - Anonimo$"))).size(), 1);
        game.stop();
    }

private slots:
    void initTestCase()
    {
        NEEDS_PARTS(Part::Display);
        const QDir folder(QStringLiteral(ZELBO_PACKAGE_DIR));
        QStringList debs = folder.entryList({"zelbo_*.deb"}, QDir::Files);
        QVERIFY2(debs.size() == 1,
                 qPrintable(QStringLiteral("want one zelbo_*.deb in %1 (scripts/package.sh), found %2")
                                .arg(folder.path())
                                .arg(debs.size())));
        m_deb = folder.absoluteFilePath(debs.first());
    }

    void lintianIsClean()
    {
        QByteArray out;
        QString error;
        const bool ok = run(QStringLiteral("lintian"), {"--info", "--display-info", m_deb}, &out, &error, 300000);
        const QStringList said = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
        const QStringList faults = said.filter(QRegularExpression(QStringLiteral("^[EW]: ")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY2(ok, qPrintable(error));

        // Every override says why, on a comment line just above it.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY2(run(QStringLiteral("dpkg-deb"), {"-x", m_deb, root.path()}, nullptr, &error), qPrintable(error));
        QFile overrides(root.filePath(QStringLiteral("usr/share/lintian/overrides/zelbo")));
        if (!overrides.open(QIODevice::ReadOnly))
            return;
        QString above;
        for (const QString &line : QString::fromUtf8(overrides.readAll()).split(u'\n')) {
            const QString text = line.trimmed();
            if (!text.isEmpty() && !text.startsWith(u'#'))
                QVERIFY2(above.startsWith(u'#') && above.size() > 2,
                         qPrintable(QStringLiteral("lintian override without a reason: ") + text));
            above = text;
        }
    }

    void unpackedGamePlaysAndKeepsRecordsWithThePlayer()
    {
        QTemporaryDir root, home;
        QVERIFY(root.isValid() && makePlayerHome(home));
        // The player must be able to reach the unpacked tree.
        QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                               | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QString error;
        QVERIFY2(run(QStringLiteral("dpkg-deb"), {"-x", m_deb, root.path()}, nullptr, &error), qPrintable(error));
        const QString program = root.filePath(QStringLiteral("usr/games/zelbo"));
        QVERIFY(QFileInfo(program).isExecutable());
        QStringList expected{"usr/share/applications/" + appId() + ".desktop",
                             "usr/share/metainfo/" + appId() + ".metainfo.xml",
                             "usr/share/icons/hicolor/scalable/apps/" + appId() + ".svg",
                             QStringLiteral("usr/share/doc/zelbo/copyright"),
                             QStringLiteral("usr/share/man/man6/zelbo.6.gz")};
        for (int n = 1; n <= 12; ++n)
            expected << QStringLiteral("usr/share/games/zelbo/%1.dat").arg(n, 2, 10, QLatin1Char('0'))
                     << QStringLiteral("usr/share/games/zelbo/notes/%1.dat").arg(n, 2, 10, QLatin1Char('0'));
        for (const QString &path : expected)
            QVERIFY2(QFileInfo::exists(root.filePath(path)), qPrintable(path));
        const QStringList unpacked = snapshot(root.path());

        playToWin(program, home.path());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(snapshot(root.path()), unpacked);
    }

    void installedGamePlaysAndPurgeLeavesOnlyThePlayersRecords()
    {
        if (!TestSupport::isCiRun() && qEnvironmentVariableIsEmpty("ZELBO_TEST_INSTALL"))
            QSKIP("installing changes this machine: set CI=1 or ZELBO_TEST_INSTALL=1 to run it");
        QVERIFY2(!isInstalled(QStringLiteral("zelbo")),
                 "zelbo is installed already, and this test would purge it: apt-get purge zelbo first");

        const QStringList before = namedForTheGame();
        QByteArray out;
        QString error;
        // Whatever happens below, the machine is left as it was found.
        auto purge = qScopeGuard([&] {
            QString why;
            if (isInstalled(QStringLiteral("zelbo"))
                && !runAsRoot({"apt-get", "purge", "-y", "-q", "zelbo"}, nullptr, &why))
                qWarning("could not purge zelbo: %s", qPrintable(why));
        });
        QVERIFY2(runAsRoot({"apt-get", "install", "-y", "-q", m_deb}, &out, &error), qPrintable(error));
        QVERIFY(isInstalled(QStringLiteral("zelbo")));
        QVERIFY2(run(QStringLiteral("dpkg"), {"-L", "zelbo"}, &out, &error), qPrintable(error));
        const QStringList owned = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(owned.contains(QStringLiteral("/usr/games/zelbo")));
        QVERIFY(owned.contains(QStringLiteral("/usr/share/games/zelbo/12.dat")));

        // Started the way the desktop's menu starts it.
        const QString program = menuProgram("/usr/share/applications/" + appId() + ".desktop", &error);
        QVERIFY2(!program.isEmpty(), qPrintable(error));
        QCOMPARE(program, QStringLiteral("/usr/games/zelbo"));
        QTemporaryDir home;
        QVERIFY(makePlayerHome(home));
        playToWin(program, home.path());
        if (QTest::currentTestFailed())
            return;
        // Nothing of the package changed, and nothing was added to its data folder.
        QVERIFY2(run(QStringLiteral("dpkg"), {"--verify", "zelbo"}, &out, &error) && out.isEmpty(),
                 qPrintable(error + QString::fromUtf8(out)));
        QStringList data = QDir(QStringLiteral("/usr/share/games/zelbo"))
                               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (QString &name : data)
            name.prepend(QStringLiteral("/usr/share/games/zelbo/"));
        for (const QString &path : data)
            QVERIFY2(owned.contains(path), qPrintable(path + " is not the package's"));

        const QString records = home.filePath(QStringLiteral(".local/share/zelbo/soni.dat"));
        const QByteArray recordsBefore = readFile(records);
        QVERIFY2(runAsRoot({"apt-get", "purge", "-y", "-q", "zelbo"}, &out, &error), qPrintable(error));
        QVERIFY(!isInstalled(QStringLiteral("zelbo")));
        // What stays must be a folder that another package owns too.
        QStringList left;
        for (const QString &path : owned) {
            const QFileInfo info(path);
            if (path == QLatin1String("/.") || (!info.exists() && !info.isSymLink()))
                continue;
            if (!info.isDir() || info.isSymLink() || !run(QStringLiteral("dpkg-query"), {"-S", path}))
                left << path;
        }
        QVERIFY2(left.isEmpty(), qPrintable("left behind by the purge: " + left.join(u' ')));
        QStringList stray;
        for (const QString &path : namedForTheGame())
            if (!before.contains(path))
                stray << path;
        QVERIFY2(stray.isEmpty(), qPrintable("left behind by the purge: " + stray.join(u' ')));
        QCOMPARE(readFile(records), recordsBefore);
    }
};

QTEST_MAIN(TestPackage)
#include "tst_package.moc"
