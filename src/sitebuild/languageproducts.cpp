/*
 * Reads the products of one build language in batches of departments. The language view's select
 * list is parsed into one expression per field. The fields the item body reads are picked from it,
 * and a group key is appended to build the query for a batch of department keys. rowsOf loads the
 * batch holding a department and indexes its rows by folded key. Row reads a field through the
 * recorded column, and MemoRow keeps each value it has read.
 */
#include "sitebuild/languageproducts.h"

#include "catalogue/language.h"
#include "generation/navigation.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"

namespace mx {

namespace {

// The fields of the language view of articoli, each with the expression that gives it: the
// view's own select list ("articoli.titolo_l2 AS titolo"), or the table's columns for the plain
// view ("SELECT *").
QHash<QString, QString> viewExpressions(const Database& shop, const QString& suffix)
{
    QHash<QString, QString> byName; // lower-case name -> expression
    const QString view = SelectLingua(QStringLiteral("articoli"), suffix);
    const qsizetype from = view.indexOf(QLatin1String(" FROM "));
    // Seven is the length of "SELECT ", and the list ends before " FROM ". For "SELECT *", each
    // table column maps to itself, qualified with the table.
    const QString list = view.mid(7, from - 7); // after "SELECT "
    if (list.trimmed() == QLatin1String("*")) {
        for (const FieldDef& f : shop.tableDef(QStringLiteral("articoli")).fields)
            byName.insert(f.name.toLower(), QStringLiteral("articoli.") + sqlIdentifier(f.name) + QStringLiteral(" AS ")
                                                + sqlIdentifier(f.name));
        return byName;
    }
    for (const QString& item : list.split(QLatin1Char(','))) {
        const QString e = item.trimmed();
        const qsizetype as = e.lastIndexOf(QLatin1String(" AS "), -1, Qt::CaseInsensitive);
        // The name is the alias after the last " AS ", else the text after the last dot. So
        // "articoli.titolo_l2 AS titolo" gives titolo, and "articoli.codice" gives codice. A
        // bracketed name loses its brackets.
        QString name = as >= 0 ? e.mid(as + 4).trimmed() : e.mid(e.lastIndexOf(QLatin1Char('.')) + 1);
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        // The first item with a given name wins. An item without an alias gets one, so the result
        // column carries the field's name.
        if (!byName.contains(name.toLower()))
            byName.insert(name.toLower(), as >= 0 ? e : e + QStringLiteral(" AS ") + sqlIdentifier(name));
    }
    return byName;
}

// The select list of the fields the item body reads.
QString columnList(const Database& shop, const QString& suffix)
{
    const QHash<QString, QString> view = viewExpressions(shop, suffix);
    QStringList columns;
    for (const QString& name : productFieldNames()) {
        const QString expression = view.value(name.toLower());
        // A field the view does not give is left out of the query. An expression that serves two
        // field names goes in once.
        if (!expression.isEmpty() && !columns.contains(expression))
            columns << expression;
    }
    // The key the rows are grouped by, whatever the view calls it.
    columns << QStringLiteral("articoli.catID AS mx_group_key");
    return columns.join(QStringLiteral(", "));
}

QString statementOf(const QString& columns, int n)
{
    return QStringLiteral("SELECT ") + columns
           + QStringLiteral(" FROM articoli WHERE fuoricatalogo=false AND articoli.catID IN (")
           + QStringList(n, QStringLiteral("?")).join(QLatin1Char(','))
           + QStringLiteral(") ORDER BY articoli.catID, articoli.ordinamento, articoli.rowid");
}

} // namespace

QString LanguageProducts::statement(const Database& shop, const QString& suffix, int n)
{
    return statementOf(columnList(shop, suffix), n);
}

LanguageProducts::LanguageProducts(const Database& shop, const QString& suffix, const QStringList& departmentKeys)
    : m_shop(shop), m_suffix(suffix), m_keys(departmentKeys)
{
}

QList<Value> LanguageProducts::run(int first)
{
    if (m_columnList.isEmpty())
        m_columnList = columnList(m_shop, m_suffix);
    // The last batch may be shorter than kDepartmentsPerQuery. The keys are bound to the
    // statement's placeholders in order.
    const int n = std::min<int>(kDepartmentsPerQuery, int(m_keys.size()) - first);
    QList<Value> keys;
    for (int i = first; i < first + n; ++i)
        keys << Value(m_keys[i]);
    return keys;
}

void LanguageProducts::read(int first)
{
    const QList<Value> keys = run(first);
    // The batch is marked unread until its index is complete, so a failing query makes the next
    // rowsOf read again.
    m_first = -1;
    m_byDepartment.clear();
    m_rows = m_shop.openRecordset(statementOf(m_columnList, int(keys.size())), RecordsetType::Snapshot, keys);
    for (int f = 0; f < pfCount; ++f)
        m_columns[size_t(f)] = m_rows.fieldIndex(productFieldName(ProductField(f)));
    const int group = m_rows.fieldIndex(QStringLiteral("mx_group_key"));
    const int rows = m_rows.recordCount();
    for (int i = 0; i < rows; ++i) {
        const Value key = at(i, group);
        if (!key.isNull())
            m_byDepartment[DepartmentIndex::foldKey(key.toString())].append(i);
    }
    m_first = first;
}

QStringList LanguageProducts::storedRows(
    int first, const std::function<void(const QString& key, const QList<Database::StoredColumn>&)>& row)
{
    const QList<Value> keys = run(first);
    return m_shop.forEachStoredRow(statementOf(m_columnList, int(keys.size())), keys,
                                   [&](const QList<Database::StoredColumn>& columns) {
                                       const QByteArrayView group = columns.last().bytes; // mx_group_key
                                       row(DepartmentIndex::foldKey(QString::fromUtf8(group)), columns);
                                   });
}

const QList<int>& LanguageProducts::rowsOf(int department)
{
    // Batches start at multiples of kDepartmentsPerQuery. Were it 20, department 45 would read the
    // batch starting at 40, and departments 40 to 59 would then be answered without a query.
    if (m_first < 0 || department < m_first || department >= m_first + kDepartmentsPerQuery)
        read(department - department % kDepartmentsPerQuery);
    static const QList<int> none;
    const auto it = m_byDepartment.constFind(DepartmentIndex::foldKey(m_keys[department]));
    // A department with no products gets a shared empty list. A found list is a reference into the
    // index, which the next read clears.
    return it == m_byDepartment.cend() ? none : it.value();
}

Value LanguageProducts::at(int row, int column) const
{
    // Each read positions the shared recordset's cursor first, so rows may be read in any order.
    m_rows.setAbsolutePosition(row);
    return m_rows.value(column);
}

Value LanguageProducts::Row::value(const QString& name) const
{
    const int i = productFieldNames().indexOf(name);
    // Names are matched exactly, case included, against the product field names.
    if (i < 0)
        throw DbError(DbErrorKind::NoSuchField, QStringLiteral("no such field: ") + name);
    return field(ProductField(i));
}

Value LanguageProducts::Row::field(ProductField f) const
{
    const int column = m_table.m_columns[size_t(f)];
    if (column < 0)
        throw DbError(DbErrorKind::NoSuchField, QStringLiteral("no such field: ") + productFieldName(f));
    return m_table.at(m_row, column);
}

Value MemoRow::value(const QString& name) const
{
    // This is a linear search over the names read so far. A read that throws stores nothing, so it
    // is tried again next time.
    for (const auto& [n, v] : m_read)
        if (n == name)
            return v;
    Value v = m_row.value(name);
    m_read.append({name, v});
    return v;
}

} // namespace mx
