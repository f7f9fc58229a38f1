/*
 * Shows a data source's record set as a table. DataGridModel reads rows through its own clone,
 * m_rows, by absolute position and caches each row's texts, but reads the current record from the
 * data source while it holds a pending edit. On each reposition, follow() either repaints the
 * cached texts or, when the set was replaced, resized or reordered, rebuilds the clone. DataGrid
 * keeps the selected row on the source's current record and moves the source when the user picks
 * another row, with m_following keeping the two from driving each other in a loop.
 */
#include "platform/ui/datagrid.h"

#include "platform/ui/fieldbinder.h"

#include <QHeaderView>
#include <QTimer>

namespace mx {

namespace {
// When full, the cache is emptied whole rather than row by row: reading a new row after 512
// distinct rows starts it afresh.
constexpr int kCacheRows = 512; // rows kept read; a screenful is a few dozen
}

DataGridModel::DataGridModel(DataSource& source, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_source(source), m_columns(std::move(columns))
{
}

int DataGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

int DataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns[section].caption;
}

QString DataGridModel::cellText(const GridColumn& c, const Value& v) const
{
    // A column's format wins; otherwise a read-only column shows the raw text, with null as an
    // empty cell.
    if (c.format)
        return c.format(v);
    if (!c.editable)
        return v.isNull() ? QString() : v.toString();
    // An editable column shows what a bound box would show (numbers in the regional form).
    JetType type = JetType::Unknown;
    // When the field type cannot be read, Unknown is passed on.
    try {
        if (const Recordset* rs = m_source.recordset())
            type = rs->fieldType(c.field).type;
    } catch (const DbError&) {
    }
    return FieldBinder::displayText(v, type);
}

int DataGridModel::currentRow() const
{
    try {
        const Recordset* rs = m_source.recordset();
        // Returns minus one when there is no record set, no current record, or the position cannot
        // be read.
        return rs && m_source.hasCurrentRecord() ? rs->absolutePosition() : -1;
    } catch (const DbError&) {
        return -1;
    }
}

const QStringList& DataGridModel::row(int index) const
{
    // The current record may hold an edit not written yet: it is read from the data source.
    if (index == currentRow() && m_source.recordset()->editMode() != EditMode::None) {
        m_pendingRow.clear();
        for (const GridColumn& c : m_columns)
            m_pendingRow << cellText(c, m_source.field(c.field));
        return m_pendingRow;
    }
    if (const auto it = m_cache.constFind(index); it != m_cache.cend())
        return *it;
    if (m_cache.size() >= kCacheRows)
        m_cache.clear();
    QStringList texts;
    try {
        // Moving the clone leaves the data source's current record where it is; the cast is needed
        // because data() is const.
        auto& rows = const_cast<Recordset&>(m_rows);
        rows.setAbsolutePosition(index);
        ++m_rowsRead;
        for (const GridColumn& c : m_columns) {
            texts << cellText(c, rows.value(c.field));
        }
    } catch (const DbError&) {
        // The rows changed under the grid (a record deleted elsewhere): it binds again, as a
        // grid that cannot read its rows is bound to its data source again.
        texts = QStringList();
        if (!m_failed) {
            // Only one rebind is queued per failure. The zero timer runs it from the event loop
            // after this call returns, not while the view is still asking for data.
            m_failed = true;
            QTimer::singleShot(0, const_cast<DataGridModel*>(this), &DataGridModel::rebind);
        }
    }
    // A failed row is cached as empty texts until the rebind clears the cache.
    return *m_cache.insert(index, texts);
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[index.column()].alignment);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QStringList& texts = row(index.row());
    return index.column() < texts.size() ? QVariant(texts[index.column()]) : QVariant();
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() < m_columns.size() && m_columns[index.column()].editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_count || !m_columns[index.column()].editable)
        return false;
    Recordset* rs = m_source.recordset();
    if (!rs)
        return false;
    const GridColumn& c = m_columns[index.column()];
    try {
        // The edited row becomes current: the row left is written first.
        if (rs->absolutePosition() != index.row())
            rs->setAbsolutePosition(index.row());
        // A save that was stopped, or a move that did not land on the edited row, refuses the
        // edit.
        if (m_source.saveStopped() || rs->absolutePosition() != index.row())
            return false;
        const std::optional<Value> typed = FieldBinder::typedValue(value.toString(), rs->fieldType(c.field).type);
        // Text that does not convert to the field's type is reported, and the cell is repainted
        // with the stored value.
        if (!typed) {
            emit cellRefused(c.field, value.toString());
            emit dataChanged(index, index, { Qt::DisplayRole });
            return false;
        }
        const bool written = m_source.setField(c.field, *typed);
        // The row's cached texts are dropped and the whole row is repainted.
        m_cache.remove(index.row());
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), int(m_columns.size()) - 1), { Qt::DisplayRole });
        return written;
    } catch (const DbError&) {
        return false;
    }
}

void DataGridModel::rebind()
{
    beginResetModel();
    m_cache.clear();
    m_failed = false;
    m_rowsRead = 0;
    m_rows = Recordset();
    m_count = 0;
    // The serial is kept so that follow() can tell when the record set has been replaced since. A
    // clone that cannot be made leaves an empty grid.
    m_serial = m_source.recordsetSerial();
    if (const Recordset* rs = m_source.recordset()) {
        try {
            m_rows = rs->clone();
            m_count = m_rows.recordCount();
        } catch (const DbError&) {
            m_rows = Recordset();
            m_count = 0;
        }
    }
    endResetModel();
}

void DataGridModel::rowsChanged()
{
    m_cache.clear();
    // With no rows there is no valid range to report.
    if (m_count > 0)
        emit dataChanged(index(0, 0), index(m_count - 1, int(m_columns.size()) - 1), { Qt::DisplayRole });
}

void DataGridModel::follow()
{
    const Recordset* rs = m_source.recordset();
    bool same = m_serial == m_source.recordsetSerial() && rs && m_rows.isOpen();
    if (same) {
        // Records added or deleted, or the set read again in another order.
        try {
            // Example: 40 rows cached but 41 in the set means records were added, so the model is
            // rebuilt. With equal counts, a different record at the current position means the set
            // was reordered.
            same = rs->recordCount() == m_count;
            const int at = rs->absolutePosition();
            // Without a current record, only the count is compared.
            if (same && at >= 0) {
                m_rows.setAbsolutePosition(at);
                same = m_rows.bookmark() == rs->bookmark();
            }
        } catch (const DbError&) {
            same = false;
        }
    }
    if (same)
        rowsChanged();
    else
        rebind();
}

// ---------------------------------------------------------------- the grid

DataGrid::DataGrid(DataSource& source, QList<GridColumn> columns, QWidget* parent)
    : QTableView(parent), m_source(source), m_model(new DataGridModel(source, std::move(columns), this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    bool editable = false;
    for (const GridColumn& c : m_model->columns())
        editable = editable || c.editable;
    // Edit triggers are set only when at least one column is editable.
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    // m_following stops currentChanged() from moving the data source back while the grid catches
    // up with it.
    connect(&m_source, &DataSource::reposition, this, [this] {
        m_following = true;
        m_model->follow();
        showCurrent();
        m_following = false;
    });
    // A reset loses the selection, so the current record's row is selected again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_following = true;
        showCurrent();
        m_following = false;
    });
    // A data source already open shows at once.
    if (m_source.recordset())
        m_model->rebind();
}

int DataGrid::currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void DataGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    setCurrentIndex(m_model->index(row, qMax(0, currentIndex().column())));
}

QString DataGrid::cellText(int row, int column) const { return m_model->index(row, column).data().toString(); }

// The row of the data source's current record, selected without moving it.
void DataGrid::showCurrent()
{
    const Recordset* rs = m_source.recordset();
    int at = -1;
    try {
        at = rs && m_source.hasCurrentRecord() ? rs->absolutePosition() : -1;
    } catch (const DbError&) {
    }
    // No current record, or one beyond the rows counted at the last rebind, leaves nothing
    // selected.
    if (at < 0 || at >= rowCount()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex index = m_model->index(at, qMax(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Moves made by showCurrent(), and invalid indexes, leave the data source alone.
    if (m_following || !current.isValid())
        return;
    Recordset* rs = m_source.recordset();
    if (!rs)
        return;
    try {
        if (rs->absolutePosition() != current.row())
            rs->setAbsolutePosition(current.row()); // through validate, save and reposition
    } catch (const DbError&) {
    }
    // A move the data source refused leaves the selection on its current record.
    if (m_source.saveStopped()) {
        m_following = true;
        showCurrent();
        m_following = false;
    }
}

} // namespace mx
