#pragma once
// Everything the program asks of the user goes through this interface: the Qt implementation
// (platform/ui, installed by the application) shows real dialogs, tests install a scripted one
// (platform/scripted_interaction.h).
//
// When nothing is installed, a headless implementation answers: every message gets its default
// button (and is logged), a text input returns its default text as if confirmed, the file and
// folder choosers return "" (cancel; no files for the multi-file chooser) and nothing is opened
// (openDocument returns false).
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace mx {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct Message {
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    int defaultButton = 0; // 0 = first, 1 = second, 2 = third
    QString title;         // empty: the program's messages carry no title
};

class UserInteraction {
public:
    virtual ~UserInteraction() = default;
    virtual MsgResult message(const Message& m) = 0;
    // A text typed by the user; "" with ok=false on cancel.
    virtual QString inputText(const QString& prompt, const QString& def, bool* ok) = 0;
    // File chooser; "" on cancel. filter as in Qt ("Immagini (*.jpg *.gif)").
    virtual QString chooseFile(const QString& title, const QString& folder, const QString& filter) = 0;
    // Chooser of several existing files of one folder: their full paths, in the order the
    // chooser gives them; empty on cancel.
    virtual QStringList chooseFiles(const QString& title, const QString& folder, const QString& filter) = 0;
    // Folder chooser; "" on cancel.
    virtual QString chooseFolder(const QString& title, const QString& start) = 0;
    // Opens a document or address with its associated program; false when it failed.
    virtual bool openDocument(const QString& fileOrUrl) = 0;
};

// The folder a chooser opens in: start when it is an existing folder, else the user's home (never
// the folder the program happened to be started from).
QString cartellaChooser(const QString& start);

// The installed implementation (the headless one when none has been installed).
UserInteraction& ui();
// Installs impl and returns the previous one (ownership stays with the caller). nullptr goes
// back to the headless implementation.
UserInteraction* setUserInteraction(UserInteraction* impl);

// Work that runs off the GUI thread holds its messages instead of showing them: while one of
// these lives on a thread, the messages of that thread are kept (each answered with its default
// button) for the GUI thread to show afterwards with showAll().
class HeldMessages {
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;
    QList<Message> take();

private:
    class Holder;
    std::unique_ptr<Holder> m_holder;
    UserInteraction* m_previous;
};
// Shows messages held on another thread, in order, on this one.
void showAll(const QList<Message>& messages);

// Shorthand for the common message shapes.
MsgResult MsgBox(const QString& text, MsgIcon icon = MsgIcon::None,
                 MsgButtons buttons = MsgButtons::Ok, int defaultButton = 0);

// The answers of a button set, in the order the buttons are shown ("Sì", "No", "Annulla").
QList<MsgResult> buttonResults(MsgButtons buttons);
// The answer of the default button of m (the first button when the index is out of range).
MsgResult defaultResult(const Message& m);

} // namespace mx
