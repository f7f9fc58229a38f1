/*
 * Mirrors a number held in a hidden line edit on a set of exclusive buttons. A click writes the
 * button's index into the line edit, through the binder when there is one, so it reaches the field
 * as an edit. Every text change of the line edit checks the matching button. chosen is emitted
 * only when the index changes.
 */
#include "platform/ui/optiongroup.h"

#include "platform/numbers.h"
#include "platform/ui/fieldbinder.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace mx {

OptionGroup::OptionGroup(QLineEdit* hidden, QList<QAbstractButton*> options, FieldBinder* binder, QObject* parent)
    : QObject(parent), m_hidden(hidden), m_options(std::move(options)), m_binder(binder)
{
    for (int i = 0; i < m_options.size(); ++i) {
        m_options[i]->setAutoExclusive(true);
        connect(m_options[i], &QAbstractButton::clicked, this, [this, i] { clicked(i); });
    }
    connect(m_hidden, &QLineEdit::textChanged, this, &OptionGroup::follow);
    follow();
}

void OptionGroup::clicked(int index)
{
    if (!m_setting) {
        if (m_binder)
            m_binder->setText(m_hidden, QString::number(index));
        else
            m_hidden->setText(QString::number(index));
    }
    if (index != m_current) {
        m_current = index;
        emit chosen(index);
    }
}

// The box's number chooses the option: 0 (or no number) the first, any other value its option
// when there is one, else the last.
void OptionGroup::follow()
{
    if (m_options.isEmpty())
        return;
    double v = 0;
    try {
        v = Val(m_hidden->text());
    } catch (const NumberOverflow&) {
        // An overflowing number is read as 1, the second option when there are two or more.
        v = 1;
    }
    const int last = int(m_options.size()) - 1;
    int index = 0;
    // Example with three options (last is 2): "1" gives 1, while "7" or "-1" gives 2.
    if (v != 0)
        index = v == double(int(v)) && v >= 1 && v <= last ? int(v) : last;
    // m_setting stays set while follow checks a button, so clicked, if it runs in that time,
    // writes nothing back into the line edit.
    m_setting = true;
    m_options[index]->setChecked(true);
    m_setting = false;
    if (index != m_current) {
        m_current = index;
        emit chosen(index);
    }
}

} // namespace mx
