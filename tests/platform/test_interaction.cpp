/*
 * Tests the user-interaction layer. With nothing installed, ui() answers every dialog by itself. A
 * ScriptedInteraction installs itself when constructed, replays queued answers in order and
 * records each message and chooser call as an event. Questions, folders, files, file lists and
 * text inputs each draw from their own queue. An unscripted or mismatched request throws
 * UnexpectedInteraction, is kept as a problem, or gets the default answer, depending on the chosen
 * mode. Further tests check that nested scripted objects unwind, that a pump hook replaces event
 * processing until cleared, and where cartellaChooser starts.
 */
#include "platform/interaction.h"
#include "platform/pump.h"
#include "platform/scripted_interaction.h"
#include "common/testutil.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace mx;
using Kind = ScriptedInteraction::Kind;

namespace {

// Builds a Question-icon message so a case varies only the buttons and the default index. The
// index is zero-based into the button set, so YesNo with 1 means No.
Message question(const char* text, MsgButtons buttons, int defaultButton = 0)
{
    Message m;
    m.text = QString::fromUtf8(text);
    m.icon = MsgIcon::Question;
    m.buttons = buttons;
    m.defaultButton = defaultButton;
    return m;
}

} // namespace

TEST(Interaction, HeadlessAnswersTheDefaultButton)
{
    // A null result means no earlier test left a ScriptedInteraction installed, so ui() below
    // gives the headless answers.
    ASSERT_EQ(setUserInteraction(nullptr), nullptr) << "a test left its interaction installed";
    struct Case {
        MsgButtons buttons;
        int defaultButton;
        MsgResult expected;
    };
    // The default index picks a button by position: AbortRetryIgnore with 1 is Retry, the second
    // button. Index 5 lies past the two OkCancel buttons and falls back to Ok.
    const Case cases[] = {
        { MsgButtons::Ok, 0, MsgResult::Ok },
        { MsgButtons::YesNo, 1, MsgResult::No },
        { MsgButtons::YesNoCancel, 2, MsgResult::Cancel },
        { MsgButtons::AbortRetryIgnore, 1, MsgResult::Retry },
        { MsgButtons::OkCancel, 5, MsgResult::Ok }, // out of range: the first button
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui().message(question("?", c.buttons, c.defaultButton)), c.expected);

    // Headless text input hands back the proposed text with ok set to true, while every chooser
    // returns nothing and openDocument reports false.
    bool ok = false;
    EXPECT_EQ(ui().inputText(QStringLiteral("Nome"), QStringLiteral("demo"), &ok), QStringLiteral("demo"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(ui().chooseFolder(QStringLiteral("Cartella"), QStringLiteral("/tmp")), QString());
    EXPECT_EQ(ui().chooseFile(QStringLiteral("File"), QStringLiteral("/tmp"), QString()), QString());
    EXPECT_TRUE(ui().chooseFiles(QStringLiteral("File"), QStringLiteral("/tmp"), QString()).isEmpty());
    EXPECT_FALSE(ui().openDocument(QStringLiteral("/tmp")));
}

TEST(Interaction, ScriptedRecordsMessagesAndAnswersQuestionsInOrder)
{
    ScriptedInteraction user;
    // answer() returns the object so calls chain. The second answer also names text the question
    // must contain, which "Vuoi salvare le modifiche?" does.
    user.answer(MsgResult::No).answer(MsgResult::Cancel, QStringLiteral("salvare"));

    // An Information message with only Ok takes no queued answer: it is recorded and returns Ok,
    // leaving both answers for the two questions after it.
    EXPECT_EQ(MsgBox(QStringLiteral("Operazione completata."), MsgIcon::Information), MsgResult::Ok);
    EXPECT_EQ(MsgBox(QStringLiteral("Sovrascrivere il file?"), MsgIcon::Question, MsgButtons::YesNo, 1),
              MsgResult::No);
    EXPECT_EQ(MsgBox(QStringLiteral("Vuoi salvare le modifiche?"), MsgIcon::Exclamation,
                     MsgButtons::YesNoCancel),
              MsgResult::Cancel);

    // All three messages are kept, the informational one included, with text, icon, buttons and
    // default index; events() holds them in the same order with the result given.
    ASSERT_EQ(user.messages().size(), 3);
    const Message second = user.messages().at(1);
    EXPECT_EQ(second.text, QStringLiteral("Sovrascrivere il file?"));
    EXPECT_EQ(second.icon, MsgIcon::Question);
    EXPECT_EQ(second.buttons, MsgButtons::YesNo);
    EXPECT_EQ(second.defaultButton, 1);
    EXPECT_EQ(user.events().at(1).result, MsgResult::No);
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
    // ok() holds only if nothing unexpected happened and every scripted step was used; report()
    // gives the text shown when it fails.
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST(Interaction, ScriptedInputsAndChoosersTakeTheirOwnQueues)
{
    ScriptedInteraction user;
    // Each call queues on its own kind: folder(QString()) scripts a cancelled choice, files({}) an
    // empty selection, cancelInput() a cancelled input that sets ok to false, openResult what
    // openDocument returns.
    user.folder(QStringLiteral("/home/negozi/nuovo"))
        .folder(QString())
        .file(QStringLiteral("/img/logo.gif"))
        .files({ QStringLiteral("/otp/a.ris"), QStringLiteral("/otp/a.ric") })
        .files({})
        .input(QStringLiteral("Listino 2"))
        .cancelInput()
        .openResult(false);

    EXPECT_EQ(ui().chooseFolder(QStringLiteral("Scegli la cartella"), QStringLiteral("/home")),
              QStringLiteral("/home/negozi/nuovo"));
    EXPECT_EQ(ui().chooseFolder(QStringLiteral("Scegli ancora"), QString()), QString());
    EXPECT_EQ(ui().chooseFile(QStringLiteral("Immagine"), QStringLiteral("/img"),
                              QStringLiteral("Immagini (*.jpg *.gif)")),
              QStringLiteral("/img/logo.gif"));
    const QStringList pair { QStringLiteral("/otp/a.ris"), QStringLiteral("/otp/a.ric") };
    EXPECT_EQ(ui().chooseFiles(QStringLiteral("Password"), QStringLiteral("/otp"), QStringLiteral("*.ric")), pair);
    EXPECT_TRUE(ui().chooseFiles(QStringLiteral("Password"), QString(), QString()).isEmpty());
    bool ok = false;
    EXPECT_EQ(ui().inputText(QStringLiteral("Nome del listino"), QStringLiteral("Listino"), &ok),
              QStringLiteral("Listino 2"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(ui().inputText(QStringLiteral("Nome"), QStringLiteral("x"), &ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(ui().openDocument(QStringLiteral("http://www.example.com/")));

    // Events are numbered across kinds in call order: 0 and 1 are the folders, 2 the file, 3 and 4
    // the file lists. count() tallies one kind, cancelled answers included.
    EXPECT_EQ(user.count(Kind::Folder), 2);
    EXPECT_EQ(user.events().at(0).title, QStringLiteral("Scegli la cartella"));
    EXPECT_EQ(user.events().at(0).start, QStringLiteral("/home"));
    EXPECT_EQ(user.events().at(2).filter, QStringLiteral("Immagini (*.jpg *.gif)"));
    EXPECT_EQ(user.count(Kind::Files), 2);
    EXPECT_EQ(user.events().at(3).answers, pair);
    EXPECT_EQ(user.events().at(3).filter, QStringLiteral("*.ric"));
    // The requested target is kept even though the scripted result was false.
    EXPECT_EQ(user.openedDocuments(), QStringList { QStringLiteral("http://www.example.com/") });
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST(Interaction, ScriptedFailsOnTheUnexpected)
{
    ScriptedInteraction user;
    // An unscripted question throws, and is recorded.
    EXPECT_THROW(MsgBox(QStringLiteral("Eliminare il reparto?"), MsgIcon::Question, MsgButtons::YesNo),
                 UnexpectedInteraction);
    // Choosers with nothing queued throw the same way, and each throw is also kept in problems().
    EXPECT_THROW(ui().chooseFolder(QStringLiteral("Cartella"), QString()), UnexpectedInteraction);
    EXPECT_THROW(ui().chooseFiles(QStringLiteral("File"), QString(), QString()), UnexpectedInteraction);
    // An answer that is not one of the buttons, and one meant for another question.
    user.answer(MsgResult::Retry);
    // Retry is not one of the YesNo buttons, so the waiting answer is rejected.
    EXPECT_THROW(MsgBox(QStringLiteral("Continuare?"), MsgIcon::Question, MsgButtons::YesNo),
                 UnexpectedInteraction);
    user.answer(MsgResult::Yes, QStringLiteral("Sovrascrivere"));
    // "Sovrascrivere" does not appear in "Eliminare?", so this answer is rejected as well.
    EXPECT_THROW(MsgBox(QStringLiteral("Eliminare?"), MsgIcon::Question, MsgButtons::YesNo),
                 UnexpectedInteraction);
    // Five problems: the three unscripted calls and the two rejected answers.
    EXPECT_EQ(user.problems().size(), 5);
    EXPECT_TRUE(user.report().contains(QStringLiteral("Eliminare il reparto?")));

    // Record mode: no exception, the default answer, the problem kept; unused steps count too.
    user.clear();
    user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    // With nothing queued, Record mode returns the default button, index 1 of YesNo, that is No.
    EXPECT_EQ(MsgBox(QStringLiteral("Salvare?"), MsgIcon::Question, MsgButtons::YesNo, 1), MsgResult::No);
    bool ok = true;
    // An unscripted text input returns an empty string and sets ok to false, even though it was
    // true before.
    EXPECT_EQ(ui().inputText(QStringLiteral("Nome"), QStringLiteral("x"), &ok), QString());
    EXPECT_FALSE(ok);
    user.folder(QStringLiteral("/never"));
    user.files({ QStringLiteral("/never.ric") });
    // Four problems: the unscripted question and input, plus the folder and file-list steps queued
    // and never used.
    EXPECT_EQ(user.problems().size(), 4);
    EXPECT_FALSE(user.ok());

    // AnswerDefault mode: the default answer, and no problem.
    user.clear();
    user.onUnexpected(ScriptedInteraction::Unexpected::AnswerDefault);
    EXPECT_EQ(MsgBox(QStringLiteral("Salvare?"), MsgIcon::Question, MsgButtons::YesNo, 1), MsgResult::No);
    // AnswerDefault gives the same No but keeps no problem, so ok() holds.
    EXPECT_TRUE(user.ok());
}

TEST(Interaction, ScriptedUninstallsItself)
{
    // Each ScriptedInteraction stands over the current one and puts back what it replaced when
    // destroyed, so nesting unwinds like a stack and the first interaction returns.
    UserInteraction* before = &ui();
    {
        ScriptedInteraction outer;
        {
            ScriptedInteraction inner;
            EXPECT_EQ(&ui(), &inner);
        }
        EXPECT_EQ(&ui(), &outer);
    }
    EXPECT_EQ(&ui(), before);
}

TEST(Pump, HookReplacesEventProcessingUntilCleared)
{
    CancelFlag flag;
    int calls = 0;
    // While a hook is set, pump() calls it instead of processing events. The third call cancels
    // the flag, so the loop stops after three steps, well short of the cap of 100.
    setPumpHook([&] {
        if (++calls == 3)
            flag.cancel();
    });
    int steps = 0;
    while (!flag.isCancelled() && steps < 100) {
        ++steps;
        pump();
    }
    // An empty function removes the hook. The extra pump() must not reach it, so calls stays at 3.
    setPumpHook({});
    pump(); // processes Qt events again; the hook is gone
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(calls, 3);
}

// A chooser opens in the folder it is given, or in the user's home: never in the folder the
// program was started from.
TEST(Interaction, ChoosersStartInTheGivenFolderOrTheHome)
{
    mx::test::TempDir dir;
    // A real file, so the last case is a path that exists but is no folder.
    mx::test::writeBytes(dir.file(QStringLiteral("catalog.mdb")), "x");
    // Only an existing folder is used as given. An empty start, a missing path and a regular file
    // all open the home folder.
    const struct { QString start; QString opens; } cases[] = {
        { dir.path(), dir.path() },
        { QString(), QDir::homePath() },
        { dir.file(QStringLiteral("manca")), QDir::homePath() },
        { dir.file(QStringLiteral("catalog.mdb")), QDir::homePath() }, // a file is no folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(cartellaChooser(c.start), c.opens) << c.start.toStdString();
}
