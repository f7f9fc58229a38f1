#pragma once
// frmConfiguraPG, the chooser of the payment methods' settings windows, and ConfiguraPG, which
// shows the chooser and then the window chosen.
#include "commerce/ui/frmpg.h"

#include <QDialog>

namespace mx {

class frmConfiguraPG : public QDialog {
    Q_OBJECT
public:
    explicit frmConfiguraPG(std::function<void(const QString&)> guida, QWidget* parent = nullptr);
    // The chooser's reply: the row of the button pressed, -1 when it was closed without one.
    int FormPGScelto() const { return m_scelto; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void(const QString&)> m_guida;
    int m_scelto = -1;
};

// Shows the chooser modally, then the settings window chosen (loaded with its file) modally.
// The window that was shown, -1 when none.
int ConfiguraPG(const PGContesto& ctx, QWidget* parent);

} // namespace mx
