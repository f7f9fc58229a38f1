#pragma once
// A list grid bound to a data source: one row per record of its record set, the row of the
// current record selected; choosing a row moves the data source there (through its validate
// and save, so a row the data source cannot leave for is not taken).
//
// Editable columns take the user's edits into the current record (the edited row becomes
// current first); the record is written when the row is left, as the data source saves before
// every move. Records are never added or deleted through the grid. A text a number column
// cannot read is refused (cellRefused) and a value the field refuses reaches the data
// source's error(); the cell then shows the record's value again.
//
// The rows are read as the grid shows them: a record set of 10,000 records costs the count at
// a refresh and the reading of the rows on screen, never a walk of them all. Rows read are
// kept until the data source moves to another record set, saves through the grid's owner
// (rowsChanged) or the grid is bound again (rebind).
#include "platform/db/datasource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QTableView>
#include <functional>

namespace mx {

struct GridColumn {
    QString caption;
    QString field;
    // The text of a value; the value's own text when empty.
    std::function<QString(const Value&)> format;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool editable = false;
};

class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DataGridModel(DataSource& source, QList<GridColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Reads the record set of the data source again (all rows).
    void rebind();
    // The rows' values may have changed (a save): they are read again as they show.
    void rowsChanged();
    // Follows the data source after it moved: a new record set is bound again.
    void follow();
    // Rows read from the record set since the last rebind, for tests and benchmarks.
    qint64 rowsRead() const { return m_rowsRead; }
    const QList<GridColumn>& columns() const { return m_columns; }

signals:
    // An edit of a number column whose text is no number; nothing was written.
    void cellRefused(const QString& field, const QString& text);

private:
    const QStringList& row(int index) const;
    QString cellText(const GridColumn& column, const Value& value) const;
    // The row of the data source's current record, -1 when none.
    int currentRow() const;

    DataSource& m_source;
    QList<GridColumn> m_columns;
    Recordset m_rows; // a clone of the data source's record set: moving it moves nothing else
    int m_count = 0;
    int m_serial = -1;
    mutable QHash<int, QStringList> m_cache;
    mutable QStringList m_pendingRow; // the current row while it holds an edit
    mutable qint64 m_rowsRead = 0;
    mutable bool m_failed = false;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    DataGrid(DataSource& source, QList<GridColumn> columns, QWidget* parent = nullptr);

    DataGridModel* gridModel() const { return m_model; }
    int rowCount() const { return m_model->rowCount(); }
    int currentRow() const;
    // Selects row as the user does: the data source moves there.
    void setCurrentRow(int row);
    // The text shown in a cell.
    QString cellText(int row, int column) const;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void showCurrent();

    DataSource& m_source;
    DataGridModel* m_model;
    bool m_following = false;
};

} // namespace mx
