/*
 * Shows department trees and turns a left-button drag into onDrop or onNodeClick calls through the
 * three states in m_stato. Items are also indexed by key in m_items, so lookup, selection and
 * highlighting need no walk of the tree; svuota and mostra rebuild that index along with the
 * control. A press arms the drag, a move past kSoglia starts it and updates the highlight, and the
 * release hands over to fineTrascinamento, which resets every drag field before calling out.
 */
#include "mainwindow/ui/depttreewidget.h"

#include "mainwindow/depttree.h"

#include <QMouseEvent>

namespace mx {

namespace {

// A drag starts after a move of more than 45 twips: 3 pixels.
constexpr int kSoglia = 45 / 15;

} // namespace

DeptTreeWidget::DeptTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvwCategorie"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
}

void DeptTreeWidget::mostra(const DeptTree& tree)
{
    svuota();
    // Display order meets every parent before its children and siblings in their order.
    QHash<int, QTreeWidgetItem*> items;
    // A node whose parent index is not yet in items becomes a top-level item and is expanded. A
    // later node with the same key replaces the earlier one in m_items.
    for (int n : tree.displayOrder()) {
        const DeptNode& node = tree.nodes()[n];
        QTreeWidgetItem* parent = items.value(node.parent, nullptr);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, node.caption);
        item->setData(0, Qt::UserRole, node.key);
        if (!parent)
            item->setExpanded(true);
        items.insert(n, item);
        m_items.insert(node.key, item);
    }
}

void DeptTreeWidget::svuota()
{
    // All three are reset together, so no stored key refers to a deleted item.
    m_evidenziato.clear();
    m_items.clear();
    clear();
}

QTreeWidgetItem* DeptTreeWidget::item(const QString& key) const { return m_items.value(key, nullptr); }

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
    // Signals are blocked, so a selection made in code raises no selection or current-item change.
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

QString DeptTreeWidget::keyAt(const QPoint& pos) const
{
    const QTreeWidgetItem* it = itemAt(pos);
    return it ? it->data(0, Qt::UserRole).toString() : QString();
}

void DeptTreeWidget::evidenzia(const QString& key)
{
    // Clearing the old item's roles brings back the default colours. A key with no item is only
    // recorded.
    if (key == m_evidenziato)
        return;
    if (QTreeWidgetItem* old = item(m_evidenziato)) {
        old->setData(0, Qt::BackgroundRole, QVariant());
        old->setData(0, Qt::ForegroundRole, QVariant());
    }
    m_evidenziato = key;
    if (QTreeWidgetItem* now = item(key)) {
        now->setBackground(0, palette().highlight());
        now->setForeground(0, palette().highlightedText());
    }
}

void DeptTreeWidget::mousePressEvent(QMouseEvent* event)
{
    // The node is selected (its click) first, as the control selects it on the button down.
    QTreeWidget::mousePressEvent(event);
    // A drag needs the left button and a trascinamentoConsentito hook that is set and returns
    // true; otherwise the press is only a selection.
    if (event->button() != Qt::LeftButton || !trascinamentoConsentito || !trascinamentoConsentito())
        return;
    m_stato = 1;
    m_inizio = event->position().toPoint();
    m_chiave = keyAt(m_inizio);
    // The root and empty space never arm a drag.
    if (m_chiave == kRadice)
        m_stato = 0;
    if (m_chiave.isEmpty()) {
        m_stato = 0;
        m_inizio = QPoint();
    }
}

void DeptTreeWidget::mouseMoveEvent(QMouseEvent* event)
{
    // With a button held, the pointer never selects other nodes: it only drags.
    if (event->buttons() == Qt::NoButton)
        QTreeWidget::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    // A move past 3 pixels on either axis starts the drag: from (10,10), a move to (13,10) stays
    // armed and one to (14,10) starts dragging.
    if (m_stato == 1 && (qAbs(pos.x() - m_inizio.x()) > kSoglia || qAbs(pos.y() - m_inizio.y()) > kSoglia)) {
        m_stato = 2;
        viewport()->setCursor(Qt::DragMoveCursor);
    }
    if (m_stato == 2)
        evidenzia(keyAt(pos));
}

void DeptTreeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Without a drag in progress the release is an ordinary one, and any armed state is dropped.
    if (m_stato != 2) {
        QTreeWidget::mouseReleaseEvent(event);
        m_stato = 0;
        m_inizio = QPoint();
        return;
    }
    // The node under the release point becomes the target, whatever was highlighted during the
    // move.
    evidenzia(keyAt(event->position().toPoint()));
    fineTrascinamento();
}

// The drop on the highlighted node.
void DeptTreeWidget::fineTrascinamento()
{
    // The keys are copied first because evidenzia and the resets below clear the fields. A release
    // on empty space leaves target empty and drops nothing.
    const QString target = m_evidenziato;
    const QString dragged = m_chiave;
    evidenzia(QString());
    viewport()->unsetCursor();
    m_stato = 0;
    m_inizio = QPoint();
    if (target.isEmpty())
        return;
    if (target == dragged) {
        if (onNodeClick)
            onNodeClick(target);
    } else if (onDrop) {
        onDrop(dragged, target);
    }
}

} // namespace mx
