// The publishing options dialog, offscreen: loading the file into the controls with the
// enabling rules, the incremental-upload test, Reset, OK (file written or deleted), Annulla
// and the close box, F1, the unbuilt shop and a failed write.
#include "common/testutil.h"
#include "platform/scripted_interaction.h"
#include "publish/ui/frmimpostaftp.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace mx;

namespace {

struct Dialog {
    mx::test::TempDir shop;
    ScriptedInteraction user;
    std::unique_ptr<frmImpostaFTP> dlg;
    QString ini = shop.file(QStringLiteral("mxftp.ini"));

    explicit Dialog(const char* file = nullptr, bool incremental = true, bool built = true)
    {
        if (file)
            mx::test::writeBytes(ini, file);
        if (built)
            mx::test::writeBytes(shop.file(QStringLiteral("mxftp.dat")), "#/shop/source.mdb#/shop/online/index.htm#");
        dlg = std::make_unique<frmImpostaFTP>(shop.path(), [incremental] { return incremental; });
    }
    template <class T> T* c(const QString& name) const
    {
        T* w = dlg->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QCheckBox* box(const char* name) const { return c<QCheckBox>(QString::fromLatin1(name)); }
    QRadioButton* opt(const char* name) const { return c<QRadioButton>(QString::fromLatin1(name)); }
    void click(const char* name) const { c<QPushButton>(QString::fromLatin1(name))->click(); }
    // "1" ticked / "0" cleared, then "e" enabled / "d" disabled, for the seven boxes.
    QString boxes() const
    {
        QStringList out;
        // The fixed box order gives a seven-token string such as "1e 1e 0e 1d 1d 1d 1d": ticked
        // and enabled for the first three, then ticked and disabled for the four type boxes.
        for (const char* n : { "chkImpo_0", "chkImpo_1", "chkImpo_2", "chkTipo_0", "chkTipo_1", "chkTipo_2", "chkTipo_3" })
            out << QString::fromLatin1(box(n)->isChecked() ? "1" : "0") + QString::fromLatin1(box(n)->isEnabled() ? "e" : "d");
        return out.join(QLatin1Char(' '));
    }
};

} // namespace

TEST(FrmImpostaFTP, LoadsTheFileIntoTheControlsWithTheEnablingRules)
{
    struct Case {
        const char* file; // nullptr: no file
        const char* boxes;
        bool ftpOn, dbAll, advanced, mySql3;
    };
    // Each case reads as follows. With no file, chkImpo_2 is clear, so the four type boxes are
    // ticked but disabled. "TYPE: ." ticks chkImpo_2 and clears all four. The long extension list
    // ticks only chkTipo_0 and chkTipo_3. A later "TYPE: ALL." undoes ".gif.". DISA -1 or 1 turns
    // FTP off and disables every box, while DISA 2 does not. Lower-case "mode: 0" clears
    // chkImpo_0, an empty SHOP clears chkImpo_1, OPTM 2 ticks chkAdvanced and LOCK 0 picks
    // opMySql_1. A line with no colon is ignored.
    const Case cases[] = {
        { nullptr, "1e 1e 0e 1d 1d 1d 1d", true, true, false, true },
        { "DISA: -1\r\n", "1d 1d 0d 1d 1d 1d 1d", false, true, false, true },
        { "TYPE: .\r\n", "1e 1e 1e 0e 0e 0e 0e", true, true, false, true },
        { "TYPE: .htm.html.shtm.shtml.css.js.pl.asp.php.\r\n", "1e 1e 1e 1e 0e 0e 1e", true, true, false, true },
        { "TYPE: .gif.\r\nTYPE: ALL.\r\n", "1e 1e 0e 1d 1d 1d 1d", true, true, false, true },
        { "TYPE: .csv.\r\nDISA: 1\r\n", "1d 1d 1d 0d 0d 1d 0d", false, true, false, true },
        { "TYPE: .csv.\r\nDISA: 1\r\nDISA: 0\r\n", "1e 1e 1e 0e 0e 1e 0e", true, true, false, true },
        { "mode: 0\r\nSHOP:\r\nOPTM: 2\r\nLOCK: 0\r\n", "0e 0e 0e 1d 1d 1d 1d", true, true, true, false },
        { "OPDB: 0\r\nDISA: 2\r\n", "1e 1e 0e 1d 1d 1d 1d", true, false, false, true },
        { "MOD\r\nXXXX: 1\r\n", "1e 1e 0e 1d 1d 1d 1d", true, true, false, true },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file ? k.file : "no file");
        Dialog d(k.file);
        EXPECT_EQ(d.boxes(), QString::fromLatin1(k.boxes));
        EXPECT_EQ(d.opt("optFTP_0")->isChecked(), k.ftpOn);
        EXPECT_EQ(d.opt("optFTP_1")->isChecked(), !k.ftpOn);
        EXPECT_EQ(d.opt("opDb_0")->isChecked(), k.dbAll);
        EXPECT_EQ(d.opt("opDb_1")->isChecked(), !k.dbAll);
        // opDb_1 stays enabled in every case because the lambda reports that an incremental upload
        // is possible.
        EXPECT_TRUE(d.opt("opDb_1")->isEnabled());
        EXPECT_EQ(d.box("chkAdvanced")->isChecked(), k.advanced);
        EXPECT_EQ(d.opt("opMySql_0")->isChecked(), k.mySql3);
        EXPECT_EQ(d.opt("opMySql_1")->isChecked(), !k.mySql3);
    }
}

TEST(FrmImpostaFTP, ImpossibleIncrementalUploadForcesEveryRecordAndResetKeepsItOff)
{
    // When an incremental upload is impossible, "OPDB: 0" still shows every record, and opDb_1
    // stays disabled even after Reset. OK then writes all seven keys: OPDB -1 from opDb_0, OPTM 1
    // from the ticked chkAdvanced, and LOCK -1 from opMySql_0.
    Dialog d("OPDB: 0\r\nOPTM: 1\r\n", false);
    EXPECT_TRUE(d.opt("opDb_0")->isChecked());
    EXPECT_FALSE(d.opt("opDb_1")->isEnabled());
    d.click("cmdReset");
    EXPECT_FALSE(d.opt("opDb_1")->isEnabled());
    EXPECT_FALSE(d.box("chkAdvanced")->isChecked());
    d.box("chkAdvanced")->setChecked(true);
    d.click("cmdOK");
    EXPECT_EQ(d.dlg->tag(), QStringLiteral("OK"));
    EXPECT_EQ(mx::test::readBytes(d.ini),
              QByteArray("MODE: 1\r\nSHOP: 1\r\nTYPE: ALL.\r\nOPDB: -1\r\nDISA: 0\r\nOPTM: 1\r\nLOCK: -1\r\n"));
}

TEST(FrmImpostaFTP, EnablingRulesOfTheClicks)
{
    Dialog d;
    // chkImpo_2 enables the four type boxes, and FTP off disables all seven. The radio pairs are
    // separate groups.
    d.box("chkImpo_2")->setChecked(true);
    EXPECT_EQ(d.boxes(), QStringLiteral("1e 1e 1e 1e 1e 1e 1e"));
    d.opt("optFTP_1")->setChecked(true);
    EXPECT_EQ(d.boxes(), QStringLiteral("1d 1d 1d 1d 1d 1d 1d"));
    d.opt("optFTP_0")->setChecked(true);
    EXPECT_EQ(d.boxes(), QStringLiteral("1e 1e 1e 1e 1e 1e 1e"));
    d.box("chkImpo_2")->setChecked(false);
    EXPECT_EQ(d.boxes(), QStringLiteral("1e 1e 0e 1d 1d 1d 1d"));
    // Selecting a database option leaves the file options alone: the three pairs are independent.
    d.opt("opMySql_1")->setChecked(true);
    EXPECT_TRUE(d.opt("optFTP_0")->isChecked());
    EXPECT_TRUE(d.opt("opDb_0")->isChecked());
}

TEST(FrmImpostaFTP, OkWritesOrDeletesTheFileAndReloadsWhatItWrote)
{
    {
        // Once Reset has brought every control back to its default, OK removes mxftp.ini instead
        // of writing it, and still sets the tag to "OK".
        Dialog d("OPTM: 1\r\nLOCK: 0\r\n");
        d.click("cmdReset");
        d.click("cmdOK");
        EXPECT_EQ(d.dlg->tag(), QStringLiteral("OK"));
        EXPECT_FALSE(QFile::exists(d.ini));
    }
    {
        Dialog d;
        d.box("chkImpo_2")->setChecked(true);
        for (const char* n : { "chkTipo_0", "chkTipo_1", "chkTipo_2", "chkTipo_3" })
            d.box(n)->setChecked(false);
        d.opt("optFTP_1")->setChecked(true);
        d.click("cmdOK");
        // With chkImpo_2 ticked and all four type boxes cleared, TYPE is written as "."; turning
        // FTP off writes DISA -1. A second dialog over the same folder then shows those same
        // choices.
        EXPECT_EQ(mx::test::readBytes(d.ini), QByteArray("MODE: 1\r\nSHOP: 1\r\nTYPE: .\r\nOPDB: -1\r\nDISA: -1\r\nOPTM: 0\r\nLOCK: -1\r\n"));
        frmImpostaFTP again(d.shop.path(), [] { return true; });
        EXPECT_TRUE(again.findChild<QCheckBox*>(QStringLiteral("chkImpo_2"))->isChecked());
        EXPECT_FALSE(again.findChild<QCheckBox*>(QStringLiteral("chkTipo_0"))->isChecked());
        EXPECT_TRUE(again.findChild<QRadioButton*>(QStringLiteral("optFTP_1"))->isChecked());
    }
}

TEST(FrmImpostaFTP, AnnullaAndTheCloseBoxLeaveTheFileAndNoReply)
{
    // Annulla and the close box behave alike. The changed control is not saved, the tag stays
    // empty and the file keeps its bytes. The close event comes back unaccepted, yet the dialog
    // still hides.
    for (bool closeBox : { false, true }) {
        Dialog d("OPTM: 1\r\n");
        d.dlg->show();
        d.box("chkAdvanced")->setChecked(false);
        if (closeBox) {
            QCloseEvent e;
            QCoreApplication::sendEvent(d.dlg.get(), &e);
            EXPECT_FALSE(e.isAccepted());
        } else {
            d.click("cmdAnnulla");
        }
        EXPECT_FALSE(d.dlg->isVisible());
        EXPECT_EQ(d.dlg->tag(), QString());
        EXPECT_EQ(mx::test::readBytes(d.ini), QByteArray("OPTM: 1\r\n"));
    }
}

TEST(FrmImpostaFTP, FailedWriteShowsTheErrorAndGivesNoReply)
{
    Dialog d;
    d.box("chkAdvanced")->setChecked(true);
    {
        // The failing-rename guard is in scope only for the click. The write error gives one
        // exclamation message starting "Errore: " and leaves the tag empty.
        mx::test::FailingRenames failing;
        d.click("cmdOK");
    }
    EXPECT_EQ(d.dlg->tag(), QString());
    ASSERT_EQ(d.user.messages().size(), 1);
    EXPECT_TRUE(d.user.lastMessage().text.startsWith(QStringLiteral("Errore: ")));
    EXPECT_EQ(d.user.lastMessage().icon, MsgIcon::Exclamation);
}

TEST(FrmImpostaFTP, UnbuiltShopIsRefusedAtFirstActivation)
{
    Dialog d(nullptr, true, false);
    d.dlg->show();
    // The refusal comes after show returns, through the event loop, so the test waits up to 2 s
    // for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.user.messages().isEmpty(); }, 2000));
    EXPECT_FALSE(d.dlg->isVisible());
    EXPECT_EQ(d.dlg->tag(), QString());
    EXPECT_EQ(d.user.lastMessage().text, QStringLiteral("E' necessario costruire il negozio prima di aggiornare il sito"));
    EXPECT_EQ(d.user.lastMessage().icon, MsgIcon::Exclamation);
    // A built shop: no message, the dialog stays.
    Dialog built;
    built.dlg->show();
    // The 50 ms wait lets any pending activation check run before the test asserts that the built
    // shop raised nothing.
    QTest::qWait(50);
    EXPECT_TRUE(built.dlg->isVisible());
    EXPECT_TRUE(built.user.messages().isEmpty());
}

TEST(FrmImpostaFTP, HelpButtonAndF1OpenTheOptionsPage)
{
    Dialog d;
    // The spy counts guida emissions. One comes from clicking cmdHelp before the dialog is shown,
    // and one from F1 pressed on a child after showing it. Both emissions carry the same page
    // path.
    QSignalSpy spy(d.dlg.get(), &frmImpostaFTP::guida);
    d.click("cmdHelp");
    d.dlg->show();
    QTest::qWait(20);
    QTest::keyClick(d.box("chkAdvanced"), Qt::Key_F1);
    ASSERT_EQ(spy.size(), 2);
    for (const auto& args : spy)
        EXPECT_EQ(args.at(0).toString(), QStringLiteral("pagine/impostaftp.htm"));
}
