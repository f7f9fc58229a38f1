// Every menu entry and every command and picture button of the main window, in every context
// the window has: enabled means it does something. An entry that runs a command needs a
// procedure for it; any other entry or button needs a handler of its click; a submenu needs an
// entry that is built; a picture button of the top bar needs its place in the bar's handler.
#include "mainwindow/commands.h"
#include "mainwindow/contextkeys.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/depttreewidget.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTabBar>
#include <QTest>

namespace mx::test {

namespace {

class EnabledTest : public MainWindowTest {
protected:
    // Everything installed that adds menu entries, and two languages.
    void installEverything()
    {
        for (const char* f : { "manuale_template2.pdf", "rivex.exe", "gxg.exe", "quarzoimp.exe" })
            writeBytes(program + QLatin1Char('/') + QString::fromLatin1(f), "x");
        QSettings gx(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Mercatix"), QStringLiteral("GXV3"));
        gx.setValue(QStringLiteral("AppPath/AppPath"), QStringLiteral("/opt/gx"));
        gx.sync();
        execShop(program, QStringLiteral("UPDATE lingue SET lingua2 = 'inglese'"));
    }

    // Records each control found enabled (and shown) in the current context.
    void look(const QString& context)
    {
        frmMain& w = *main;
        for (QAction* a : w.findChildren<QAction*>()) {
            if (a->objectName().startsWith(QLatin1String("mnu")) && !a->isSeparator() && a->isVisible() && a->isEnabled())
                enabledIn[a->objectName()] << context;
        }
        for (QWidget* b : w.findChildren<QWidget*>()) {
            const QString name = b->objectName();
            const bool button = qobject_cast<QAbstractButton*>(b) && name.startsWith(QLatin1String("cmd"));
            const bool picture = name.startsWith(QLatin1String("imgButton_"));
            if ((button || picture) && b->isEnabled())
                enabledIn[name] << context;
        }
    }

    QHash<QString, QStringList> enabledIn; // control -> the contexts it was enabled in
};

// The reason a control does nothing, or "" when it does something. Checking a click handler
// takes it away, so this runs once the contexts have been looked at.
QString nothingDone(frmMain& w, const QString& name)
{
    QObject* control = w.menuEntry(name);
    if (!control)
        control = w.findChild<QWidget*>(name);
    if (!control)
        return QStringLiteral("no such control");
    const QVariant command = control->property("comando");
    if (command.isValid())
        return w.comandi().registrato(command.toInt())
            ? QString()
            : QStringLiteral("command %1 has no procedure").arg(command.toInt());
    if (auto* a = qobject_cast<QAction*>(control)) {
        // A submenu opens on its entries: at least one of them is built (it may be disabled in
        // this context, as a logo entry is while there is no logo).
        if (QMenu* sub = a->menu()) {
            for (QAction* entry : sub->actions())
                if (!entry->isSeparator() && entry->isVisible() && realizzato(entry->objectName()))
                    return QString();
            return QStringLiteral("a submenu of unbuilt entries");
        }
        return QObject::disconnect(a, &QAction::triggered, &w, nullptr) ? QString() : QStringLiteral("no handler");
    }
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        if (name == QLatin1String("cmdMenuLingua"))
            return QString(); // the frame of the language drop-down: a press closes it (checked below)
        return QObject::disconnect(b, &QAbstractButton::clicked, &w, nullptr) ? QString() : QStringLiteral("no handler");
    }
    // The picture buttons of the top bar: the bar's handler knows indexes 0 to 4; 1, 2 and 4 run
    // commands 50, 51, 52.
    auto* label = qobject_cast<QLabel*>(control);
    if (!label || label->parentWidget()->objectName() != QLatin1String("picSfondo_1"))
        return QStringLiteral("a picture button outside the top bar");
    const int index = name.section(QLatin1Char('_'), 1).toInt();
    const int commands[] = { -1, comando::Costruisci, comando::AggiornaSito, -1, comando::BackOffice };
    if (index < 0 || index > 4)
        return QStringLiteral("a picture button the bar does not handle");
    if (commands[index] >= 0 && !w.comandi().registrato(commands[index]))
        return QStringLiteral("command %1 has no procedure").arg(commands[index]);
    return QString();
}

} // namespace

TEST_F(EnabledTest, EveryEnabledEntryAndButtonDoesSomething)
{
    installEverything();
    frmMain& w = loaded();
    ASSERT_TRUE(user.ok()) << user.report().toStdString();
    const QStringList tabs { QStringLiteral("Reparti"), QStringLiteral("Articoli"), QStringLiteral("Sito"),
                             QStringLiteral("Internet") };
    // Everything typed that the Internet tab switches on.
    for (const char* box : { "txtHost", "txtUsername", "txtPassword", "txtURL" })
        w.findChild<QLineEdit*>(QString::fromLatin1(box))->setText(QStringLiteral("x"));
    for (const QString& node : { kRadice, QStringLiteral("cat001"), QStringLiteral("cat002") }) {
        w.tvwCategorie()->setCurrentItem(w.tvwCategorie()->item(node));
        for (int tab = 0; tab < 4; ++tab) {
            w.tabGestione()->setCurrentIndex(tab);
            look(node + QLatin1Char('/') + tabs[tab]);
        }
    }
    // The language drop-down's frame closes the open drop-down.
    w.ShowMenuLingua();
    QTest::mousePress(w.findChild<QWidget*>(QStringLiteral("cmdMenuLingua")), Qt::LeftButton);
    EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("picMenuLingua"))->isHidden());

    // The contexts reached what they should: a product, a language menu, the installed programs.
    for (const char* shown : { "mnuCopiaArt_2", "mnuLingua_2", "cmdButton_4", "imgButton_1", "cmdAvanzate" })
        EXPECT_TRUE(enabledIn.contains(QString::fromLatin1(shown))) << shown;
    ASSERT_GT(enabledIn.size(), 40);
    for (auto it = enabledIn.cbegin(); it != enabledIn.cend(); ++it) {
        const QString why = nothingDone(w, it.key());
        EXPECT_TRUE(why.isEmpty()) << it.key().toStdString() << " is enabled in " << it.value().join(QStringLiteral(", ")).toStdString()
                                   << " but does nothing: " << why.toStdString();
    }
    // Nothing enabled is in the list of unbuilt work.
    for (const QString& name : nonRealizzati())
        EXPECT_FALSE(enabledIn.contains(name)) << name.toStdString();
}

} // namespace mx::test
