/*
 * Owns the splash and the main window and hands the start from one to the other.
 */
#include "mainwindow/ui/avvio.h"

#include "mainwindow/ui/frmmain.h"
#include "shop/ui/frmabout.h"

#include <utility>

namespace mx {

AvvioProgramma::AvvioProgramma(ShopState& state, QString programFolder)
    : m_state(state), m_program(std::move(programFolder))
{
}

// The main window goes first, then the splash. The QPointer is null once the splash has closed and
// deleted itself, and deleting null does nothing.
AvvioProgramma::~AvvioProgramma()
{
    m_main.reset();
    delete m_splash.data();
}

void AvvioProgramma::start()
{
    m_splash = new frmAbout(m_state, m_program);
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    // The splash calls passaggio from its timer, so this object must outlive the splash.
    m_splash->setHandOver([this] { return passaggio(); });
    m_splash->show();
}

bool AvvioProgramma::passaggio()
{
    m_main = std::make_unique<frmMain>(m_state, m_program);
    m_main->setSplash(m_splash);
    m_main->Form_Load();
    // Form_Load can unload the window. passaggio then returns false, and the window is neither
    // placed nor shown.
    if (m_main->isUnloaded())
        return false;
    m_main->ripristinaPosizione();
    m_main->show();
    m_main->activateWindow();
    return true;
}

} // namespace mx
