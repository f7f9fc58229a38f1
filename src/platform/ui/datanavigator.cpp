/*
 * Builds a row of four flat tool buttons that move the data source to its first, previous, next
 * and last record. The whole bar is enabled only while the data source's record set counts
 * records. follow runs once at construction and again on every reposition.
 */
#include "platform/ui/datanavigator.h"

#include "platform/db/datasource.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace mx {

DataNavigator::DataNavigator(DataSource& source, const QString& name, const QString& tip, QWidget* parent)
    : QWidget(parent), m_source(source)
{
    setObjectName(name);
    setToolTip(tip);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QStyle::StandardPixmap icons[] = { QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                             QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward };
    // The moves are in the same order as the icons, so button i runs moves[i]; the move's bool
    // result is dropped.
    const std::function<bool(DataSource&)> moves[] = { &DataSource::moveFirst, &DataSource::movePrevious,
                                                       &DataSource::moveNext, &DataSource::moveLast };
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(name + QLatin1Char('_') + QString::number(i));
        b->setIcon(style()->standardIcon(icons[i]));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, move = moves[i]] { move(m_source); });
        row->addWidget(b);
    }
    row->addStretch();
    connect(&m_source, &DataSource::reposition, this, &DataNavigator::follow);
    follow();
}

void DataNavigator::follow()
{
    const Recordset* rs = m_source.recordset();
    bool any = false;
    try {
        // A record count that throws a DbError counts as no records, so the bar is disabled
        // instead of the error passing on.
        any = rs && rs->recordCount() > 0;
    } catch (const DbError&) {
    }
    setEnabled(any);
}

} // namespace mx
