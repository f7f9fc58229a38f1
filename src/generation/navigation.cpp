/*
 * Loads the departments of one language into a DepartmentIndex, answers key, child and cycle
 * queries from tables built once, and parses the template's menu file into MenuSnippets. The load
 * and fromRecordset paths both end in fromRows, which runs buildLookups; a default-constructed
 * index has empty tables and no cycle. Key lookups fold ASCII letters, rowsWithId does not, and a
 * repeated key resolves to its first row. A parent cycle is found while building but reported only
 * when checkNoCycle or a menu walk asks.
 */
#include "generation/navigation.h"

#include "catalogue/language.h"
#include "generation/pool.h"
#include "generation/textfuncs.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QVariant>

namespace mx {

namespace {

// Reads the rows of a categorie record set from its first record.
QList<Department> readRows(Recordset& rs)
{
    QList<Department> rows;
    // An empty set returns before the column check, so it never throws for missing columns.
    if (rs.recordCount() == 0)
        return rows;
    rows.reserve(rs.recordCount());
    const int id = rs.fieldIndex(QStringLiteral("ID"));
    const int parent = rs.fieldIndex(QStringLiteral("genitore"));
    const int level = rs.fieldIndex(QStringLiteral("livello"));
    const int page = rs.fieldIndex(QStringLiteral("pagina"));
    const int title = rs.fieldIndex(QStringLiteral("titolo"));
    const int picture = rs.fieldIndex(QStringLiteral("immagine1"));
    const int width = rs.fieldIndex(QStringLiteral("imgX1"));
    const int height = rs.fieldIndex(QStringLiteral("imgY1"));
    const int hidden = rs.fieldIndex(QStringLiteral("nascosto"));
    // All nine columns are found once; any missing one throws before a row is read.
    for (int f : { id, parent, level, page, title, picture, width, height, hidden }) {
        if (f < 0)
            throw DbError(DbErrorKind::NoSuchField,
                          QStringLiteral("categorie: a department column is missing"));
    }
    // Reading starts at the first record wherever the set stands; fromRecordset passes a clone so
    // the caller's position is kept.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        Department d;
        d.ID = rs.value(id).toString();
        const Value p = rs.value(parent);
        // Null is kept apart from "": only a Null genitore keeps a row out of every child list.
        d.genitoreNull = p.isNull();
        d.genitore = p.toString();
        d.livello = int(rs.value(level).toInt());
        d.pagina = rs.value(page).toString();
        d.titolo = rs.value(title).toString();
        d.immagine1 = rs.value(picture).toString();
        d.imgX1 = rs.value(width).toDouble();
        d.imgY1 = rs.value(height).toDouble();
        const Value h = rs.value(hidden);
        d.nascosto = h.isNull() || h.toBool();
        rows.append(std::move(d));
    }
    return rows;
}

QString describeDepartment(const Department& d)
{
    return d.titolo.isEmpty() ? d.ID : QStringLiteral("\"%1\" (%2)").arg(d.titolo, d.ID);
}

} // namespace

DepartmentCycleError::DepartmentCycleError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

DepartmentIndex DepartmentIndex::load(const Database& db, const QString& language)
{
    Recordset rs = db.openRecordset(
        SelectLingua(QStringLiteral("categorie"), QVariant(language),
                     QStringLiteral("ORDER BY livello, ordinamento")),
        RecordsetType::Snapshot);
    return fromRows(readRows(rs), language);
}

DepartmentIndex DepartmentIndex::fromRecordset(const Recordset& rs, const QString& language)
{
    Recordset copy = rs.clone();
    return fromRows(readRows(copy), language);
}

DepartmentIndex DepartmentIndex::fromRows(QList<Department> rows, const QString& language)
{
    DepartmentIndex index;
    index.m_language = language;
    index.m_rows = std::move(rows);
    index.buildLookups();
    return index;
}

QString DepartmentIndex::foldKey(const QString& key)
{
    QString folded = key;
    // Only A to Z move to lower case (code + 32); other letters keep their case, so "REP_É"
    // becomes "rep_É".
    for (QChar& c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return folded;
}

void DepartmentIndex::buildLookups()
{
    m_byKey.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        const Department& d = m_rows.at(i);
        // Example: rows 2 and 5 with key "x": this loop leaves x at 5, and the reverse loop below
        // ends by writing 2.
        m_byKey.insert(foldKey(d.ID), i); // replaced below when a key repeats
        // Children are appended in row order, so every child list follows livello, ordinamento.
        if (!d.genitoreNull)
            m_children[foldKey(d.genitore)].append(i);
    }
    // The first row of a key wins, as a read of the key takes the first record.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i)
        m_byKey.insert(foldKey(m_rows.at(i).ID), i);
    m_rowChildren.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        // This runs after every child list is complete. Each list is copied per row, and rows
        // whose keys fold alike get the same children.
        m_rowChildren.append(children(m_rows.at(i).ID));
        m_rowsById[m_rows.at(i).ID].append(i);
    }

    // Cycles: follow each chain of parents once; a chain that comes back to a department of
    // the chain being followed closes a cycle.
    enum : char { Fresh, OnPath, Done };
    // Fresh means not yet followed, OnPath means on the chain now being followed, and Done means
    // already followed. Each row is followed once over all starts, so the check is linear.
    QList<char> state(m_rows.size(), Fresh);
    for (int start = 0; start < m_rows.size() && m_cycle.isEmpty(); ++start) {
        QList<int> path;
        int cur = start;
        while (cur >= 0 && state[cur] == Fresh) {
            state[cur] = OnPath;
            path.append(cur);
            const Department& d = m_rows.at(cur);
            // A chain ends at a Null, empty or root parent, or at a parent key that no row has
            // (find gives -1).
            cur = (d.genitoreNull || d.genitore.isEmpty() || d.genitore == rootKey()) ? -1 : find(d.genitore);
        }
        // Meeting a Done row ends the chain without a cycle. Example: with A→B, B→C and C→B,
        // starting at A gives the path A, B, C; the chain then meets B OnPath, so the cycle is B,
        // C.
        if (cur >= 0 && state[cur] == OnPath) {
            for (qsizetype i = path.indexOf(cur); i < path.size(); ++i)
                m_cycle.append(m_rows.at(path.at(i)).ID);
        }
        for (int i : path)
            state[i] = Done;
    }
}

int DepartmentIndex::find(const QString& key) const
{
    return m_byKey.value(foldKey(key), -1);
}

const Department& DepartmentIndex::department(const QString& key) const
{
    const int row = find(key);
    if (row < 0)
        throw DbError(DbErrorKind::NoCurrentRecord,
                      QStringLiteral("categorie: no department with ID '%1'").arg(key));
    return m_rows.at(row);
}

const QList<int>& DepartmentIndex::children(const QString& parentKey) const
{
    // A static empty list gives callers a valid reference for an unknown key; the returned
    // references stay valid while the index is unchanged.
    static const QList<int> none;
    const auto it = m_children.constFind(foldKey(parentKey));
    return it == m_children.constEnd() ? none : it.value();
}

const QList<int>& DepartmentIndex::rowsWithId(const QString& key) const
{
    static const QList<int> none;
    const auto it = m_rowsById.constFind(key);
    return it == m_rowsById.constEnd() ? none : it.value();
}

void DepartmentIndex::checkNoCycle() const
{
    if (!m_cycle.isEmpty())
        throw DepartmentCycleError(cycleMessage(m_cycle));
}

QString DepartmentIndex::cycleMessage(const QStringList& keys) const
{
    QStringList names;
    for (const QString& key : keys) {
        const int row = find(key);
        names << (row >= 0 ? describeDepartment(m_rows.at(row)) : key);
    }
    return QStringLiteral("I reparti seguenti sono contenuti l'uno nell'altro in un ciclo: %1."
                          "\r\nCorreggere il reparto genitore di uno di essi e ripetere "
                          "l'operazione.")
        .arg(names.join(QStringLiteral(", ")));
}

// --- Menu snippets ---------------------------------------------------------------------------

int MenuSnippets::sectionNumber(const QString& header)
{
    // The order matches MenuSection: entry i is section i + 1.
    static const QLatin1String names[] = {
        QLatin1String("[top titles]"), QLatin1String("[top titles selected]"),
        QLatin1String("[top images]"), QLatin1String("[top images selected]"),
        QLatin1String("[titles]"),     QLatin1String("[titles selected]"),
        QLatin1String("[images]"),     QLatin1String("[images selected]"),
        QLatin1String("[tab]"),        QLatin1String("[children]"),
        QLatin1String("[nochildren]"),
    };
    // Example: "  [Top Titles] " becomes "[top titles]" and gives 1; an unknown header gives 0.
    const QString name = trimBlanks(header).toLower();
    for (int i = 0; i < 11; ++i) {
        if (name == names[i])
            return i + 1;
    }
    return 0;
}

void CaricaClFile(MenuSnippets& snippets, const QString& cartellaPoolPagine)
{
    // Cleared first, so a missing or unreadable file leaves the flag clear while the texts keep an
    // earlier load.
    snippets.loaded = false;
    const QString name = findNoCase(cartellaPoolPagine, QStringLiteral("mrcx_menu.ini"));
    if (name.isEmpty())
        return;
    const std::optional<QStringList> lines = readLines(joinPath(cartellaPoolPagine, name), LineEnds::CrOnly);
    if (!lines)
        return;

    int section = 0;
    QString body;
    qsizetype next = 0;
    // The last open section is closed by an "[end]" header after the last line.
    while (next < lines->size() || section != 0) {
        const QString line = next < lines->size() ? lines->at(next++) : QStringLiteral("[end]");
        const QString trimmed = trimBlanks(line);
        // Any bracketed line closes the current section. An unknown one opens section 0, whose
        // lines, like those before the first header, are dropped.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // Blank CRLF lines at either end are stripped: "\r\n<li>x</li>\r\n\r\n" keeps
            // "<li>x</li>".
            while (body.startsWith(kCrLf))
                body.remove(0, 2);
            while (body.endsWith(kCrLf))
                body.chop(2);
            // A repeated section replaces the earlier text.
            if (section >= 1 && section <= 11)
                snippets.texts[std::size_t(section) - 1] = body;
            body.clear();
            section = MenuSnippets::sectionNumber(trimmed);
        } else {
            // Body lines are kept untrimmed and joined with CRLF.
            body += line + kCrLf;
        }
    }
    snippets.loaded = true;
}

void CaricaClFile(MenuSnippets& snippets, const Pool& pool)
{
    CaricaClFile(snippets, pool.CartellaPoolPagine);
}

} // namespace mx
