#pragma once
// tvwCategorie: the department tree control. It shows a DeptTree (keys in Qt::UserRole) and
// lets the user drag a department onto another node; the drop is handed to onDrop, which
// writes the move and rebuilds the tree, so the control itself never moves a node.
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
    QTreeWidgetItem* item(const QString& key) const; // nullptr when no node has key
    QString selectedKey() const;                      // "" when nothing is selected
    // Selects the node of key and makes it visible; false when there is none.
    bool seleziona(const QString& key);
    void espandiTutto();
    void comprimiTutto(); // every node but the root

    // The drop of the selected node at pos (viewport coordinates), as a drag ends there.
    void dropAt(const QPoint& pos);

    // Called with the dragged node's key and the target's key when a department is dropped
    // onto another node.
    std::function<void(const QString& dragged, const QString& target)> onDrop;

protected:
    void dropEvent(QDropEvent* event) override;
};

} // namespace mx
