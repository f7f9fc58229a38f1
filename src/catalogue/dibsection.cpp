/*
 * Keeps a 24-bit picture as a bottom-up, blue-green-red byte buffer with a header and a numbered
 * handle, and moves pictures between that buffer and QImage. The copy, paint, clipboard, noise and
 * resample operations return early while the buffer is empty. LoadPictureBlt brings pictures in by
 * flipping the rows and swapping red and blue. hdc undoes both, and PaintPicture, CopyToClipboard
 * and Resample are built on it. Resample fills a new section either by a plain copy or by bilinear
 * interpolation working directly on the two buffers.
 */
#include "catalogue/dibsection.h"

#include "platform/interaction.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace mx {

namespace {

// The largest section made: a bigger one is refused as the platform refuses it.
constexpr qint64 kMaxBytes = qint64(512) * 1024 * 1024;

// Handles count up from 1 across all sections, so a section that has been made never gets 0, the
// value that means no section.
quintptr newHandle()
{
    static std::atomic<quintptr> next { 1 };
    return next++;
}

// A whole number, halves to the even one.
int roundEven(double v) { return int(std::nearbyint(v)); }

uchar clampByte(int v) { return uchar(std::clamp(v, 0, 255)); }

} // namespace

// The sizes are worked out in 64 bits so that the limit check comes before any overflow. Example:
// width 5 gives 18, and clearing the low bits leaves 16 bytes per row; a height of 2 then needs 32
// bytes. A refused size leaves every member untouched.
bool cDIBSection::CreateDIB(int lWidth, int lHeight, quintptr& hDib)
{
    hDib = 0;
    if (lWidth <= 0 || lHeight <= 0)
        return false;
    const qint64 line = (qint64(3) * lWidth + 3) & ~qint64(3);
    if (line * lHeight > kMaxBytes)
        return false;
    m_header = BitmapInfoHeader {};
    m_header.width = lWidth;
    m_header.height = lHeight;
    m_header.sizeImage = quint32(line * lHeight);
    m_bits.assign(size_t(line * lHeight), 0);
    m_handle = newHandle();
    hDib = m_handle;
    return true;
}

// ClearUp runs first, so the old section is dropped even when the new size is then refused.
bool cDIBSection::Create(int lWidth, int lHeight)
{
    ClearUp();
    quintptr handle = 0;
    if (CreateDIB(lWidth, lHeight, handle))
        return true;
    ClearUp();
    return false;
}

void cDIBSection::ClearUp()
{
    m_header = BitmapInfoHeader {};
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_handle = 0;
}

void cDIBSection::CreateFromPicture(const QImage& picThis)
{
    if (picThis.isNull() || !Create(picThis.width(), picThis.height()))
        return;
    LoadPictureBlt(picThis, 0, 0, -1, -1, kSrcCopy);
}

// Converting to RGB888 gives red-green-blue bytes whatever src's format, and each pixel is stored
// in reverse order. Source pixels outside src are skipped, which leaves the bytes already there.
// With a height of 4, picture row 0 lands in memory row 3.
void cDIBSection::LoadPictureBlt(const QImage& src, int lSrcLeft, int lSrcTop, int lSrcWidth, int lSrcHeight,
                                 quint32 eRop)
{
    if (eRop != kSrcCopy || m_bits.empty() || src.isNull())
        return;
    const int w = std::min(lSrcWidth < 0 ? Width() : lSrcWidth, Width());
    const int h = std::min(lSrcHeight < 0 ? Height() : lSrcHeight, Height());
    const QImage rgb = src.convertToFormat(QImage::Format_RGB888);
    const int line = BytesPerScanLine();
    for (int y = 0; y < h; ++y) {
        const int sy = lSrcTop + y;
        if (sy < 0 || sy >= rgb.height())
            continue;
        const uchar* in = rgb.constScanLine(sy);
        uchar* out = m_bits.data() + size_t(Height() - 1 - y) * size_t(line); // bottom-up
        for (int x = 0; x < w; ++x) {
            const int sx = lSrcLeft + x;
            if (sx < 0 || sx >= rgb.width())
                continue;
            out[3 * x] = in[3 * sx + 2];
            out[3 * x + 1] = in[3 * sx + 1];
            out[3 * x + 2] = in[3 * sx];
        }
    }
}

// A new image is built on every call by reading the memory rows from the last one down; the
// padding bytes are never read.
QImage cDIBSection::hdc() const
{
    if (m_bits.empty())
        return QImage();
    QImage image(Width(), Height(), QImage::Format_RGB888);
    const int line = BytesPerScanLine();
    for (int y = 0; y < Height(); ++y) {
        const uchar* in = m_bits.data() + size_t(Height() - 1 - y) * size_t(line);
        uchar* out = image.scanLine(y);
        for (int x = 0; x < Width(); ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    return image;
}

// Source composition replaces the destination pixels instead of blending over them. The whole
// section is converted through hdc() on each call, even when only a small source rectangle is
// needed.
void cDIBSection::PaintPicture(QImage& dest, int lDestLeft, int lDestTop, int lDestWidth, int lDestHeight,
                               int lSrcLeft, int lSrcTop, quint32 eRop) const
{
    if (eRop != kSrcCopy || m_bits.empty() || dest.isNull())
        return;
    const int w = lDestWidth < 0 ? Width() : lDestWidth;
    const int h = lDestHeight < 0 ? Height() : lDestHeight;
    QPainter p(&dest);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(lDestLeft, lDestTop), hdc(), QRect(lSrcLeft, lSrcTop, w, h));
}

// QGuiApplication::clipboard needs a GUI application, which is why the instance is cast first. The
// DIB refusal comes only after a clipboard has been found. Success is judged by reading the image
// back from the clipboard.
bool cDIBSection::CopyToClipboard(bool bAsDIB) const
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QClipboard* clipboard = app ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return false;
    if (bAsDIB) {
        MsgBox(QStringLiteral("I don't know how to put a DIB on the clipboard! Copy as bitmap instead!!!"));
        return false;
    }
    if (m_bits.empty())
        return false;
    clipboard->setImage(hdc());
    return !clipboard->image().isNull();
}

// The generator is seeded from the milliseconds since midnight, so two calls in the same
// millisecond give the same noise. generateDouble lies in [0, 1), so after scaling and rounding
// the bytes span 0..255. The colour branch fills the picture column by column.
void cDIBSection::RandomiseBits(bool bGray)
{
    if (m_bits.empty())
        return;
    QRandomGenerator random(quint32(QTime::currentTime().msecsSinceStartOfDay()));
    const auto draw = [&random] { return clampByte(roundEven(random.generateDouble() * 255)); };
    const int line = BytesPerScanLine();
    if (bGray) {
        for (int r = 0; r < Height(); ++r) {
            uchar* row = m_bits.data() + size_t(r) * size_t(line);
            for (int x = 0; x < Width(); ++x)
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = draw();
        }
        return;
    }
    for (int x = 0; x < Width(); ++x) {
        for (int r = 0; r < Height(); ++r) {
            uchar* row = m_bits.data() + size_t(r) * size_t(line);
            row[3 * x] = 0;
            row[3 * x + 1] = draw();
            row[3 * x + 2] = draw();
        }
    }
}

// Here the height comes first, but Create takes the width first. A refused size or an empty source
// gives nullptr.
std::unique_ptr<cDIBSection> cDIBSection::Resample(int lNewHeight, int lNewWidth) const
{
    auto result = std::make_unique<cDIBSection>();
    if (m_bits.empty() || !result->Create(lNewWidth, lNewHeight))
        return nullptr;
    if (lNewWidth == Width() && lNewHeight == Height())
        result->LoadPictureBlt(hdc(), 0, 0, -1, -1, kSrcCopy);
    else
        ResampleBilinear(*result);
    return result;
}

// The steps are taken in single precision as the positions are stored; each interpolation is
// rounded to a whole number, halves to the even one. A source narrower or lower than 2 pixels
// reads its last column or row in place of the one beyond it.
void cDIBSection::ResampleBilinear(cDIBSection& destination) const
{
    const int sw = Width(), sh = Height();
    const int dw = destination.Width(), dh = destination.Height();
    // Example: scaling 4 source columns to 2 gives a step of 1.5. For x = 1, fx = 1.5, so lx = 1,
    // lx1 = 2 and dx = 0.5, and each byte is the average of columns 1 and 2. The last destination
    // pixel therefore falls short of the last source pixel.
    const float xs = float(double(sw - 1) / dw);
    const float ys = float(double(sh - 1) / dh);
    const int sLine = BytesPerScanLine();
    const int dLine = destination.BytesPerScanLine();
    const uchar* s = m_bits.data();
    uchar* d = destination.m_bits.data();
    for (int y = 0; y < dh; ++y) {
        const float fy = float(double(ys) * y);
        const int ly = std::min(int(std::floor(fy)), sh - 1);
        const float dy = fy - float(ly);
        // Both buffers are bottom-up, so destination memory row y maps to source memory rows
        // without a flip.
        const uchar* row0 = s + size_t(ly) * size_t(sLine);
        const uchar* row1 = s + size_t(std::min(ly + 1, sh - 1)) * size_t(sLine);
        uchar* out = d + size_t(y) * size_t(dLine);
        for (int x = 0; x < dw; ++x) {
            const float fx = float(double(xs) * x);
            const int lx = std::min(int(std::floor(fx)), sw - 1);
            const float dx = fx - float(lx);
            const int lx1 = std::min(lx + 1, sw - 1);
            for (int c = 0; c < 3; ++c) {
                const int left = roundEven((1.0f - dy) * row0[3 * lx + c] + dy * row1[3 * lx + c]);
                const int right = roundEven((1.0f - dy) * row0[3 * lx1 + c] + dy * row1[3 * lx1 + c]);
                out[3 * x + c] = clampByte(roundEven((1.0f - dx) * left + dx * right));
            }
        }
    }
}

} // namespace mx
