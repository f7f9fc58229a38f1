/*
 * An editable percentage combo. Keys reach filtraTasto both through keyPressEvent and through the
 * edit line's event filter. filtraTasto asks filtraTastoVariazione, given the text and the caret,
 * whether to drop the key, insert another character instead, or let the key through.
 */
#include "catalogue/ui/variazionebox.h"

#include "catalogue/prezzi.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace mx {

VariazioneBox::VariazioneBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("cboVariazione"));
    setEditable(true);
    // Typed text is never added to the list as a new item.
    setInsertPolicy(QComboBox::NoInsert);
    // No completion from the list: "-" must stay "-", not become "-50".
    setCompleter(nullptr);
    addItems(vociVariazione());
    // No list item is selected, and the edit text starts at "0".
    setCurrentIndex(-1);
    setEditText(QStringLiteral("0"));
    lineEdit()->installEventFilter(this);
}

bool VariazioneBox::filtraTasto(QKeyEvent* key)
{
    const QString typed = key->text();
    // Keys with no single character, deletions, shortcuts with modifiers and non-printable
    // characters other than backspace pass through untouched.
    if (typed.size() != 1 || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        || (!typed[0].isPrint() && typed[0] != QChar(8)))
        return false; // navigation, deletion and shortcuts keep their meaning
    // The caret of a selection is where the selection starts.
    const QLineEdit* line = lineEdit();
    const int caret = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const QChar out = filtraTastoVariazione(line->text(), caret, typed[0]);
    // A null result means the key is dropped.
    if (out.isNull())
        return true;
    if (out != typed[0]) {
        // A different character replaces the typed one, and the typed key is swallowed.
        lineEdit()->insert(QString(out));
        return true;
    }
    // The same character goes through normal handling, which inserts it.
    return false;
}

void VariazioneBox::keyPressEvent(QKeyEvent* event)
{
    if (filtraTasto(event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool VariazioneBox::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the edit line from handling a key that filtraTasto already dealt with.
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && filtraTasto(static_cast<QKeyEvent*>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

} // namespace mx
