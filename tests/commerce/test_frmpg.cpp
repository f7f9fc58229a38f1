// The fifteen settings windows offscreen on the program's first copies: OK without a change
// rewrites every shipped file byte for byte (the shipped descriptions and pages are the fill of
// their templates with the start values), Annulla and the close box write nothing, F1 and "?"
// open the guide, secret keys are masked, and the load's and save's failures.
#include "frmpg_fixture.h"

#include "platform/files.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using namespace mx;
using namespace mx::test;

namespace {

TEST(FinestrePG, OkUnchangedRewritesTheShippedFilesAndAnnullaTouchesNothing)
{
    for (const GatewayFamily& g : gatewayFamily()) {
        SCOPED_TRACE(g.window.toStdString());
        ScriptedInteraction user;
        PGShop shop;
        shop.senzaTesti();
        const QMap<QString, QByteArray> before = shop.snapshot();
        {
            std::unique_ptr<frmPG> w = shop.apri(g.index);
            EXPECT_EQ(w->objectName(), g.window);
            EXPECT_EQ(w->windowTitle(), g.caption);
            ok(w.get());
            EXPECT_EQ(w->result(), QDialog::Accepted);
        }
        EXPECT_EQ(PGShop::differing(before, shop.snapshot()), QStringList());
        EXPECT_TRUE(user.messageTexts().isEmpty()) << user.messageTexts().join(QLatin1Char('\n')).toStdString();

        // A typed change, then Annulla or the close box: nothing written.
        for (int way = 0; way < 2; ++way) {
            std::unique_ptr<frmPG> w = shop.apri(g.index);
            for (QLineEdit* box : w->findChildren<QLineEdit*>())
                if (box->isEnabled())
                    box->setText(QStringLiteral("cambiato"));
            if (way == 0)
                control<QPushButton>(w.get(), "cmdAnnulla")->click();
            else
                w->close();
            EXPECT_EQ(w->result(), QDialog::Rejected);
            EXPECT_EQ(PGShop::differing(before, shop.snapshot()), QStringList()) << way;
        }

        // F1 anywhere in the window and "?" open the guide's page.
        std::unique_ptr<frmPG> w = shop.apri(g.index);
        QTest::keyClick(w->findChildren<QLineEdit*>().value(0, nullptr) ? static_cast<QWidget*>(w->findChildren<QLineEdit*>()[0])
                                                                      : static_cast<QWidget*>(w.get()),
                        Qt::Key_F1);
        control<QPushButton>(w.get(), "cmdHelp")->click();
        EXPECT_EQ(shop.topics, QStringList(2, QStringLiteral("pagine/sistemi.htm")));
    }
}

TEST(FinestrePG, SecretBoxesAreMasked)
{
    PGShop shop;
    const struct {
        int index;
        const char* box;
        QLineEdit::EchoMode mode;
    } boxes[] = {{12, "txtPass", QLineEdit::Password}, {12, "txtSegr", QLineEdit::Password},
                 {12, "txtUser", QLineEdit::Normal},   {8, "txtPwd", QLineEdit::Password},
                 {8, "txtLogin", QLineEdit::Normal},   {13, "txtSS1", QLineEdit::Password},
                 {13, "txtSS2", QLineEdit::Password},  {0, "txtSS1", QLineEdit::Password},
                 {7, "txtSS2", QLineEdit::Password},   {7, "txtLogin", QLineEdit::Normal}};
    for (const auto& b : boxes) {
        std::unique_ptr<frmPG> w = shop.apri(b.index);
        EXPECT_EQ(control<QLineEdit>(w.get(), b.box)->echoMode(), b.mode) << b.index << b.box;
    }
}

TEST(FinestrePG, AnUnreadableFileIsReportedAndNeverOverwritten)
{
    ScriptedInteraction user;
    PGShop shop;
    const QByteArray conf = shop.bytes(QStringLiteral("Paypal/conf.ini"));
    std::unique_ptr<frmPG> w;
    {
        fs::FaultInjection fail([](fs::Op op, const QString& p) { return op == fs::Op::Read && p.endsWith(QStringLiteral("conf.ini")); });
        w = shop.apri(9);
    }
    ASSERT_EQ(user.messageTexts().size(), 1);
    EXPECT_TRUE(user.messageTexts()[0].contains(QStringLiteral("Impossibile leggere il file")));
    EXPECT_FALSE(control<QPushButton>(w.get(), "cmdOK")->isEnabled());
    EXPECT_FALSE(w->SalvaConf());
    EXPECT_EQ(shop.bytes(QStringLiteral("Paypal/conf.ini")), conf);
}

// A write failing at each step of the save: a message names the file, which keeps its bytes; a
// failed conf.ini keeps the window open (nothing was saved), a later step closes it.
TEST(FinestrePG, AFailedWriteAtEachSaveStepIsShownAndLeavesTheFileWhole)
{
    const QStringList steps = {QStringLiteral("Bankpass/conf.ini"), QStringLiteral("Bankpass.xpg"),
                               QStringLiteral("Bankpass/bankpass.php"), QStringLiteral("Bankpass/bpurlms.php")};
    for (const QString& step : steps) {
        SCOPED_TRACE(step.toStdString());
        ScriptedInteraction user;
        PGShop shop;
        std::unique_ptr<frmPG> w = shop.apri(13);
        control<QLineEdit>(w.get(), "txtLogin")->setText(QStringLiteral("NUOVO"));
        const QByteArray before = shop.bytes(step);
        const QString path = shop.code(step);
        {
            fs::FaultInjection fail([&](fs::Op op, const QString& p) { return op == fs::Op::Rename && p == path; }, ENOSPC);
            w->show();
            ok(w.get());
        }
        EXPECT_EQ(w->isVisible(), step == steps[0]);
        ASSERT_EQ(user.messageTexts().size(), 1);
        EXPECT_TRUE(user.messageTexts()[0].contains(path)) << user.messageTexts()[0].toStdString();
        EXPECT_EQ(shop.bytes(step), before);
        if (step == steps[0]) {
            // A later OK that succeeds saves and closes it.
            ok(w.get());
            EXPECT_FALSE(w->isVisible());
            EXPECT_TRUE(shop.bytes(step).contains("mid=NUOVO"));
        }
    }
}

} // namespace
