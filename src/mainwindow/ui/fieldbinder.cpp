/*
 * Keeps line edits, plain-text boxes and check boxes in step with the current record of one
 * DataSource. Each reposition of the source calls show, which fills every bound box from its
 * field, and user edits go back through setField. m_showing is raised while show or clear fills
 * the boxes, so the change signals those fills raise write nothing back.
 */
#include "mainwindow/ui/fieldbinder.h"

#include "platform/db/datasource.h"
#include "platform/db/value.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace mx {

FieldBinder::FieldBinder(DataSource& source, QObject* parent) : QObject(parent), m_source(source)
{
    connect(&m_source, &DataSource::reposition, this, &FieldBinder::show);
}

void FieldBinder::bind(QLineEdit* box, const QString& field)
{
    m_bindings.append({ box, field });
    // textEdited fires only on user typing, not on setText, so show causes no write through this
    // connection.
    connect(box, &QLineEdit::textEdited, this, [this, field](const QString& text) { write(field, text); });
}

void FieldBinder::bind(QPlainTextEdit* box, const QString& field)
{
    m_bindings.append({ box, field });
    // textChanged also fires on setPlainText, which is why this lambda checks m_showing itself
    // before calling write.
    connect(box, &QPlainTextEdit::textChanged, this, [this, box, field] {
        if (!m_showing)
            write(field, box->toPlainText());
    });
}

void FieldBinder::bind(QCheckBox* box, const QString& field)
{
    m_bindings.append({ box, field });
    connect(box, &QCheckBox::clicked, this, [this, box, field] {
        if (m_showing || !m_source.hasCurrentRecord())
            return;
        // The undetermined state shows a Null field only: a click makes the box ticked or clear,
        // and later clicks never bring it back while the field holds a value.
        box->setTristate(false);
        m_source.setField(field, box->isChecked());
    });
}

void FieldBinder::write(const QString& field, const QString& text)
{
    // Edits made without a current record are dropped, so typing into a blank form changes nothing
    // in the source.
    if (m_showing || !m_source.hasCurrentRecord())
        return;
    m_source.setField(field, text);
}

void FieldBinder::show()
{
    m_showing = true;
    const bool record = m_source.hasCurrentRecord();
    for (const Binding& b : m_bindings) {
        // Without a current record, every box is shown as it would be for a Null field.
        const Value v = record ? m_source.field(b.field) : Value();
        if (auto* line = qobject_cast<QLineEdit*>(b.widget)) {
            line->setText(v.isNull() ? QString() : v.toString());
            line->setCursorPosition(0);
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(b.widget)) {
            text->setPlainText(v.isNull() ? QString() : v.toString());
        } else if (auto* check = qobject_cast<QCheckBox*>(b.widget)) {
            const int value = checkBoxValue(v);
            // Tristate is turned on only for the undetermined value, so a box showing a field that
            // holds a value offers just two states.
            check->setTristate(value == kUndetermined);
            check->setCheckState(value == kUndetermined ? Qt::PartiallyChecked
                                 : value == kChecked    ? Qt::Checked
                                                        : Qt::Unchecked);
        }
    }
    m_showing = false;
}

void FieldBinder::clear()
{
    m_showing = true;
    for (const Binding& b : m_bindings) {
        if (auto* line = qobject_cast<QLineEdit*>(b.widget))
            line->clear();
        else if (auto* text = qobject_cast<QPlainTextEdit*>(b.widget))
            text->clear();
        else if (auto* check = qobject_cast<QCheckBox*>(b.widget))
            check->setCheckState(Qt::Unchecked);
    }
    m_showing = false;
}

} // namespace mx
