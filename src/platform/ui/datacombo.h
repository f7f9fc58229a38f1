#pragma once
// A data-bound list: its entries come from one data source (the list field of every record of
// its record set, in the set's order, each carrying the record's bound column), its value is a
// field of another data source's current record. Choosing an entry puts its bound value into
// that field (a pending edit, written with the record); every reposition of the data source
// shows the entry of the stored value, none when the list lacks it.
//
// The list is read when bound and again on refill() (the row source's own moves do not re-read
// it: a list of 94 countries is read once per change of the countries, not once per move).
#include "platform/db/datasource.h"

#include <QComboBox>

namespace mx {

class DataCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DataCombo(QWidget* parent = nullptr);

    // The entries: listField of every record of rows, each carrying boundColumn.
    void setRowSource(DataSource& rows, const QString& listField, const QString& boundColumn);
    // The value: dataField of source's current record.
    void bind(DataSource& source, const QString& dataField);

    // Reads the entries again; the entry shown stays that of the same bound value.
    void refill();
    // The bound value of the entry shown ("" when none), and the entry of a value.
    QString boundText() const;
    void setBoundText(const QString& value);
    // Shows the entry of the stored value.
    void showValue();

signals:
    // The user chose an entry; its value is in the field already (or the field refused it:
    // the data source's error() told why and the stored value shows again).
    void chosen();

private:
    void choose(int index);
    static QString key(const Value& v);

    DataSource* m_rows = nullptr;
    QString m_listField, m_boundColumn;
    DataSource* m_source = nullptr;
    QString m_dataField;
    QList<Value> m_values; // the bound column of each entry
};

} // namespace mx
