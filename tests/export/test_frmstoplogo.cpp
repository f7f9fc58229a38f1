// The branding window offscreen with generated BMP, GIF and JPEG pictures: the size limits,
// choices that keep the earlier one, confirming with one picture, the copies into the export
// folder, a copy that fails, and the close box. With MX_SCREENSHOT_DIR set
// (scripts/screenshots.sh), the window is saved there.
#include "common/testutil.h"
#include "platform/filesystem.h"
#include "platform/scripted_interaction.h"
#include "publish/ui/frmstoplogo.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::readBytes;
using mx::test::writeBytes;

namespace {

// A two-colour GIF of the given size: LZW codes of three bits, a clear code after every two
// pixels so that the code size never grows.
QByteArray gif(int width, int height)
{
    QByteArray out("GIF89a");
    // GIF stores 16-bit values little-endian; 250 gives the bytes 0xfa then 0x00.
    const auto le16 = [&out](int v) {
        out += char(v & 0xff);
        out += char((v >> 8) & 0xff);
    };
    le16(width);
    le16(height);
    out += char(0x80); // a global colour table of two entries
    // Background colour index and pixel aspect ratio, both zero.
    out += char(0);
    out += char(0);
    out += QByteArray::fromHex("000000ffffff");
    // The image descriptor: separator, position 0,0, then the same size as the logical screen.
    out += char(0x2c);
    le16(0);
    le16(0);
    le16(width);
    le16(height);
    // No local colour table and no interlacing, so the global table of two entries applies.
    out += char(0);
    out += char(2); // minimum code size
    QByteArray data;
    quint32 acc = 0;
    int bits = 0;
    // Packs each three-bit code from the lowest bits up and flushes whole bytes: clear (4) then
    // pixel 0 fill six bits, and the next clear completes the first byte with two bits left over.
    const auto code = [&](int c) {
        acc |= quint32(c) << bits;
        bits += 3;
        while (bits >= 8) {
            data += char(acc & 0xff);
            acc >>= 8;
            bits -= 8;
        }
    };
    // Pixel colours alternate in runs of seven: pixels 0 to 6 take index 0, 7 to 13 index 1, and
    // so on.
    const int pixels = width * height;
    for (int i = 0; i < pixels; ++i) {
        if (i % 2 == 0)
            code(4); // clear
        code((i / 7) % 2);
    }
    code(5); // end of information
    // Leftover bits go out in a last byte padded with zeros.
    if (bits > 0)
        data += char(acc & 0xff);
    // Image data goes in sub-blocks of at most 255 bytes, each preceded by its length; 300 bytes
    // give one block of 255 and one of 45.
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out += char(block.size());
        out += block;
    }
    // A zero-length block ends the image data, then the trailer ends the file.
    out += char(0);
    out += char(0x3b);
    return out;
}

// Temporary program and export folders, a ScriptedInteraction that answers the window's dialogs,
// and the window built on both folders; tmp is declared first so the folder initialisers can use
// it, and w last so that it gets their values.
struct Branding {
    mx::test::TempDir tmp;
    QString program = tmp.file(QStringLiteral("programma"));
    QString folder = tmp.file(QStringLiteral("esportazione"));
    ScriptedInteraction user;
    frmStoPlogo w { program, folder };

    Branding()
    {
        QDir().mkpath(program);
        QDir().mkpath(folder);
        w.show();
    }
    // A picture file of the given format and size.
    QString picture(const char* format, int width, int height)
    {
        // Names such as "400x275.bmp" give each format and size its own file in the temporary
        // folder.
        const QString path = tmp.file(QStringLiteral("%1x%2.%3").arg(width).arg(height).arg(QString::fromLatin1(format)));
        // GIF is built by hand because Qt reads GIF but does not write it.
        if (QByteArray(format) == "gif") {
            writeBytes(path, gif(width, height));
        } else {
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            EXPECT_TRUE(image.save(path, format));
        }
        return path;
    }
    // The queued answer is taken by the file dialog the button opens; a null path answers as a
    // cancelled dialog.
    void choose(const char* button, const QString& path)
    {
        user.file(path);
        w.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    QString txt(const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }
    // Only files count, so sub-folders never make a folder look non-empty.
    QStringList files(const QString& dir) const { return QDir(dir).entryList(QDir::Files); }
};

} // namespace

TEST(FrmStoPlogo, PicturesAndTheirLimits)
{
    Branding b;
    EXPECT_EQ(b.w.windowTitle(), QStringLiteral("Mercatix - Personalizzazione negozio esportato"));
    EXPECT_EQ(b.w.findChild<QPushButton*>(QStringLiteral("cmdSplash"))->toolTip(), QStringLiteral("Seleziona immagine"));
    struct Case {
        const char* what;
        const char* button;
        const char* format;
        int width, height;
        bool accepted;
    };
    // Splash up to 400 x 275 and banner up to 250 x 48; the cases take each picture at the limit
    // and one pixel past it in each dimension, spread over the three formats.
    const QString splashLimit = QStringLiteral("L'immagine deve misurare al massimo 400 x 275 pixel");
    const QString bannerLimit = QStringLiteral("L'immagine deve misurare al massimo 250 x 48 pixel");
    const Case cases[] = {
        { "splash at the limit, BMP", "cmdSplash", "bmp", 400, 275, true },
        { "splash one pixel too wide, JPEG", "cmdSplash", "jpg", 401, 275, false },
        { "splash one pixel too high, GIF", "cmdSplash", "gif", 400, 276, false },
        { "banner at the limit, GIF", "cmdBanner", "gif", 250, 48, true },
        { "banner 251 wide, BMP", "cmdBanner", "bmp", 251, 48, false },
        { "banner 49 high, JPEG", "cmdBanner", "jpg", 250, 49, false },
        { "small banner, JPEG", "cmdBanner", "jpg", 120, 30, true },
    };
    // The paths last accepted for each picture; a refused choice must leave both unchanged.
    QString splash, banner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.user.clear();
        const QString path = b.picture(c.format, c.width, c.height);
        // The generated file must decode to the stated size, so a refusal below is due to the size
        // and not to an unreadable picture.
        ASSERT_TRUE(QImage(path).size() == QSize(c.width, c.height)) << path.toStdString();
        const bool isSplash = QByteArray(c.button) == "cmdSplash";
        b.choose(c.button, path);
        if (c.accepted) {
            (isSplash ? splash : banner) = path;
            EXPECT_TRUE(b.user.messages().isEmpty());
        } else {
            EXPECT_EQ(b.user.messageTexts(), QStringList { isSplash ? splashLimit : bannerLimit });
            EXPECT_EQ(b.user.lastMessage().icon, MsgIcon::Exclamation);
        }
        // A refused choice keeps the earlier one.
        EXPECT_EQ(b.txt("txtSplash"), splash);
        EXPECT_EQ(b.txt("txtBanner"), banner);
        EXPECT_EQ(b.w.splash(), splash);
        EXPECT_EQ(b.w.banner(), banner);
    }
    // A file that is no picture, and a cancelled dialog: silently nothing.
    b.user.clear();
    // A file with a GIF signature but no image data, then an empty answer: neither gives a message
    // nor replaces the accepted banner.
    const QString text = b.tmp.file(QStringLiteral("finta.gif"));
    writeBytes(text, "GIF89a nothing");
    b.choose("cmdBanner", text);
    b.choose("cmdBanner", QString());
    EXPECT_TRUE(b.user.messages().isEmpty());
    EXPECT_EQ(b.w.banner(), banner);
    // The first event after the clear is the file dialog opened for the fake GIF, which carries
    // the filter the window asks with.
    EXPECT_EQ(b.user.events().at(0).filter, QStringLiteral("File immagine (*.bmp *.gif *.jpg *.jpeg)"));
    if (const QString folder = qEnvironmentVariable("MX_SCREENSHOT_DIR"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(b.w.grab().save(folder + QStringLiteral("/frmStoPlogo.png")));
    }
}

// Confirming with only the splash chosen asks for both pictures, keeps the window open with
// cmdAvanti enabled, and writes nothing in either folder.
TEST(FrmStoPlogo, OnePictureOnlyKeepsTheWindowOpen)
{
    Branding b;
    b.choose("cmdSplash", b.picture("bmp", 100, 100));
    b.w.findChild<QPushButton*>(QStringLiteral("cmdAvanti"))->click();
    EXPECT_EQ(b.user.messageTexts(), QStringList { QStringLiteral("Scegliere le immagini per lo splash screen e il banner") });
    EXPECT_TRUE(b.w.isVisible());
    EXPECT_TRUE(b.w.findChild<QPushButton*>(QStringLiteral("cmdAvanti"))->isEnabled());
    EXPECT_TRUE(b.files(b.program).isEmpty());
    EXPECT_TRUE(b.files(b.folder).isEmpty());
}

// Success: byte-identical copies replace the old ones; no staging stays.
TEST(FrmStoPlogo, Success)
{
    Branding b;
    writeBytes(b.folder + QStringLiteral("/splash.dat"), "old splash");
    writeBytes(b.folder + QStringLiteral("/banner.dat"), "old banner");
    // A staging file left in the program folder from earlier must be gone after a successful
    // confirm.
    writeBytes(b.program + QStringLiteral("/splash.dat"), "stale staging");
    const QString splash = b.picture("jpg", 400, 275), banner = b.picture("gif", 250, 48);
    b.choose("cmdSplash", splash);
    b.choose("cmdBanner", banner);
    b.w.findChild<QPushButton*>(QStringLiteral("cmdAvanti"))->click();
    EXPECT_EQ(b.user.messageTexts(), QStringList { QStringLiteral("Personalizzazione completata") });
    EXPECT_EQ(b.user.lastMessage().icon, MsgIcon::Information);
    EXPECT_FALSE(b.w.isVisible());
    EXPECT_EQ(readBytes(b.folder + QStringLiteral("/splash.dat")), readBytes(splash));
    EXPECT_EQ(readBytes(b.folder + QStringLiteral("/banner.dat")), readBytes(banner));
    // The program folder ends empty: neither the stale splash.dat nor any copy made there stays.
    EXPECT_TRUE(b.files(b.program).isEmpty());
}

// A copy into the export folder that fails: its reason is shown, no branding file stays
// anywhere, and the window closes.
TEST(FrmStoPlogo, ACopyIntoTheExportFolderThatFails)
{
    // The fault refuses only the rename onto splash.dat in the export folder, so the copy fails at
    // its last step; the old banner.dat must be gone afterwards too.
    Branding b;
    writeBytes(b.folder + QStringLiteral("/banner.dat"), "old banner");
    b.choose("cmdSplash", b.picture("bmp", 40, 40));
    b.choose("cmdBanner", b.picture("bmp", 40, 20));
    const QString splashTarget = b.folder + QStringLiteral("/splash.dat");
    fs::FaultInjection fault([&](fs::Op op, const QString& path) { return op == fs::Op::Rename && path == splashTarget; });
    b.w.findChild<QPushButton*>(QStringLiteral("cmdAvanti"))->click();
    ASSERT_EQ(b.user.messages().size(), 1);
    EXPECT_TRUE(b.user.lastMessage().text.startsWith(
        QStringLiteral("Impossibile copiare il file splash.dat nella cartella ") + b.folder))
        << b.user.lastMessage().text.toStdString();
    EXPECT_EQ(b.user.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_FALSE(b.w.isVisible());
    // Neither the old banner.dat nor either new picture remains in the export folder, and nothing
    // is left in the program folder.
    EXPECT_TRUE(b.files(b.folder).isEmpty());
    EXPECT_TRUE(b.files(b.program).isEmpty());
}

// The first close is answered No and the window stays with its choice kept; the second is answered
// Yes and the window closes, writing nothing.
TEST(FrmStoPlogo, TheCloseBoxAsksFirst)
{
    Branding b;
    b.choose("cmdSplash", b.picture("bmp", 40, 40));
    b.user.answer(MsgResult::No).answer(MsgResult::Yes);
    b.w.close();
    EXPECT_TRUE(b.w.isVisible());
    const Message question = b.user.lastMessage();
    EXPECT_EQ(question.text, QStringLiteral("Se si annulla questa fase l'esportazione sarà incompleta\r\n"
                                            "e il negozio non potrà essere aperto da Ultrion Desk.\r\n\r\n"
                                            "Si desidera interrompere l'esportazione?"));
    EXPECT_EQ(question.icon, MsgIcon::Critical);
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(question.defaultButton, 1);
    // Declining to stop keeps the splash already chosen.
    EXPECT_EQ(b.w.splash().isEmpty(), false);
    b.w.close();
    EXPECT_FALSE(b.w.isVisible());
    EXPECT_TRUE(b.user.ok()) << b.user.report().toStdString();
    EXPECT_TRUE(b.files(b.folder).isEmpty());
    EXPECT_TRUE(b.files(b.program).isEmpty());
}
