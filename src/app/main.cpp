#include "mainwindow/ui/avvio.h"
#include "platform/interaction.h"
#include "platform/programdir.h"
#include "platform/qttranslations.h"
#include "platform/ui/qtinteraction.h"
#include "shop/shopstate.h"

#include <QApplication>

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
    int rc = 0;
    {
        mx::AvvioProgramma avvio(state, mx::programDir());
        avvio.start();
        rc = app.exec();
    }
    mx::setUserInteraction(nullptr);
    return rc;
}
