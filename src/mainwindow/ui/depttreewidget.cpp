#include "mainwindow/ui/depttreewidget.h"

#include "mainwindow/depttree.h"

#include <QDropEvent>

namespace mx {

DeptTreeWidget::DeptTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvwCategorie"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
}

void DeptTreeWidget::mostra(const DeptTree& tree)
{
    clear();
    // Display order meets every parent before its children and siblings in their order.
    QHash<int, QTreeWidgetItem*> items;
    for (int n : tree.displayOrder()) {
        const DeptNode& node = tree.nodes()[n];
        QTreeWidgetItem* parent = items.value(node.parent, nullptr);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, node.caption);
        item->setData(0, Qt::UserRole, node.key);
        if (!parent) {
            item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
            item->setExpanded(true);
        }
        items.insert(n, item);
    }
}

QTreeWidgetItem* DeptTreeWidget::item(const QString& key) const
{
    for (QTreeWidgetItemIterator it(const_cast<DeptTreeWidget*>(this)); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

QString DeptTreeWidget::selectedKey() const
{
    const QList<QTreeWidgetItem*> sel = selectedItems();
    return sel.isEmpty() ? QString() : sel.first()->data(0, Qt::UserRole).toString();
}

bool DeptTreeWidget::seleziona(const QString& key)
{
    QTreeWidgetItem* it = item(key);
    if (!it)
        return false;
    const QSignalBlocker block(this);
    setCurrentItem(it);
    it->setSelected(true);
    scrollToItem(it);
    return true;
}

void DeptTreeWidget::espandiTutto() { expandAll(); }

void DeptTreeWidget::comprimiTutto()
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() != kRadice)
            (*it)->setExpanded(false);
}

void DeptTreeWidget::dropEvent(QDropEvent* event)
{
    // The move is written to the table and the tree rebuilt from it; the control's own move
    // never happens.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    dropAt(event->position().toPoint());
}

void DeptTreeWidget::dropAt(const QPoint& pos)
{
    const QString dragged = selectedKey();
    QTreeWidgetItem* target = itemAt(pos);
    if (!target || dragged.isEmpty())
        return;
    const QString targetKey = target->data(0, Qt::UserRole).toString();
    if (targetKey.isEmpty() || targetKey == dragged)
        return;
    if (onDrop)
        onDrop(dragged, targetKey);
}

} // namespace mx
