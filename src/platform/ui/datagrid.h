#pragma once
// A list grid bound to a data source: one row per record of its record set, the row of the
// current record selected; choosing a row moves the data source there (through its validate
// and save, so a row the data source cannot leave for is not taken).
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
};

class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DataGridModel(DataSource& source, QList<GridColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Reads the record set of the data source again (all rows).
    void rebind();
    // The rows' values may have changed (a save): they are read again as they show.
    void rowsChanged();
    // Follows the data source after it moved: a new record set is bound again.
    void follow();
    // Rows read from the record set since the last rebind, for tests and benchmarks.
    qint64 rowsRead() const { return m_rowsRead; }

private:
    const QStringList& row(int index) const;

    DataSource& m_source;
    QList<GridColumn> m_columns;
    Recordset m_rows; // a clone of the data source's record set: moving it moves nothing else
    int m_count = 0;
    int m_serial = -1;
    mutable QHash<int, QStringList> m_cache;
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
