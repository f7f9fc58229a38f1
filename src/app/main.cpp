#include "platform/interaction.h"
#include "platform/sysservices.h"
#include "platform/ui/qtinteraction.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

// Placeholder main window until the main window of the shop takes its place.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Mercatix"));
    QCoreApplication::setApplicationName(QStringLiteral("Mercatix"));
    mx::QtInteraction interaction;
    mx::setUserInteraction(&interaction);

    QMainWindow w;
    w.setObjectName(QStringLiteral("frmMain"));
    mx::ImpostaForm(&w);
    w.setWindowTitle(mx::TitoloFinestra(QStringLiteral("Mercatix")));
    auto* label = new QLabel(QStringLiteral("Mercatix"), &w);
    label->setAlignment(Qt::AlignCenter);
    w.setCentralWidget(label);
    w.resize(800, 600);
    w.show();
    const int rc = app.exec();
    mx::setUserInteraction(nullptr);
    return rc;
}
