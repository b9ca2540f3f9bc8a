// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The game's own words in the player's language, its fixed captions in every language, and
// the help window.
#include "support/fakes.h"
#include "support/missingpart.h"
#include "support/windowfixture.h"

#include "core/recordsfile.h"
#include "core/settings.h"
#include "ui/helpwindow.h"
#include "ui/language.h"
#include "ui/mainwindow.h"
#include "ui/recordswindow.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextStream>
#include <QTranslator>

#include <optional>

namespace {

// Set in the environment of a copy of this program that only reports what the game would
// speak in that environment, and exits.
constexpr const char *ReportLanguage = "ZELBO_TEST_REPORT_LANGUAGE";

// Gives the application the game's Spanish for as long as it lives.
class Spanish
{
public:
    // Build one of these before the window under test. A window takes its translated words from
    // the translators installed while it is being made, so one built earlier would still hold
    // English. If the translation is absent from the program's resources, qFatal stops the whole
    // run at once, rather than leaving the Spanish rows to fail on their words.
    Spanish()
    {
        if (!m_translator.load(QStringLiteral(":/i18n/zelbo_es.qm")))
            qFatal("no Spanish translation built in");
        QCoreApplication::installTranslator(&m_translator);
    }
    // The body runs while m_translator still exists, so the application lets go of it first, and
    // the next row starts in English again.
    ~Spanish() { QCoreApplication::removeTranslator(&m_translator); }
    // The application keeps the address of m_translator, so the object must stay where it was
    // built. std::optional::emplace constructs it in place and needs no copy.
    Spanish(const Spanish &) = delete;
    Spanish &operator=(const Spanish &) = delete;

private:
    QTranslator m_translator;
};

using Fixture = WindowFixture<>;

} // namespace

// The language is tested at three levels: the bare choice from a list of preferences, a fresh
// process started under a given environment, and windows built in this process with or without the
// Spanish translator.
class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void theFirstLanguageTheGameSpeaksIsChosen_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Spanish of Spain") << QStringList{"es-ES", "es"} << "es";
        QTest::newRow("Spanish of Mexico") << QStringList{"es-MX"} << "es";
        QTest::newRow("as LANG spells it") << QStringList{"es_ES.UTF-8"} << "es";
        QTest::newRow("English") << QStringList{"en-US", "en"} << "en";
        // No German is on offer, so the list runs out and the choice falls back to English. The
        // next row has the same first entry but goes on to "es", which shows that an unknown
        // language is skipped and does not end the search.
        QTest::newRow("German alone: English") << QStringList{"de-DE", "de"} << "en";
        QTest::newRow("German, then Spanish") << QStringList{"de-DE", "es"} << "es";
        // English has no translation file, yet it is a language the game speaks.
        QTest::newRow("English before Spanish") << QStringList{"en-GB", "es-ES"} << "en";
        QTest::newRow("the C locale") << QStringList{"C"} << "en";
        // An empty list of preferences is valid input and must give English, not an empty string.
        QTest::newRow("nothing at all") << QStringList{} << "en";
    }

    void theFirstLanguageTheGameSpeaksIsChosen()
    {
        QFETCH(QStringList, preferred);
        QFETCH(QString, chosen);
        // Spanish alone is passed as the available translation. English can still win by its place
        // in the list: {"en-GB", "es-ES"} gives "en" although "en" is not among those passed.
        QCOMPARE(Language::choose(preferred, {QStringLiteral("es")}), chosen);
    }

    // Qt's view of the system's languages, as a started game sees it.
    void theLanguageFollowsTheEnvironment_data()
    {
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("LANG") << QStringList{"LANG=es_ES.UTF-8"} << "es";
        QTest::newRow("LANG German") << QStringList{"LANG=de_DE.UTF-8"} << "en";
        QTest::newRow("LANG C") << QStringList{"LANG=C.UTF-8"} << "en";
        // LANGUAGE decides even when LANG names the C locale. Its value is a list separated by
        // colons, so in the next row "de:es" passes over German and ends at Spanish.
        QTest::newRow("LANGUAGE over LANG") << QStringList{"LANGUAGE=es", "LANG=C.UTF-8"} << "es";
        QTest::newRow("LANGUAGE's second choice") << QStringList{"LANGUAGE=de:es", "LANG=de_DE.UTF-8"} << "es";
        QTest::newRow("LANGUAGE English first") << QStringList{"LANGUAGE=en:es", "LANG=es_ES.UTF-8"} << "en";
        QTest::newRow("LC_ALL over LANG") << QStringList{"LC_ALL=en_US.UTF-8", "LANG=es_ES.UTF-8"} << "en";
        QTest::newRow("LC_MESSAGES over LANG") << QStringList{"LC_MESSAGES=es_ES.UTF-8", "LANG=de_DE.UTF-8"} << "es";
    }

    // Runs this very program again as a child process, because the system's language is taken from
    // the environment a process starts with. With ReportLanguage set, main() prints three lines
    // instead of running tests, and they are compared here.
    void theLanguageFollowsTheEnvironment()
    {
        QFETCH(QStringList, env);
        QFETCH(QString, chosen);
        // The copy inherits the rest of the environment, which it may need to start at all. The
        // four language variables are taken out first, so that the settings of the machine running
        // the test cannot decide a row.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            environment.remove(QLatin1String(name));
        // Splits at the first "=" only: "LANG=es_ES.UTF-8" becomes the name "LANG" and the value
        // "es_ES.UTF-8", and a further "=" would stay in the value.
        for (const QString &pair : env)
            environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        // Without this variable the copy would run the tests too, and start copies of its own.
        environment.insert(QLatin1String(ReportLanguage), QStringLiteral("1"));
        QProcess copy;
        copy.setProcessEnvironment(environment);
        copy.start(QCoreApplication::applicationFilePath(), {});
        // This is false when the copy could not be started as well as when 30 seconds pass, so
        // both fail here before any output is read.
        QVERIFY(copy.waitForFinished(30000));
        QCOMPARE(copy.exitCode(), 0);
        // The lines are read with value(), which gives an empty string for a line that is not
        // there. Short output therefore fails a comparison instead of reading past the end of the
        // list.
        const QStringList report = QString::fromUtf8(copy.readAllStandardOutput()).split(u'\n');
        QCOMPARE(report.value(0), chosen);
        // The game's words, and Qt's own where the system has Qt's translations.
        QCOMPARE(report.value(1), chosen == QLatin1String("es") ? QStringLiteral("Carta %1 elegida.")
                                                                : QStringLiteral("Card %1 picked."));
        // The game can be in Spanish while Qt's own words are still English, if Qt's catalogue is
        // not on the system. The game's words have been compared by now, so that case is told
        // apart without hiding a fault in them.
        if (chosen == QLatin1String("es") && report.value(2) == QLatin1String("Cancel"))
            MISSING_PART(QStringLiteral("Qt's own Spanish (qt6-translations-l10n is not installed)"));
        QCOMPARE(report.value(2),
                 chosen == QLatin1String("es") ? QStringLiteral("Cancelar") : QStringLiteral("Cancel"));
    }

    // The captions pair English with Spanish already: no translation may touch them.
    void theBilingualCaptionsStayInEveryLanguage_data()
    {
        QTest::addColumn<bool>("spanish");
        QTest::newRow("English") << false;
        QTest::newRow("Spanish") << true;
    }

    void theBilingualCaptionsStayInEveryLanguage()
    {
        QFETCH(bool, spanish);
        // Declared before the fixture, so it is destroyed after it: the window is built and torn
        // down while the translator is installed. Left empty, it gives the English row.
        std::optional<Spanish> language;
        if (spanish)
            language.emplace();
        Fixture f;
        // From here to the records window's note the expected texts do not depend on `spanish`:
        // both rows must show exactly the same captions.
        QCOMPARE(f.window.windowTitle(), QStringLiteral("Zelbo !!"));
        QCOMPARE(f.child<QLabel>("nameLabel")->text(), QStringLiteral("Name / Nombre:"));
        QCOMPARE(f.child<QLabel>("startPrompt")->text(),
                 QStringLiteral("CLICK PLAY TO BEGIN / CLICK EN JUGAR Y EMPIEZA"));
        QCOMPARE(f.child<QPushButton>("playButton")->text(), QStringLiteral("Play / Jugar"));
        QCOMPARE(f.child<QPushButton>("endButton")->text(), QStringLiteral("End / Fin"));
        QCOMPARE(f.child<QPushButton>("exitButton")->text(), QStringLiteral("Exit / Salir"));
        QCOMPARE(f.child<QPushButton>("recordsButton")->text(), QStringLiteral("Records"));
        QCOMPARE(f.child<QPushButton>("optionsButton")->text(), QStringLiteral("Options / Opciones"));
        QCOMPARE(f.child<QRadioButton>("durationOption90")->text(), QStringLiteral("90 Seconds"));
        QTest::mouseClick(f.child<QPushButton>("recordsButton"), Qt::LeftButton);
        RecordsWindow *records = f.window.recordsWindow();
        QVERIFY(records);
        QCOMPARE(records->windowTitle(), QStringLiteral("RECORDS"));
        QCOMPARE(records->findChild<QPushButton *>("clearRecordsButton")->text(), QStringLiteral("Borrar Records"));
        QCOMPARE(records->findChild<QLabel *>("updateNote")->text(),
                 QStringLiteral("NOTA: Los Records se actualizan cada vez que se reinicia el juego."));
        // While the game's own words are in the language.
        const QString description = f.window.accessibleDescription();
        // The description is longer than the words sought, so it is searched for a phrase that
        // differs between the two languages, not compared whole.
        QVERIFY2(description.contains(spanish ? QStringLiteral("Pulsa F1") : QStringLiteral("Press F1")),
                 qPrintable(description));
        QVERIFY2(description.contains(spanish ? QStringLiteral("Pulsa F2") : QStringLiteral("Press F2")),
                 qPrintable(description));
        // One control carries two texts. Its visible caption stayed "90 Seconds" above in both
        // rows, while the name a screen reader hears is translated.
        QCOMPARE(
            QAccessible::queryAccessibleInterface(f.child<QRadioButton>("durationOption90"))->text(QAccessible::Name),
            spanish ? QStringLiteral("90 segundos") : QStringLiteral("90 Seconds"));
        // On the whole deck of six columns, card 8 has seven cards before it: one full row and one
        // card more, so row 2, column 2.
        QCOMPARE(QAccessible::queryAccessibleInterface(f.window.findChild<QWidget *>("card8"))->text(QAccessible::Name),
                 spanish ? QStringLiteral("Carta 8, fila 2, columna 2") : QStringLiteral("Card 8, row 2, column 2"));
    }

    void f1OpensTheHelpInThePlayersLanguage_data()
    {
        QTest::addColumn<bool>("spanish");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("words"); // a few of each part: rules, keys, choices, files
        QTest::newRow("English") << false << "How to play"
                                 << QStringList{"same sound",
                                                "Keys",
                                                "Arrow keys",
                                                "Space",
                                                "F1",
                                                "F2",
                                                "Escape",
                                                "3, 4, 6, 8, 10 or 12 pairs",
                                                "My sounds",
                                                "Records, one file for each board",
                                                "MIT licence",
                                                "no limit",
                                                "seconds played"};
        // The Spanish phrases follow the English list entry by entry. A phrase added to one row
        // needs its partner in the other, or that part of the help is checked in one language
        // only.
        QTest::newRow("Spanish") << true << "Cómo jugar"
                                 << QStringList{"suenan igual",
                                                "Teclas",
                                                "Flechas",
                                                "Espacio",
                                                "F1",
                                                "F2",
                                                "Escape",
                                                "3, 4, 6, 8, 10 o 12 parejas",
                                                "Mis sonidos",
                                                "Récords, un archivo por tablero",
                                                "licencia MIT",
                                                "sin límite",
                                                "segundos jugados"};
    }

    void f1OpensTheHelpInThePlayersLanguage()
    {
        QFETCH(bool, spanish);
        QFETCH(QString, title);
        QFETCH(QStringList, words);
        std::optional<Spanish> language;
        if (spanish)
            language.emplace();
        Fixture f;
        const QString sounds = f.dir.filePath(QStringLiteral("my-sounds"));
        const SettingsFile settings(f.dir.filePath(QStringLiteral("zelbo.conf")));
        // The folders are set before F1 is pressed, since the help text must name them. Neither
        // the sounds folder nor the settings file is created here: the help has to show the paths,
        // not open them.
        f.window.setHelpFolders({f.dir.path(), sounds, settings.path()});
        f.window.show();
        // The key and focus steps below depend on the active window, so the test waits for the
        // system to activate it.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));

        QTest::keyClick(&f.window, Qt::Key_F1);
        HelpWindow *help = f.window.helpWindow();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowActive(help));
        QCOMPARE(help->windowTitle(), title);
        const QString text = help->text();
        // On failure the message gives the missing phrase and then the whole help text, so the two
        // can be compared in the log.
        for (const QString &word : words)
            QVERIFY2(text.contains(word), qPrintable(word + u'\n' + text));
        // Where this game keeps its files, and what it is.
        QVERIFY2(text.contains(f.dir.path()), qPrintable(text));
        QVERIFY2(text.contains(sounds), qPrintable(text));
        QVERIFY2(text.contains(settings.path()), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Zelbo " ZELBO_VERSION)), qPrintable(text));

        // A screen reader lands on the text, named as the window.
        auto *reading = help->findChild<QTextBrowser *>(QStringLiteral("helpText"));
        // The focus may arrive with later events, so it is waited for, not read once.
        QTRY_COMPARE(QApplication::focusWidget(), reading);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(reading);
        QCOMPARE(a->text(QAccessible::Name), title);
        QVERIFY(!a->text(QAccessible::Description).isEmpty());
        QVERIFY(reading->isReadOnly());

        // Escape goes to the text, where the focus is, so the key has to find its way from there
        // to the window. The window may also go away later than the key press, hence the wait for
        // helpWindow() to become null.
        QTest::keyClick(reading, Qt::Key_Escape);
        QTRY_VERIFY(!f.window.helpWindow());
        // And it comes back.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QTest::keyClick(&f.window, Qt::Key_F1);
        QVERIFY(f.window.helpWindow() && f.window.helpWindow()->isVisible());
        // Closing the game closes it too: it would keep the program running alone.
        QPointer<HelpWindow> open = f.window.helpWindow();
        f.window.close();
        // A QPointer turns null when its object is destroyed. Waiting for that proves the help
        // window is gone and not merely hidden.
        QTRY_VERIFY(!open);
    }
};

// Written by hand instead of with QTEST_MAIN, because the same program has two jobs and must
// decide between them before it makes an application object or runs a test.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(ReportLanguage)) {
        // The report needs no windows, so a QCoreApplication is enough and the copy does not
        // depend on a display.
        QCoreApplication app(argc, argv);
        const QString language = Language::install(app);
        QTextStream out(stdout);
        // The order of these lines is the contract with theLanguageFollowsTheEnvironment: the
        // language, a phrase of the game's, a word of Qt's. translate() returns its source text
        // when no translator knows it, which is what gives the English answers.
        out << language << '\n'
            << QCoreApplication::translate("Narrator", "Card %1 picked.") << '\n'
            << QCoreApplication::translate("QPlatformTheme", "Cancel") << '\n';
        return 0;
    }
    QApplication app(argc, argv);
    TestLanguage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
