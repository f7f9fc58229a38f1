#pragma once
// A UserInteraction for tests: records every request and answers from a script.
//
//   mx::ScriptedInteraction user;            // installed until it goes out of scope
//   user.answer(mx::MsgResult::Yes, QStringLiteral("Sovrascrivere"))
//       .folder(shopDir);                    // next folder chooser returns shopDir
//   runTheFlow();
//   EXPECT_TRUE(user.ok()) << user.report().toStdString();
//   EXPECT_EQ(user.lastMessage().text, QStringLiteral("..."));
//
// Questions (messages with more than one button) take the scripted answers in order; a message
// with the single OK button is recorded and answered Ok without using the script. Text inputs,
// file choosers, multi-file choosers and folder choosers each take their own queue. openDocument is recorded and
// succeeds unless told otherwise.
//
// A question, input or chooser with no scripted answer, an answer that is not one of the
// question's buttons, or a question whose text lacks the expected words is a problem: by
// default it throws UnexpectedInteraction (the test fails with the message text); it is always
// recorded in problems(). Code that runs inside Qt event dispatch (a clicked button) should
// not let exceptions through Qt: use Unexpected::Record there and assert ok() afterwards.
#include "platform/interaction.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace mx {

class UnexpectedInteraction : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ScriptedInteraction final : public UserInteraction {
public:
    enum class Kind { Message, Input, File, Folder, Open, Files };
    enum class Unexpected {
        Throw,        // record the problem and throw UnexpectedInteraction
        Record,       // record the problem; answer the default button, cancel inputs and choosers
        AnswerDefault // no problem: answer as the headless implementation does
    };

    // One request of the code under test and what it got.
    struct Event {
        Kind kind = Kind::Message;
        Message message;             // Kind::Message
        MsgResult result = MsgResult::Ok;
        QString title;               // prompt of an input, title of a chooser
        QString start;               // default text, start folder, file chooser's folder
        QString filter;              // file chooser
        QString answer;              // text or path returned; the document of Kind::Open
        QStringList answers;         // the paths a multi-file chooser returned
        bool ok = true;              // input confirmed, document opened
    };

    // Installs itself; the destructor puts back what was installed before.
    ScriptedInteraction();
    ~ScriptedInteraction() override;
    ScriptedInteraction(const ScriptedInteraction&) = delete;
    ScriptedInteraction& operator=(const ScriptedInteraction&) = delete;

    // --- the script ---
    // The next question is answered r; when textContains is given, the question must contain it.
    ScriptedInteraction& answer(MsgResult r, const QString& textContains = {});
    ScriptedInteraction& input(const QString& text); // the next text input is confirmed with text
    ScriptedInteraction& cancelInput();              // the next text input is cancelled
    ScriptedInteraction& file(const QString& path);  // the next file chooser; "" = cancel
    ScriptedInteraction& files(const QStringList& paths); // the next multi-file chooser; {} = cancel
    ScriptedInteraction& folder(const QString& path); // the next folder chooser; "" = cancel
    ScriptedInteraction& openResult(bool ok);        // what openDocument returns from now on
    ScriptedInteraction& onUnexpected(Unexpected mode);

    // --- the record ---
    const QList<Event>& events() const { return m_events; }
    QList<Message> messages() const;
    QStringList messageTexts() const;
    Message lastMessage() const; // an empty Message when there was none
    QStringList openedDocuments() const;
    int count(Kind kind) const;
    // Unexpected requests, answers that did not fit, and script steps never used.
    QStringList problems() const;
    QString report() const; // problems(), one a line; "" when all went as scripted
    bool ok() const { return problems().isEmpty(); }
    // Forgets the record, the problems and any unused script steps.
    void clear();

    // --- UserInteraction ---
    MsgResult message(const Message& m) override;
    QString inputText(const QString& prompt, const QString& def, bool* ok) override;
    QString chooseFile(const QString& title, const QString& folder, const QString& filter) override;
    QStringList chooseFiles(const QString& title, const QString& folder, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& start) override;
    bool openDocument(const QString& fileOrUrl) override;

private:
    struct Answer {
        MsgResult result;
        QString textContains;
    };
    struct Text {
        QString text;
        bool ok;
    };
    // Records a problem; throws in Throw mode.
    void problem(const QString& what);
    bool unexpected(const QString& what); // false in AnswerDefault mode (no problem recorded)
    Event& record(Kind kind);
    // A file or folder chooser: records it and answers from its queue.
    QString chooser(Kind kind, const QString& title, const QString& start);

    UserInteraction* m_previous = nullptr;
    Unexpected m_mode = Unexpected::Throw;
    QList<Answer> m_answers;
    QList<Text> m_inputs;
    QStringList m_files;
    QList<QStringList> m_fileLists;
    QStringList m_folders;
    bool m_openResult = true;
    QList<Event> m_events;
    QStringList m_problems;
};

// Readable names, for test output ("Yes", "YesNoCancel", "Exclamation").
QString toString(MsgResult r);
QString toString(MsgButtons b);
QString toString(MsgIcon i);

} // namespace mx
