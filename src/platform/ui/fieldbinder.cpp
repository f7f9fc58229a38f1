/*
 * Each binding pairs a widget with a field and a dirty flag. An edit marks its binding dirty, and
 * in AtOnce mode writes it at once. The data source's validate runs commit, which writes every
 * dirty binding and cancels the save when a number text still cannot be read. Reposition and
 * updateControls run show, which fills each widget from the current record under m_showing, so
 * that the widgets' own change signals are not taken as edits. Texts go in through typedValue and
 * values come out through displayText.
 */
#include "platform/ui/fieldbinder.h"

#include "platform/db/value.h"
#include "platform/numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace mx {

namespace {

bool isNumberType(JetType t)
{
    switch (t) {
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
    case JetType::Counter:
    case JetType::Single:
    case JetType::Double:
    case JetType::Currency:
        return true;
    default:
        return false;
    }
}

} // namespace

FieldBinder::FieldBinder(DataSource& source, Write mode, QObject* parent)
    : QObject(parent), m_source(source), m_mode(mode)
{
    connect(&m_source, &DataSource::reposition, this, &FieldBinder::show);
    connect(&m_source, &DataSource::updateControls, this, &FieldBinder::show);
    // validate's cancel flag is shared by all its handlers; commit's false sets it, so the data
    // source does not move and the unread texts stay in their boxes.
    connect(&m_source, &DataSource::validate, this, [this](DataSource::Action, bool* cancel) {
        // A save another handler stopped keeps the boxes' edits in the boxes.
        if (!*cancel && !commit())
            *cancel = true;
    });
}

// Bindings keep the order they were bound in; a box bound twice gets two entries, and find returns
// the first.
void FieldBinder::add(QWidget* box, const QString& field) { m_bindings.append({ box, field, false }); }

FieldBinder::Binding* FieldBinder::find(const QWidget* box)
{
    for (Binding& b : m_bindings)
        if (b.widget == box)
            return &b;
    return nullptr;
}

void FieldBinder::bind(QLineEdit* box, const QString& field)
{
    add(box, field);
    connect(box, &QLineEdit::textEdited, this, [this, box] { edited(box); });
}

void FieldBinder::bind(QPlainTextEdit* box, const QString& field)
{
    add(box, field);
    // textChanged also fires for showOne's setPlainText, which blocks no signals here; such
    // changes come while m_showing is set.
    connect(box, &QPlainTextEdit::textChanged, this, [this, box] {
        if (!m_showing)
            edited(box);
    });
}

void FieldBinder::bind(QComboBox* box, const QString& field)
{
    add(box, field);
    // A list-only combo has no line edit, so only a choice from its list (activated) counts as an
    // edit.
    if (box->lineEdit())
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, box] { edited(box); });
    connect(box, &QComboBox::activated, this, [this, box] { edited(box); });
}

void FieldBinder::bind(QLabel* label, const QString& field) { add(label, field); }

void FieldBinder::bind(QCheckBox* box, const QString& field)
{
    add(box, field);
    connect(box, &QCheckBox::clicked, this, [this, box, field] {
        if (m_showing || !m_source.hasCurrentRecord())
            return;
        // The undetermined state shows a Null field only: a click makes the box ticked or clear,
        // and later clicks never bring it back while the field holds a value.
        box->setTristate(false);
        if (!m_source.setField(field, box->isChecked()))
            if (Binding* b = find(box))
                showOne(*b);
    });
}

void FieldBinder::edited(QWidget* box)
{
    Binding* b = find(box);
    if (m_showing || !b)
        return;
    b->dirty = true;
    // Without a current record the binding just stays dirty until a show clears it.
    if (m_mode == Write::AtOnce && m_source.hasCurrentRecord())
        write(*b);
}

QString FieldBinder::text(const QWidget* box)
{
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(box))
        return combo->currentText();
    if (auto* label = qobject_cast<const QLabel*>(box))
        return label->text();
    return QString();
}

void FieldBinder::setText(QWidget* box, const QString& text)
{
    {
        // The box's own signals are blocked so its textEdited or textChanged handlers do not fire;
        // edited is then called once by hand, which marks the binding as a typed edit would.
        const QSignalBlocker block(box);
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->setText(text);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
            plain->setPlainText(text);
        else if (auto* combo = qobject_cast<QComboBox*>(box))
            combo->setCurrentText(text);
    }
    edited(box);
}

void FieldBinder::nullWhenEmpty(QWidget* box)
{
    if (Binding* b = find(box))
        b->nullWhenEmpty = true;
}

bool FieldBinder::pending() const
{
    for (const Binding& b : m_bindings)
        if (b.dirty)
            return true;
    return false;
}

bool FieldBinder::pending(const QWidget* box) const
{
    for (const Binding& b : m_bindings)
        if (b.widget == box)
            return b.dirty;
    return false;
}

bool FieldBinder::write(Binding& b)
{
    const Recordset* rs = m_source.recordset();
    // With no record set, or a field type that throws, the type stays Unknown, so the text is
    // written as text.
    JetType type = JetType::Unknown;
    try {
        if (rs)
            type = rs->fieldType(b.field).type;
    } catch (const DbError&) {
    }
    const QString typed = text(b.widget);
    const std::optional<Value> value =
        typed.isEmpty() && b.nullWhenEmpty && isNumberType(type) ? std::optional<Value>(Value()) : typedValue(typed, type);
    if (!value)
        return false; // stays pending: the conversion error is the caller's
    // dirty is cleared before setField, so a refused value does not stay pending; showOne puts the
    // record's value back in the box.
    b.dirty = false;
    // A refusal goes to the data source's error(); the box shows what the record holds.
    if (!m_source.setField(b.field, *value))
        showOne(b);
    return true;
}

bool FieldBinder::commit()
{
    if (!m_source.hasCurrentRecord())
        return true;
    QStringList unconverted;
    // First pass: every dirty binding is written, and the field of each one whose text is no
    // number is collected while that binding stays dirty.
    for (Binding& b : m_bindings)
        if (b.dirty && !write(b))
            unconverted << b.field;
    if (unconverted.isEmpty())
        return true;
    // Handlers may correct the boxes through setText, which marks them dirty again. The second
    // pass retries every still dirty binding, and a failure now stops the save. Example: a Long
    // field holding "abc" fails, the signal fires with that field, and if no handler changes it
    // the second write fails and commit returns false.
    emit conversionError(unconverted);
    bool ok = true;
    for (Binding& b : m_bindings)
        if (b.dirty && !write(b))
            ok = false;
    return ok;
}

std::optional<Value> FieldBinder::typedValue(const QString& text, JetType type)
{
    // Any non-number type, Unknown included, takes the text as it is; a number is stored as a
    // double whatever the column's number type.
    if (!isNumberType(type))
        return Value(text);
    const std::optional<double> number = parseNumber(text);
    if (!number)
        return std::nullopt;
    return Value(*number);
}

QString FieldBinder::displayText(const Value& value, JetType type)
{
    if (value.isNull())
        return QString();
    // The value's own type picks the form; the column type matters only for a Double held in a
    // Single column.
    switch (value.type()) {
    case Value::Type::Int:
        return QString::number(value.toInt());
    case Value::Type::Currency:
        return Format(value.toCurrency(), QString());
    case Value::Type::Double:
        // A single-precision column shows its own digits (0,1 and not 0,100000001490116).
        return type == JetType::Single ? FormatSingle(float(value.toDouble())) : Format(value.toDouble());
    default:
        return value.toString();
    }
}

void FieldBinder::showOne(Binding& b)
{
    // The flag is saved and restored, so a call made while the binder is already showing leaves it
    // set for its caller.
    const bool showing = m_showing;
    m_showing = true;
    const bool record = m_source.hasCurrentRecord();
    const Value v = record ? m_source.field(b.field) : Value();
    JetType type = JetType::Unknown;
    if (record) {
        try {
            type = m_source.recordset()->fieldType(b.field).type;
        } catch (const DbError&) {
        }
    }
    const QString shown = displayText(v, type);
    // The shown value replaces any edit, so the binding is no longer pending.
    b.dirty = false;
    if (auto* line = qobject_cast<QLineEdit*>(b.widget)) {
        line->setText(shown);
        line->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(b.widget)) {
        plain->setPlainText(shown);
    } else if (auto* combo = qobject_cast<QComboBox*>(b.widget)) {
        const QSignalBlocker block(combo);
        if (combo->isEditable()) {
            combo->setEditText(shown);
        } else {
            // A list-only box cannot show a text its list lacks: it shows no entry.
            combo->setCurrentIndex(combo->findText(shown, Qt::MatchFixedString));
        }
    } else if (auto* label = qobject_cast<QLabel*>(b.widget)) {
        label->setText(shown);
    } else if (auto* check = qobject_cast<QCheckBox*>(b.widget)) {
        const int value = checkBoxValue(v);
        // The third state is offered only while the field gives kUndetermined, so a Yes or No
        // field never lets the user click into it.
        check->setTristate(value == kUndetermined);
        check->setCheckState(value == kUndetermined ? Qt::PartiallyChecked
                             : value == kChecked    ? Qt::Checked
                                                    : Qt::Unchecked);
    }
    m_showing = showing;
}

void FieldBinder::show()
{
    for (Binding& b : m_bindings)
        showOne(b);
}

void FieldBinder::clear()
{
    m_showing = true;
    // Every binding loses its pending edit; a list-only combo gets index -1 (no entry), and a
    // check box is cleared, not put in its third state.
    for (Binding& b : m_bindings) {
        b.dirty = false;
        if (auto* line = qobject_cast<QLineEdit*>(b.widget))
            line->clear();
        else if (auto* text = qobject_cast<QPlainTextEdit*>(b.widget))
            text->clear();
        else if (auto* combo = qobject_cast<QComboBox*>(b.widget))
            combo->isEditable() ? combo->setEditText(QString()) : combo->setCurrentIndex(-1);
        else if (auto* label = qobject_cast<QLabel*>(b.widget))
            label->clear();
        else if (auto* check = qobject_cast<QCheckBox*>(b.widget))
            check->setCheckState(Qt::Unchecked);
    }
    m_showing = false;
}

} // namespace mx
