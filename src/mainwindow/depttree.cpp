/*
 * Keeps the department tree as two parallel lists: the nodes in load order and, for each node, the
 * indices of its children. A node's index therefore stays fixed, and a move only relinks child
 * lists. load rebuilds the tree from the language rows and move relinks a subtree. SalvaAlbero
 * walks the display order to write parent, order, level and child flag back to the table.
 * SpostaReparto joins move and SalvaAlbero, so the tree changes only after the write succeeds.
 */
#include "mainwindow/depttree.h"

#include "catalogue/language.h"
#include "catalogue/structure.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"

namespace mx {

void DeptTree::addNode(const QString& key, const QString& caption, int parent)
{
    // Each node gets an empty child list at the same index, so m_children[i] always belongs to
    // m_nodes[i]. parent must be an index that has already been added.
    m_nodes.append(DeptNode { key, caption, parent });
    m_children.append(QList<int>());
    if (parent >= 0)
        m_children[parent].append(int(m_nodes.size()) - 1);
}

void DeptTree::load(Database& db, int lingua)
{
    const QString sql = SelectLingua(QStringLiteral("categorie"), lingua, QStringLiteral("ORDER BY ") + kOrdineReparti);
    Recordset rows = Recordset::open(db, sql, RecordsetType::Snapshot);
    // This check runs before soloRadice(), so an empty table leaves the previous tree untouched.
    if (rows.eof())
        throw DbError(DbErrorKind::NoCurrentRecord, QStringLiteral("categorie: nessun reparto"));

    soloRadice();
    for (; !rows.eof(); rows.moveNext()) {
        const QString key = rows.value(QStringLiteral("ID")).toString();
        const Value titolo = rows.value(QStringLiteral("titolo"));
        const Value genitore = rows.value(QStringLiteral("genitore"));
        // A Null genitore puts the department directly under the root, at index 0.
        int parent = 0;
        if (!genitore.isNull()) {
            m_parentSeen = true;
            // Only nodes added earlier are found, so a parent row must come before its children in
            // the query order. A genitore of "###" resolves to the root.
            parent = indexOf(genitore.toString());
            if (parent < 0)
                throw DbError(DbErrorKind::NotFound,
                              QStringLiteral("categorie: il reparto padre '%1' del reparto '%2' non è nell'albero")
                                  .arg(genitore.toString(), key));
        }
        addNode(key, titolo.isNull() ? QStringLiteral("(senza nome)") : titolo.toString(), parent);
    }
}

void DeptTree::soloRadice()
{
    m_nodes.clear();
    m_children.clear();
    m_parentSeen = false;
    addNode(kRadice, QStringLiteral("Negozio"), -1);
}

int DeptTree::indexOf(const QString& key) const
{
    for (int i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].key == key)
            return i;
    return -1;
}

QList<int> DeptTree::children(int node) const { return m_children.value(node); }

bool DeptTree::hasChildren(int node) const { return !m_children.value(node).isEmpty(); }

int DeptTree::depth(int node) const
{
    int d = 0;
    // Parent links always lead to the root (move() refuses cycles); the bound only guards.
    for (int n = node; n > 0 && d <= m_nodes.size(); n = m_nodes[n].parent)
        ++d;
    return d;
}

bool DeptTree::isDescendant(int node, int ancestor) const
{
    for (int n = node, steps = 0; n >= 0 && steps <= m_nodes.size(); n = m_nodes[n].parent, ++steps)
        if (n == ancestor)
            return true;
    return false;
}

QList<int> DeptTree::displayOrder() const
{
    QList<int> order;
    if (m_nodes.isEmpty())
        return order;
    // Builds a depth-first preorder with an explicit stack. Children are pushed in reverse so the
    // first child is popped first: a root with children A and B, where A has child C, gives root,
    // A, C, B.
    QList<int> stack { 0 };
    while (!stack.isEmpty()) {
        const int n = stack.takeLast();
        order << n;
        const QList<int>& kids = m_children[n];
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack << *it;
    }
    return order;
}

QString DeptTree::fullPath(int node) const
{
    QStringList parts;
    for (int n = node, steps = 0; n >= 0 && steps <= m_nodes.size(); n = m_nodes[n].parent, ++steps)
        parts.prepend(m_nodes[n].caption);
    return parts.join(QLatin1Char('\\'));
}

bool DeptTree::move(const QString& dragged, const QString& target)
{
    const int d = indexOf(dragged);
    const int t = indexOf(target);
    // d <= 0 refuses both an unknown key (-1) and the root (0). isDescendant(t, d) is also true
    // when t equals d.
    if (d <= 0 || t < 0 || isDescendant(t, d))
        return false;
    // Only the child lists change. The node keeps its index in m_nodes, and appending makes it the
    // last child of target.
    m_children[m_nodes[d].parent].removeOne(d);
    m_nodes[d].parent = t;
    m_children[t].append(d);
    return true;
}

void SalvaAlbero(Database& db, const DeptTree& tree)
{
    const QList<int> order = tree.displayOrder();
    Transaction tx(db);
    // Position 0 is the root, which is not written, so the first department gets ordinamento 2.
    for (int pos = 1; pos < order.size(); ++pos) {
        const int n = order[pos];
        const DeptNode& node = tree.nodes()[n];
        const QString parent = node.parent <= 0 ? kRadice : tree.nodes()[node.parent].key;
        db.execute(QStringLiteral("UPDATE categorie SET genitore = ?, ordinamento = ?, livello = ?, hafigli = ? "
                                  "WHERE ID = ?"),
                   { parent, pos + 1, tree.depth(n), tree.hasChildren(n), node.key });
    }
    tx.commit();
}

bool SpostaReparto(Database& db, DeptTree& tree, const QString& dragged, const QString& target)
{
    // Moves and writes a copy, so a refused move or a DbError from SalvaAlbero leaves tree as it
    // was.
    DeptTree moved = tree;
    if (!moved.move(dragged, target))
        return false;
    SalvaAlbero(db, moved);
    tree = std::move(moved);
    return true;
}

qint64 ContaOccorrenze(const QString& text, const QString& part)
{
    if (part.isEmpty())
        return 0;
    qint64 count = 0;
    // Searching again from at + 1 counts overlapping matches: "aa" in "aaa" is found at 0 and at
    // 1, giving 2.
    for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + 1))
        ++count;
    return count;
}

} // namespace mx
