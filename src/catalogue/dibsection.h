#pragma once
// cDIBSection: a 24-bit bitmap whose pixel bits the program addresses directly, the form in
// which the picture chooser hands a fitted picture to the JPEG writer.
//
// Layout of the bits: 3 bytes per pixel in the order blue, green, red; each row padded to a
// multiple of 4 bytes (BytesPerScanLine = (3 * width + 3) with the two low bits cleared); rows
// stored bottom-up, so row 0 in memory is the picture's bottom row. Byte b of memory row r is
// at DIBSectionBitsPtr() + r * BytesPerScanLine() + b.
//
// The drawing operations are thin forms over QImage: the section's "context" is its picture as
// a QImage (top row first), pictures are copied in from a QImage and painted out onto one. Only
// the plain source copy is supported as raster operation; any other copies nothing.
#include <QImage>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace mx {

// The raster operation of a plain block copy.
inline constexpr quint32 kSrcCopy = 0xCC0020;

// The bitmap information header the section describes itself with.
struct BitmapInfoHeader {
    quint32 size = 40;
    qint32 width = 0;
    qint32 height = 0; // positive: rows stored bottom-up
    quint16 planes = 1;
    quint16 bitCount = 24;
    quint32 compression = 0; // uncompressed RGB
    quint32 sizeImage = 0;   // BytesPerScanLine * height
};

class cDIBSection {
public:
    cDIBSection() = default;
    ~cDIBSection() { ClearUp(); }
    cDIBSection(const cDIBSection&) = delete;
    cDIBSection& operator=(const cDIBSection&) = delete;

    // Puts a copy on the system clipboard as a picture. bAsDIB: says it cannot (a message) and
    // returns false. False also without an application clipboard or without a section.
    bool CopyToClipboard(bool bAsDIB) const;
    // Fills the header for lWidth x lHeight and makes the bits (zero-filled); hDib receives the
    // section's handle. False (and the object empty) for a size that cannot be made.
    bool CreateDIB(int lWidth, int lHeight, quintptr& hDib);
    // A section of the picture's size holding a copy of the picture; nothing for a null picture.
    void CreateFromPicture(const QImage& picThis);
    // Frees everything, then makes a new section of that size.
    bool Create(int lWidth, int lHeight);

    int BytesPerScanLine() const { return (3 * m_header.width + 3) & ~3; }
    int Width() const { return m_header.width; }
    int Height() const { return m_header.height; }
    const BitmapInfoHeader& header() const { return m_header; }

    // Copies lSrcWidth x lSrcHeight from (lSrcLeft, lSrcTop) of src into the section at (0, 0);
    // a negative width or height stands for the section's own.
    void LoadPictureBlt(const QImage& src, int lSrcLeft, int lSrcTop, int lSrcWidth, int lSrcHeight,
                        quint32 eRop = kSrcCopy);
    // Copies from the section at (lSrcLeft, lSrcTop) onto dest at (lDestLeft, lDestTop); a
    // negative width or height stands for the section's own.
    void PaintPicture(QImage& dest, int lDestLeft, int lDestTop, int lDestWidth, int lDestHeight, int lSrcLeft,
                      int lSrcTop, quint32 eRop = kSrcCopy) const;
    // The context: the section's picture, top row first (a null image without a section).
    QImage hdc() const;
    // The section's handle: 0 without a section.
    quintptr hDib() const { return m_handle; }
    uchar* DIBSectionBitsPtr() { return m_bits.empty() ? nullptr : m_bits.data(); }
    const uchar* DIBSectionBitsPtr() const { return m_bits.empty() ? nullptr : m_bits.data(); }
    // Fills the bits with noise: grey (the three bytes of a pixel alike), or green and red
    // noise over no blue. The padding bytes are left alone.
    void RandomiseBits(bool bGray);
    // Frees the section: afterwards the object is empty.
    void ClearUp();
    // A new bitmap of the new size (height first): an exact copy for the same size, otherwise
    // the bilinear resampling. nullptr when the new size cannot be made.
    std::unique_ptr<cDIBSection> Resample(int lNewHeight, int lNewWidth) const;

private:
    void ResampleBilinear(cDIBSection& destination) const;

    BitmapInfoHeader m_header;
    std::vector<uchar> m_bits;
    quintptr m_handle = 0;
};

} // namespace mx
