// The work-folder window "Mercatix - Selezione cartelle" on the loaded demo shop (kept in the
// program folder): one table of what the user does before OK and what OK makes of the two
// folders, their stored settings and the warnings; the menu entry that opens it; its help;
// its look. With MX_SCREENSHOT_DIR set (scripts/screenshots.sh) a picture is saved there.
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/frmbrowse.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace mx::test {

namespace {

// Builds frmBrowse directly instead of through its modal menu entry, so a test can act on the
// dialog before OK and check the results afterwards.
class BrowseTest : public MainWindowTest {
protected:
    // These are the main window's stored folder settings: txtSetting_0 is the site folder and
    // txtSetting_1 the script folder, both written through the callback passed in apri.
    QString setting(int i) const { return main->findChild<QLineEdit*>(QStringLiteral("txtSetting_%1").arg(i))->text(); }

    // The dialog as the menu fills it.
    std::unique_ptr<frmBrowse> apri(frmMain& w)
    {
        // OK saves through this callback into the main window's setting boxes; folder 0 is the
        // site folder and folder 1 the script folder.
        auto d = std::make_unique<frmBrowse>(state, program, [&w](int i, const QString& t) { w.setTxtSetting(i, t); }, &w);
        d->setCartella(0, state.CartellaSito);
        d->setCartella(1, state.CartellaScript);
        QObject::connect(d.get(), &frmBrowse::guida, &w, &frmMain::MostraGuida);
        // The dialog is never shown here, so activation is called by hand, and both folders are
        // expected to carry tag 2 right after it.
        d->Form_Activate();
        return d;
    }
    static QLineEdit* box(frmBrowse& d, int i) { return d.findChild<QLineEdit*>(QStringLiteral("txtCart_%1").arg(i)); }
    // The reset button's Tag records a folder's state, as the table's tag column shows: "2" when
    // untouched, "1" after a reset, and empty once the text was typed or browsed.
    static QString tag(frmBrowse& d, int i)
    {
        return d.findChild<QToolButton*>(QStringLiteral("cmdCartReset_%1").arg(i))->property("Tag").toString();
    }
};

// Builds the warning OK shows for a refused folder; for example avviso("/", "è la root di un
// disco") gives "La cartella '/' è la root di un disco: l'impostazione non sarà salvata".
QString avviso(const QString& path, const char* what)
{
    return QStringLiteral("La cartella '") + path + QStringLiteral("' ") + QString::fromUtf8(what)
        + QStringLiteral(": l'impostazione non sarà salvata");
}

} // namespace

TEST_F(BrowseTest, WhatOkMakesOfEachFolder)
{
    frmMain& w = loaded();
    const QString online = program + QStringLiteral("/online"), scripts = program + QStringLiteral("/scripts");
    const QString altrove = tmp.path() + QStringLiteral("/siti");
    QDir().mkpath(altrove);
    QDir().mkpath(program + QStringLiteral("/db"));
    ASSERT_EQ(state.CartellaSito, online);
    ASSERT_EQ(state.CartellaScript, scripts);

    // Fill puts c.text into CartellaSito before the dialog opens, Type writes into the box, Browse
    // answers the folder chooser, Reset presses the reset button, and BrowseThenReset browses and
    // then resets.
    enum Act { None, Fill, Type, Browse, Reset, BrowseThenReset };
    // Reading the rows: a default filled in with a trailing separator counts as untouched, and a
    // folder elsewhere is stored. A reset stores an empty setting unless the default is missing.
    // Refused folders keep the old folder and setting and give exactly one warning: blank, a disk
    // root, the shop folder, a shop or program sub-folder, or a folder above the shop.
    const struct Case {
        const char* what;
        Act act;
        QString text;       // the site folder filled in, typed, or chosen with the browse button
        bool removeDefault; // the shop's online folder is missing
        QString site;       // CartellaSito after OK
        QString stored;     // txtSetting_0 after OK ("-": as before)
        QString tag;        // the state before OK
        QString warning;
    } cases[] = {
        { "untouched, trailing separator", Fill, online + QLatin1Char('/'), false, online, QStringLiteral("-"), QStringLiteral("2"), {} },
        { "untouched", None, {}, false, online, QStringLiteral("-"), QStringLiteral("2"), {} },
        { "typed elsewhere", Type, altrove + QLatin1Char('/'), false, altrove, altrove, QString(), {} },
        { "browsed elsewhere", Browse, altrove, false, altrove, altrove, QString(), {} },
        { "reset", Reset, {}, false, online, QString(), QStringLiteral("1"), {} },
        { "browse then reset", BrowseThenReset, altrove, false, online, QString(), QStringLiteral("1"), {} },
        { "reset, default missing", Reset, {}, true, online, QStringLiteral("-"), QStringLiteral("1"),
          avviso(online, "non esiste") },
        { "empty box", Type, QStringLiteral("   "), false, online, QStringLiteral("-"), QString(), avviso({}, "non esiste") },
        { "root", Type, QStringLiteral("/"), false, online, QStringLiteral("-"), QString(),
          avviso(QStringLiteral("/"), "è la root di un disco") },
        { "shop folder", Type, program, false, online, QStringLiteral("-"), QString(),
          avviso(program, "è la cartella del negozio") },
        { "shop's db", Type, program + QStringLiteral("/db"), false, online, QStringLiteral("-"), QString(),
          avviso(program + QStringLiteral("/db"), "è una cartella del negozio o del programma") },
        { "program's template", Type, program + QStringLiteral("/template"), false, online, QStringLiteral("-"), QString(),
          avviso(program + QStringLiteral("/template"), "è una cartella del negozio o del programma") },
        { "above the shop", Type, tmp.path(), false, online, QStringLiteral("-"), QString(),
          avviso(tmp.path(), "è una cartella del negozio o del programma") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same folders with "prima" in both setting boxes, so a "-" row
        // can prove that nothing was written.
        state.CartellaSito = c.act == Fill ? c.text : online;
        state.CartellaScript = scripts;
        w.setTxtSetting(0, QStringLiteral("prima"));
        w.setTxtSetting(1, QStringLiteral("prima"));
        // The online folder is created again each round because the missing-default case deletes
        // it, and once more after the loop.
        QDir().mkpath(online);
        if (c.removeDefault)
            QDir(online).removeRecursively();
        // Clearing the scripted user keeps each case's messages separate from the previous case's.
        user.clear();
        auto d = apri(w);
        // Whatever the case, the site folder starts untouched with tag 2, even when CartellaSito
        // carries a trailing separator.
        EXPECT_EQ(tag(*d, 0), QStringLiteral("2"));
        if (c.act == Type)
            box(*d, 0)->setText(c.text);
        if (c.act == Browse || c.act == BrowseThenReset) {
            user.folder(c.text);
            d->cmdCart_Click(0);
        }
        if (c.act == Reset || c.act == BrowseThenReset)
            d->cmdCartReset_Click(0);
        EXPECT_EQ(tag(*d, 0), c.tag);
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();

        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(state.CartellaSito, c.site);
        // For example, the typed row gives altrove + "/" and expects altrove, without the
        // separator, while the reset row expects an empty setting.
        EXPECT_EQ(setting(0), c.stored == QLatin1String("-") ? QStringLiteral("prima") : c.stored);
        EXPECT_EQ(user.messageTexts(), c.warning.isEmpty() ? QStringList() : QStringList { c.warning });
        if (!c.warning.isEmpty()) {
            EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
        }
        // The other folder, untouched, is handled on its own.
        EXPECT_EQ(state.CartellaScript, scripts);
        EXPECT_EQ(setting(1), QStringLiteral("prima"));
    }
    QDir().mkpath(online);
}

TEST_F(BrowseTest, BrowsePromptsCancelAndHelp)
{
    frmMain& w = loaded();
    auto d = apri(w);
    // An empty answer is a cancelled chooser.
    user.folder(QString());
    d->findChild<QToolButton*>(QStringLiteral("cmdCart_1"))->click();
    ASSERT_EQ(user.events().size(), 1);
    EXPECT_EQ(user.events()[0].title, QStringLiteral("Selezionare la cartella in cui verranno generati gli script e il database:"));
    // Each chooser opens at the folder of the button that was pressed, here the script folder.
    EXPECT_EQ(user.events()[0].start, state.CartellaScript);
    EXPECT_EQ(tag(*d, 1), QStringLiteral("2")) << "a cancelled chooser changes nothing";
    user.folder(QString());
    d->cmdCart_Click(0);
    EXPECT_EQ(user.events()[1].title, QStringLiteral("Selezionare la cartella in cui verranno generate le pagine del negozio:"));

    d->findChild<QPushButton*>(QStringLiteral("cmdHelp"))->click();
    // F1 on a box opens the same help page as the Help button, which is why the page appears
    // twice.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(box(*d, 0), &f1);
    const QString page = program + QStringLiteral("/help/pagine/cartelle.htm");
    EXPECT_EQ(user.openedDocuments(), (QStringList { page, page }));
    EXPECT_TRUE(QFileInfo::exists(page));

    // Annulla: nothing changes, whatever was typed.
    const QString site = state.CartellaSito;
    // Annulla must leave CartellaSito as it was, even after the box's text was changed.
    box(*d, 0)->setText(tmp.path());
    d->findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(state.CartellaSito, site);
}

// The menu entry fills a fresh window with the present folders and shows it modally.
TEST_F(BrowseTest, MenuEntryOpensAFreshWindowModally)
{
    frmMain& w = loaded();
    QStringList seen;
    for (int round = 0; round < 2; ++round) {
        // The single-shot runs once the menu's modal dialog is up, records what it shows and
        // accepts it; a round with no frmBrowse active records nothing, so the final comparison
        // fails.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<frmBrowse*>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen << d->windowTitle() << box(*d, 0)->text() << box(*d, 1)->text() << tag(*d, 0)
                 << QString::number(d->findChild<QWidget*>(QStringLiteral("chkReset"))->property("checked").toBool());
            // A script folder that does not exist makes OK warn and keep the old one, so the
            // second round shows the same folders and the warnings add up to two.
            box(*d, 1)->setText(tmp.path() + QStringLiteral("/nessuna"));
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        w.menuEntry(QStringLiteral("mnuFileG2_0"))->trigger();
    }
    // The last item is chkReset read as unchecked, "0".
    const QStringList once { QStringLiteral("Mercatix - Selezione cartelle"), program + QStringLiteral("/online"),
                             program + QStringLiteral("/scripts"), QStringLiteral("2"), QStringLiteral("0") };
    EXPECT_EQ(seen, once + once);
    EXPECT_EQ(user.messageTexts().size(), 2);
}

TEST_F(BrowseTest, ItalianTextsWholeAndTheBoxesFollowTheWidth)
{
    frmMain& w = loaded();
    auto d = apri(w);
    d->show();
    QApplication::processEvents();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Mercatix - Selezione cartelle"));
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("lblCart_0"))->text(), QStringLiteral("Pagine del negozio:"));
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("lblCart_1"))->text(), QStringLiteral("BackOffice:"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(d->findChild<QToolButton*>(QStringLiteral("cmdCart_%1").arg(i))->toolTip(), QStringLiteral("Seleziona la cartella"));
        EXPECT_EQ(d->findChild<QToolButton*>(QStringLiteral("cmdCartReset_%1").arg(i))->toolTip(), QStringLiteral("Reset"));
    }
    EXPECT_TRUE(d->findChild<QWidget*>(QStringLiteral("chkReset"))->isHidden());
    // A text counts as whole when the control is at least as wide as its preferred width, or, for
    // a wrapping label, at least as tall as its text needs at its width.
    const auto whole = [&] {
        for (QLabel* l : d->findChildren<QLabel*>()) {
            SCOPED_TRACE(l->objectName().toStdString());
            if (l->wordWrap())
                EXPECT_GE(l->height(), l->heightForWidth(l->width()));
            else
                EXPECT_GE(l->width(), l->sizeHint().width());
        }
        for (QPushButton* b : d->findChildren<QPushButton*>())
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
    };
    whole();
    // With the variable unset no picture is saved.
    const QString folder = qEnvironmentVariable("MX_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(d->grab().save(folder + QStringLiteral("/frmBrowse.png")));
    }
    const int narrow = box(*d, 0)->width();
    // Widening the dialog by 200 pixels must widen both folder boxes by exactly 200, so all the
    // extra width goes to the boxes.
    d->resize(d->width() + 200, d->height());
    QApplication::processEvents();
    EXPECT_EQ(box(*d, 0)->width(), narrow + 200);
    EXPECT_EQ(box(*d, 1)->width(), narrow + 200);
    // At the minimum size every text must still be shown whole.
    d->resize(d->minimumSizeHint());
    QApplication::processEvents();
    whole();
}

} // namespace mx::test
