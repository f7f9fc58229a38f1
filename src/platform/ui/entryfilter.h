#pragma once
// Puts an entry rule (platform/entryrules.h) on a line edit, or on the edit line of an
// editable combo box: its key filter on the typed keys, its change rule after every change by
// the user, select-all when the box gets the focus and its leaving rule when the box loses
// it. Every text the rule makes goes into the box as the user's own edit (textEdited), so a
// binder takes it like typed text.
#include "platform/entryrules.h"

#include <QObject>

class QComboBox;
class QLineEdit;

namespace mx {

class EntryFilter : public QObject {
    Q_OBJECT
public:
    // Puts rule on box (owned by the box).
    static EntryFilter* apply(QLineEdit* box, const EntryRule& rule);
    // The same on a combo box: its edit line when editable, else the keys only.
    static EntryFilter* apply(QComboBox* box, const EntryRule& rule);
    // The filter on a box; nullptr when none.
    static EntryFilter* of(const QObject* box);

    const EntryRule& rule() const { return m_rule; }

signals:
    void entered(); // the box got the focus
    void left();    // the box lost the focus, after the leaving rule

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EntryFilter(QObject* box, QLineEdit* line, const EntryRule& rule);
    void replaceText(const QString& text);
    void changed();

    QLineEdit* m_line; // nullptr for a combo box without an edit line
    EntryRule m_rule;
    bool m_rewriting = false;
};

} // namespace mx
