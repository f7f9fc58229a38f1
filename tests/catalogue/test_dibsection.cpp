// The 24-bit bitmap and the JPEG writer: the layout of the bits, the resampling's exact values,
// the JPEG file's orientation and size, and the writer's failures and replacements.
#include "catalogue/dibsection.h"
#include "catalogue/jpegwriter.h"
#include "common/testutil.h"
#include "platform/scripted_interaction.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>

using namespace mx;
using mx::test::TempDir;

namespace {

// A section of w x h whose memory rows hold the given blue, green and red of each pixel.
void fill(cDIBSection& dib, const std::function<std::array<int, 3>(int x, int row)>& pixel)
{
    uchar* bits = dib.DIBSectionBitsPtr();
    for (int r = 0; r < dib.Height(); ++r)
        for (int x = 0; x < dib.Width(); ++x)
            for (int c = 0; c < 3; ++c)
                bits[r * dib.BytesPerScanLine() + 3 * x + c] = uchar(pixel(x, r)[size_t(c)]);
}

int byteAt(const cDIBSection& dib, int x, int row, int channel)
{
    return dib.DIBSectionBitsPtr()[row * dib.BytesPerScanLine() + 3 * x + channel];
}

// Every padding byte of every row set to value.
void fillPadding(cDIBSection& dib, uchar value)
{
    for (int r = 0; r < dib.Height(); ++r)
        for (int b = 3 * dib.Width(); b < dib.BytesPerScanLine(); ++b)
            dib.DIBSectionBitsPtr()[r * dib.BytesPerScanLine() + b] = value;
}

} // namespace

// Rows padded to 4 bytes; the padding the JPEG library was given is what is left of a row.
TEST(DibSection, ScanLinesAndPaddingByWidth)
{
    struct Case {
        int width, line, padding;
    } cases[] = { { 1, 4, 1 }, { 2, 8, 2 }, { 4, 12, 0 }, { 5, 16, 1 } };
    for (const Case& c : cases) {
        cDIBSection dib;
        ASSERT_TRUE(dib.Create(c.width, 3));
        EXPECT_EQ(dib.BytesPerScanLine(), c.line) << c.width;
        EXPECT_EQ(dib.BytesPerScanLine() - 3 * dib.Width(), c.padding) << c.width;
        EXPECT_EQ(dib.header().sizeImage, quint32(c.line * 3)) << c.width;
        EXPECT_EQ(dib.header().bitCount, 24);
        EXPECT_NE(dib.hDib(), 0u);
    }
    cDIBSection none;
    EXPECT_FALSE(none.Create(0, 5));
    EXPECT_EQ(none.hDib(), 0u);
    EXPECT_EQ(none.DIBSectionBitsPtr(), nullptr);
}

// Memory row 0 is the picture's bottom row, blue first; the context shows the picture as it
// was, top row first.
TEST(DibSection, BitsAreBottomUpBlueFirst)
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(QColor(200, 10, 20)); // top row
    for (int x = 0; x < 3; ++x)
        picture.setPixelColor(x, 1, QColor(1, 2, 3)); // bottom row
    cDIBSection dib;
    dib.CreateFromPicture(picture);
    ASSERT_EQ(dib.Width(), 3);
    ASSERT_EQ(dib.Height(), 2);
    EXPECT_EQ((std::array { byteAt(dib, 0, 0, 0), byteAt(dib, 0, 0, 1), byteAt(dib, 0, 0, 2) }),
              (std::array { 3, 2, 1 }));
    EXPECT_EQ((std::array { byteAt(dib, 2, 1, 0), byteAt(dib, 2, 1, 1), byteAt(dib, 2, 1, 2) }),
              (std::array { 20, 10, 200 }));
    EXPECT_EQ(dib.hdc().pixelColor(1, 0), QColor(200, 10, 20));
    EXPECT_EQ(dib.hdc().pixelColor(1, 1), QColor(1, 2, 3));
    dib.ClearUp();
    EXPECT_EQ(dib.Width(), 0);
    EXPECT_TRUE(dib.hdc().isNull());
}

TEST(DibSection, ResampleToTheSameSizeIsAnExactCopy)
{
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(7, 5));
    fill(dib, [](int x, int r) { return std::array { x * 31 % 256, r * 47 % 256, (x * r * 13 + 5) % 256 }; });
    const std::unique_ptr<cDIBSection> copy = dib.Resample(5, 7);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->BytesPerScanLine(), dib.BytesPerScanLine());
    for (int r = 0; r < 5; ++r)
        for (int b = 0; b < 21; ++b)
            EXPECT_EQ(copy->DIBSectionBitsPtr()[r * 24 + b], dib.DIBSectionBitsPtr()[r * 24 + b]);
}

// 2 x 2 to 4 x 4: the blue channel holds 0, 100 (bottom row) and 200, 40 (the row above);
// hand-worked values, each interpolation rounded halves to even.
TEST(DibSection, ResampleTwoByTwoToFourByFour)
{
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(2, 2));
    const int blue[2][2] = { { 0, 100 }, { 200, 40 } }; // [row][x]
    fill(dib, [&](int x, int r) { return std::array { blue[r][x], 7, 250 }; });
    fillPadding(dib, 255); // read beyond a row, it would show
    const std::unique_ptr<cDIBSection> big = dib.Resample(4, 4);
    ASSERT_TRUE(big);
    ASSERT_EQ(big->Width(), 4);
    ASSERT_EQ(big->Height(), 4);
    struct Case {
        int x, row, value;
    } cases[] = { { 0, 0, 0 }, { 1, 0, 25 }, { 3, 0, 75 }, { 0, 2, 100 }, { 2, 2, 85 }, { 3, 3, 79 } };
    for (const Case& c : cases)
        EXPECT_EQ(byteAt(*big, c.x, c.row, 0), c.value) << c.x << "," << c.row;
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(byteAt(*big, x, r, 1), 7);
            EXPECT_EQ(byteAt(*big, x, r, 2), 250);
        }
}

// Half-way between two rows: 10 and 11 give 10, 11 and 12 give 12 (halves to the even one).
TEST(DibSection, ResampleRoundsHalvesToEven)
{
    for (const auto& [lower, upper, expected] : { std::tuple { 10, 11, 10 }, std::tuple { 11, 12, 12 } }) {
        cDIBSection dib;
        ASSERT_TRUE(dib.Create(2, 2));
        fill(dib, [lower = lower, upper = upper](int, int r) { return std::array { r == 0 ? lower : upper, 0, 0 }; });
        const std::unique_ptr<cDIBSection> out = dib.Resample(2, 3); // row 1 lies half-way
        ASSERT_TRUE(out);
        EXPECT_EQ(byteAt(*out, 1, 1, 0), expected) << lower << "/" << upper;
        EXPECT_EQ(byteAt(*out, 0, 0, 0), lower);
    }
}

// A source under 2 x 2 repeats its pixels: nothing beyond its rows is read.
TEST(DibSection, ResampleOfASourceUnderTwoByTwoReadsNothingOutside)
{
    for (const QSize size : { QSize(1, 1), QSize(1, 3), QSize(3, 1) }) {
        cDIBSection dib;
        ASSERT_TRUE(dib.Create(size.width(), size.height()));
        fill(dib, [](int, int) { return std::array { 9, 8, 7 }; });
        fillPadding(dib, 255);
        const std::unique_ptr<cDIBSection> out = dib.Resample(5, 4);
        ASSERT_TRUE(out);
        for (int r = 0; r < 5; ++r)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ((std::array { byteAt(*out, x, r, 0), byteAt(*out, x, r, 1), byteAt(*out, x, r, 2) }),
                          (std::array { 9, 8, 7 }))
                    << size.width() << "x" << size.height() << " at " << x << "," << r;
    }
    cDIBSection empty;
    EXPECT_EQ(empty.Resample(2, 2), nullptr);
}

TEST(DibSection, RandomBitsLeaveThePaddingAlone)
{
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(5, 4));
    fillPadding(dib, 0xab);
    dib.RandomiseBits(true);
    bool varied = false;
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(byteAt(dib, x, r, 0), byteAt(dib, x, r, 1));
            EXPECT_EQ(byteAt(dib, x, r, 1), byteAt(dib, x, r, 2));
            varied = varied || byteAt(dib, x, r, 0) != byteAt(dib, 0, 0, 0);
        }
    EXPECT_TRUE(varied);
    dib.RandomiseBits(false);
    for (int r = 0; r < 4; ++r) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(byteAt(dib, x, r, 0), 0);
        EXPECT_EQ(dib.DIBSectionBitsPtr()[r * 16 + 15], 0xab);
    }
}

// The plain copy in and out; any other raster operation copies nothing.
TEST(DibSection, BlockCopiesInAndOut)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixelColor(2, 1, QColor(10, 20, 30));
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(2, 2));
    dib.LoadPictureBlt(picture, 1, 1, -1, -1);
    EXPECT_EQ(dib.hdc().pixelColor(1, 0), QColor(10, 20, 30));
    EXPECT_EQ(dib.hdc().pixelColor(0, 0), QColor(Qt::white));
    QImage target(3, 3, QImage::Format_RGB32);
    target.fill(Qt::black);
    dib.PaintPicture(target, 1, 1, -1, -1, 0, 0);
    EXPECT_EQ(target.pixelColor(2, 1), QColor(10, 20, 30));
    EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::black));
    QImage untouched = target;
    dib.PaintPicture(target, 0, 0, -1, -1, 0, 0, 0x00EE0086); // SRCPAINT
    EXPECT_EQ(target, untouched);
}

TEST(DibSection, ClipboardTakesABitmapButNoDib)
{
    ScriptedInteraction user;
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(6, 3));
    EXPECT_FALSE(dib.CopyToClipboard(true));
    EXPECT_EQ(user.lastMessage().text,
              QStringLiteral("I don't know how to put a DIB on the clipboard! Copy as bitmap instead!!!"));
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::None);
    EXPECT_TRUE(dib.CopyToClipboard(false));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(6, 3));
}

// The file holds the picture as shown, top row first, at its size.
TEST(SalvaJPEG, WritesThePictureTopRowFirst)
{
    TempDir tmp;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(220, 20, 20));
    for (int y = 10; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixelColor(x, y, QColor(20, 20, 220));
    cDIBSection dib;
    dib.CreateFromPicture(picture);
    const QString file = tmp.file(QStringLiteral("out.jpg"));
    ASSERT_TRUE(SalvaJPEG(dib, file, 90));
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage read = reader.read();
    ASSERT_EQ(read.size(), QSize(40, 20));
    EXPECT_GT(read.pixelColor(20, 2).red(), 180);
    EXPECT_LT(read.pixelColor(20, 2).blue(), 70);
    EXPECT_GT(read.pixelColor(20, 17).blue(), 180);
    EXPECT_LT(read.pixelColor(20, 17).red(), 70);
}

// A folder that cannot be written: error 26001 with its message; the old file stays whole
// and no half file is left. A missing JPEG writer gives the other message.
TEST(SalvaJPEG, FailuresRaiseItsErrorAndKeepTheOldFile)
{
    TempDir tmp;
    const QString file = tmp.file(QStringLiteral("logo.jpg"));
    test::writeBytes(file, "old picture");
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(8, 8));
    {
        fs::FaultInjection readOnly([](fs::Op op, const QString&) { return op == fs::Op::Open; }, EACCES);
        try {
            SalvaJPEG(dib, file, 90);
            FAIL() << "no error";
        } catch (const JpegError& e) {
            EXPECT_EQ(e.number(), 26001);
            EXPECT_EQ(e.description(), QStringLiteral("Failed to save to JPG 13"));
            EXPECT_TRUE(e.source().endsWith(QStringLiteral(".mIntelJPEGLibrary")));
        }
    }
    EXPECT_EQ(test::readBytes(file), QByteArray("old picture"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList { QStringLiteral("logo.jpg") });
    try {
        detail::salvaConFormato(dib, file, 90, "no-such-format");
        FAIL() << "no error";
    } catch (const JpegError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Failed to initialise the IJL library: ")));
    }
    EXPECT_EQ(test::readBytes(file), QByteArray("old picture"));
}

// A replaced file keeps its modification and access times and its permissions.
TEST(SalvaJPEG, AReplacedFileKeepsItsTimesAndPermissions)
{
    TempDir tmp;
    const QString file = tmp.file(QStringLiteral("foto_0000.jpg"));
    test::writeBytes(file, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    timespec times[2] = { { 1000000000, 0 }, { 990000000, 0 } }; // access 2001, modification 2001
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(4, 4));
    ASSERT_TRUE(SalvaJPEG(dib, file, 90));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 990000000);
    EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
    EXPECT_EQ(QImageReader(file).size(), QSize(4, 4));
}
