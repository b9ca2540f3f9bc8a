// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "helpwindow.h"

#include "core/cards.h"
#include "core/game.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Builds a dialog that shows the game's help as one scrollable, read-only text. The constructor
// does the work: it turns the game's own tables of boards and durations into phrases, wraps
// translated strings in HTML with the small helpers here, and appends them to one string in
// reading order. That string goes to the text browser in a single call, and text() later reads it
// back from there. The helpers insert what they are given as HTML, so plain text from outside must
// be escaped first.
QString paragraph(const QString &text)
{
    return QStringLiteral("<p>%1</p>").arg(text);
}

QString heading(const QString &text)
{
    return QStringLiteral("<h3>%1</h3>").arg(text);
}

// The separator closes one item and opens the next, while the template supplies the outermost
// pair. An empty list would therefore still give one blank bullet.
QString list(const QStringList &items)
{
    return QStringLiteral("<ul><li>%1</li></ul>").arg(items.join(QStringLiteral("</li><li>")));
}

// "3, 4 or 6"
QString choices(const QStringList &items)
{
    // With no items, value(0) gives an empty string where first() would not be allowed; a single
    // item stands alone, without "or".
    if (items.size() < 2)
        return items.value(0);
    // For 3, 4 and 6, first(2) joins to "3, 4" and last() supplies the 6. A free function has no
    // tr() of its own, so the phrase is looked up among HelpWindow's translations.
    return HelpWindow::tr("%1 or %2").arg(items.first(items.size() - 1).join(QStringLiteral(", ")), items.last());
}

// Folder names may hold characters such as & or <, which would otherwise be read as HTML.
QString path(const QString &path)
{
    return QStringLiteral("<code>%1</code>").arg(path.toHtmlEscaped());
}

} // namespace

// The folders and the language are read once, here: a later change of either does not reach a
// window already built.
HelpWindow::HelpWindow(const Folders &folders, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(tr("How to play"));
    resize(600, 600);

    // Taken from the game's own tables, so the help follows when a board or a duration is added or
    // removed.
    QStringList boards;
    for (const Board &board : Boards::All)
        boards << QString::number(board.pairs);
    QStringList durations;
    for (const int seconds : Game::Durations)
        durations << QString::number(seconds);

    QString html = heading(tr("How to play"));
    html += paragraph(tr("The face-down cards hide pairs: the two cards of a pair play the same "
                         "sound. Pick a card to hear it, then pick a second one. If both play the "
                         "same sound, they are a pair and stay found; if not, remember where each "
                         "sound lies and try again."));
    html += paragraph(tr("Type your name, choose the time (%1 seconds) and press Play / Jugar. "
                         "Find every pair before the time runs out; a win fast enough enters "
                         "your time among the ten best. End / Fin gives up the game.")
                          .arg(choices(durations)));
    html += paragraph(tr("To play with no clock, tick no limit in Options / Opciones. The count "
                         "then shows the seconds played and there is no bar; the game ends when "
                         "every pair is found or with End / Fin, and says the seconds played and "
                         "the picks it took. Its time enters no records. F2 says the seconds "
                         "played and the pairs found."));
    html += paragraph(tr("To play together, choose who plays in Options / Opciones: up to four "
                         "seats, the first player being the name on the main window, and the "
                         "computer (easy, medium or hard) if you like. The seats take turns: who "
                         "finds a pair plays again, who misses passes the turn. Such a game has no "
                         "clock and enters no records. The seats and their pairs show at the "
                         "bottom, the one playing marked with an arrow; F2 says whose turn it is "
                         "and the score. When every pair is found, the most pairs win."));
    html += heading(tr("Keys"));
    html += list({tr("Tab and Shift+Tab: move between the controls."),
                  tr("Arrow keys: move across the cards; they wrap at the edges."),
                  tr("Space: press the focused button or pick the focused card; Enter picks a card too."),
                  tr("F1: this help."), tr("F2: the seconds left and the pairs found, said by your screen reader."),
                  tr("Escape: close this window.")});
    html += heading(tr("Boards and sounds"));
    html += paragraph(tr("Options / Opciones chooses the board, %1 pairs (%2 is the classic "
                         "board), and the sounds the cards play: the classic sounds, musical "
                         "notes, instruments, or your own sounds (My sounds). Neither can change during a game.")
                          .arg(choices(boards))
                          .arg(Cards::Pairs));
    html += paragraph(tr("It also chooses where the sounds are heard: left to right, each card "
                         "from its column, the first on the left and the last on the right (best "
                         "with headphones), or centred, the same in both ears."));
    html += heading(tr("Your files"));
    // The pair count is padded to two digits, so 6 would read 06. The path goes in last: a percent
    // sign and digit in a folder's name is then not taken for a placeholder still to be filled.
    QStringList files{tr("Records, one file for each board: %1").arg(path(folders.records)),
                      tr("Your own sounds, the files 01.dat to %1.dat: %2")
                          .arg(Cards::Pairs, 2, 10, QLatin1Char('0'))
                          .arg(path(folders.ownSounds))};
    // An empty path means that choices are not kept, so the line is left out.
    if (!folders.settings.isEmpty())
        files << tr("Your name, time, board and sounds for the next start: %1").arg(path(folders.settings));
    html += list(files);
    html += paragraph(tr("Zelbo %1. Free software under the MIT licence.").arg(QStringLiteral(ZELBO_VERSION)));

    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("helpText"));
    m_text->setOpenLinks(false);
    m_text->setHtml(html);
    // Reuses the window's title, which must already be set by now.
    m_text->setAccessibleName(windowTitle());
    m_text->setAccessibleDescription(tr("The rules, the keys and where your files are. Escape closes it."));
    // A reader starts at the top, and the arrows scroll and read on.
    m_text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    auto *buttons = new QDialogButtonBox(this);
    // The reject role makes the button box emit rejected(), so the button closes the window
    // through reject(), as Escape does.
    QPushButton *close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeHelp"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter pressed while
    // reading could then close the window.
    close->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    setAccessibleName(windowTitle());
    // Qt remembers a focus set before the window is shown, so the keys act on the text as soon as
    // it opens.
    m_text->setFocus();
}

QString HelpWindow::text() const
{
    // Taken from the parsed document, so the tags are gone and escaped characters in paths read as
    // themselves again.
    return m_text->toPlainText();
}
