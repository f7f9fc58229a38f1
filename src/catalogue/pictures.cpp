/*
 * Helpers for the shop's picture folder: locating it, listing and finding picture files, and
 * reading them under a pixel limit. It also holds the layout arithmetic and file naming of the
 * picture chooser. File access goes through the platform's listFiles, findNoCase and
 * isPlainSegment. The chooser calls adatta to size a preview, disegnaAdattata to render it and
 * NomeFileUnivoco to pick a free name.
 */
#include "catalogue/pictures.h"

#include "platform/files.h"
#include "platform/numbers.h"
#include "shop/shopstate.h"

#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace mx {

namespace {

// The most pixels a picture may have to be decoded (a quarter of a gigabyte at 32 bits).
constexpr qint64 kMaxPixels = qint64(64) * 1024 * 1024;

// The characters NomeFileUnivoco keeps in a base name; everything else, including spaces and
// accented letters, is dropped after lower-casing.
const QString kAmmessi = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789_");

// Only lower-case hex digits are recognised, which is why NomeFileUnivoco lower-cases file names
// before calling this.
int cifraEsadecimale(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    return -1;
}

// The value of four lower-case hex digits; -1 when they are not.
int esadecimale(const QString& digits)
{
    int value = 0;
    for (QChar c : digits) {
        const int d = cifraEsadecimale(c);
        if (d < 0)
            return -1;
        // Four digits reach at most 0xffff, so the int cannot overflow; "00ff" gives 255.
        value = value * 16 + d;
    }
    return value;
}

} // namespace

QString cartellaImmagini(const ShopState& state) { return joinPath(state.CartellaNegozio, state.CartellaLavoro); }

bool nomeImmagine(const QString& name)
{
    for (const char* ext : { ".bmp", ".jpg", ".gif" })
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList elencoImmagini(const QString& folder)
{
    QStringList names = listFiles(folder);
    names.removeIf([](const QString& n) { return !nomeImmagine(n); });
    return names;
}

QImage caricaImmagine(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // The size comes from the reader before any decoding. An unreadable size, or more than
    // kMaxPixels, returns a null image undecoded: 10000 x 10000 is 100,000,000 pixels, above the
    // 67,108,864 limit.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPixels)
        return QImage();
    return reader.read();
}

std::optional<QString> fileImmagine(const QString& folder, const QString& name)
{
    // A rejected name never reaches findNoCase, so no path outside folder is built from it.
    if (!isPlainSegment(name))
        return std::nullopt;
    const QString found = findNoCase(folder, name);
    if (found.isEmpty())
        return std::nullopt;
    return joinPath(folder, found);
}

// A box of 100 and a picture of 60 give 20. A picture of 120 gives 0 and overflows the box.
int scostamento(int box, int size) { return size < box ? (box - size) / 2 : 0; }

QSize Adattamento::pixel() const
{
    // The height is rounded to the nearest whole pixel, while the width was already floored. A
    // side shrunk below one pixel still yields 1.
    return QSize(std::max(1, larghezza), std::max(1, int(std::nearbyint(altezza))));
}

Adattamento adatta(QSize picture, bool fit, int mw, int mh)
{
    float w = float(picture.width());
    float h = float(picture.height());
    Adattamento a;
    // Fitting 800 x 600 into 180 x 180: the width step gives 180 x 135, and the height step leaves
    // it alone. 300 x 900 gives 180 x 540, then 60 x 180. Without fit, the size passes unchanged.
    if (fit) {
        if (w > float(mw)) {
            h = float(double(mw) / w * h);
            w = float(mw);
            a.ridotta = true;
        }
        if (h > float(mh)) {
            w = float(double(mh) / h * w);
            h = float(mh);
            a.ridotta = true;
        }
    }
    a.larghezza = int(std::floor(w));
    a.altezza = h;
    return a;
}

QImage disegnaAdattata(const QImage& picture, QSize size)
{
    // RGB32 has no alpha channel, and the white fill shows wherever the drawn picture is
    // transparent.
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), size), picture);
    return out;
}

QString testoMassimo(const QString& stored)
{
    const QString text = stored.trimmed();
    if (!IsNumeric(text))
        return QStringLiteral("180");
    const double v = Val(text);
    // " 12 " gives "12", while "300" or "abc" gives "180". The limits 5 and 270 themselves are
    // kept.
    return v < 5 || v > 270 ? QStringLiteral("180") : text;
}

std::optional<QString> NomeFileUnivoco(const QString& folder, const QString& name, bool forceJpg)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype p = dot < 0 ? name.size() : dot;
    const QString ext = forceJpg ? QStringLiteral(".jpg") : name.mid(p).toLower();
    QString base;
    for (QChar c : name.left(p).toLower())
        if (kAmmessi.contains(c))
            base += c;
    static const QRegularExpression numbered(QStringLiteral("^.+_[0-9a-f]{4}$"));
    // Strips an earlier "_" plus four hex digits, so "foto_00a1" becomes "foto" and numbering
    // continues from that stem. The leading ".+" leaves a bare "_00a1" untouched.
    if (numbered.match(base).hasMatch())
        base.chop(5);

    const QString stem = base + QLatin1Char('_');
    int next = 0;
    // Each listed name is checked again in lower case for length, stem and extension. Four
    // characters that are not hex digits give -1 and never raise next. With fotoprodotto_0000.jpg
    // and fotoprodotto_000a.jpg present, next is 11 and the result is fotoprodotto_000b.jpg.
    for (const QString& file : listFiles(folder, stem + QStringLiteral("????") + ext)) {
        const QString lower = file.toLower();
        if (lower.size() != stem.size() + 4 + ext.size() || !lower.startsWith(stem) || !lower.endsWith(ext))
            continue;
        const int d = esadecimale(lower.mid(stem.size(), 4));
        if (d >= next)
            next = d + 1;
    }
    // Reached only when "ffff" is taken, since next is always one above the highest number found.
    if (next > 0xffff)
        return std::nullopt;
    return stem + QStringLiteral("%1").arg(next, 4, 16, QLatin1Char('0')) + ext;
}

} // namespace mx
