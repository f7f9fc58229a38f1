/*
 * Builds the strip Picture1 and its bar Shape1, painted in the palette's highlight colour, and
 * drives the bar from Timer2: start() runs the timer, each timeout calls step(), and stop() halts
 * the timer and collapses the bar to no width.
 */
#include "publish/ui/barstrip.h"

#include <QPalette>

namespace mx {

namespace {

// Sizes given in twips: 15 twips are one pixel at 96 dots per inch.
constexpr int px(int twips) { return twips / 15; }

} // namespace

BarStrip::BarStrip(QWidget* parent) : QFrame(parent), m_shape(new QFrame(this))
{
    setObjectName(QStringLiteral("Picture1"));
    setFrameShape(QFrame::StyledPanel);
    setFixedHeight(px(255));
    m_shape->setObjectName(QStringLiteral("Shape1"));
    m_shape->setAutoFillBackground(true);
    QPalette pal = m_shape->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
    m_shape->setPalette(pal);
    // The bar starts 1 pixel wide and fills the strip's 17-pixel height.
    m_shape->setGeometry(0, 0, px(15), px(255));
    m_timer.setObjectName(QStringLiteral("Timer2"));
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &BarStrip::step);
}

void BarStrip::stop()
{
    m_timer.stop();
    m_shape->resize(0, m_shape->height());
}

void BarStrip::step()
{
    int width = m_shape->width() + px(30);
    // Example: in a strip 300 pixels wide the limit is 296, so a bar of 295 would grow to 297 and
    // restarts at 1 pixel instead.
    if (width > this->width() - px(60))
        width = px(15);
    m_shape->resize(width, m_shape->height());
    m_shape->repaint();
}

} // namespace mx
