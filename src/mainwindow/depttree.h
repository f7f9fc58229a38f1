#pragma once
// The department tree as a mirror of the table categorie: the nodes a rebuild makes from the
// table (root "###" captioned "Negozio", then one node per department under its parent, in the
// order livello, ordinamento), the move of a department under another node, and the
// write-back of the structure into the table. The tree widget shows a DeptTree; nothing here
// is a widget.
#include <QList>
#include <QString>

namespace mx {

class Database;

inline const QString kRadice = QStringLiteral("###");

struct DeptNode {
    QString key;
    QString caption;
    int parent = -1; // index of the parent node; -1 for the root
};

class DeptTree {
public:
    // Builds the tree from the department rows of the editing language (SelectLingua of
    // categorie ordered by livello, ordinamento). An empty table throws DbError NoCurrentRecord
    // before the tree is touched; a row whose genitore names no node added before it throws
    // DbError NotFound, and the tree keeps the nodes added until then.
    // expansionEnabled() tells whether a row had a non-Null genitore.
    void load(Database& db, int lingua);
    // The tree of a shop without departments: the root alone.
    void soloRadice();

    // The nodes in collection order: the root first, then the departments in the order they
    // were added (a move keeps this order; see displayOrder()).
    const QList<DeptNode>& nodes() const { return m_nodes; }
    int indexOf(const QString& key) const; // -1 when no node has key
    QList<int> children(int node) const;   // in order
    bool hasChildren(int node) const;
    // Depth below the root along the parent chain (1 directly under the root; 0 for the root).
    int depth(int node) const;
    bool isDescendant(int node, int ancestor) const; // node lies in ancestor's subtree (or is it)
    // The nodes as the tree shows them: the root, then each node followed by its subtree, a
    // moved node last among its new siblings.
    QList<int> displayOrder() const;
    // The path of captions from the root, joined with "\" ("Negozio\Abbigliamento").
    QString fullPath(int node) const;

    bool expansionEnabled() const { return m_parentSeen; }

    // Moves the department dragged (with its subtree) under target, as the last child. Refused
    // (false, nothing changes) when either key is unknown, dragged is the root, or target is
    // dragged itself or lies inside its subtree.
    bool move(const QString& dragged, const QString& target);

private:
    void addNode(const QString& key, const QString& caption, int parent);

    QList<DeptNode> m_nodes;
    bool m_parentSeen = false;
    QList<QList<int>> m_children; // per node, its children in the order shown
};

// Writes the structure of tree into categorie in one transaction: for every department node in
// display order, genitore = its parent's key ("###" under the root), ordinamento = its position
// in the display order (the root is 1), livello = its depth along the parent chain, hafigli =
// whether it has children. A node without a row changes nothing. A failure rolls everything back
// and reaches the caller as DbError.
void SalvaAlbero(Database& db, const DeptTree& tree);

// Moves dragged under target in tree and writes the structure back. False when the move is
// refused (nothing is written).
bool SpostaReparto(Database& db, DeptTree& tree, const QString& dragged, const QString& target);

// Number of occurrences of part in text, overlapping ones included; 0 for an empty part.
qint64 ContaOccorrenze(const QString& text, const QString& part);

} // namespace mx
