// The site update command: the notice and its "NoShow" switch, the check that the shop has
// been built, the saving of pending edits, and the options dialog's reply before publishing.
#include "common/testutil.h"
#include "mainwindow/aggiornasito.h"
#include "mainwindow/ui/frmavviso.h"
#include "platform/scripted_interaction.h"
#include "platform/settings.h"

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace mx;

namespace {
// The whole text AggiornaSito must show when the shop folder has no mxftp.dat; the last check
// compares it in full, not by prefix.
const QString kNonCostruito = QStringLiteral("E' necessario costruire il negozio prima di aggiornare il sito");
}

// Each case replaces every step of CmdAggiornaSito with a hook that records its name, so the
// joined calls show where the command stopped. For example, in "notice answered No" NoShow is "0"
// and the notice hook returns "", so only "avviso" is recorded and no message follows.
TEST(AggiornaSito, NoticeBuiltCheckSavingAndTheOptionsReply)
{
    struct Case {
        const char* what;
        // Written to AppIni/NoShow before the run: the calls show that "1" skips the notice, while
        // "" and "0" show it.
        const char* noShow;
        const char* avviso;   // the notice's reply
        bool built;
        bool saved;
        BuiltServerAccess access; // the last build's server settings against the saved ones
        const char* opzioni;  // the options dialog's reply
        const char* calls;
        const char* message;  // "" none
    };
    // The cases fix the order: notice, built check, save, server access check, options dialog,
    // publish. "never built" is answered OK yet stops right after "avviso". Unsaved edits stop
    // before "accesso". A Changed or Unreadable access stops before the options dialog with a
    // whole message, while a cancelled dialog stops with no message.
    const Case cases[] = {
        { "notice, built, OK", "", "OK", true, true, BuiltServerAccess::Same, "OK", "avviso salva accesso opzioni pubblica", "" },
        { "notice answered No", "0", "", true, true, BuiltServerAccess::Same, "OK", "avviso", "" },
        { "notice switched off", "1", "", true, true, BuiltServerAccess::Same, "OK", "salva accesso opzioni pubblica", "" },
        { "options cancelled", "1", "", true, true, BuiltServerAccess::Same, "", "salva accesso opzioni", "" },
        { "never built", "", "OK", false, true, BuiltServerAccess::Same, "OK", "avviso", "E' necessario" },
        { "edits that cannot be saved", "1", "", true, false, BuiltServerAccess::Same, "OK", "salva", "Impossibile salvare" },
        { "built with other database settings", "1", "", true, true, BuiltServerAccess::Changed, "OK", "salva accesso",
          "Le impostazioni del database o del BackOffice sono cambiate dopo l'ultima costruzione del negozio: "
          "costruire di nuovo il negozio prima di aggiornare il sito." },
        { "the last build's settings unreadable", "1", "", true, true, BuiltServerAccess::Unreadable, "OK",
          "salva accesso",
          "Impossibile leggere le impostazioni usate dall'ultima costruzione del negozio: costruire di nuovo il "
          "negozio prima di aggiornare il sito." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and a new set of scripted answers for each case, so one case's mxftp.dat
        // and messages do not carry over.
        mx::test::TempDir shop;
        ScriptedInteraction user;
        // The setting outlives a case, so it is written every time, including the empty value.
        SaveSetting(QStringLiteral("AppIni"), QStringLiteral("NoShow"), QString::fromLatin1(c.noShow));
        if (c.built)
            mx::test::writeBytes(shop.file(QStringLiteral("mxftp.dat")), "#x#");
        QStringList calls;
        AggiornaSitoHooks h;
        h.avviso = [&] {
            calls << QStringLiteral("avviso");
            // An empty reply stands for No, as frmAvviso's tag is empty after cmdNo.
            return QString::fromLatin1(c.avviso);
        };
        h.salvaModifiche = [&] {
            calls << QStringLiteral("salva");
            return c.saved;
        };
        h.accessoServer = [&] {
            calls << QStringLiteral("accesso");
            return c.access;
        };
        h.impostaFTP = [&] {
            calls << QStringLiteral("opzioni");
            return QString::fromLatin1(c.opzioni);
        };
        h.pubblica = [&] { calls << QStringLiteral("pubblica"); };
        CmdAggiornaSito(shop.path(), h);
        EXPECT_EQ(calls.join(QLatin1Char(' ')), QString::fromLatin1(c.calls));
        // An empty message means the run must show nothing; otherwise there must be exactly one
        // exclamation message starting with the expected text.
        if (*c.message) {
            ASSERT_EQ(user.messages().size(), 1);
            EXPECT_TRUE(user.lastMessage().text.startsWith(QString::fromUtf8(c.message))) << user.lastMessage().text.toStdString();
            EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
        } else {
            EXPECT_TRUE(user.messages().isEmpty());
        }
    }
    // AggiornaSito with default hooks on an empty folder, while NoShow still holds "1" from the
    // last case, must show the not-built text.
    mx::test::TempDir empty;
    ScriptedInteraction user;
    AggiornaSito(empty.path(), {});
    EXPECT_EQ(user.lastMessage().text, kNonCostruito);
}

// For each button, with and without the tick: cmdSi leaves tag "OK" and cmdNo an empty tag, and
// NoShow becomes "1" only when chkNoShow is ticked, whichever button closes the form.
TEST(FrmAvviso, AnswersAndTheSwitchThatTurnsTheNoticeOff)
{
    struct Case {
        const char* button;
        bool tick;
        const char* tag;
        const char* noShow;
    };
    const Case cases[] = {
        { "cmdSi", false, "OK", "" },
        { "cmdSi", true, "OK", "1" },
        { "cmdNo", false, "", "" },
        { "cmdNo", true, "", "1" }, // written also when the answer is No
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.tick ? " ticked" : ""));
        // Cleared first, so an unticked case that reads "" shows nothing was written.
        DeleteSetting(QStringLiteral("AppIni"), QStringLiteral("NoShow"));
        frmAvviso avviso;
        EXPECT_EQ(avviso.windowTitle(), QStringLiteral("Aggiornamento del sito"));
        // Shown so that isVisible after the click proves the button hides the form.
        avviso.show();
        avviso.findChild<QCheckBox*>(QStringLiteral("chkNoShow"))->setChecked(c.tick);
        avviso.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        EXPECT_FALSE(avviso.isVisible());
        EXPECT_EQ(avviso.tag(), QString::fromLatin1(c.tag));
        EXPECT_EQ(GetSetting(QStringLiteral("AppIni"), QStringLiteral("NoShow")), QString::fromLatin1(c.noShow));
    }
}
