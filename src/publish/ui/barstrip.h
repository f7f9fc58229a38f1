#pragma once
// The moving bar of the windows that wait for a server: the strip Picture1, in which the bar
// Shape1 grows by 30 twips (2 pixels) at every tick of Timer2 (500 ms) and starts again at 15
// twips once it would pass the strip's width less 60 twips; stopped, the bar has no width.
#include <QFrame>
#include <QTimer>

namespace mx {

class BarStrip : public QFrame {
public:
    explicit BarStrip(QWidget* parent);

    QFrame* shape() const { return m_shape; }
    QTimer& timer() { return m_timer; }
    void start() { m_timer.start(); }
    void stop();
    // One tick of Timer2.
    void step();

private:
    QFrame* m_shape;
    QTimer m_timer;
};

} // namespace mx
