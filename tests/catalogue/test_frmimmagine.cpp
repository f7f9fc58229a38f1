// The picture chooser offscreen: the previews and their result codes, the size boxes, OK by
// result code (copy, fitted JPEG, the folder's own picture, nothing), the preselection, its
// failures and its settings.
#include "catalogue/ui/frmimmagine.h"
#include "catalogue/ui/folderlists.h"
#include "common/testutil.h"
#include "platform/scripted_interaction.h"
#include "platform/settings.h"
#include "platform/ui/elidedlabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QImageReader>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace mx;
using mx::test::TempDir;

namespace {

void savePicture(const QString& path, QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    for (int y = 0; y < size.height() / 2; ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor(240, 200, 40));
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

// The mean difference of two pictures of one size, per channel.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return sum / (3.0 * a.width() * a.height());
}

class FrmImmagineTest : public ::testing::Test {
protected:
    FrmImmagineTest()
    {
        QDir().mkpath(work);
        QDir().mkpath(fuori);
        savePicture(fuori + QStringLiteral("/grande.bmp"), { 400, 300 }, "BMP");
        savePicture(fuori + QStringLiteral("/alto.jpg"), { 300, 600 }, "JPEG");
        savePicture(fuori + QStringLiteral("/piccolo.bmp"), { 120, 90 }, "BMP");
        savePicture(fuori + QStringLiteral("/esatto.bmp"), { 180, 100 }, "BMP");
        QFile::copy(test::dataDir() + QStringLiteral("/catalogue/vaso.gif"), fuori + QStringLiteral("/Vaso Blu.GIF"));
        savePicture(fuori + QStringLiteral("/foto.png"), { 10, 10 }, "PNG");
        savePicture(work + QStringLiteral("/interna.bmp"), { 400, 300 }, "BMP");
        SaveSetting(QStringLiteral("LoadImage"), QStringLiteral("Path"), fuori);
    }

    // A chooser whose fitting is ticked (the stored setting) or not.
    std::unique_ptr<frmImmagine> chooser(bool fit = true)
    {
        SaveSetting(QStringLiteral("LoadImage"), QStringLiteral("MaxSize"), fit ? QStringLiteral("1") : QStringLiteral("0"));
        auto d = std::make_unique<frmImmagine>(work);
        QObject::connect(d.get(), &frmImmagine::guida, d.get(), [this](const QString& t) { topics << t; });
        return d;
    }
    template <typename W>
    static W* child(frmImmagine& d, const char* name)
    {
        return d.findChild<W*>(QString::fromUtf8(name));
    }
    // A click on a name of the list File (or Sito).
    static void pick(frmImmagine& d, const char* list, const QString& name)
    {
        QListWidget* l = child<QListWidget>(d, list);
        const QList<QListWidgetItem*> found = l->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        l->setCurrentItem(found.first());
    }
    static QRect preview(frmImmagine& d)
    {
        QWidget* salva = child<QWidget>(d, "picSalva");
        return salva->isVisibleTo(salva->parentWidget()) ? salva->geometry() : QRect();
    }
    QStringList workFiles() const { return QDir(work).entryList(QDir::Files, QDir::Name); }
    QString setting(const char* key) { return GetSetting(QStringLiteral("LoadImage"), QString::fromUtf8(key)); }

    TempDir tmp;
    QString work = tmp.path() + QStringLiteral("/shop/work");
    QString fuori = tmp.path() + QStringLiteral("/fuori");
    ScriptedInteraction user;
    QStringList topics;
};

} // namespace

// With both limits 180: the fitted previews, centred in the 281 x 281 area; the second tab
// never reduces.
TEST_F(FrmImmagineTest, PreviewsAndTheirResultCodes)
{
    auto d = chooser();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Mercatix - Scelta immagine"));
    EXPECT_EQ(child<QWidget>(*d, "picImmagine")->size(), QSize(281, 281));
    EXPECT_EQ(child<FolderList>(*d, "Cartella")->path(), fuori);
    EXPECT_EQ(child<QLabel>(*d, "lblPercorso")->text(), fuori);
    QStringList files;
    for (int i = 0; i < child<QListWidget>(*d, "File")->count(); ++i)
        files << child<QListWidget>(*d, "File")->item(i)->text();
    EXPECT_EQ(files, (QStringList { QStringLiteral("alto.jpg"), QStringLiteral("esatto.bmp"), QStringLiteral("grande.bmp"),
                                    QStringLiteral("piccolo.bmp"), QStringLiteral("Vaso Blu.GIF") }));
    struct Case {
        const char* name;
        int code;
        QRect shown;
    } cases[] = {
        { "grande.bmp", 2, { 50, 73, 180, 135 } },
        { "alto.jpg", 2, { 95, 50, 90, 180 } },
        { "piccolo.bmp", 1, { 80, 95, 120, 90 } },
        { "esatto.bmp", 1, { 50, 90, 180, 100 } }, // exactly the maximum width: not reduced
    };
    for (const Case& c : cases) {
        pick(*d, "File", QString::fromUtf8(c.name));
        EXPECT_EQ(d->codice(), c.code) << c.name;
        EXPECT_EQ(preview(*d), c.shown) << c.name;
        EXPECT_EQ(d->dimensioniImmagine(), c.shown.size()) << c.name;
        EXPECT_EQ(child<QLabel>(*d, "lblImmagine")->text(), fuori + QLatin1Char('/') + QString::fromUtf8(c.name));
    }
    // Untick: the same pick at its own size, plain 1.
    pick(*d, "File", QStringLiteral("grande.bmp"));
    child<QCheckBox>(*d, "chkAdatta")->click();
    EXPECT_FALSE(child<QLineEdit>(*d, "txtMax_0")->isEnabled());
    EXPECT_EQ(d->codice(), 1);
    EXPECT_EQ(preview(*d), QRect(0, 0, 400, 300));
    child<QCheckBox>(*d, "chkAdatta")->click();
    EXPECT_EQ(d->codice(), 2);
    // The second tab: ticked or not, its pictures show at their own size.
    child<QTabBar>(*d, "tabSelezione")->setCurrentIndex(1);
    EXPECT_FALSE(child<QWidget>(*d, "picSelezione_0")->isVisibleTo(d.get()));
    EXPECT_TRUE(child<QWidget>(*d, "picSelezione_1")->isVisibleTo(d.get()));
    EXPECT_EQ(d->codice(), 2); // switching tabs keeps the pick
    pick(*d, "Sito", QStringLiteral("interna.bmp"));
    EXPECT_EQ(d->codice(), 3);
    EXPECT_EQ(preview(*d), QRect(0, 0, 400, 300));
    EXPECT_EQ(child<QLabel>(*d, "lblImmagine")->text(), QStringLiteral("interna.bmp"));
    QTest::keyClick(child<QListWidget>(*d, "Sito"), Qt::Key_F1);
    EXPECT_EQ(topics, QStringList { QStringLiteral("pagine/immagine.htm") });
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// The boxes take digits only; a value outside 5..270 (or none) is refused with the warning and
// the last accepted value comes back; an accepted one previews again.
TEST_F(FrmImmagineTest, SizeBoxesTakeDigitsWithinTheirRange)
{
    auto d = chooser();
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    QLineEdit* width = child<QLineEdit>(*d, "txtMax_0");
    pick(*d, "File", QStringLiteral("grande.bmp"));
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("9a-x0"));
    EXPECT_EQ(width->text(), QStringLiteral("90"));
    child<QLineEdit>(*d, "txtMax_1")->setFocus(); // leaving the box
    EXPECT_EQ(width->property("Tag").toString(), QStringLiteral("90"));
    EXPECT_EQ(preview(*d).size(), QSize(90, 68)); // 67.5 on screen
    EXPECT_EQ(d->codice(), 2);
    for (const char* refused : { "", "4", "271" }) {
        width->setText(QString::fromUtf8(refused));
        d->txtMax_LostFocus(0);
        EXPECT_EQ(user.lastMessage().text, QStringLiteral("Specificare un numero compreso fra 5 e 270")) << refused;
        EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_EQ(width->text(), QStringLiteral("90")) << refused;
        user.clear();
    }
}

// The first tab opens where the program's other choosers open: the saved folder, else the
// user's home, never the folder the program was started from.
TEST_F(FrmImmagineTest, TheFirstTabOpensInTheSavedFolderOrTheHome)
{
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(fuori));
    const struct {
        QString saved;
        QString opens;
    } cases[] = {
        { tmp.path(), tmp.path() },
        { QString(), QDir::homePath() },
        { tmp.path() + QStringLiteral("/manca"), QDir::homePath() },
    };
    for (const auto& c : cases) {
        SaveSetting(QStringLiteral("LoadImage"), QStringLiteral("Path"), c.saved);
        auto d = chooser();
        EXPECT_EQ(child<FolderList>(*d, "Cartella")->path(), c.opens) << c.saved.toStdString();
        EXPECT_EQ(child<QLabel>(*d, "lblPercorso")->text(), c.opens) << c.saved.toStdString();
    }
    QDir::setCurrent(started);
}

// OK by result code: nothing picked replies "" and writes no setting; an outside picture at its
// own size is copied unchanged; a fitted GIF becomes a JPEG holding the preview's pixels.
TEST_F(FrmImmagineTest, OkStoresThePickInThePictureFolder)
{
    {
        auto d = chooser();
        d->cmdOK_Click();
        EXPECT_EQ(d->tag(), QString());
        for (const char* key : { "MaxWidth", "MaxHeight" }) // "Path" is the fixture's
            EXPECT_EQ(setting(key), QString()) << key;
    }
    {
        auto d = chooser();
        pick(*d, "File", QStringLiteral("piccolo.bmp"));
        d->cmdOK_Click();
        EXPECT_EQ(d->tag(), QStringLiteral("piccolo_0000.bmp"));
        EXPECT_EQ(d->dimensioniImmagine(), QSize(120, 90));
        EXPECT_EQ(test::readBytes(work + QStringLiteral("/piccolo_0000.bmp")),
                  test::readBytes(fuori + QStringLiteral("/piccolo.bmp")));
    }
    auto d = chooser();
    child<QLineEdit>(*d, "txtMax_1")->setText(QStringLiteral("0150"));
    d->txtMax_LostFocus(1);
    pick(*d, "File", QStringLiteral("Vaso Blu.GIF"));
    ASSERT_EQ(d->codice(), 2);
    const QImage shown = child<QLabel>(*d, "imgImmagine")->pixmap().toImage();
    d->cmdOK_Click();
    ASSERT_EQ(d->tag(), QStringLiteral("vasoblu_0000.jpg"));
    EXPECT_EQ(d->dimensioniImmagine(), QSize(180, 135));
    QImageReader reader(work + QStringLiteral("/vasoblu_0000.jpg"));
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage saved = reader.read();
    ASSERT_EQ(saved.size(), QSize(180, 135));
    EXPECT_LT(meanDifference(saved, shown), 3.0);
    // The settings, in their written form.
    EXPECT_EQ(setting("Path"), fuori);
    EXPECT_EQ(setting("MaxSize"), QStringLiteral("1"));
    EXPECT_EQ(setting("MaxWidth"), QStringLiteral("180"));
    EXPECT_EQ(setting("MaxHeight"), QStringLiteral("150"));
    EXPECT_EQ(workFiles(), (QStringList { QStringLiteral("interna.bmp"), QStringLiteral("piccolo_0000.bmp"),
                                          QStringLiteral("vasoblu_0000.jpg") }));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// The caller's preselection: a missing picture shows nothing and OK replies ""; an existing
// one (named in another case) is replied unchanged and nothing is written to the folder; a name
// that leaves the folder is never read.
TEST_F(FrmImmagineTest, PreselectedPictures)
{
    struct Case {
        const char* name;
        int code;
        const char* reply;
    } cases[] = { { "manca.jpg", 0, "" }, { "../../fuori/grande.bmp", 0, "" }, { "INTERNA.BMP", 3, "INTERNA.BMP" } };
    for (const Case& c : cases) {
        auto d = chooser();
        child<QLineEdit>(*d, "txtParametri")->setText(QString::fromUtf8(c.name));
        EXPECT_EQ(child<QTabBar>(*d, "tabSelezione")->currentIndex(), 1) << c.name;
        EXPECT_EQ(d->codice(), c.code) << c.name;
        EXPECT_EQ(preview(*d).isNull(), c.code == 0) << c.name;
        d->cmdOK_Click();
        EXPECT_EQ(d->tag(), QString::fromUtf8(c.reply)) << c.name;
        EXPECT_EQ(workFiles(), QStringList { QStringLiteral("interna.bmp") });
        EXPECT_EQ(setting("MaxWidth").isEmpty(), c.code == 0) << c.name;
    }
}

// A copy that cannot be written, a JPEG that cannot be written, and a stem whose ffff is taken:
// a message, the reply "", no new file and no setting.
TEST_F(FrmImmagineTest, FailuresReplyNothing)
{
    test::writeBytes(work + QStringLiteral("/esatto_ffff.bmp"), "taken");
    struct Case {
        const char* name;
        bool failWrites;
        const char* message;
    } cases[] = {
        { "piccolo.bmp", true, "Impossibile salvare l'immagine piccolo_0000.bmp:\n(guasto simulato)" },
        { "grande.bmp", true, "Impossibile salvare l'immagine grande_0000.jpg:\n26001 Failed to save to JPG " },
        { "esatto.bmp", false, "Impossibile salvare l'immagine esatto.bmp:\nnella cartella delle immagini sono già usati" },
    };
    for (const Case& c : cases) {
        user.clear();
        auto d = chooser();
        pick(*d, "File", QString::fromUtf8(c.name));
        {
            std::optional<test::FailingRenames> failing;
            if (c.failWrites)
                failing.emplace();
            d->cmdOK_Click();
        }
        EXPECT_EQ(d->tag(), QString()) << c.name;
        EXPECT_TRUE(user.lastMessage().text.startsWith(QString::fromUtf8(c.message))) << user.lastMessage().text.toStdString();
        EXPECT_EQ(workFiles(), (QStringList { QStringLiteral("esatto_ffff.bmp"), QStringLiteral("interna.bmp") }));
        EXPECT_EQ(setting("MaxWidth"), QString());
    }
    EXPECT_EQ(test::readBytes(work + QStringLiteral("/esatto_ffff.bmp")), QByteArray("taken"));
}

// A double click picks and confirms; the desktop button goes to the desktop folder, and leaves
// the lists where they are when there is none.
TEST_F(FrmImmagineTest, DoubleClickAndDesktop)
{
    auto d = chooser(false);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    QListWidget* file = child<QListWidget>(*d, "File");
    QListWidgetItem* item = file->findItems(QStringLiteral("grande.bmp"), Qt::MatchExactly).first();
    // A double click as the system delivers it: a click, then the double click.
    QTest::mouseClick(file->viewport(), Qt::LeftButton, {}, file->visualItemRect(item).center());
    QTest::mouseDClick(file->viewport(), Qt::LeftButton, {}, file->visualItemRect(item).center());
    EXPECT_EQ(d->tag(), QStringLiteral("grande_0000.bmp"));
    EXPECT_FALSE(d->isVisible());

    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", tmp.path().toLocal8Bit());
    auto e = chooser();
    e->cmdDesktop_Click();
    EXPECT_EQ(child<FolderList>(*e, "Cartella")->path(), fuori);
    QDir().mkpath(tmp.path() + QStringLiteral("/Desktop"));
    e->cmdDesktop_Click();
    EXPECT_EQ(child<FolderList>(*e, "Cartella")->path(), tmp.path() + QStringLiteral("/Desktop"));
    EXPECT_EQ(child<QListWidget>(*e, "File")->count(), 0);
    qputenv("HOME", home);
}

// The dialog laid out with a fitted preview: nothing cut on either tab, the lists take the room
// of a larger window. With MX_SCREENSHOT_DIR set (scripts/screenshots.sh) it is saved there.
TEST_F(FrmImmagineTest, LayoutWithAFittedPreview)
{
    auto d = chooser();
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    pick(*d, "File", QStringLiteral("Vaso Blu.GIF"));
    EXPECT_EQ(d->codice(), 2);
    EXPECT_TRUE(test::cutControls(d.get()).isEmpty()) << test::cutControls(d.get()).join(QStringLiteral("; ")).toStdString();
    // The chosen path, longer than its room, is shortened in the middle: the file's name shows.
    auto* chosen = child<ElidedLabel>(*d, "lblImmagine");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->text(), fuori + QStringLiteral("/Vaso Blu.GIF"));
    EXPECT_TRUE(chosen->shownText().endsWith(QStringLiteral("Blu.GIF"))) << chosen->shownText().toStdString();
    EXPECT_LE(chosen->fontMetrics().horizontalAdvance(chosen->shownText()), chosen->contentsRect().width());
    QListWidget* file = child<QListWidget>(*d, "File");
    const int listHeight = file->height();
    d->resize(d->width() + 200, d->height() + 150);
    QApplication::processEvents();
    EXPECT_GT(file->height(), listHeight);
    EXPECT_TRUE(test::cutControls(d.get()).isEmpty()) << test::cutControls(d.get()).join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(test::saveScreenshot(*d, QStringLiteral("frmImmagine.png")));
    child<QTabBar>(*d, "tabSelezione")->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(test::cutControls(d.get()).isEmpty()) << test::cutControls(d.get()).join(QStringLiteral("; ")).toStdString();
}
