/*
 * Keeps the whole text apart from the shown one and cuts the shown text to the label's width again
 * at each new text and each resize.
 */
#include "platform/ui/elidedlabel.h"

namespace mx {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    m_full = text;
    setAccessibleName(text);
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    // qMax keeps the width at 1 or more while the label has no room yet.
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(1, contentsRect().width()));
    setText(shown);
    setToolTip(shown == m_full ? QString() : m_full);
}

} // namespace mx
