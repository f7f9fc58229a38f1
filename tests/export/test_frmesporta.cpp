// The options dialog of the export offscreen: its four layouts, its reply letters, its help,
// and the export through the menu entry with the real dialogs. With MX_SCREENSHOT_DIR set
// (scripts/screenshots.sh), its fullest layout is saved there.
#include "export/export_fixture.h"
#include "publish/ui/frmesporta.h"
#include "publish/ui/frmstoplogo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace mx::test {

namespace {

// Looks up a named descendant and records a non-fatal failure naming it when it is absent, so a
// missing control is reported by its name.
template <typename T>
T* child(QWidget& w, const QString& name)
{
    T* c = w.findChild<T*>(name);
    EXPECT_TRUE(c) << name.toStdString();
    return c;
}

// Reads the widget's own hidden flag rather than isVisible, so the answer reflects only what the
// layout hid or kept, not whether a parent is on screen.
bool shown(QWidget& w, const char* name) { return !child<QWidget>(w, QString::fromLatin1(name))->isHidden(); }

// The scripts list is CRLF-separated with a trailing break; the dialog is expected to show it as
// "a.php\nb.js", one name a line and nothing after the last.
const QString kScripts = QStringLiteral("a.php\r\nb.js\r\n");

} // namespace

// Each of the four combinations of the script and tag flags: which controls show, their stacking
// without overlap or cut text, and a height that grows with the content.
TEST(FrmEsporta, FourLayouts)
{
    struct Case {
        const char* what;
        bool script, tag;
    };
    const Case cases[] = {
        { "neither", false, false },
        { "custom tags only", false, true },
        { "scripts only", true, false },
        { "both", true, true },
    };
    QMap<QString, int> heights;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmEsporta w;
        // The list is passed only when scripts are offered, as EsportaNegozio does for a shop with
        // no scripts of its own.
        w.disponi({ c.script, c.tag, c.script ? kScripts : QString() });
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Mercatix - Impostazioni esportazione"));
        // These seven controls show in every layout; only the script group and the two tag options
        // depend on the flags.
        for (const char* always :
             { "chkEsporta_0", "chkEsporta_1", "lblLingue", "chkEsporta_3", "cmdOK", "cmdAnnulla", "cmdHelp" })
            EXPECT_TRUE(shown(w, always)) << always;
        for (const char* s : { "chkEsporta_2", "lblScript", "txtScript" })
            EXPECT_EQ(shown(w, s), c.script) << s;
        for (const char* t : { "optEsporta_0", "optEsporta_1" })
            EXPECT_EQ(shown(w, t), c.tag) << t;
        if (c.script) {
            EXPECT_EQ(child<QPlainTextEdit>(w, QStringLiteral("txtScript"))->toPlainText(), QStringLiteral("a.php\nb.js"));
        }
        // Every shown control lies inside the window, one below the other, none cut.
        int bottom = 0;
        // Names in the order they must appear from top to bottom; hidden ones are skipped, and
        // bottom carries the lower edge of the last shown control so each next one must start at
        // or below it.
        for (const char* name : { "chkEsporta_0", "chkEsporta_1", "chkEsporta_3", "chkEsporta_2", "txtScript",
                                  "optEsporta_0", "optEsporta_1" }) {
            QWidget* x = child<QWidget>(w, QString::fromLatin1(name));
            if (x->isHidden())
                continue;
            const QRect r(x->mapTo(&w, QPoint(0, 0)), x->size());
            EXPECT_GE(r.top(), bottom) << name;
            EXPECT_TRUE(w.rect().contains(r)) << name;
            // A control narrower than its size hint would have its caption cut.
            EXPECT_GE(x->width(), x->sizeHint().width()) << name;
            bottom = r.bottom();
        }
        // Heights are keyed by the case name so that the four layouts can be compared after the
        // loop.
        heights[QString::fromLatin1(c.what)] = w.height();
        // Only the fullest layout, with both flags set, is saved as the screenshot.
        if (c.script && c.tag)
            if (const QString folder = qEnvironmentVariable("MX_SCREENSHOT_DIR"); !folder.isEmpty()) {
                QDir().mkpath(folder);
                EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/frmEsporta.png")));
            }
    }
    // The window grows to fit what it shows.
    EXPECT_LT(heights[QStringLiteral("neither")], heights[QStringLiteral("custom tags only")]);
    // Scripts and tags each add height on their own, so both together must be taller than either
    // alone.
    EXPECT_LT(heights[QStringLiteral("neither")], heights[QStringLiteral("scripts only")]);
    EXPECT_LT(heights[QStringLiteral("scripts only")], heights[QStringLiteral("both")]);
    EXPECT_LT(heights[QStringLiteral("custom tags only")], heights[QStringLiteral("both")]);
}

// The reply letters from what is checked: the defaults check chkEsporta_0 (T) and chkEsporta_3 (R)
// and, with tags, optEsporta_0 (P); chkEsporta_1 adds L and chkEsporta_2 adds S, always in the
// order O K T L S R P, e.g. "everything" gives OKTLSRP.
TEST(FrmEsporta, ReplyLetters)
{
    struct Case {
        const char* what;
        bool script, tag;
        std::vector<const char*> toggle; // controls clicked before OK
        const char* reply;
    };
    const Case cases[] = {
        { "defaults", false, false, {}, "OKTR" },
        { "defaults with custom tags", false, true, {}, "OKTRP" },
        { "everything", true, true, { "chkEsporta_1", "chkEsporta_2" }, "OKTLSRP" },
        { "nothing", true, true, { "chkEsporta_0", "chkEsporta_3", "optEsporta_1" }, "OK" },
        { "the shop's tags only", false, true, { "optEsporta_1" }, "OKTR" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmEsporta w;
        w.disponi({ c.script, c.tag, c.script ? kScripts : QString() });
        w.show();
        for (const char* name : c.toggle)
            child<QAbstractButton>(w, QString::fromLatin1(name))->click();
        child<QPushButton>(w, QStringLiteral("cmdOK"))->click();
        EXPECT_EQ(w.tag(), QString::fromLatin1(c.reply));
        EXPECT_FALSE(w.isVisible());
    }
    // Without disponi, and cancelled by its button or by the close box: the reply stays empty,
    // which the export reads as cancelled.
    frmEsporta w;
    w.show();
    child<QPushButton>(w, QStringLiteral("cmdAnnulla"))->click();
    EXPECT_EQ(w.tag(), QString());
    EXPECT_FALSE(w.isVisible());
    w.show();
    w.close();
    EXPECT_EQ(w.tag(), QString());
}

// Help comes from the button and from F1 pressed on a checkbox, each emitting guida with the same
// page; asking for help leaves the dialog open.
TEST(FrmEsporta, HelpFromTheButtonAndF1)
{
    frmEsporta w;
    w.show();
    QApplication::setActiveWindow(&w);
    QSignalSpy spy(&w, &frmEsporta::guida);
    child<QPushButton>(w, QStringLiteral("cmdHelp"))->click();
    QTest::keyClick(child<QCheckBox>(w, QStringLiteral("chkEsporta_0")), Qt::Key_F1);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("pagine/esporta.htm"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("pagine/esporta.htm"));
    EXPECT_TRUE(w.isVisible());
}

// Through the menu entry with the real dialogs: the options dialog confirmed as it opens, the
// summary, then the branding window, closed with its close box and the question answered Yes.
TEST_F(ExportTest, TheMenuEntryWithItsDialogs)
{
    // The export runs its modal dialogs in nested event loops inside trigger, so a 20 ms timer
    // handles each modal once by object name: it confirms frmEsporta and closes frmStoPlogo, whose
    // close box then asks the question that user answers Yes.
    frmMain& w = loaded();
    QAction* entry = w.menuEntry(QStringLiteral("mnuFileG1_2"));
    ASSERT_TRUE(entry->isVisible());
    ASSERT_TRUE(entry->isEnabled());
    user.folder(target).answer(MsgResult::Yes, QStringLiteral("Si desidera interrompere l'esportazione?"));
    QStringList seen;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || seen.contains(modal->objectName()))
            return;
        seen << modal->objectName();
        if (modal->objectName() == QLatin1String("frmEsporta"))
            child<QPushButton>(*modal, QStringLiteral("cmdOK"))->click();
        else if (modal->objectName() == QLatin1String("frmStoPlogo"))
            modal->close();
    });
    poll.start();
    entry->trigger();
    poll.stop();
    // The options dialog comes first and the branding window last, each seen exactly once.
    EXPECT_EQ(seen, (QStringList { QStringLiteral("frmEsporta"), QStringLiteral("frmStoPlogo") }));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    ASSERT_EQ(user.messages().size(), 2);
    EXPECT_TRUE(user.messages().at(0).text.startsWith(QStringLiteral("Nella cartella \"") + target));
    // The second message is the question asked by the branding window's close box, Critical, with
    // button 1 as its default.
    EXPECT_EQ(user.messages().at(1).icon, MsgIcon::Critical);
    EXPECT_EQ(user.messages().at(1).defaultButton, 1);
    EXPECT_TRUE(has(QStringLiteral("catalog.mdb")));
    EXPECT_TRUE(has(QStringLiteral("template/mini")));
    // No splash.dat is written because the branding step was abandoned.
    EXPECT_FALSE(has(QStringLiteral("splash.dat")));
    expectReloaded();
}

} // namespace mx::test
