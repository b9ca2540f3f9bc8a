/*
 * Runs the game as a child process on an X display and plays it from outside: input goes in
 * through xdotool, pixels come back as screen shots, and sounds come from the file SDL's disk
 * driver writes. GameFolder prepares a copy of the program and its sounds; Game starts it and
 * finds its window, whose corner turns client coordinates into screen ones, so start() must
 * succeed before clicks and shots. Ear names a sound by comparing samples with known ones, and
 * PerfectEar remembers which card made which sound and picks pairs until all twelve are found.
 */
#include "e2e.h"

#include "sound/sdlcardsound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcessEnvironment>
#include <QStringDecoder>
#include <QSvgRenderer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <unistd.h>

namespace e2e {

namespace {

// deviceSamples() refuses files of another rate and wavFile() writes this one, so samples can be
// compared one to one without resampling.
constexpr int kRate = 44100;
// Owner given to the other user's home; it must stay equal to the ids passed to setpriv in
// Game::start().
constexpr int Nobody = 65534;

// Low byte first; the last cast restores the sign, so the bytes ff ff give -1, not 65535. Both
// bytes must lie inside the array.
int sample16(const QByteArray &bytes, qsizetype at)
{
    return qint16(quint16(quint8(bytes[at])) | quint16(quint8(bytes[at + 1])) << 8);
}

// Starts at the highest byte and shifts it up as the lower ones join: 10 00 00 00 in hex gives 16.
// The caller makes sure that four bytes are there.
quint32 le32(const QByteArray &bytes, qsizetype at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | quint8(bytes[at + i]);
    return v;
}

quint16 le16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

// The counterpart of le16() and le32(): 44100 is 0xac44, so with four bytes it is written as 44 ac
// 00 00.
void putLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

QString fromAssets(const QString &name)
{
    return QStringLiteral(ZELBO_ASSETS_DIR "/") + name;
}

} // namespace

// Each attempt uses a fresh QProcess, and timeoutMs applies to starting and to finishing
// separately. Only a normal exit with code 0 is success; *out may be filled even when the result
// is false, so look at the result first.
bool run(const QString &program, const QStringList &args, QByteArray *out, QString *error, int timeoutMs)
{
    for (int attempt = 1;; ++attempt) {
        QProcess p;
        // Keeps messages out of standard output, which may be a PNG that the caller decodes.
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(program, args);
        QByteArray err;
        // Holds err by reference, so standard error must be read into it before this is called, or
        // the message lacks what the tool said.
        auto fail = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("%1 %2: %3 %4").arg(program, args.join(u' '), why, QString::fromLocal8Bit(err));
            return false;
        };
        if (!p.waitForStarted(timeoutMs))
            return fail(QStringLiteral("did not start"));
        if (!p.waitForFinished(timeoutMs)) {
            // The second wait lets the killed process be reaped and its last messages be read
            // before p goes out of scope.
            p.kill();
            p.waitForFinished(1000);
            err = p.readAllStandardError();
            return fail(QStringLiteral("hung"));
        }
        err = p.readAllStandardError();
        if (out)
            *out = p.readAllStandardOutput();
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        // A tool the display turned away at the door did nothing yet: it may knock again.
        const bool refused = err.contains("Can't open display") || err.contains("unable to open X server");
        // A refusal on attempt 1 or 2 leads to another try after 20 ms; on attempt 3, or for
        // another kind of failure, the exit code is reported at once.
        if (!refused || attempt == 3)
            return fail(QStringLiteral("exit code %1").arg(p.exitCode()));
        qInfo("the display refused %s; trying again", qPrintable(program));
        QThread::msleep(20);
    }
}

// --- X -----------------------------------------------------------------------------------

namespace X {

QImage grab()
{
    QByteArray png;
    QString error;
    if (!run(QStringLiteral("import"), {"-silent", "-window", "root", "-depth", "8", "png:-"}, &png, &error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

// Takes screen pixels; Game::click() converts from client coordinates first.
void click(QPoint p, int button)
{
    QString error;
    if (!run(QStringLiteral("xdotool"), {"mousemove", QString::number(p.x()), QString::number(p.y()),
                                         "click", "--delay", "0", QString::number(button)}, nullptr, &error))
        qWarning("%s", qPrintable(error));
}

void move(QPoint p)
{
    QString error;
    if (!run(QStringLiteral("xdotool"), {"mousemove", QString::number(p.x()), QString::number(p.y())},
             nullptr, &error))
        qWarning("%s", qPrintable(error));
}

void keys(const QStringList &names, int delayMs)
{
    QString error;
    if (!run(QStringLiteral("xdotool"), QStringList{"key", "--delay", QString::number(delayMs)} + names,
             nullptr, &error))
        qWarning("%s", qPrintable(error));
}

void type(const QString &text)
{
    QString error;
    if (!run(QStringLiteral("xdotool"), {"type", "--delay", "40", text}, nullptr, &error))
        qWarning("%s", qPrintable(error));
}

// Starts xdotool itself, as run() would count exit code 1 as a failure, while Game::start() polls
// here and finds nothing until the window shows.
QList<qulonglong> windows(const QString &titleRegex, qint64 pid)
{
    QStringList args{"search", "--all", "--onlyvisible"};
    if (pid)
        args << "--pid" << QString::number(pid);
    args << "--name" << titleRegex;
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    QList<qulonglong> found;
    // A search that hangs is killed and gives an empty list, which the caller cannot tell from no
    // match.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return found;
    }
    // Exit code 1 only says nothing matched.
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (bool ok = false; !line.trimmed().isEmpty() && (line.trimmed().toULongLong(&ok), ok))
            found << line.trimmed().toULongLong();
    return found;
}

QRect geometry(qulonglong window)
{
    QByteArray out;
    if (!run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", QString::number(window)}, &out))
        return {};
    QRect r;
    for (const QByteArray &line : out.split('\n')) {
        // Lines that are not NAME=value, such as the empty piece after the last newline, do not
        // split in two and are skipped.
        const QList<QByteArray> kv = line.split('=');
        if (kv.size() != 2)
            continue;
        const int v = kv[1].toInt();
        if (kv[0] == "X")
            r.moveLeft(v);
        else if (kv[0] == "Y")
            r.moveTop(v);
        else if (kv[0] == "WIDTH")
            r.setWidth(v);
        else if (kv[0] == "HEIGHT")
            r.setHeight(v);
    }
    return r;
}

QString shareableAuthority(const QString &folder)
{
    const QString from = qEnvironmentVariable("XAUTHORITY");
    if (from.isEmpty())
        return {};
    const QString to = QDir(folder).filePath(QStringLiteral("Xauthority"));
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return {};
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return to;
}

} // namespace X

// --- pictures ----------------------------------------------------------------------------

double difference(const QImage &a, const QImage &b)
{
    // 255 is the greatest difference two pictures can have, so a missing or wrongly sized one
    // fails the callers' thresholds.
    if (a.isNull() || a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // A pixel can add up to 765, so a 32-bit sum could overflow beyond some 2.8 million pixels.
    qint64 sum = 0;
    for (int j = 0; j < x.height(); ++j) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(j));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(j));
        for (int i = 0; i < x.width(); ++i)
            sum += std::abs(qRed(p[i]) - qRed(q[i])) + std::abs(qGreen(p[i]) - qGreen(q[i]))
                   + std::abs(qBlue(p[i]) - qBlue(q[i]));
    }
    // The mean per colour channel, from 0 to 255: if red is off by 6 everywhere and the other two
    // channels agree, the result is 2.
    return double(sum) / (3.0 * x.width() * x.height());
}

// Draws a reference picture to hold against the screen. Opacity applies to the finished art as one
// layer: black at 0.35 over grey 224 comes out near 224 * 0.65, about 146.
QImage picture(const QString &svg, QSize size, double scale, QRgb under, double opacity)
{
    const QSize pixels = size * scale;
    // Rendered on transparency first, then drawn, as the game does.
    QImage art(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the renderer paints only where the drawing has
    // shapes.
    art.fill(Qt::transparent);
    {
        // The inner scope ends this painter before art is drawn from below.
        QSvgRenderer renderer(fromAssets(svg));
        QPainter painter(&art);
        renderer.render(&painter);
    }
    QImage out(pixels, QImage::Format_RGB32);
    out.fill(under);
    QPainter painter(&out);
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, art);
    return out;
}

// Counts in the half-open range from x0 to x1, cut to the image, and ignores alpha: x0 = -3 and x1
// = 5 look at columns 0 to 4. A row outside the image counts 0.
int countColour(const QImage &image, int y, int x0, int x1, QRgb c)
{
    int n = 0;
    if (y < 0 || y >= image.height())
        return 0;
    for (int x = std::max(x0, 0); x < std::min(x1, image.width()); ++x)
        n += (image.pixel(x, y) & 0xffffff) == (c & 0xffffff);
    return n;
}

// Gives the first column from the left that is not bar-coloured, which is also the bar's length: 0
// without a bar, the full width when it fills the row. The row y must lie inside the image.
int barEnd(const QImage &client, int y)
{
    int x = 0;
    while (x < client.width() && (client.pixel(x, y) & 0xffffff) == (BarColour & 0xffffff))
        ++x;
    return x;
}

const char *lookName(Look look)
{
    switch (look) {
    case Look::Back: return "B";
    case Look::Mark: return "M";
    case Look::Locked: return "L";
    case Look::Unknown: break;
    }
    return "?";
}

// Names the reference picture nearest to the card shown. Only the inside is compared, four pixels
// in from each edge: 4 + 42 + 4 = 50 wide and 4 + 58 + 4 = 66 high. The references have unscaled
// pixels, so the client image must too.
Look cardLook(const QImage &client, int n)
{
    // Inside the focus frame a keyboard player sees.
    const QRect inner(4, 4, 42, 58);
    // Rendered on the first call and kept, since looks() asks for 24 cards in each picture.
    static const QImage back = picture(QStringLiteral("cardback.svg"), {50, 66}).copy(inner);
    static const QImage mark = picture(QStringLiteral("mark.svg"), {50, 66}).copy(inner);
    static const QImage locked = picture(QStringLiteral("cardback.svg"), {50, 66}, 1, qRgb(224, 224, 224), 0.35).copy(inner);
    const QImage shown = client.copy(inner.translated(Layout::card(n).topLeft()));
    const double d[3] = {difference(shown, back), difference(shown, mark), difference(shown, locked)};
    // The index is cast to Look below, so the order of d must follow the values of Back, Mark and
    // Locked.
    const int best = int(std::min_element(d, d + 3) - d);
    // The nearest may still be far off, as with a card half painted or covered: distances of 9, 40
    // and 12 give Unknown, not Back.
    if (d[best] > 6)
        return Look::Unknown;
    return Look(best);
}

// One letter for each card in order, so the letter at index n - 1 belongs to card n.
QString looks(const QImage &client)
{
    QString s;
    for (int n = 1; n <= 24; ++n)
        s += QLatin1String(lookName(cardLook(client, n)));
    return s;
}

const char *bannerName(Banner banner)
{
    switch (banner) {
    case Banner::None: return "none";
    case Banner::Win: return "win";
    case Banner::TimeUp: return "time-up";
    case Banner::Unknown: break;
    }
    return "unknown";
}

// Tells a banner only when picture and frame both fit, and None only when the cards it would cover
// can be read. What lies between, such as a banner half drawn, is Unknown, so a caller can look
// again.
Banner bannerShown(const QImage &client)
{
    static const QImage win = picture(QStringLiteral("win.svg"), {400, 54});
    static const QImage timeUp = picture(QStringLiteral("timeup.svg"), {400, 54});
    const QImage shown = client.copy(Layout::BannerPicture);
    const double w = difference(shown, win);
    const double t = difference(shown, timeUp);
    // The frame around the picture, two pixels of black.
    const bool framed = (client.pixel(Layout::Banner.left(), Layout::Banner.center().y()) & 0xffffff) == 0
                        && (client.pixel(Layout::Banner.right(), Layout::Banner.center().y()) & 0xffffff) == 0;
    // The match must be close and also clearly better than the other banner: w = 1.5 with t = 20
    // passes, while w = 3 with t = 8 does not, as 8 is below 9.
    if (w < 4 && t > 3 * w && framed)
        return Banner::Win;
    if (t < 4 && w > 3 * t && framed)
        return Banner::TimeUp;
    // The second row of cards shows where no banner is.
    for (int n = 7; n <= 12; ++n) {
        const Look look = cardLook(client, n);
        if (look == Look::Unknown)
            return Banner::Unknown;
    }
    return Banner::None;
}

// --- sounds ------------------------------------------------------------------------------

Samples deviceSamples(const QString &path)
{
    // A missing file reads as no bytes and fails the size check below, so it gives an empty result
    // like a file of the wrong kind.
    const QByteArray bytes = readFile(path);
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return {};
    int channels = 0;
    bool pcm16 = false;
    // Walks the RIFF chunks, each with a four-byte id and a four-byte size before its body, and
    // passes over those it does not need.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = le32(bytes, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= bytes.size()) {
            channels = le16(bytes, body + 2);
            // In the fmt body the format tag is at 0 (1 is plain PCM), the channel count at 2, the
            // rate at 4 and the bits per sample at 14.
            pcm16 = le16(bytes, body) == 1 && le32(bytes, body + 4) == kRate && le16(bytes, body + 14) == 16;
        } else if (id == "data") {
            // Also refuses data that comes before its fmt chunk, as pcm16 is still false then.
            if (!pcm16 || (channels != 1 && channels != 2))
                return {};
            // A declared size that runs past the file is cut to the bytes really there; the loop
            // then drops an incomplete last frame.
            const qsizetype end = std::min<qsizetype>(bytes.size(), body + size);
            Samples out;
            for (qsizetype i = body; i + 2 * channels <= end; i += 2 * channels) {
                out.push_back(qint16(sample16(bytes, i)));
                // The result is always interleaved stereo, as Ear expects; mono samples 5, 7
                // become 5, 5, 7, 7.
                out.push_back(qint16(sample16(bytes, channels == 2 ? i + 2 : i)));
            }
            return out;
        }
        // Chunks are padded to an even length: a body at 20 with size 5 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    return {};
}

QByteArray wavFile(const std::vector<qint16> &mono)
{
    QByteArray data;
    for (qint16 s : mono)
        putLe(data, quint16(s), 2);
    QByteArray out("RIFF");
    // The RIFF size counts what follows its own field: 4 for WAVE, 8 + 16 for the fmt chunk and 8
    // for the data header make 36, plus the samples.
    putLe(out, 36 + data.size(), 4);
    out.append("WAVEfmt ");
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, 1, 2);
    putLe(out, kRate, 4);
    // Bytes per second, followed by bytes per frame: one channel of 16 bits takes 2 bytes a frame.
    putLe(out, kRate * 2, 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    out.append("data");
    putLe(out, data.size(), 4);
    return out + data;
}

bool writeShortSounds(const QString &folder)
{
    for (int n = 1; n <= 12; ++n) {
        // Length and pitch both change with n, so no two sounds agree and Ear can tell them apart.
        // Sound 12 lasts 0.2 s at 660 Hz, an octave above 330.
        const double seconds = 0.08 + 0.01 * n;
        const double frequency = 330.0 * std::pow(2.0, n / 12.0);
        const int frames = int(seconds * kRate);
        std::vector<qint16> mono(frames);
        for (int i = 0; i < frames; ++i) {
            const double t = double(i) / kRate;
            const double edge = std::min(t, seconds - t);
            // Fades linearly over 5 ms at both ends, where edge is the time to the nearer end: 1
            // ms in, the envelope is 0.2 and the peak 2400 instead of 12000.
            const double envelope = std::min(1.0, edge / 0.005);
            mono[i] = qint16(std::lround(12000 * envelope * std::sin(2 * std::numbers::pi * frequency * t)));
        }
        if (!writeFile(QDir(folder).filePath(QStringLiteral("%1.dat").arg(n, 2, 10, QLatin1Char('0'))), wavFile(mono)))
            return false;
    }
    return true;
}

// Sounds that cannot be read are left out of the map. The keys 1 to 12 are the file numbers and 0
// is the alert, leaving negative numbers for Ear's failures.
std::map<int, Samples> soundsIn(const QString &folder, bool withAlert)
{
    std::map<int, Samples> sounds;
    for (int n = 1; n <= 12; ++n) {
        Samples s = deviceSamples(QDir(folder).filePath(QStringLiteral("%1.dat").arg(n, 2, 10, QLatin1Char('0'))));
        if (!s.empty())
            sounds[n] = std::move(s);
    }
    if (withAlert) {
        const std::vector<std::int16_t> alert = SdlCardSound::alertSamples();
        sounds[0] = Samples(alert.begin(), alert.end());
    }
    return sounds;
}

// --- Ear ---------------------------------------------------------------------------------

namespace {

constexpr int Loud = 64;      // a frame this loud is surely sound, not conversion noise
constexpr int Tolerance = 1;  // SDL's format conversion may round a sample by one step

// One loud channel is enough. Samples are interleaved, so frame 3 is at indexes 6 and 7.
bool loud(const Samples &s, std::size_t frame)
{
    return std::abs(int(s[2 * frame])) > Loud || std::abs(int(s[2 * frame + 1])) > Loud;
}

struct Shape
{
    std::size_t firstLoud = 0; // frames
    std::size_t end = 0;       // one past the last loud frame
};

// Trims quiet frames at both ends. A sound without a loud frame gives an empty span, with
// firstLoud and end both at its length.
Shape shapeOf(const Samples &s)
{
    Shape shape;
    const std::size_t frames = s.size() / 2;
    while (shape.firstLoud < frames && !loud(s, shape.firstLoud))
        ++shape.firstLoud;
    shape.end = frames;
    while (shape.end > shape.firstLoud && !loud(s, shape.end - 1))
        --shape.end;
    return shape;
}

} // namespace

// The file need not exist yet, as next() opens it anew on every poll.
Ear::Ear(QString outputFile, std::map<int, Samples> known)
    : m_path(std::move(outputFile))
    , m_known(std::move(known))
{
}

qint64 Ear::outputSize() const
{
    return QFileInfo(m_path).size();
}

// Rounds down to a whole stereo frame of 4 bytes, so 1027 becomes 1024; starting inside a frame
// would mix up bytes and channels.
void Ear::skipToEnd()
{
    m_position = outputSize() & ~qint64(3);
}

// Polls the growing file, lines up the first loud frame with that of each known sound, and returns
// a key once the buffer agrees up to that sound's last loud frame. Throughout, buf[0] is the
// sample at byte m_position, so the two must move together.
int Ear::next(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    Samples buf; // from m_position on
    std::map<int, Shape> shapes;
    for (const auto &[key, s] : m_known)
        shapes[key] = shapeOf(s);

    for (;;) {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly)) {
            // The device may be in the middle of a write; a partial frame is left for the next
            // poll.
            const qint64 size = file.size() & ~qint64(3);
            if (size < m_position) { // the device was opened again: the file starts over
                m_position = 0;
                buf.clear();
            }
            // Where reading goes on: with m_position at 400 and 100 samples in buf, the next new
            // byte is 600.
            const qint64 have = m_position + qint64(buf.size()) * 2;
            if (size > have && file.seek(have)) {
                const QByteArray bytes = file.read(size - have);
                const std::size_t old = buf.size();
                buf.resize(old + std::size_t(bytes.size()) / 2);
                std::memcpy(buf.data() + old, bytes.constData(), (buf.size() - old) * 2);
            }
        }
        const std::size_t frames = buf.size() / 2;
        std::size_t first = 0;
        while (first < frames && !loud(buf, first))
            ++first;
        if (first == frames) {
            // Only silence so far: forget it, keeping a little for the sound's soft start.
            const std::size_t keep = std::min<std::size_t>(frames, 4096);
            // Of 10000 quiet frames 5904 go, so the position moves 23616 bytes, and the erase
            // below removes the same frames.
            m_position += qint64(frames - keep) * 4;
            buf.erase(buf.begin(), buf.end() - qsizetype(keep) * 2);
        } else {
            bool pending = false;
            QStringList misses;
            for (const auto &[key, ref] : m_known) {
                const Shape &shape = shapes[key];
                // Rounding can push a sample across the Loud limit: 65 in the reference is loud,
                // 64 in the file is not. The first loud frames may then be slightly apart, so near
                // alignments are tried after the exact one.
                for (int shift : {0, -1, 1, -2, 2}) {
                    // Where frame 0 of the reference would lie in buf: first = 500 and firstLoud =
                    // 120 give 380.
                    const qint64 start = qint64(first) - qint64(shape.firstLoud) + shift;
                    const qint64 from = std::max<qint64>(0, -start); // ref frames before buf are dropped silence
                    qint64 i = from;
                    bool mismatch = false;
                    for (; i < qint64(shape.end) && start + i < qint64(frames); ++i) {
                        for (int c = 0; c < 2; ++c) {
                            if (std::abs(int(buf[2 * (start + i) + c]) - int(ref[2 * i + c])) > Tolerance) {
                                mismatch = true;
                                break;
                            }
                        }
                        if (mismatch)
                            break;
                    }
                    if (mismatch)
                        continue;
                    // Everything heard so far agrees but the sound has not ended, so this key
                    // stays possible and the next poll may settle it.
                    if (i < qint64(shape.end)) {
                        pending = true;
                        continue;
                    }
                    // Stops just after the last loud frame; the quiet tail is passed over as
                    // silence by the next call.
                    m_position += (start + qint64(shape.end)) * 4;
                    return key;
                }
                misses << QString::number(key);
            }
            // Judged only when no key is still possible, otherwise a sound half written would be
            // called unknown.
            if (!pending) {
                m_error = QStringLiteral("a sound at byte %1 matches none of %2")
                              .arg(m_position + qint64(first) * 4)
                              .arg(misses.join(u','));
                // Leaves behind all that was read, so that the next call does not stumble over the
                // same samples.
                m_position += qint64(frames) * 4;
                return UnknownSound;
            }
        }
        // Checked after the comparison, so a sound complete by now still counts. The position
        // stays before a sound that has begun, and a later call can hear it whole.
        if (timer.elapsed() > timeoutMs) {
            m_error = first < frames ? QStringLiteral("a sound began but did not end in %1 ms").arg(timeoutMs)
                                     : QStringLiteral("no sound in %1 ms").arg(timeoutMs);
            return first < frames ? UnknownSound : NothingPlayed;
        }
        QThread::msleep(5);
    }
}

// --- GameFolder --------------------------------------------------------------------------

GameFolder::GameFolder(Sounds sounds)
{
    // Every failure below returns early; m_valid is set only when the whole folder is ready.
    if (!m_dir.isValid())
        return;
    // Another user may be asked to run this copy.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                            | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                            | QFile::ExeOther);
    if (!QFile::copy(QStringLiteral(ZELBO_EXE), program()))
        return;
    QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Built takes the twelve sounds of the build and Short makes brief tones; another value leaves
    // the folder without sound files.
    if (sounds == Sounds::Built) {
        for (int n = 1; n <= 12; ++n) {
            const QString name = QStringLiteral("%1.dat").arg(n, 2, 10, QLatin1Char('0'));
            if (!QFile::copy(QStringLiteral(ZELBO_SOUND_DIR "/") + name, file(name)))
                return;
        }
    } else if (sounds == Sounds::Short && !writeShortSounds(path())) {
        return;
    }
    m_valid = true;
}

// --- Game --------------------------------------------------------------------------------

Game::Game(Options options)
    : m_options(std::move(options))
{
    // The game's error messages must be in output() too, as start() searches it for a refused
    // display.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

Game::~Game()
{
    stop();
}

// Asks politely first and kills only after three seconds without an exit. Does nothing when the
// game is not running, so the destructor may call it again.
void Game::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool Game::isRunning() const
{
    auto &process = const_cast<QProcess &>(m_process);
    if (process.state() == QProcess::Running)
        process.waitForFinished(0); // takes in an exit not yet noticed
    return process.state() == QProcess::Running;
}

// Adds what is new to m_output and returns everything since the start, so repeated calls lose
// nothing.
QString Game::output() const
{
    if (m_process.state() == QProcess::Running)
        const_cast<QProcess &>(m_process).waitForReadyRead(0);
    m_output += const_cast<QProcess &>(m_process).readAll();
    return QString::fromLocal8Bit(m_output);
}

// Scales first, then adds the window's corner: at scale 1.5 with the corner at (100, 50), client
// (21, 300) becomes (132, 500), as 31.5 rounds to 32.
QPoint Game::toScreen(QPoint client) const
{
    return m_origin + QPoint(int(std::lround(client.x() * scale())), int(std::lround(client.y() * scale())));
}

void Game::click(QPoint client, int button)
{
    X::click(toScreen(client), button);
}

void Game::pointAtWindow()
{
    X::move(toScreen({20, 300}));
}

// Cut from the whole screen at the corner found by start(), so a window lying over the game
// appears in it, and a game moved since is cut at its old place.
QImage Game::shot() const
{
    const QImage screen = X::grab();
    if (screen.isNull())
        return {};
    return screen.copy(QRect(m_origin, Layout::Client * scale()));
}

// Tests at least one shot, even with a timeout of 0. A failed grab counts as not yet, and *last
// keeps the latest shot, null or not, for a report.
bool Game::waitFor(const std::function<bool(const QImage &)> &ok, int timeoutMs, QImage *last) const
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const QImage image = shot();
        if (last)
            *last = image;
        if (!image.isNull() && ok(image))
            return true;
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
}

// Launches the game, waits for its window and then for its background to be painted. After a
// failure m_error has the reason, and a process that did start runs on until stop().
bool Game::start(int timeoutMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test itself may run offscreen; the game must use the display.
    for (const char *name : {"QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"})
        env.remove(QLatin1String(name));
    if (m_options.scale != 1)
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(m_options.scale));
    if (!m_options.audioFile.isEmpty()) {
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), m_options.audioFile);
    }
    QString program = m_options.program;
    QStringList args;
    static QTemporaryDir userHome; // for a game run as another user: its home and runtime folder
    // Only root can change to another user; otherwise the game runs as the present one.
    if (m_options.asOtherUser && geteuid() == 0) {
        if (!userHome.isValid() || chown(QFile::encodeName(userHome.path()).constData(), Nobody, Nobody) != 0) {
            m_error = QStringLiteral("no home for the other user");
            return false;
        }
        env.insert(QStringLiteral("HOME"), userHome.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), userHome.path());
        env.insert(QStringLiteral("XAUTHORITY"), X::shareableAuthority(userHome.path()));
        // The game becomes an argument of setpriv, which replaces itself with it, so pid() is
        // still the game's own and fits the window search.
        args = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", program};
        program = QStringLiteral("setpriv");
    }
    // Comes last, so these pairs win over the settings above. Each needs an equals sign and is
    // split at the first: A=b=c sets A to b=c.
    for (const QString &pair : m_options.env) {
        const qsizetype eq = pair.indexOf(u'=');
        env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    m_process.setProcessEnvironment(env);
    if (m_options.childSetup)
        m_process.setChildProcessModifier(m_options.childSetup);
    QElapsedTimer timer;
    timer.start();
    // An X server started without -noreset (CTest passes it; a run by hand may not) resets
    // when its last client leaves and turns away whoever connects meanwhile; the toolkit
    // then gives up at once.
    for (int attempt = 1; !m_window; ++attempt) {
        m_process.start(program, args);
        if (!m_process.waitForStarted(10000)) {
            m_error = QStringLiteral("%1 did not start: %2").arg(program, m_process.errorString());
            return false;
        }
        // Ends when the window is found or the game has exited. The timer is shared by all
        // attempts, so starting again does not extend the time allowed.
        while (!m_window && isRunning()) {
            if (timer.elapsed() > timeoutMs) {
                m_error = QStringLiteral("no window in %1 ms:\n%2").arg(timeoutMs).arg(output());
                return false;
            }
            const QList<qulonglong> found = X::windows(QStringLiteral("^Zelbo !!$"), pid());
            if (!found.isEmpty())
                m_window = found.first();
            else
                m_process.waitForFinished(100);
        }
        if (m_window)
            break;
        const QString said = output();
        if (attempt < 3 && said.contains(QLatin1String("could not connect to display"))) {
            qInfo("the display refused the game's connection; starting it again");
            // The old refusal must go, or a later exit for another reason would be taken for one
            // more refusal.
            m_output.clear();
            continue;
        }
        m_error = QStringLiteral("the game ended before its window showed:\n%1").arg(said);
        return false;
    }
    m_origin = X::geometry(m_window).topLeft();
    const QPoint background(int(10 * scale()), int(300 * scale()));
    // A window can exist before it is painted. Painting gets at least a second, even if the launch
    // used up nearly all of timeoutMs.
    if (!waitFor([&](const QImage &client) { return (client.pixel(background) & 0xffffff) == (WindowColour & 0xffffff); },
                 std::max<int>(1000, timeoutMs - int(timer.elapsed())))) {
        m_error = QStringLiteral("the window was never painted");
        return false;
    }
    return true;
}

// --- PerfectEar --------------------------------------------------------------------------

int PerfectEar::pickAndHear(int card, bool first)
{
    m_pick(card);
    ++m_picks;
    // Asked between the pick and the listening, and only for the first card of a turn. The answer
    // is a byte position in the sound file, negative if the card was not seen.
    const qint64 seenAt = first && m_whilePlaying ? m_whilePlaying(card) : 0;
    const int key = m_ear.next(5000);
    if (key < 0) {
        m_error = QStringLiteral("pick %1 (card %2): %3").arg(m_picks).arg(card).arg(m_ear.lastError());
        return key;
    }
    // The ear's position is now the end of the sound, so the card must have been seen at an
    // earlier byte. Without a sighting to check, seenAt is 0 and passes.
    if (seenAt < 0 || seenAt >= m_ear.position()) {
        m_error = QStringLiteral("pick %1 (card %2): not on screen while its sound played (seen at byte %3, "
                                 "the sound ended at %4)").arg(m_picks).arg(card).arg(seenAt).arg(m_ear.position());
        return Ear::UnknownSound;
    }
    m_log.push_back(key);
    m_heard[card - 1] = key;
    return key;
}

// Each turn picks a pair already known by sound, if there is one; otherwise it turns an unheard
// card and then its known partner, or else another unheard card.
bool PerfectEar::playToWin(int maxPicks)
{
    // Gives the lowest card in play not yet heard. Cards count from 1, so 0 can stand for none;
    // likewise -1 in m_heard cannot be mistaken for a key.
    auto unheard = [this](int except) {
        for (int n = 1; n <= 24; ++n)
            if (n != except && !m_found[n - 1] && m_heard[n - 1] == -1)
                return n;
        return 0;
    };
    auto heardWith = [this](int key, int except) {
        for (int n = 1; n <= 24; ++n)
            if (n != except && !m_found[n - 1] && m_heard[n - 1] == key)
                return n;
        return 0;
    };
    // Only before the first pick, so a later call goes on with what was already heard.
    if (m_picks == 0)
        m_heard.fill(-1);

    while (m_pairs < 12) {
        // Looked at once per turn of two picks, so the count may pass maxPicks by one.
        if (m_picks >= maxPicks) {
            m_error = QStringLiteral("no win after %1 picks").arg(m_picks);
            return false;
        }
        int first = 0, second = 0;
        // A pair already heard, both cards still in play.
        for (int n = 1; n <= 24 && !first; ++n)
            if (!m_found[n - 1] && m_heard[n - 1] != -1 && heardWith(m_heard[n - 1], n))
                first = n;
        if (first) {
            second = heardWith(m_heard[first - 1], first);
            if (pickAndHear(first, true) < 0)
                return false;
        } else {
            first = unheard(0);
            if (!first) {
                m_error = QStringLiteral("every card heard, yet no pair left: the sounds do not pair up");
                return false;
            }
            const int key = pickAndHear(first, true);
            if (key < 0)
                return false;
            // If card 5 plays sound 3 and card 2 played it before, 2 is the partner. The card just
            // picked must be excluded, as its own key is stored by now.
            second = heardWith(key, first);
            if (!second)
                second = unheard(first);
            if (!second) {
                m_error = QStringLiteral("card %1 has no partner left").arg(first);
                return false;
            }
        }
        if (m_afterFirst && !m_afterFirst(first, m_found)) {
            m_error = QStringLiteral("the screen disagrees after pick %1, card %2").arg(m_picks).arg(first);
            return false;
        }
        // With eleven pairs found just two cards remain, so the coming pick is the one that can
        // win.
        if (m_pairs == 11 && m_beforeLast)
            m_beforeLast();
        if (pickAndHear(second) < 0)
            return false;
        // Compares what the two picks really played, so two unheard cards that happen to agree
        // also count as a pair.
        if (m_heard[first - 1] == m_heard[second - 1]) {
            m_found[first - 1] = m_found[second - 1] = true;
            ++m_pairs;
        }
        if (m_pairs < 12 && m_check && !m_check(m_found)) {
            m_error = QStringLiteral("the screen disagrees after pick %1").arg(m_picks);
            return false;
        }
    }
    return true;
}

// --- records file ------------------------------------------------------------------------

bool recordsWindowAt(const QImage &screen, QPoint at)
{
    // The whole window must be on the screen, as its last pixel is read below.
    const QRect window(at, Layout::RecordsWindow);
    if (!screen.rect().contains(window))
        return false;
    auto is = [&](QPoint p, QRgb c) { return (screen.pixel(p) & 0xffffff) == (c & 0xffffff); };
    // Its grey face begins right at `at`, not a pixel before, and every line is yellow.
    if (!is(at + QPoint(2, 2), RecordsGrey) || is(at + QPoint(-1, 2), RecordsGrey)
        || !is(at + QPoint(Layout::RecordsWindow.width() - 1, Layout::RecordsWindow.height() - 1), RecordsGrey))
        return false;
    for (int top : Layout::RecordLineTops)
        if (!is(at + QPoint(1, top + 1), RecordsYellow))
            return false;
    return true;
}

// The line tops are relative to at, so it should be a corner that recordsWindowAt() has confirmed.
std::array<QImage, 10> recordRows(const QImage &screen, QPoint at)
{
    std::array<QImage, 10> rows;
    for (int i = 0; i < 10; ++i)
        rows[i] = screen.copy(QRect(at + QPoint(0, Layout::RecordLineTops[i]), QSize(Layout::RecordsWindow.width(), 16)));
    return rows;
}


// A missing file and an empty one both give no bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held; a short write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Ends every line with CR LF, the last one too, as recordLines() demands.
QByteArray tableBytes(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

// Accepts just ten CR LF lines of valid UTF-8. *lines is written only on success and *why only on
// failure; either may be null.
bool recordLines(const QByteArray &bytes, QStringList *lines, QString *why)
{
    auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    // Stateless, so a character cut off at the end counts as an error instead of waiting for more
    // bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return fail(QStringLiteral("not UTF-8"));
    if (!text.endsWith(QStringLiteral("\r\n")))
        return fail(QStringLiteral("does not end with CR LF"));
    QStringList parts = text.split(QStringLiteral("\r\n"));
    // The text ends with a separator, so the split leaves an empty last part: two lines give three
    // parts.
    parts.removeLast();
    if (parts.size() != 10)
        return fail(QStringLiteral("%1 lines").arg(parts.size()));
    for (const QString &line : parts)
        // A CR inside a line is kept as the line's own (the game reads up to LF).
        if (line.contains(u'\n'))
            return fail(QStringLiteral("a bare LF in \"%1\"").arg(line));
    if (lines)
        *lines = parts;
    return true;
}

} // namespace e2e
