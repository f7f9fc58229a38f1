// Every menu entry and every command and picture button of the main window, in every context
// the window has: enabled means it does something. An entry that runs a command needs a
// procedure for it; any other entry or button needs a handler of its click; a submenu needs an
// entry that is built; a picture button of the top bar needs its place in the bar's handler.
#include "mainwindow/commands.h"
#include "mainwindow/contextkeys.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/depttreewidget.h"
#include "shop/about.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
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

namespace mx::test {

namespace {

// What one trigger ran, as the spies saw it: the modal window it opened (closed at once), a
// window it showed, the outside program it started, the tab or language it selected, the
// first question, chooser or document of the user interaction (questions get their default
// answer), or "niente".
QString osserva(frmMain& w, ScriptedInteraction& user, const QString& started, const std::function<void()>& trigger)
{
    QStringList modal;
    QTimer poll;
    poll.setInterval(5);
    QPointer<QWidget> last;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || m == &w || !m->isVisible())
            return;
        if (m != last) {
            // Seen first: the window may still be on its way into its own loop; closed on the
            // next tick, from inside that loop.
            last = m;
            modal << QString::fromLatin1(m->metaObject()->className()).section(QStringLiteral("::"), -1);
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(m))
            dialog->reject();
        else
            m->close();
    });
    poll.start();
    QSet<QWidget*> before;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible())
            before.insert(t);
    const QString tab = w.selectedTabKey();
    const int lingua = w.state().LinguaCorrente;
    const bool dettagli = w.dettagliNascosti();
    user.clear();
    trigger();
    poll.stop();
    if (!modal.isEmpty())
        return QStringLiteral("finestra ") + modal.join(QLatin1Char(','));
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible() && !before.contains(t) && t->isWindow() && !qobject_cast<QMenu*>(t)) {
            const QString name = QString::fromLatin1(t->metaObject()->className()).section(QStringLiteral("::"), -1);
            t->close();
            return QStringLiteral("finestra ") + name;
        }
    if (!started.isEmpty())
        return QStringLiteral("programma ") + started;
    if (w.selectedTabKey() != tab)
        return QStringLiteral("scheda ") + w.selectedTabKey();
    if (w.state().LinguaCorrente != lingua)
        return QStringLiteral("lingua %1").arg(w.state().LinguaCorrente);
    if (w.dettagliNascosti() != dettagli)
        return QStringLiteral("dettagli");
    if (user.events().isEmpty())
        return QStringLiteral("niente");
    const auto& e = user.events().first();
    switch (e.kind) {
    case ScriptedInteraction::Kind::Message:
        return QStringLiteral("messaggio ") + e.message.text.section(QLatin1Char('\n'), 0, 0);
    case ScriptedInteraction::Kind::Open:
        return QStringLiteral("documento ") + QString(e.answer).replace(w.programFolder(), QStringLiteral("<programma>"));
    case ScriptedInteraction::Kind::Folder:
        return QStringLiteral("cartella ") + e.title;
    default:
        return QStringLiteral("altro ") + e.title;
    }
}

} // namespace

// The sweep: every menu entry, command button and picture button, and what the menus' tables give
// it to run. Entries of a command carry its number to the dispatcher; the others are triggered
// with spies on windows, programs, tabs and the user interaction. Every enabled entry does
// something; a control kept disabled by nonRealizzati() (none at present) stays disabled.
TEST_F(EnabledTest, EachEntryAndButtonRunsWhatTheTableSays)
{
    installEverything();
    frmMain& w = loaded();
    user.onUnexpected(ScriptedInteraction::Unexpected::AnswerDefault);
    QString started;
    w.esterni().setEsecutore([&](const QString& program, const QStringList&) {
        started = QFileInfo(program).fileName();
        return true;
    });

    // Entries that pass a command number, as the menus' tables give them.
    const char* commands =
        "mnuSpostaRepG1_0=17 mnuSpostaRepG1_1=16 mnuAggiungiCatG1_0=15 mnuAggiungiCatG1_1=14 mnuAggiungiCatG1_2=20 "
        "mnuCopiaCat_0=12 mnuCopiaCat_1=11 mnuCopiaCat_2=13 mnuImmagineCat_0=19 mnuImmagineCat_1=18 mnuTasto_0=25 "
        "mnuTasto_1=24 mnuImpostaLogoR_1=29 mnuImpostaLogoR_2=32 mnuEliminaLogoR_1=28 mnuEliminaLogoR_2=33 "
        "mnuSpostaArtG1_0=0 mnuSpostaArtG1_1=1 mnuAggiungiArtG1_0=2 mnuAggiungiArtG1_1=3 mnuCopiaArt_0=5 "
        "mnuCopiaArt_1=6 mnuCopiaArt_2=4 mnuRicerca=21 mnuOpzione_1=30 mnuOpzione_2=31 mnuOpzione_3=34 "
        "mnuOpzione_4=35 mnuImpostaImmagine_1=9 mnuImpostaImmagine_2=23 mnuImpostaImmagine_3=26 "
        "mnuEliminaImmagine_1=10 mnuEliminaImmagine_2=22 mnuEliminaImmagine_3=27 mnuImpostaLogoA_1=29 "
        "mnuImpostaLogoA_2=32 mnuEliminaLogoA_1=28 mnuEliminaLogoA_2=33 mnuTree_0=7 mnuTree_1=8 mnuFileG4_2=50 "
        "mnuFileG4_3=51 mnuFileG4_4=52";
    for (const QString& pair : QString::fromLatin1(commands).split(QLatin1Char(' '))) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        QAction* a = w.menuEntry(name);
        ASSERT_TRUE(a) << name.toStdString();
        EXPECT_EQ(a->property("comando"), QVariant(pair.section(QLatin1Char('='), 1).toInt())) << name.toStdString();
    }
    // The other entries and the picture buttons, each with what its spy sees.
    const struct {
        const char* control;
        QString runs;
    } table[] = {
        { "mnuFileG2_0", QStringLiteral("finestra frmBrowse") },
        { "mnuFileG2_1", QStringLiteral("messaggio Le seguenti cartelle saranno svuotate:") },
        { "mnuFileG3_0", QStringLiteral("finestra frmLingue") },
        { "mnuPersonalTags", QStringLiteral("finestra frmTags") },
        { "mnuSO", QStringLiteral("programma rivex.exe") },
        { "mnuModSito_3", QStringLiteral("finestra frmVetrina") },
        { "mnuCart_2", QStringLiteral("finestra frmFirewall") },
        { "mnuTabs_2", QStringLiteral("scheda kSito") },
        { "mnuTabs_0", QStringLiteral("scheda kReparti") },
        { "mnuSwap", QStringLiteral("dettagli") },
        { "mnuLingua_2", QStringLiteral("lingua 2") },
        { "mnuLingua_2", QStringLiteral("niente") }, // the editing language already
        { "mnuGuida_0", QStringLiteral("documento <programma>/help/index.htm") },
        { "mnuGuida_2", QStringLiteral("finestra frmIntro") },
        { "mnuGuida_3", QStringLiteral("documento <programma>/manuale_template2.pdf") },
        { "mnuUpdate", QStringLiteral("documento ") + indirizzoAggiornamenti() },
        { "mnuHelpAbout", QStringLiteral("finestra frmAbout") },
        { "imgButton_3", QStringLiteral("documento ") + QString::fromLatin1(kSitoProduttore) },
        { "mnuFileG4_0", QStringLiteral("finestra frmTemplate") }, // the template chooser
        { "imgButton_0", QStringLiteral("finestra frmTemplate") },
    };
    for (const auto& row : table) {
        const QString name = QString::fromLatin1(row.control);
        started.clear();
        const QString seen = osserva(w, user, started, [&] {
            if (QAction* a = w.menuEntry(name)) {
                a->trigger();
            } else {
                QWidget* picture = control(name);
                QTest::mousePress(picture, Qt::LeftButton);
                QTest::mouseRelease(picture, Qt::LeftButton);
            }
        });
        EXPECT_EQ(seen, row.runs) << row.control;
    }
}

} // namespace mx::test
