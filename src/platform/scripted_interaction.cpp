/*
 * Answers user-interaction requests from a script and keeps a record of them, for tests. The
 * builder methods fill one FIFO queue per request kind, and each request appends an Event and,
 * when it needs a scripted answer, takes the front of its queue. Missing or misfit answers go
 * through unexpected() and problem(), whose effect depends on the Unexpected mode: Throw records
 * and throws, Record only records, and AnswerDefault stays silent. problems() adds every
 * still-queued step to the recorded problems, so ok() fails both on surprises and on leftovers.
 * The object installs itself on construction and restores the previous implementation on
 * destruction.
 */
#include "platform/scripted_interaction.h"

namespace mx {

// setUserInteraction hands back the implementation installed before, kept so the destructor can
// put it back.
ScriptedInteraction::ScriptedInteraction() { m_previous = setUserInteraction(this); }

ScriptedInteraction::~ScriptedInteraction()
{
    // Put back the previous implementation only when this one is still the installed one.
    if (&ui() == this)
        setUserInteraction(m_previous);
}

// Only questions consume these, in order; a message with the single OK button leaves the queue
// untouched.
ScriptedInteraction& ScriptedInteraction::answer(MsgResult r, const QString& textContains)
{
    m_answers.append({ r, textContains });
    return *this;
}

ScriptedInteraction& ScriptedInteraction::input(const QString& text)
{
    // ok=true marks a confirmed input; cancelInput queues an empty text with ok=false.
    m_inputs.append({ text, true });
    return *this;
}

ScriptedInteraction& ScriptedInteraction::cancelInput()
{
    m_inputs.append({ QString(), false });
    return *this;
}

ScriptedInteraction& ScriptedInteraction::file(const QString& path)
{
    m_files.append(path);
    return *this;
}

ScriptedInteraction& ScriptedInteraction::files(const QStringList& paths)
{
    m_fileLists.append(paths);
    return *this;
}

ScriptedInteraction& ScriptedInteraction::folder(const QString& path)
{
    m_folders.append(path);
    return *this;
}

// Not queued: the value holds for every later openDocument until changed again.
ScriptedInteraction& ScriptedInteraction::openResult(bool ok)
{
    m_openResult = ok;
    return *this;
}

ScriptedInteraction& ScriptedInteraction::onUnexpected(Unexpected mode)
{
    m_mode = mode;
    return *this;
}

// Filters the event record, so messages keep the order they were shown in, single-button notices
// included.
QList<Message> ScriptedInteraction::messages() const
{
    QList<Message> list;
    for (const Event& e : m_events)
        if (e.kind == Kind::Message)
            list << e.message;
    return list;
}

QStringList ScriptedInteraction::messageTexts() const
{
    QStringList list;
    for (const Event& e : m_events)
        if (e.kind == Kind::Message)
            list << e.message.text;
    return list;
}

// Builds the whole list only to take its last entry; a default-constructed Message when none was
// shown.
Message ScriptedInteraction::lastMessage() const
{
    const QList<Message> list = messages();
    return list.isEmpty() ? Message() : list.last();
}

QStringList ScriptedInteraction::openedDocuments() const
{
    QStringList list;
    for (const Event& e : m_events)
        if (e.kind == Kind::Open)
            list << e.answer;
    return list;
}

int ScriptedInteraction::count(Kind kind) const
{
    int n = 0;
    for (const Event& e : m_events)
        n += e.kind == kind ? 1 : 0;
    return n;
}

// Each script step still queued counts as a problem after the recorded ones: one unused Yes answer
// plus one unused folder add two lines.
QStringList ScriptedInteraction::problems() const
{
    QStringList list = m_problems;
    for (const Answer& a : m_answers)
        list << QStringLiteral("answer %1 never used").arg(toString(a.result));
    for (const Text& t : m_inputs)
        list << QStringLiteral("input \"%1\" never used").arg(t.text);
    for (const QString& f : m_files)
        list << QStringLiteral("file chooser answer \"%1\" never used").arg(f);
    for (const QString& f : m_folders)
        list << QStringLiteral("folder chooser answer \"%1\" never used").arg(f);
    // A list prints as its paths joined by quote-comma-quote inside the outer quotes, e.g. "a",
    // "b".
    for (const QStringList& f : m_fileLists)
        list << QStringLiteral("multi-file chooser answer \"%1\" never used").arg(f.join(QStringLiteral("\", \"")));
    return list;
}

QString ScriptedInteraction::report() const { return problems().join(QLatin1Char('\n')); }

// The Unexpected mode, openResult and the restored previous implementation are left as they are.
void ScriptedInteraction::clear()
{
    m_answers.clear();
    m_inputs.clear();
    m_files.clear();
    m_folders.clear();
    m_fileLists.clear();
    m_events.clear();
    m_problems.clear();
}

// The problem is stored before throwing, so problems() still lists it if the exception is caught.
void ScriptedInteraction::problem(const QString& what)
{
    m_problems << what;
    if (m_mode == Unexpected::Throw)
        throw UnexpectedInteraction(what.toStdString());
}

// true means a problem was recorded; inputText then cancels instead of confirming the default. In
// Throw mode problem() throws, so this never returns.
bool ScriptedInteraction::unexpected(const QString& what)
{
    if (m_mode == Unexpected::AnswerDefault)
        return false;
    problem(what);
    return true;
}

// The reference points into m_events and can be invalidated by a later append, so callers fill the
// event before recording anything else.
ScriptedInteraction::Event& ScriptedInteraction::record(Kind kind)
{
    Event e;
    e.kind = kind;
    m_events.append(e);
    return m_events.last();
}

// The event starts with the default result, so an unscripted or rejected question records what the
// caller actually gets back.
MsgResult ScriptedInteraction::message(const Message& m)
{
    Event& e = record(Kind::Message);
    e.message = m;
    e.result = defaultResult(m);
    const QList<MsgResult> buttons = buttonResults(m.buttons);
    // One possible button needs no script: an OK notice is answered by its default result.
    if (buttons.size() == 1)
        return e.result;
    if (m_answers.isEmpty()) {
        unexpected(QStringLiteral("unexpected question (%1): %2").arg(toString(m.buttons), m.text));
        return e.result;
    }
    // The answer is consumed even when it does not fit, so a misfit answer is not retried on the
    // next question.
    const Answer a = m_answers.takeFirst();
    const MsgResult result = a.result;
    if (!buttons.contains(result)) {
        problem(QStringLiteral("answer %1 does not fit the buttons %2 of: %3")
                    .arg(toString(result), toString(m.buttons), m.text));
        return e.result;
    }
    e.result = result;
    // A mismatch of the expected words is a problem, but the answer still applies and is returned.
    if (!a.textContains.isEmpty() && !m.text.contains(a.textContains))
        problem(QStringLiteral("answer %1 was meant for a question with \"%2\", got: %3")
                    .arg(toString(result), a.textContains, m.text));
    return result;
}

QString ScriptedInteraction::inputText(const QString& prompt, const QString& def, bool* ok)
{
    Event& e = record(Kind::Input);
    e.title = prompt;
    e.start = def;
    // Confirming def is the AnswerDefault result for an empty queue; Record mode instead cancels
    // with an empty text.
    Text t { def, true };
    if (!m_inputs.isEmpty())
        t = m_inputs.takeFirst();
    else if (unexpected(QStringLiteral("unexpected text input: %1").arg(prompt)))
        t = { QString(), false };
    e.answer = t.text;
    e.ok = t.ok;
    if (ok)
        *ok = t.ok;
    return t.text;
}

QString ScriptedInteraction::chooser(Kind kind, const QString& title, const QString& start)
{
    // File and folder choosers share this routine with separate queues; with an empty queue the
    // event keeps an empty answer, which reads as cancel.
    QStringList& queue = kind == Kind::File ? m_files : m_folders;
    Event& e = record(kind);
    e.title = title;
    e.start = start;
    if (!queue.isEmpty())
        e.answer = queue.takeFirst();
    else
        unexpected(QStringLiteral("unexpected %1 chooser: %2")
                       .arg(kind == Kind::File ? QStringLiteral("file") : QStringLiteral("folder"), title));
    return e.answer;
}

QString ScriptedInteraction::chooseFile(const QString& title, const QString& folder, const QString& filter)
{
    const QString path = chooser(Kind::File, title, folder);
    // chooser() has just appended this request's File event, so the last event is the one to
    // complete with the filter.
    m_events.last().filter = filter;
    return path;
}

QStringList ScriptedInteraction::chooseFiles(const QString& title, const QString& folder, const QString& filter)
{
    // Multi-file choosers have their own kind and queue; an empty list returned means cancel.
    Event& e = record(Kind::Files);
    e.title = title;
    e.start = folder;
    e.filter = filter;
    if (!m_fileLists.isEmpty())
        e.answers = m_fileLists.takeFirst();
    else
        unexpected(QStringLiteral("unexpected multi-file chooser: %1").arg(title));
    return e.answers;
}

QString ScriptedInteraction::chooseFolder(const QString& title, const QString& start)
{
    return chooser(Kind::Folder, title, start);
}

// Never consults the Unexpected mode: every call is recorded and answered with the current
// openResult.
bool ScriptedInteraction::openDocument(const QString& fileOrUrl)
{
    Event& e = record(Kind::Open);
    e.answer = fileOrUrl;
    e.ok = m_openResult;
    return m_openResult;
}

// A value that no case names gives an empty string.
QString toString(MsgResult r)
{
    switch (r) {
    case MsgResult::Ok: return QStringLiteral("Ok");
    case MsgResult::Cancel: return QStringLiteral("Cancel");
    case MsgResult::Yes: return QStringLiteral("Yes");
    case MsgResult::No: return QStringLiteral("No");
    case MsgResult::Retry: return QStringLiteral("Retry");
    case MsgResult::Abort: return QStringLiteral("Abort");
    case MsgResult::Ignore: return QStringLiteral("Ignore");
    }
    return QString();
}

QString toString(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok: return QStringLiteral("Ok");
    case MsgButtons::OkCancel: return QStringLiteral("OkCancel");
    case MsgButtons::YesNo: return QStringLiteral("YesNo");
    case MsgButtons::YesNoCancel: return QStringLiteral("YesNoCancel");
    case MsgButtons::RetryCancel: return QStringLiteral("RetryCancel");
    case MsgButtons::AbortRetryIgnore: return QStringLiteral("AbortRetryIgnore");
    }
    return QString();
}

QString toString(MsgIcon i)
{
    switch (i) {
    case MsgIcon::None: return QStringLiteral("None");
    case MsgIcon::Critical: return QStringLiteral("Critical");
    case MsgIcon::Question: return QStringLiteral("Question");
    case MsgIcon::Exclamation: return QStringLiteral("Exclamation");
    case MsgIcon::Information: return QStringLiteral("Information");
    }
    return QString();
}

} // namespace mx
