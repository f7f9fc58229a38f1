/*
 * Implements the Qt side of UserInteraction: each call builds a modal dialog over the active
 * window, runs it, and turns the user's answer into the caller's type. message maps each MsgResult
 * of the requested buttons to a standard button and its label through spec, then maps the clicked
 * standard button back the same way. The file choosers pass their start folder through
 * cartellaChooser and return what the Qt dialog returns. openDocument sends existing files, and
 * valid URLs that are not file URLs, to the desktop.
 */
#include "platform/ui/qtinteraction.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace mx {

namespace {

// The program's messages carry no title of their own; the window shows the program's name.
QString windowTitle(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("Mercatix") : title;
}

// activeWindow may be null when no window of the program has focus; the dialogs then open without
// a parent.
QWidget* parentWindow() { return QApplication::activeWindow(); }

struct ButtonSpec {
    MsgResult result;
    QMessageBox::StandardButton button;
    const char* text;
};

// The buttons carry the Italian labels of the system's dialogs.
ButtonSpec spec(MsgResult r)
{
    switch (r) {
    case MsgResult::Ok: return { r, QMessageBox::Ok, "OK" };
    case MsgResult::Cancel: return { r, QMessageBox::Cancel, "Annulla" };
    case MsgResult::Yes: return { r, QMessageBox::Yes, "S\xc3\xac" };
    case MsgResult::No: return { r, QMessageBox::No, "No" };
    case MsgResult::Retry: return { r, QMessageBox::Retry, "Riprova" };
    case MsgResult::Abort: return { r, QMessageBox::Abort, "Interrompi" };
    case MsgResult::Ignore: return { r, QMessageBox::Ignore, "Ignora" };
    }
    // Reached only for a value outside the listed cases; it falls back to a plain OK button.
    return { MsgResult::Ok, QMessageBox::Ok, "OK" };
}

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MsgResult QtInteraction::message(const Message& m)
{
    QMessageBox box(parentWindow());
    box.setWindowTitle(windowTitle(m.title));
    box.setTextFormat(Qt::PlainText);
    box.setText(m.text);
    box.setIcon(boxIcon(m.icon));
    // The list gives both the order of the buttons and the table used below to map the click back
    // to a result.
    const QList<MsgResult> results = buttonResults(m.buttons);
    for (MsgResult r : results) {
        const ButtonSpec s = spec(r);
        // Adding by standard button keeps the role Qt gives that button, while setText replaces
        // Qt's own label with the one from spec.
        box.addButton(s.button)->setText(QString::fromUtf8(s.text));
    }
    box.setDefaultButton(spec(defaultResult(m)).button);
    box.exec();
    // When the box is closed without a button, clickedButton gives no standard button, so the
    // result matches no entry in the loop below.
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (MsgResult r : results)
        if (spec(r).button == clicked)
            return r;
    // Closed without a button (only possible where Escape has a meaning): Cancel or No.
    if (results.contains(MsgResult::Cancel))
        return MsgResult::Cancel;
    // With neither Cancel nor No, the first button's result is used; an OK-only box closed this
    // way yields Ok.
    return results.contains(MsgResult::No) ? MsgResult::No : results.first();
}

QString QtInteraction::inputText(const QString& prompt, const QString& def, bool* ok)
{
    QInputDialog dialog(parentWindow());
    dialog.setWindowTitle(windowTitle(QString()));
    dialog.setLabelText(prompt);
    dialog.setTextValue(def);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annulla"));
    // ok may be null, and then the outcome is just not reported. A cancel returns an empty string,
    // so only ok tells a cancel from an empty entry.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.textValue() : QString();
}

QString QtInteraction::chooseFile(const QString& title, const QString& folder, const QString& filter)
{
    // getOpenFileName returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(parentWindow(), windowTitle(title), cartellaChooser(folder), filter);
}

QStringList QtInteraction::chooseFiles(const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileNames(parentWindow(), windowTitle(title), cartellaChooser(folder), filter);
}

QString QtInteraction::chooseFolder(const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(parentWindow(), windowTitle(title), cartellaChooser(start),
                                             QFileDialog::ShowDirsOnly);
}

bool QtInteraction::openDocument(const QString& fileOrUrl)
{
    const QFileInfo fi(fileOrUrl);
    if (fi.exists())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
    // StrictMode makes malformed text fail isValid instead of being repaired.
    const QUrl url(fileOrUrl, QUrl::StrictMode);
    // A one-letter scheme is refused because QUrl reads a drive path such as C:/x as scheme c.
    // file URLs of files that do not exist are refused too, since existing files already took the
    // branch above.
    if (!url.isValid() || url.scheme().size() < 2 || url.isLocalFile())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace mx
