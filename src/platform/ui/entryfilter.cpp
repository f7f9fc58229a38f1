#include "platform/ui/entryfilter.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace mx {

namespace {
const char* const kProperty = "mxEntryFilter";
}

EntryFilter::EntryFilter(QObject* box, QLineEdit* line, const EntryRule& rule)
    : QObject(box), m_line(line), m_rule(rule)
{
    box->installEventFilter(this);
    box->setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    // A combo box keeps the focus and hands keys and focus to its edit line itself: the
    // filter watches the box only.
    if (m_line)
        connect(m_line, &QLineEdit::textEdited, this, [this] { changed(); });
}

EntryFilter* EntryFilter::apply(QLineEdit* box, const EntryRule& rule) { return new EntryFilter(box, box, rule); }

EntryFilter* EntryFilter::apply(QComboBox* box, const EntryRule& rule)
{
    auto* filter = new EntryFilter(box, box->lineEdit(), rule);
    // A choice from the list is a change by the user as well.
    if (box->isEditable())
        connect(box, &QComboBox::activated, filter, [filter] { filter->changed(); });
    return filter;
}

EntryFilter* EntryFilter::of(const QObject* box)
{
    return box ? qobject_cast<EntryFilter*>(box->property(kProperty).value<QObject*>()) : nullptr;
}

// The rule's text goes in as an edit of the user's: selected whole and typed over.
void EntryFilter::replaceText(const QString& text)
{
    if (!m_line || m_line->text() == text)
        return;
    m_line->selectAll();
    m_line->insert(text);
}

void EntryFilter::changed()
{
    if (m_rewriting || !m_line)
        return;
    m_rewriting = true;
    if (const auto text = afterChange(m_rule, m_line->text()))
        replaceText(*text);
    m_rewriting = false;
}

bool EntryFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        if (m_rule.keys == EntryRule::Keys::None)
            return true; // not a key reaches the box: arrows and letters do not choose either
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false; // shortcuts (copy, paste, undo) are no typed characters
        QChar typed;
        if (key->key() == Qt::Key_Backspace)
            typed = QLatin1Char('\b');
        else if (key->text().size() == 1 && key->text().at(0).isPrint())
            typed = key->text().at(0);
        else
            return false; // arrows, Delete, Enter: the box's own handling
        const QString text = m_line ? m_line->text() : QString();
        const KeyOutcome outcome = applyKey(m_rule, text, typed);
        switch (outcome.kind) {
        case KeyOutcome::Kind::Accept:
            return false;
        case KeyOutcome::Kind::Discard:
            return true;
        case KeyOutcome::Kind::Insert:
            if (m_line)
                m_line->insert(outcome.text);
            return true;
        case KeyOutcome::Kind::Replace:
            if (m_line) {
                replaceText(outcome.text);
                m_line->setCursorPosition(int(m_line->text().size()));
            }
            return true;
        }
        return true;
    }
    case QEvent::FocusIn:
        if (watched == parent()) {
            if (m_rule.selectAllOnFocus && m_line) {
                // After the click that brought the focus has placed the caret.
                m_line->selectAll();
                QTimer::singleShot(0, m_line, [line = m_line] {
                    if (line->hasFocus())
                        line->selectAll();
                });
            }
            emit entered();
        }
        return false;
    case QEvent::FocusOut:
        if (watched == parent()) {
            // A popup of the box itself (its list, its context menu) is no leaving.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
                return false;
            if (m_line)
                if (const auto text = afterLeaving(m_rule, m_line->text()))
                    replaceText(*text);
            emit left();
        }
        return false;
    default:
        return false;
    }
}

} // namespace mx
