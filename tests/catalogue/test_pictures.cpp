// The picture folder's names and pictures: the free names the chooser gives, its fitting, the
// stored limits, which files are pictures, which record names are looked up, and the decoder's
// limit.
#include "catalogue/pictures.h"
#include "common/testutil.h"

#include <QDataStream>
#include <QImage>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::TempDir;

namespace {

void touch(const QString& folder, const QStringList& names)
{
    for (const QString& n : names)
        test::writeBytes(folder + QLatin1Char('/') + n, "x");
}

// A BMP header that claims width x height pixels and holds none of them.
QByteArray bmpHeader(qint32 width, qint32 height)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << quint32(54) << quint32(0) << quint32(54);
    out << quint32(40) << width << height << quint16(1) << quint16(24) << quint32(0) << quint32(0) << qint32(0)
        << qint32(0) << quint32(0) << quint32(0);
    return bytes;
}

} // namespace

TEST(NomeFileUnivoco, NamesOneAboveTheHighestOfTheStemAndExtension)
{
    struct Case {
        const char* name;
        bool jpg;
        QStringList present;
        const char* expected; // nullptr: refused
    } cases[] = {
        { "Foto Mare.JPG", false, {}, "fotomare_0000.jpg" },
        { "Foto Mare.JPG", false, { QStringLiteral("fotomare_0002.jpg") }, "fotomare_0003.jpg" },
        { "Foto Mare.gif", true, {}, "fotomare_0000.jpg" },
        { "a_0001.jpg", false, { QStringLiteral("a_0001.jpg"), QStringLiteral("a_0007.jpg") }, "a_0008.jpg" },
        // the highest, not the first free one; in any letter case; other extensions do not count
        { "a.jpg", false, { QStringLiteral("A_0003.JPG"), QStringLiteral("a_0009.gif"), QStringLiteral("a_zz01.jpg") },
          "a_0004.jpg" },
        { "logo_00a1.gif", false, { QStringLiteral("logo_00a1.gif") }, "logo_00a2.gif" },
        { "LEGGIMI", false, {}, "leggimi_0000" },
        { "àè ù-.GIF", false, {}, "_0000.gif" },
        { "x.tar.GZ", false, {}, "xtar_0000.gz" },
        { "z.jpg", false, { QStringLiteral("z_fffe.jpg") }, "z_ffff.jpg" },
        { "z.jpg", false, { QStringLiteral("z_ffff.jpg") }, nullptr },
    };
    for (const Case& c : cases) {
        TempDir folder;
        touch(folder.path(), c.present);
        const std::optional<QString> name = NomeFileUnivoco(folder.path(), QString::fromUtf8(c.name), c.jpg);
        if (c.expected)
            EXPECT_EQ(name.value_or(QStringLiteral("(refused)")), QString::fromUtf8(c.expected)) << c.name;
        else
            EXPECT_FALSE(name.has_value()) << c.name << " gave " << name->toStdString();
    }
}

// Both limits 180: the width is fitted first, then the height; never enlarged; the test is
// strictly greater.
TEST(Adatta, TheWorkedValuesOfTheChooser)
{
    struct Case {
        QSize picture;
        bool fit;
        QSize shown;
        bool reduced;
    } cases[] = {
        { { 400, 300 }, true, { 180, 135 }, true },  { { 300, 600 }, true, { 90, 180 }, true },
        { { 120, 90 }, true, { 120, 90 }, false },   { { 180, 180 }, true, { 180, 180 }, false },
        { { 181, 90 }, true, { 180, 90 }, true },    { { 400, 300 }, false, { 400, 300 }, false },
        { { 1000, 3 }, true, { 180, 1 }, true },
    };
    for (const Case& c : cases) {
        const Adattamento a = adatta(c.picture, c.fit, 180, 180);
        EXPECT_EQ(a.pixel(), c.shown) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(a.ridotta, c.reduced) << c.picture.width() << "x" << c.picture.height();
    }
    // The height keeps its fraction: 180 / 7 * 5 of a 7 x 5 picture fitted to 180 wide.
    const Adattamento a = adatta({ 700, 500 }, true, 180, 270);
    EXPECT_EQ(a.larghezza, 180);
    EXPECT_FLOAT_EQ(a.altezza, 128.571426f);
    EXPECT_EQ(a.pixel().height(), 129);
}

TEST(Adatta, StoredLimits)
{
    const std::pair<const char*, const char*> cases[] = { { "", "180" },     { "abc", "180" }, { "4", "180" },
                                                          { "271", "180" }, { "5", "5" },     { " 270 ", "270" },
                                                          { "0150", "0150" } };
    for (const auto& [stored, text] : cases)
        EXPECT_EQ(testoMassimo(QString::fromUtf8(stored)), QString::fromUtf8(text)) << stored;
}

// Pictures by their extension in any case; a record's name is looked up only as one plain name
// of the folder, found in any case.
TEST(PictureFolder, PicturesAndTheNamesThatAreLookedUp)
{
    TempDir tmp;
    const QString work = tmp.path() + QStringLiteral("/work");
    QDir().mkpath(work);
    touch(work, { QStringLiteral("FOTO.JPG"), QStringLiteral("b.gif"), QStringLiteral("c.Bmp"), QStringLiteral("d.png"),
                  QStringLiteral("e.jpeg"), QStringLiteral("jpg") });
    touch(tmp.path(), { QStringLiteral("secret.jpg") });
    EXPECT_EQ(elencoImmagini(work), (QStringList { QStringLiteral("b.gif"), QStringLiteral("c.Bmp"), QStringLiteral("FOTO.JPG") }));
    EXPECT_EQ(fileImmagine(work, QStringLiteral("foto.jpg")), work + QStringLiteral("/FOTO.JPG"));
    for (const char* refused : { "../secret.jpg", "/etc/passwd", "sub/b.gif", "..", "missing.jpg" })
        EXPECT_FALSE(fileImmagine(work, QString::fromUtf8(refused)).has_value()) << refused;
}

// A file that claims more pixels than the limit is not decoded.
TEST(PictureFolder, HugeClaimsAreNotDecoded)
{
    TempDir tmp;
    test::writeBytes(tmp.file(QStringLiteral("huge.bmp")), bmpHeader(60000, 60000));
    EXPECT_TRUE(caricaImmagine(tmp.file(QStringLiteral("huge.bmp"))).isNull());
    QImage small(3, 2, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(tmp.file(QStringLiteral("small.gif.bmp")), "BMP"));
    EXPECT_EQ(caricaImmagine(tmp.file(QStringLiteral("small.gif.bmp"))).size(), QSize(3, 2));
    EXPECT_TRUE(caricaImmagine(tmp.file(QStringLiteral("none.jpg"))).isNull());
}
