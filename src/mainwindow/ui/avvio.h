#pragma once
// The program's start after its application object: the splash, and one second later the main
// window over the program folder, loaded, put back in the size and place of the user's last
// run, shown and activated (its first activation closes the splash). main() runs it as it is.
#include <QPointer>
#include <QString>
#include <memory>

namespace mx {

class frmAbout;
class frmMain;
struct ShopState;

class AvvioProgramma {
public:
    AvvioProgramma(ShopState& state, QString programFolder);
    ~AvvioProgramma();

    // Shows the splash; the hand-over follows on its timer, in the event loop.
    void start();
    // The main window once the hand-over has made it (it may have unloaded itself).
    frmMain* finestra() const { return m_main.get(); }

private:
    bool passaggio();

    ShopState& m_state;
    QString m_program;
    QPointer<frmAbout> m_splash;
    std::unique_ptr<frmMain> m_main;
};

} // namespace mx
