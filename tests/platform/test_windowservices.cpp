/*
 * Tests the window helpers. BrowseFolder asks its folder chooser through ScriptedInteraction, and
 * DisableCloseMenu and EnableCloseMenu switch a widget's close box. QtInteraction shows message
 * boxes and opens documents. windowSystemClose stands for a close request from the window system:
 * a disabled close box refuses it, while the widget's own close() still works. whenModal queues a
 * check that runs inside the event loop of a blocking modal call, so a test can inspect and click
 * the box that call opened.
 */
#include "common/testutil.h"
#include "platform/scripted_interaction.h"
#include "platform/ui/qtinteraction.h"
#include "platform/ui/windowservices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QCloseEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

using namespace mx;
using mx::test::windowSystemClose;

namespace {

// Runs check on the next modal window once the event loop shows it.
void whenModal(std::function<void(QWidget*)> check)
{
    // A zero-delay timer fires only once control is back in an event loop, which here is the loop
    // run by the modal call made right after whenModal.
    QTimer::singleShot(0, [check] {
        QWidget* w = QApplication::activeModalWidget();
        // With no active modal widget the test fails instead of calling check with null.
        if (!w) {
            ADD_FAILURE() << "no modal window";
            return;
        }
        check(w);
    });
}

} // namespace

TEST(WindowServices, BrowseFolderAsksTheFolderChooser)
{
    ScriptedInteraction user;
    // Two answers queued in order: a folder for the first call and an empty string for the second,
    // which BrowseFolder returns unchanged.
    user.folder(QStringLiteral("/home/negozi/demo")).folder(QString());
    EXPECT_EQ(BrowseFolder(nullptr, QStringLiteral("Seleziona la cartella del negozio"), QStringLiteral("/home")),
              QStringLiteral("/home/negozi/demo"));
    EXPECT_EQ(BrowseFolder(nullptr, QStringLiteral("Seleziona"), QStringLiteral("/missing")), QString());
    // One event per call, recording the title and start folder exactly as passed.
    ASSERT_EQ(user.events().size(), 2);
    EXPECT_EQ(user.events().at(0).title, QStringLiteral("Seleziona la cartella del negozio"));
    EXPECT_EQ(user.events().at(0).start, QStringLiteral("/home"));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST(WindowServices, DisabledCloseBoxIgnoresTheWindowSystemOnly)
{
    QWidget w;
    // Flags saved so that EnableCloseMenu can be checked to restore them exactly.
    const Qt::WindowFlags before = w.windowFlags();
    DisableCloseMenu(&w); // before the window is shown, as windows do when they load
    w.show();
    EXPECT_TRUE(isCloseMenuDisabled(&w));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    // While disabled, the close-button hint is cleared and a window-system close is refused.
    EXPECT_FALSE(windowSystemClose(&w));

    EnableCloseMenu(&w);
    EXPECT_FALSE(isCloseMenuDisabled(&w));
    EXPECT_EQ(w.windowFlags(), before);
    EXPECT_TRUE(w.isVisible());
    // After enabling, the flags equal the originals, the widget stayed visible, and a
    // window-system close is accepted.
    EXPECT_TRUE(windowSystemClose(&w));

    // The program's own close works while the close box is disabled.
    DisableCloseMenu(&w);
    // Qt hides a widget whose window flags change, so this checks that disabling a shown window
    // leaves it shown and clears the hint on its native window handle too.
    EXPECT_TRUE(w.isVisible()); // disabling a shown window does not hide it
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowHandle()->flags() & Qt::WindowCloseButtonHint);
    // The program's own close() succeeds and hides the widget even with the close box disabled.
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());

    // Both calls accept a null widget.
    DisableCloseMenu(nullptr);
    EnableCloseMenu(nullptr);
}

TEST(WindowServices, ModalDialogKeepsRunningWhileItsCloseBoxChanges)
{
    QDialog dialog;
    bool refused = false;
    bool stillOpen = false;
    // The nested zero-delay timers run one step at a time inside dialog.exec(): disable and try a
    // window-system close, then check the dialog is still shown and re-enable it, then accept.
    // exec must keep running through the flag changes to return Accepted.
    QTimer::singleShot(0, [&] {
        DisableCloseMenu(&dialog);
        refused = !windowSystemClose(&dialog);
        QTimer::singleShot(0, [&] {
            stillOpen = dialog.isVisible();
            EnableCloseMenu(&dialog);
            QTimer::singleShot(0, [&] { dialog.accept(); });
        });
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(stillOpen);
}

TEST(QtInteraction, MessageBoxShowsTheMessageAsAsked)
{
    QtInteraction qt;
    Message m;
    m.text = QStringLiteral("Eliminare il reparto <b>Vini</b>?");
    m.icon = MsgIcon::Exclamation;
    m.buttons = MsgButtons::YesNoCancel;
    // defaultButton indexes the buttons in order: with YesNoCancel, 1 selects No, and with
    // AbortRetryIgnore, 2 selects Ignora.
    m.defaultButton = 1;
    whenModal([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Mercatix"));
        EXPECT_EQ(box->text(), QStringLiteral("Eliminare il reparto <b>Vini</b>?"));
        // The text contains markup, yet the format is plain text so the tags show literally;
        // MsgIcon::Exclamation appears as QMessageBox::Warning.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        QStringList labels;
        for (QAbstractButton* b : box->buttons())
            labels << b->text();
        // Sorted so the check does not depend on the order buttons() returns.
        labels.sort();
        EXPECT_EQ(labels.join(QLatin1Char('|')), QStringLiteral("Annulla|No|S\u00ec"));
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("No"));
        box->button(QMessageBox::Cancel)->click();
    });
    // Clicking Cancel makes message return MsgResult::Cancel.
    EXPECT_EQ(qt.message(m), MsgResult::Cancel);

    m.buttons = MsgButtons::AbortRetryIgnore;
    m.defaultButton = 2;
    whenModal([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Ignora"));
        box->defaultButton()->click();
    });
    EXPECT_EQ(qt.message(m), MsgResult::Ignore);
}

TEST(QtInteraction, OpenDocumentFailsForMissingFiles)
{
    QtInteraction qt;
    // openDocument returns false for a missing file, a drive-letter path, and an empty name.
    EXPECT_FALSE(qt.openDocument(QStringLiteral("/no/such/file.htm")));
    EXPECT_FALSE(qt.openDocument(QStringLiteral("C:/Programmi/file.htm")));
    EXPECT_FALSE(qt.openDocument(QString()));
}
