#include "platform/ui/datacombo.h"

namespace mx {

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, &DataCombo::choose);
}

// Values are matched by their text: a strID "7" held in a text field matches the number 7.
QString DataCombo::key(const Value& v) { return v.isNull() ? QString() : v.toString(); }

void DataCombo::setRowSource(DataSource& rows, const QString& listField, const QString& boundColumn)
{
    m_rows = &rows;
    m_listField = listField;
    m_boundColumn = boundColumn;
    refill();
}

void DataCombo::bind(DataSource& source, const QString& dataField)
{
    m_source = &source;
    m_dataField = dataField;
    connect(&source, &DataSource::reposition, this, &DataCombo::showValue);
    showValue();
}

void DataCombo::refill()
{
    const QString kept = boundText();
    const QSignalBlocker block(this);
    clear();
    m_values.clear();
    const Recordset* rs = m_rows ? m_rows->recordset() : nullptr;
    if (rs) {
        try {
            // A clone of its own: reading the list moves neither the row source nor its record.
            Recordset rows = rs->clone();
            for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
                m_values.append(rows.value(m_boundColumn));
                addItem(rows.value(m_listField).toString(), key(m_values.last()));
            }
        } catch (const DbError&) {
        }
    }
    setBoundText(kept);
}

QString DataCombo::boundText() const { return currentIndex() >= 0 ? currentData().toString() : QString(); }

void DataCombo::setBoundText(const QString& value)
{
    const QSignalBlocker block(this);
    setCurrentIndex(value.isEmpty() ? -1 : findData(value));
}

void DataCombo::showValue()
{
    if (m_source)
        setBoundText(m_source->hasCurrentRecord() ? key(m_source->field(m_dataField)) : QString());
}

void DataCombo::choose(int index)
{
    if (m_source && index >= 0 && m_source->hasCurrentRecord()) {
        // The bound column's value as read: a number stays a number.
        const Value value = index < m_values.size() ? m_values[index] : Value(itemData(index).toString());
        if (!m_source->setField(m_dataField, value))
            showValue();
    }
    emit chosen();
}

} // namespace mx
