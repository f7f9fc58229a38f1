/*
 * Sends every question the program asks to one implementation: this thread's HeldMessages holder
 * if one lives, else the installed implementation, else a headless one that logs each message and
 * gives default answers. HeldMessages puts its holder into a thread-local pointer and restores the
 * previous pointer when destroyed, so holders nest per thread and must end in reverse order of
 * creation. A held message gets its default button at once and is kept until take() hands it over,
 * for showAll() to replay through ui() on another thread. MsgBox, buttonResults and defaultResult
 * build messages and work out their default answers.
 */
#include "platform/interaction.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace mx {

namespace {

// Where nobody can be asked: no file or folder is chosen and no document opened.
class NobodyToAsk : public UserInteraction {
public:
    QString chooseFile(const QString&, const QString&, const QString&) override { return {}; }
    QStringList chooseFiles(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    bool openDocument(const QString&) override { return false; }
};

// Used until the application or a test installs an implementation: every question takes its
// default answer.
class HeadlessInteraction final : public NobodyToAsk {
public:
    MsgResult message(const Message& m) override
    {
        qInfo().noquote() << m.text;
        return defaultResult(m);
    }
    QString inputText(const QString&, const QString& def, bool* ok) override
    {
        if (ok)
            *ok = true;
        return def;
    }
};

HeadlessInteraction g_headless;
UserInteraction* g_installed = nullptr;
// Thread-local, so a worker holding its messages never diverts the GUI thread's messages, which
// keep reaching the installed implementation.
thread_local UserInteraction* t_held = nullptr; // this thread's HeldMessages, if any

} // namespace

// An empty start, a missing path or a path to a file all give the home folder.
QString cartellaChooser(const QString& start)
{
    if (!start.isEmpty() && QFileInfo(start).isDir())
        return start;
    return QDir::homePath();
}

UserInteraction& ui()
{
    // A holder on this thread wins even over an installed implementation, so code off the GUI
    // thread never opens a dialog.
    if (t_held)
        return *t_held;
    return g_installed ? *g_installed : g_headless;
}

class HeldMessages::Holder final : public NobodyToAsk {
public:
    MsgResult message(const Message& m) override
    {
        messages.append(m);
        return defaultResult(m);
    }
    QString inputText(const QString&, const QString& def, bool* ok) override
    {
        // Unlike the headless inputText, which reports the default as confirmed, a held input
        // reports a cancel, so callers know nobody answered.
        if (ok)
            *ok = false; // nobody can answer from here
        return def;
    }
    QList<Message> messages;
};

// The previous thread-local holder is saved before this one replaces it, so the destructor can
// restore an outer HeldMessages still alive on the thread.
HeldMessages::HeldMessages() : m_holder(std::make_unique<Holder>()), m_previous(t_held)
{
    t_held = m_holder.get();
}

HeldMessages::~HeldMessages() { t_held = m_previous; }

// Empties the list, so messages held after a take() start a new batch and none is shown twice.
QList<Message> HeldMessages::take() { return std::exchange(m_holder->messages, {}); }

void showAll(const QList<Message>& messages)
{
    for (const Message& m : messages)
        ui().message(m);
}

UserInteraction* setUserInteraction(UserInteraction* impl)
{
    UserInteraction* previous = g_installed;
    g_installed = impl;
    return previous;
}

MsgResult MsgBox(const QString& text, MsgIcon icon, MsgButtons buttons, int defaultButton)
{
    Message m;
    m.text = text;
    m.icon = icon;
    m.buttons = buttons;
    m.defaultButton = defaultButton;
    return ui().message(m);
}

QList<MsgResult> buttonResults(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return { MsgResult::Ok };
    case MsgButtons::OkCancel:
        return { MsgResult::Ok, MsgResult::Cancel };
    case MsgButtons::YesNo:
        return { MsgResult::Yes, MsgResult::No };
    case MsgButtons::YesNoCancel:
        return { MsgResult::Yes, MsgResult::No, MsgResult::Cancel };
    case MsgButtons::RetryCancel:
        return { MsgResult::Retry, MsgResult::Cancel };
    case MsgButtons::AbortRetryIgnore:
        return { MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore };
    }
    // Reached only for a value outside the listed button sets; it is treated as a lone Ok.
    return { MsgResult::Ok };
}

MsgResult defaultResult(const Message& m)
{
    const QList<MsgResult> results = buttonResults(m.buttons);
    // For example, YesNoCancel with defaultButton 2 gives Cancel, while -1 or 3 falls back to Yes,
    // the first button.
    return m.defaultButton >= 0 && m.defaultButton < results.size() ? results.at(m.defaultButton)
                                                                      : results.first();
}

} // namespace mx
