#pragma once
// tvwCategorie: the department tree control. It shows a DeptTree (keys in Qt::UserRole, nodes
// found through a hash) and lets the user drag a department onto another node with the mouse:
// the left button down on a department (never the root, and only while the drag is allowed:
// the sibling list shows) arms the drag, a move of more than 3 pixels (45 twips) either way
// starts it, the node under the pointer is highlighted as the target, and the release drops
// there. A drop on the dragged node itself is a click on it; a drop anywhere else is handed
// to onDrop, which writes the move and rebuilds the tree, so the control never moves a node.
#include <QHash>
#include <QTreeWidget>
#include <functional>

namespace mx {

class DeptTree;

class DeptTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit DeptTreeWidget(QWidget* parent = nullptr);

    // Clears the control and shows tree: the root expanded, the departments collapsed.
    void mostra(const DeptTree& tree);
    // No nodes.
    void svuota();
    QTreeWidgetItem* item(const QString& key) const; // nullptr when no node has key
    QString selectedKey() const; // "" when nothing is selected
    // Selects the node of key and makes it visible; false when there is none.
    bool seleziona(const QString& key);
    void espandiTutto();
    void comprimiTutto(); // every node but the root

    // The drag: 0 idle, 1 the left button went down on a department, 2 dragging; the key of
    // the node the button went down on; the key of the node highlighted as the target ("" none).
    int StatoTrascinamento() const { return m_stato; }
    QString ChiaveTrascinata() const { return m_chiave; }
    QString evidenziato() const { return m_evidenziato; }

    // Whether a drag may start now.
    std::function<bool()> trascinamentoConsentito;
    // A department dropped onto another node: the dragged node's key and the target's key.
    std::function<void(const QString& dragged, const QString& target)> onDrop;
    // A department dropped onto itself: a click on it.
    std::function<void(const QString& key)> onNodeClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString keyAt(const QPoint& pos) const; // "" on empty space
    void evidenzia(const QString& key); // the drop highlight; "" clears it
    void fineTrascinamento();

    QHash<QString, QTreeWidgetItem*> m_items;
    int m_stato = 0;
    QString m_chiave;
    QPoint m_inizio;
    QString m_evidenziato;
};

} // namespace mx
