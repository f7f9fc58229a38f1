#pragma once
// frmAbout: the program's first window (the splash) and its About box. As the splash it hands
// over to the main window one second after it opened and stays until the main window's first
// activation closes it; as the About box (AvvioCompletato set) a click, a key or ten seconds
// close it.
#include <QDialog>
#include <functional>

class QLabel;
class QTimer;

namespace mx {

struct ShopState;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    // programFolder holds img.dat, the picture shown by imgLogo 3.
    frmAbout(ShopState& state, const QString& programFolder, QWidget* parent = nullptr);

    // The start-up hand-over run by the first tick of Timer2: shows the main window; returns
    // false when it could not (the splash then closes itself).
    void setHandOver(std::function<bool()> handOver) { m_handOver = std::move(handOver); }

    // Closes the About box; does nothing during start-up.
    void EsciDaAbout();
    // The tick of Timer2: the hand-over, once.
    void Timer2_Timer();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShopState& m_state;
    std::function<bool()> m_handOver;
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
};

} // namespace mx
