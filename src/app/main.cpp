#include "mainwindow/ui/frmmain.h"
#include "platform/interaction.h"
#include "platform/programdir.h"
#include "platform/qttranslations.h"
#include "platform/ui/qtinteraction.h"
#include "shop/shopstate.h"
#include "shop/ui/frmabout.h"

#include <QApplication>
#include <memory>

// The program starts with its splash; one second later the splash shows the main window,
// whose first activation closes the splash.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Mercatix"));
    QCoreApplication::setApplicationName(QStringLiteral("Mercatix"));
    // Qt's own dialog texts in Italian; without the translation they stay in English.
    mx::installaTraduzioniQt(&app);
    mx::QtInteraction interaction;
    mx::setUserInteraction(&interaction);

    mx::ShopState state;
    const QString program = mx::programDir();
    std::unique_ptr<mx::frmMain> main;

    auto* splash = new mx::frmAbout(state, program);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->setHandOver([&] {
        main = std::make_unique<mx::frmMain>(state, program);
        main->setSplash(splash);
        main->Form_Load();
        if (main->isUnloaded())
            return false;
        main->ripristinaPosizione();
        main->show();
        main->activateWindow();
        return true;
    });
    splash->show();
    const int rc = app.exec();
    main.reset();
    mx::setUserInteraction(nullptr);
    return rc;
}
