// The File menu's outside programs and work folders and the Help menu's update check.
#include "import/ui/importagx_ui.h"
#include "mainwindow/ui/frmmain.h"

#include "mainwindow/ui/frmbrowse.h"
#include "shop/shopstate.h"

#include <QAction>
#include <QLineEdit>

namespace mx {

void frmMain::collegaEsterni()
{
    // The outside programs receive only hooks: the delivery data (the shop address and the first
    // four database boxes, read fresh at each call), hiding and showing this window, and the GX
    // database chooser.
    ProgrammiEsterni::Hooks hooks;
    hooks.dati = [this] {
        const auto text = [this](const QString& name) { return findChild<QLineEdit*>(name)->text(); };
        DatiConsegna d;
        d.url = text(QStringLiteral("txtURLNegozio"));
        for (int i = 0; i < 4; ++i)
            d.db[size_t(i)] = text(QStringLiteral("txtDb_%1").arg(i));
        return d;
    };
    hooks.nascondi = [this] { hide(); };
    hooks.mostra = [this] { show(); };
    hooks.scegliDatabaseGX = [this] { return ScegliDatabaseGX(this); };
    m_esterni = std::make_unique<ProgrammiEsterni>(m_program, std::move(hooks));
    // Connects the menu action with the given name to a callable.
    const auto on = [this](const char* name, std::function<void()> action) {
        connect(m_actions.value(QString::fromLatin1(name)), &QAction::triggered, this,
                [action = std::move(action)] { action(); });
    };
    on("mnuSO", [this] { m_esterni->mnuSO_Click(); });
    on("mnuGXgiac", [this] { m_esterni->mnuGXgiac_Click(); });
    on("mnuUpdate", [this] { m_esterni->mnuUpdate_Click(); });
    on("mnuFileG2_0", [this] { mnuFileG2_0_Click(); });
}

void frmMain::mnuFileG2_0_Click()
{
    // The folder dialog writes the chosen folders through setTxtSetting, so both the boxes and the
    // settings record change. Slots 0 and 1 start at the site folder and the script folder.
    frmBrowse dialog(m_state, m_program, [this](int i, const QString& text) { setTxtSetting(i, text); }, this);
    dialog.setCartella(0, m_state.CartellaSito);
    dialog.setCartella(1, m_state.CartellaScript);
    connect(&dialog, &frmBrowse::guida, this, &frmMain::MostraGuida);
    dialog.exec();
}

} // namespace mx
