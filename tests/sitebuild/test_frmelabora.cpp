// The build window offscreen: the build starts once from the timer, Annulla and the close box
// cancel it, a cancel before the first tick means no build.
#include "build_fixture.h"

#include "sitebuild/ui/frmelabora.h"
#include "platform/files.h"
#include "platform/pump.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace mx::test {
namespace {

// All the state the window is built from (m_state, m_generale, m_program) and the scripted user
// m_user come from BuildFixture. This class only names the group.
class BuildWindow : public BuildFixture {};

// The close box: the window system's close request reaches the window's native window, which
// hands the widget a spontaneous close event.
void closeBoxClicked(QWidget& w)
{
    QCloseEvent close;
    // windowHandle() is null until the widget has a native window, so this is only called after
    // show(), from the pump hook while the build runs.
    QCoreApplication::sendEvent(w.windowHandle(), &close);
}

TEST_F(BuildWindow, StartsOnceAfterItsFirstPaint)
{
    frmElabora w(m_state, m_generale, nullptr, m_program);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mercatix - Costruzione sito"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblProg"))->text(), QStringLiteral("Inizializzazione"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Elaborazione in corso..."));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->text(), QStringLiteral("Annulla"));
    // Construction alone starts nothing. The build may only begin once the window has been shown
    // and painted.
    EXPECT_FALSE(w.Timer1().isActive());
    w.show();
    // qWaitFor keeps the event loop turning for up to 10 s. That lets the paint, the timer tick
    // and the whole build run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.result().has_value(); }, 10000));
    EXPECT_EQ(*w.result(), BuildEnd::Completed);
    EXPECT_FALSE(w.isVisible());
    const auto* bar = w.findChild<QProgressBar*>(QStringLiteral("barElaborazione"));
    EXPECT_EQ(bar->value(), bar->maximum());

    // Later paints and ticks do not start a second build.
    const QString list = uploadList();
    // Showing again, repainting and calling the tick handler by hand are three ways a second build
    // could start. The unchanged message count and upload list below show that none did.
    w.show();
    w.repaint();
    w.Timer1_Timer();
    QTest::qWait(50);
    EXPECT_EQ(m_user->messages().size(), 1);
    EXPECT_EQ(uploadList(), list);
}

TEST_F(BuildWindow, AnnullaBeforeTheFirstTickEndsWithoutBuild)
{
    frmElabora w(m_state, m_generale, nullptr, m_program);
    // The zero-delay shot runs as soon as exec() starts its loop, before the first tick, so the
    // click reaches a window whose build has not begun.
    QTimer::singleShot(0, &w, [&] { w.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click(); });
    w.exec();
    EXPECT_FALSE(w.Avviato());
    EXPECT_TRUE(w.Annullato());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.result().has_value());
    EXPECT_TRUE(m_user->messages().isEmpty());
    EXPECT_FALSE(fileExists(shopFile(QStringLiteral("mxftp.dat"))));
}

TEST_F(BuildWindow, AnnullaAndTheCloseBoxCancelARunningBuild)
{
    writeBytes(shopFile(QStringLiteral("work/a.jpg")), QByteArray("a"));
    writeBytes(shopFile(QStringLiteral("work/b.jpg")), QByteArray("b"));
    // The same cancel is driven once through Annulla and once through the close box.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Annulla");
        // A fresh scripted user for each pass, so the message check sees only this pass.
        m_user = std::make_unique<ScriptedInteraction>();
        frmElabora w(m_state, m_generale, nullptr, m_program);
        int pumps = 0;
        setPumpHook([&] {
            // The hook runs at every pump. Waiting for the second one means the build is already
            // under way when it is cancelled.
            if (++pumps == 2) {
                if (closeBox)
                    closeBoxClicked(w);
                else
                    w.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
            }
        });
        w.show();
        const bool ended = QTest::qWaitFor([&] { return w.result().has_value(); }, 10000);
        // The hook captures w by reference, so it is cleared before the assertion can leave the
        // scope that destroys w.
        setPumpHook({});
        ASSERT_TRUE(ended);
        EXPECT_EQ(*w.result(), BuildEnd::Cancelled);
        EXPECT_TRUE(w.Annullato());
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(m_user->messages().isEmpty());
        EXPECT_FALSE(uploadList().endsWith(QLatin1Char('#')));
    }
}

TEST_F(BuildWindow, CloseFromProgramCodeIsNotRefused)
{
    frmElabora w(m_state, m_generale, nullptr, m_program);
    // A close() from code is accepted, returns true, and is not recorded as a cancel by the user.
    QTimer::singleShot(0, &w, [&] { EXPECT_TRUE(w.close()); });
    w.exec();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Annullato());
    EXPECT_FALSE(w.Avviato());
}

} // namespace
} // namespace mx::test
