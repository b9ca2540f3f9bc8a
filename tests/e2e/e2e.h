#pragma once
// Drives the real game on an X display: xdotool for input, ImageMagick's import for the
// screen, SDL's disk audio driver for what the game played.

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace e2e {

using Samples = std::vector<qint16>; // interleaved 16-bit stereo, 44100 Hz

// Where things are in the main window, in client coordinates at scale 1.
namespace Layout {
constexpr QSize Client{584, 399};
constexpr QPoint ScreenPlace{3, 65};
inline QRect card(int n) { return {56 + 64 * ((n - 1) % 6), 80 + 72 * ((n - 1) / 6), 50, 66}; }
inline QRect option(int i) { return {448, 112 + 32 * i, 121, 25}; }
constexpr QRect NameBox{200, 32, 113, 20};
constexpr QRect Play{464, 248, 97, 25};
constexpr QRect End{464, 280, 97, 25};
constexpr QRect Exit{464, 312, 97, 25};
constexpr QRect Records{464, 56, 97, 25};
constexpr QRect Banner{40, 160, 404, 58};
constexpr QRect BannerPicture{42, 162, 400, 54};
constexpr int BarRow = 387;
constexpr QSize RecordsWindow{199, 314};
// Tops of the ten record lines in the records window.
constexpr std::array<int, 10> RecordLineTops{48, 64, 88, 104, 136, 152, 184, 200, 224, 240};
} // namespace Layout

constexpr QRgb WindowColour = qRgb(0, 128, 128);
constexpr QRgb BarColour = qRgb(0, 255, 0);
constexpr QRgb RecordsGrey = qRgb(192, 192, 192);
constexpr QRgb RecordsYellow = qRgb(255, 255, 128);

// --- processes -------------------------------------------------------------------------

// Runs a program to its end. False (and `error` says why) on a start failure, a hang past
// the timeout or a non-zero exit.
bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr,
         QString *error = nullptr, int timeoutMs = 20000);

// --- the X display ---------------------------------------------------------------------

namespace X {
QImage grab();                                  // the whole screen; null on failure
void click(QPoint screen, int button = 1);
void move(QPoint screen);
void keys(const QStringList &keys, int delayMs = 20); // xdotool key names
void type(const QString &text);
// Visible windows whose title matches the regular expression (and belong to pid, if set).
QList<qulonglong> windows(const QString &titleRegex, qint64 pid = 0);
QRect geometry(qulonglong window);
// The display's authority file, readable by another user, for a game run as that user.
QString shareableAuthority(const QString &folder);
} // namespace X

// --- pictures --------------------------------------------------------------------------

// Mean absolute difference per channel over `a` and `b` (same size); 255 when sizes differ.
double difference(const QImage &a, const QImage &b);
// The picture as the game draws it: an SVG from assets/ rendered at size * scale, drawn
// over `under` with `opacity`.
QImage picture(const QString &svg, QSize size, double scale = 1, QRgb under = qRgb(224, 224, 224),
               double opacity = 1.0);
// Pixels of row y in [x0, x1) that have exactly colour c.
int countColour(const QImage &image, int y, int x0, int x1, QRgb c);
// The x just past the run of bar colour starting at x = 0 on row y.
int barEnd(const QImage &client, int y = Layout::BarRow);

enum class Look { Back, Mark, Locked, Unknown };
const char *lookName(Look look);
// Which picture card n shows in a client-area screenshot (focus frames ignored).
Look cardLook(const QImage &client, int n);
QString looks(const QImage &client); // e.g. "BBMLL..." for diagnostics

enum class Banner { None, Win, TimeUp, Unknown };
const char *bannerName(Banner banner);
Banner bannerShown(const QImage &client);

// --- sounds ----------------------------------------------------------------------------

// A RIFF WAVE of 16-bit PCM at 44100 Hz in the device format (mono duplicated into both
// channels); empty if the file is not one.
Samples deviceSamples(const QString &path);
QByteArray wavFile(const std::vector<qint16> &mono);
// Twelve short, distinct tones as 01.dat .. 12.dat: quick games where the sounds are not
// what is tested.
bool writeShortSounds(const QString &folder);
// The twelve card sounds in a folder, by file number; 0 holds the alert when asked for.
std::map<int, Samples> soundsIn(const QString &folder, bool withAlert = false);

// Reads the disk audio driver's output as it grows and names each whole sound in it.
class Ear
{
public:
    static constexpr int NothingPlayed = -1;
    static constexpr int UnknownSound = -2;

    Ear(QString outputFile, std::map<int, Samples> known);

    // Forgets everything written so far.
    void skipToEnd();
    // The next sound to play out in full: its key, NothingPlayed or UnknownSound.
    int next(int timeoutMs = 5000);
    // Bytes in the output file now.
    qint64 outputSize() const;
    // Where the last sound named ended in the output, in bytes.
    qint64 position() const { return m_position; }
    const QString &lastError() const { return m_error; }

private:
    QString m_path;
    std::map<int, Samples> m_known;
    qint64 m_position = 0; // in the file, bytes
    QString m_error;
};

// --- the game --------------------------------------------------------------------------

// A copy of the program and its sounds in a folder of its own, so its records are its own.
class GameFolder
{
public:
    enum class Sounds { Built, Short, None };
    explicit GameFolder(Sounds sounds = Sounds::Built);
    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QString program() const { return file(QStringLiteral("zelbo")); }
    QString records() const { return file(QStringLiteral("soni.dat")); }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// One run of the real program on the display.
class Game
{
public:
    struct Options
    {
        QString program;
        QString audioFile;               // empty: SDL's disk driver not set up
        QStringList env;                 // NAME=value, added last
        double scale = 1;                // QT_SCALE_FACTOR
        bool asOtherUser = false;        // as "nobody" when run by root
        std::function<void()> childSetup; // runs in the child before exec
    };
    explicit Game(Options options);
    ~Game();

    // Starts the program and waits until its window is on screen and painted.
    bool start(int timeoutMs = 30000);
    bool isRunning() const;
    qint64 pid() const { return m_process.processId(); }
    void stop();
    QString output() const;  // what the program printed, for diagnostics

    qulonglong window() const { return m_window; }
    QPoint origin() const { return m_origin; } // the client area's top left on screen
    double scale() const { return m_options.scale; }
    QPoint toScreen(QPoint client) const;

    void click(QPoint client, int button = 1);
    void clickAt(const QRect &rect) { click(rect.center()); }
    void clickCard(int n) { clickAt(Layout::card(n)); }
    // Keyboard input goes where the pointer is (no window manager): rest it on the window.
    void pointAtWindow();

    QImage shot() const; // the client area, null on failure
    // Polls the screen until `ok` holds for the client area; the last shot is kept.
    bool waitFor(const std::function<bool(const QImage &)> &ok, int timeoutMs, QImage *last = nullptr) const;

    const QString &lastError() const { return m_error; }

private:
    Options m_options;
    QProcess m_process;
    qulonglong m_window = 0;
    QPoint m_origin;
    QString m_error;
    mutable QByteArray m_output;
};

// --- playing by ear --------------------------------------------------------------------

// Plays a game to its last pair with a perfect memory for what it has heard: a known pair
// first; else an unheard card, then its partner if heard, else another unheard card.
class PerfectEar
{
public:
    using Pick = std::function<void(int card)>;
    // After each pair of picks: the cards it thinks are found; false stops the game.
    using Check = std::function<bool(const std::array<bool, 24> &found)>;

    PerfectEar(Ear &ear, Pick pick) : m_ear(ear), m_pick(std::move(pick)) {}
    void setCheck(Check check) { m_check = std::move(check); }
    // Right after the first pick of each pair is made: the output size once the screen
    // showed what it should, or -1. The sound must still have been playing then.
    void setWhilePlaying(std::function<qint64(int card)> f) { m_whilePlaying = std::move(f); }
    // After the first pick of each pair, once its sound has played: false stops the game.
    void setAfterFirstPick(std::function<bool(int card, const std::array<bool, 24> &found)> f) { m_afterFirst = std::move(f); }
    // Before the last pick of the game (for reading the clock just before it ends).
    void setBeforeLastPick(std::function<void()> f) { m_beforeLast = std::move(f); }

    // Plays until twelve pairs are found; false with lastError() on anything unexpected.
    bool playToWin(int maxPicks = 200);

    int picks() const { return m_picks; }
    const std::array<int, 24> &heard() const { return m_heard; }
    const QString &lastError() const { return m_error; }
    // Keys heard, in order (for checking which sounds came out).
    const std::vector<int> &log() const { return m_log; }

private:
    int pickAndHear(int card, bool first = false);

    Ear &m_ear;
    Pick m_pick;
    Check m_check;
    std::function<void()> m_beforeLast;
    std::function<bool(int, const std::array<bool, 24> &)> m_afterFirst;
    std::function<qint64(int)> m_whilePlaying;
    std::array<int, 24> m_heard{}; // 0: not heard yet; else the sound's key + 100
    std::array<bool, 24> m_found{};
    int m_pairs = 0;
    int m_picks = 0;
    std::vector<int> m_log;
    QString m_error;
};

// The records window as the screen shows it with its top left at `at`: there at all, and
// each of its ten record lines as pixels.
bool recordsWindowAt(const QImage &screen, QPoint at);
std::array<QImage, 10> recordRows(const QImage &screen, QPoint at);

// The records file's lines, if it is ten lines each ended by CR LF in valid UTF-8.
bool recordLines(const QByteArray &bytes, QStringList *lines, QString *why = nullptr);
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray tableBytes(const QStringList &lines);

} // namespace e2e
