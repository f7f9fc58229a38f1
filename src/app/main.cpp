#include <QApplication>
#include <QLabel>
#include <QMainWindow>

// Placeholder main window until the main window of the shop takes its place.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Mercatix"));
    QCoreApplication::setApplicationName(QStringLiteral("Mercatix"));
    QMainWindow w;
    w.setObjectName(QStringLiteral("frmMain"));
    w.setWindowTitle(QStringLiteral("Mercatix"));
    auto* label = new QLabel(QStringLiteral("Mercatix"), &w);
    label->setAlignment(Qt::AlignCenter);
    w.setCentralWidget(label);
    w.resize(800, 600);
    w.show();
    return app.exec();
}
