#include "mainwindow.h"

#include "cardbutton.h"
#include "fonts.h"
#include "pictures.h"
#include "core/recordsfile.h"
#include "ui/recordswindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

namespace {

const QColor WindowColour(0, 128, 128);
const QColor LightGrey(224, 224, 224);

void setColours(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// A record is one line of the records file: the name takes no control characters,
// whether typed or pasted.
class NameValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (input[i].category() == QChar::Other_Control || input[i] == QChar::LineSeparator
                || input[i] == QChar::ParagraphSeparator) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            }
        }
        return Acceptable;
    }
};

} // namespace

void MainWindow::ShownFirst::PlayCardSound(int value)
{
    m_window.showState();
    // Paints what changed (the picked card) now, rather than the whole window.
    QCoreApplication::sendPostedEvents(&m_window, QEvent::UpdateRequest);
    m_sound.PlayCardSound(value);
}

MainWindow::MainWindow(CardSound &sound, RecordsFile &records, Uniform uniform, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_shownFirst(*this, sound)
    , m_records(records)
    , m_game(m_shownFirst, *this, records, std::move(uniform))
{
    // Drawn while the controls are built; at the sizes Qt's X11 back end draws a scalable
    // window icon at.
    Pictures::BackgroundIcon icon(Pictures::WindowIcon, {16, 32, 64, 128});
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Zelbo !!"));
    setGeometry(3, 65, 584, 399);
    setFixedSize(584, 399);
    setAutoFillBackground(false);

    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &MainWindow::Timer1_Timer);

    buildControls();
    showState();
    m_bempezar->setFocus();
    setWindowIcon(icon.take());
}

MainWindow::~MainWindow() = default;

RecordsWindow *MainWindow::recordsWindow() const
{
    return m_recordsWindow;
}

void MainWindow::buildControls()
{
    auto label = [this](const char *name, QRect rect, const QString &text, const QFont &font,
                        const QColor &colour) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(rect);
        l->setFont(font);
        setColours(l, QPalette::WindowText, colour);
        return l;
    };
    const QColor highlightText = palette().color(QPalette::HighlightedText);

    // Labels lie lowest, right above the background image.
    auto *label3 = label("Label3", {40, 32, 153, 25}, QStringLiteral("Name / Nombre:"),
                         sansFont(12, true), Qt::black);
    label3->setAlignment(Qt::AlignCenter);

    m_label4 = label("Label4", {8, 56, 473, 17},
                     QStringLiteral("CLICK PLAY TO BEGIN / CLICK EN JUGAR Y EMPIEZA"),
                     sansFont(12, true), highlightText);

    auto *label1 = label("Label1", {440, 0, 153, 29},
                         QStringLiteral("Zelbo !!\nzelbo.example.org"),
                         sansFont(8.25, true), Qt::black);
    label1->setContentsMargins(4, 0, 0, 0);
    label1->setAutoFillBackground(true);
    setColours(label1, QPalette::Window, LightGrey);

    // Kept clear of the clock: the time label and the bar stay whole below it.
    auto *label2 = label("Label2", {184, 363, 292, 14},
                         QStringLiteral("Free software, MIT License - zelbo.example.org"),
                         sansFont(8.25, false), QColor(0, 64, 64));
    label2->setAutoFillBackground(true);
    setColours(label2, QPalette::Window, WindowColour);

    m_tiem = label("Tiem", {480, 376, 57, 25}, QString(), sansFont(13.5, true), highlightText);

    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(200, 32, 113, 20);
    m_text1->setFrame(false);
    m_text1->setMaxLength(8);
    m_text1->setFont(sansFont(12, true));
    m_text1->setValidator(new NameValidator(m_text1));
    m_text1->setAccessibleName(label3->text());
    setColours(m_text1, QPalette::Base, QColor(192, 255, 192));
    connect(m_text1, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_game.setName(text);
    });

    auto button = [this](const char *name, int top, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(464, top, 97, 25);
        b->setFont(sansFont(9, true));
        b->setAutoDefault(false);
        setColours(b, QPalette::Button, LightGrey);
        return b;
    };
    auto *brecords = button("Brecords", 56, QStringLiteral("Records"));
    connect(brecords, &QPushButton::clicked, this, &MainWindow::Brecords_Click);

    auto *frame1 = new QFrame(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(448, 88, 121, 161);
    frame1->setFrameShape(QFrame::NoFrame);
    frame1->setAccessibleName(QStringLiteral("Time to play / Tiempo de juego"));
    frame1->setAutoFillBackground(true);
    setColours(frame1, QPalette::Window, palette().color(QPalette::Button));
    for (int i = 0; i < 4; ++i) {
        auto *option = new QRadioButton(QStringLiteral("%1 Seconds").arg(Game::Durations[i]), frame1);
        option->setObjectName(QStringLiteral("Opt%1").arg(i));
        option->setGeometry(0, 24 + 32 * i, 121, 25);
        option->setFont(sansFont(8.25, true));
        option->setAutoFillBackground(true);
        setColours(option, QPalette::Window, LightGrey);
        setColours(option, QPalette::WindowText, QColor(64, 64, 64));
        connect(option, &QRadioButton::clicked, this, [this, i] { m_game.selectOption(i); });
        m_options[i] = option;
    }

    m_bempezar = button("Bempezar", 248, QStringLiteral("Play / Jugar"));
    connect(m_bempezar, &QPushButton::clicked, this, &MainWindow::Bempezar_Click);
    m_brecome = button("BRecome", 280, QStringLiteral("End / Fin"));
    connect(m_brecome, &QPushButton::clicked, this, &MainWindow::BRecome_Click);
    auto *bsalir = button("BSalir", 312, QStringLiteral("Exit / Salir"));
    connect(bsalir, &QPushButton::clicked, this, &MainWindow::BSalir_Click);

    for (int n = 1; n <= 24; ++n) {
        auto *card = new CardButton(n, this);
        card->move(56 + 64 * ((n - 1) % 6), 80 + 72 * ((n - 1) / 6));
        card->resize(50, 66);
        setColours(card, QPalette::Button, LightGrey);
        connect(card, &QAbstractButton::clicked, this, [this, n] { CardClick(n); });
        connect(card, &CardButton::stepRequested, this, [this, n](int columns, int rows) {
            const int column = ((n - 1) % 6 + columns + 6) % 6;
            const int row = ((n - 1) / 6 + rows + 4) % 4;
            m_cards[row * 6 + column]->setFocus(Qt::TabFocusReason);
        });
        m_cards[n - 1] = card;
    }

    // The banners lie on top of everything, over the second row of cards.
    auto banner = [this](const char *name, const QString &says) {
        auto *b = new QLabel(this);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(says);
        b->setGeometry(40, 160, 404, 58);
        b->setFrameStyle(QFrame::Box | QFrame::Plain);
        b->setLineWidth(2);
        b->hide();
        return b;
    };
    // Their pictures are drawn when they are first shown, at the end of a game.
    m_espec = banner("Espec", QStringLiteral("Well done! / ¡Muy bien!"));
    m_gover = banner("Gover", QStringLiteral("Your time is over / Se acabó el tiempo"));

    QWidget *order[] = {m_bempezar,   m_cards[0],   m_cards[1],   m_cards[2],   m_cards[3],
                        m_cards[4],   m_cards[5],   m_cards[6],   m_cards[7],   m_cards[8],
                        m_cards[9],   m_cards[10],  m_cards[11],  m_cards[12],  m_cards[13],
                        m_cards[14],  m_cards[15],  m_cards[16],  m_cards[17],  m_cards[18],
                        m_cards[19],  m_cards[20],  m_cards[21],  m_cards[22],  m_cards[23],
                        m_options[3], m_options[2], m_options[1], bsalir,       m_options[0],
                        m_brecome,    brecords,     m_text1};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void MainWindow::showState()
{
    const Controls &c = m_game.controls();
    for (int n = 0; n < 24; ++n) {
        m_cards[n]->setLocked(!c.cardEnabled[n]);
        m_cards[n]->setMarked(c.cardMarked[n]);
    }
    m_label4->setVisible(c.startPromptVisible);
    if (m_text1->text() != c.name)
        m_text1->setText(c.name);
    m_text1->setEnabled(c.nameEnabled);
    m_bempezar->setEnabled(c.playEnabled);
    m_brecome->setEnabled(c.endEnabled);
    for (int i = 0; i < 4; ++i) {
        m_options[i]->setEnabled(c.optionsEnabled);
        if (i == c.option)
            m_options[i]->setChecked(true);
    }
    showBanner(m_espec, Pictures::WinBanner, c.winBannerVisible);
    showBanner(m_gover, Pictures::TimeUpBanner, c.timeUpBannerVisible);
    if (c.clockRunning && !m_timer.isActive())
        m_timer.start();
    else if (!c.clockRunning)
        m_timer.stop();
    if (m_tiem->text() != c.timeText || m_tiem->accessibleName().isEmpty()) {
        m_tiem->setText(c.timeText);
        // A screen reader hears what the label shows, and what it means.
        m_tiem->setAccessibleName(QStringLiteral("Seconds left / Segundos: %1").arg(c.timeText));
    }
}

void MainWindow::showBanner(QLabel *banner, const QString &picture, bool visible)
{
    if (visible && banner->pixmap().isNull())
        banner->setPixmap(Pictures::pixmap(picture, {400, 54}, devicePixelRatioF()));
    banner->setVisible(visible);
}

const QImage &MainWindow::background() const
{
    if (m_background.isNull()) {
        m_background = QImage(584, 399, QImage::Format_RGB32);
        m_background.fill(WindowColour);
    }
    return m_background;
}

void MainWindow::fillRect(int left, int top, int right, int bottom, std::uint32_t rgb)
{
    const QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    background();
    QPainter(&m_background).fillRect(rect, QColor::fromRgb(rgb));
    update(rect);
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Until the first game draws on it the background is one colour: no image needed yet.
    if (m_background.isNull())
        painter.fillRect(event->rect(), WindowColour);
    else
        painter.drawImage(event->rect(), m_background, event->rect());
}

void MainWindow::Bempezar_Click()
{
    m_game.Bempezar_Click();
    showState();
}

void MainWindow::BRecome_Click()
{
    m_game.BRecome_Click();
    showState();
}

void MainWindow::CardClick(int n)
{
    m_game.CardClick(n);
    showState();
    if (const QString error = m_game.takeSaveError(); !error.isEmpty())
        reportSaveError(error);
}

void MainWindow::Timer1_Timer()
{
    m_game.Timer1_Timer();
    showState();
}

void MainWindow::Brecords_Click()
{
    if (!m_recordsWindow)
        m_recordsWindow = new RecordsWindow(m_records, this);
    m_recordsWindow->setVisible(!m_recordsWindow->isVisible());
    const QRect frame = frameGeometry();
    m_recordsWindow->move(frame.x() + frame.width(), frame.y());
}

void MainWindow::BSalir_Click()
{
    // At once: no close events, nothing written.
    QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_recordsWindow)
        m_recordsWindow->close();
    event->accept();
}

void MainWindow::reportSaveError(const QString &error)
{
    QMessageBox::warning(this, windowTitle(),
                         tr("Your time could not be saved in the records.\n"
                            "No se pudo guardar el record.\n\n%1: %2")
                             .arg(m_records.path(), error));
}
