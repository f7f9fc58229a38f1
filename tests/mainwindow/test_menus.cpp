// The menu bar as the window is created, and the handlers that have no window of their own.
#include "mainwindow/contextkeys.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/depttreewidget.h"

#include "publish/publishrun.h"

#include <QAction>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTabBar>
#include <QTimer>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace mx::test {

namespace {

// An entry of the menu tree: its control name (arrays as name_index), caption and initial
// state: 'h' hidden, 'd' disabled, 't' ticked, '-' visible, enabled and unticked.
struct Entry {
    const char* name;
    const char* caption;
    const char* initial;
};

// The menu tree, top to bottom; "|" starts a top-level menu, a separator is "-".
const Entry kMenu[] = {
    { "|mnuFile", "&File", "-" },
    { "mnuFileG1_0", "&Nuovo negozio..", "-" },
    { "mnuFileG1_1", "&Apri negozio...", "-" },
    { "mnuFileG1_2", "Esp&orta negozio per Ultrion Desk", "h" },
    { "mnuFileG1_3", "Importa negozio Vetus...", "-" },
    { "-", "", "" },
    { "mnuFileG2_0", "Cambia le cartelle di &lavoro...", "-" },
    { "mnuFileG2_1", "&Pulisci le cartelle di lavoro...", "-" },
    { "mnuFileG2_2", "&Rimuovi immagini inutilizzate...", "-" },
    { "-", "", "" },
    { "mnuFileG3_0", "Con&figura lingue...", "-" },
    { "mnuFileG3_1", "Replica ling&ue...", "d" },
    { "-", "", "" },
    { "mnuReplicaListino", "Replica listino...", "-" },
    { "-", "", "" },
    { "mnuPersonalTags", "Tag personaliz&zati...", "-" },
    { "-", "", "" },
    { "mnuFileG4_0", "Scegli il &template...", "-" },
    { "mnuFileG4_2", "&Costruisci il negozio", "-" },
    { "mnuFileG4_3", "Aggiorna il &sito...", "-" },
    { "mnuFileG4_4", "&BackOffice...", "-" },
    { "-", "", "" },
    { "mnuImportaGX", "&Importa da Gestix...", "-" },
    { "mnuGXgiac", "Aggiorna giacenze da Gestix...", "h" },
    { "mnuSO", "Scarica ordini...", "h" },
    { "mnuImportaQZ", "&Importa da Quarzo...", "h" },
    { "-", "", "" },
    { "mnuEsci", "&Esci", "-" },

    { "|mnuReparti", "&Modifica", "-" },
    { "mnuSpostaRep", "&Sposta", "d" },
    { "mnuSpostaRepG1_0", "&Su", "d" },
    { "mnuSpostaRepG1_1", "&Giu", "d" },
    { "-", "", "" },
    { "mnuAggiungiCat", "&Aggiungi", "-" },
    { "mnuAggiungiCatG1_0", "&Prima", "d" },
    { "mnuAggiungiCatG1_1", "&Dopo", "d" },
    { "mnuAggiungiCatG1_2", "&Sottoreparto", "-" },
    { "-", "", "" },
    { "mnuCopiaCat_0", "&Copia", "d" },
    { "mnuCopiaCat_1", "&Incolla", "d" },
    { "mnuCopiaCat_2", "&Elimina", "d" },
    { "-", "", "" },
    { "mnuImmagineCat_0", "Impos&ta immagine", "d" },
    { "mnuImmagineCat_1", "Eli&mina immagine", "d" },
    { "-", "", "" },
    { "mnuTasto_0", "Imposta immagine &pulsante", "d" },
    { "mnuTasto_1", "Elimina immagine p&ulsante", "d" },
    { "-", "", "" },
    { "mnuImpostaLogoRep", "Imposta logo &negozio", "-" },
    { "mnuImpostaLogoR_1", "&normale", "-" },
    { "mnuImpostaLogoR_2", "&piccolo", "-" },
    { "mnuEliminaLogoRep", "Elimina logo nego&zio", "-" },
    { "mnuEliminaLogoR_1", "&normale", "d" },
    { "mnuEliminaLogoR_2", "&piccolo", "d" },
    { "-", "", "" },
    { "mnuVariaPrezzi1", "Modifica prezzi...", "-" },

    { "|mnuArticoli", "&Modifica", "h" },
    { "mnuSpostaArt", "&Sposta", "d" },
    { "mnuSpostaArtG1_0", "&Su", "d" },
    { "mnuSpostaArtG1_1", "&Giu", "d" },
    { "-", "", "" },
    { "mnuAggiungiArt", "&Aggiungi", "d" },
    { "mnuAggiungiArtG1_0", "&Prima", "d" },
    { "mnuAggiungiArtG1_1", "&Dopo", "d" },
    { "-", "", "" },
    { "mnuCopiaArt_0", "&Copia", "d" },
    { "mnuCopiaArt_1", "&Incolla", "d" },
    { "mnuCopiaArt_2", "&Elimina", "d" },
    { "-", "", "" },
    { "mnuRicerca", "&Ricerca...", "-" },
    { "-", "", "" },
    { "mnuOpzioni", "&Definisci varianti", "d" },
    { "mnuOpzione_1", "&1", "-" },
    { "mnuOpzione_2", "&2", "-" },
    { "mnuOpzione_3", "&3", "-" },
    { "mnuOpzione_4", "&4", "-" },
    { "-", "", "" },
    { "mnuImpostaImmagineArt", "Impos&ta immagine", "d" },
    { "mnuImpostaImmagine_1", "&1", "d" },
    { "mnuImpostaImmagine_2", "&2", "d" },
    { "mnuImpostaImmagine_3", "&piccola", "d" },
    { "mnuEliminaImmagineArt", "Eli&mina immagine", "d" },
    { "mnuEliminaImmagine_1", "&1", "d" },
    { "mnuEliminaImmagine_2", "&2", "d" },
    { "mnuEliminaImmagine_3", "&piccola", "d" },
    { "-", "", "" },
    { "mnuImpostaLogoArt", "Imposta logo &negozio", "-" },
    { "mnuImpostaLogoA_1", "&normale", "-" },
    { "mnuImpostaLogoA_2", "&piccolo", "-" },
    { "mnuEliminaLogoArt", "Elimina logo nego&zio", "-" },
    { "mnuEliminaLogoA_1", "&normale", "-" },
    { "mnuEliminaLogoA_2", "&piccolo", "-" },
    { "-", "", "" },
    { "mnuVariaPrezzi2", "Modifica prezzi...", "-" },

    { "|mnuSito", "&Modifica", "h" },
    { "mnuModSito_0", "&Spese di spedizione...", "-" },
    { "mnuModSito_1", "Sistemi di &pagamento...", "-" },
    { "mnuModSito_2", "Testo &e-mail di conferma...", "-" },
    { "mnuModSito_3", "Impostazioni &vetrina...", "-" },
    { "mnuModSito_4", "&Campi obbligatori...", "-" },

    { "|mnuInternet", "&Modifica", "h" },
    { "mnuCart_0", "Cartella FTP del &negozio...", "d" },
    { "mnuCart_1", "Cartella FTP script &CGI...", "d" },
    { "mnuCart_2", "&Impostazioni avanzate...", "-" },

    { "|mnuVisualizza", "&Visualizza", "-" },
    { "mnuTabs_0", "&Reparti", "t" },
    { "mnuTabs_1", "&Articoli", "-" },
    { "mnuTabs_2", "&Sito", "-" },
    { "mnuTabs_3", "&Internet", "-" },
    { "-", "", "" },
    { "mnuVisualizzaLingua", "&Lingua", "-" },
    { "mnuLingua_1", "&1", "t" },
    { "mnuLingua_2", "&2", "h" },
    { "mnuLingua_3", "&3", "h" },
    { "mnuLingua_4", "&4", "h" },
    { "-", "", "" },
    { "mnuTree_0", "&Espandi tutti i reparti", "-" },
    { "mnuTree_1", "&Comprimi tutti i reparti", "-" },
    { "-", "", "" },
    { "mnuSwap", "Nascondi &dettagli", "-" },

    { "|mnuHelp", "&?", "-" },
    { "mnuGuida_0", "&Sommario...", "-" },
    { "mnuGuida_2", "Introduzione...", "-" },
    { "mnuGuida_3", "&Guida ai template...", "h" },
    { "-", "", "" },
    { "mnuUpdate", "&Aggiornamenti online...", "-" },
    { "-", "", "" },
    { "mnuHelpAbout", "&Informazioni su...", "-" },
};

// The entries of the menu bar in display order, depth first, as (name, action).
void walk(QMenu* menu, QList<QAction*>& out)
{
    // Depth first: each entry is appended before the entries of its submenu, matching the
    // top-to-bottom order of kMenu.
    for (QAction* a : menu->actions()) {
        out << a;
        if (a->menu())
            walk(a->menu(), out);
    }
}

} // namespace

// The flattened menu bar must match kMenu entry for entry, so adding, removing or moving a menu
// item requires the same change in the table.
TEST_F(MainWindowTest, MenuTreeStartsWithTheCaptionsAndStatesOfTheDesign)
{
    frmMain& w = window();
    QList<QAction*> actions;
    // Each top-level menu is appended as its own entry, then its tree is walked.
    for (QAction* top : w.menuBar()->actions()) {
        actions << top;
        walk(top->menu(), actions);
    }
    // Stops before indexing kMenu out of range when the counts differ.
    ASSERT_EQ(actions.size(), qsizetype(std::size(kMenu)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const Entry& e = kMenu[i];
        QAction* a = actions[i];
        QString name = QString::fromUtf8(e.name);
        // Only being a separator is checked; the message names the entry that follows it.
        if (name == QStringLiteral("-")) {
            EXPECT_TRUE(a->isSeparator()) << "entry " << i << " before " << kMenu[i + 1].name;
            continue;
        }
        // Drops the top-level marker, so "|mnuFile" is compared as mnuFile.
        name.remove(QLatin1Char('|'));
        EXPECT_EQ(a->objectName(), name) << "entry " << i;
        EXPECT_EQ(a->text(), QString::fromUtf8(e.caption)) << e.name;
        const QString initial = QString::fromUtf8(e.initial);
        EXPECT_EQ(a->isVisible(), !initial.contains(QLatin1Char('h'))) << e.name;
        // Qt reports a hidden entry as disabled; the state it shows with is checked once shown.
        // An entry whose work is not built yet starts disabled whatever its design state.
        if (a->isVisible()) {
            EXPECT_EQ(a->isEnabled(), !initial.contains(QLatin1Char('d')) && realizzato(name)) << e.name;
        }
        // Ticks are checked whether the entry is shown or not.
        EXPECT_EQ(a->isChecked(), initial.contains(QLatin1Char('t'))) << e.name;
    }
    EXPECT_EQ(w.menuEntry(QStringLiteral("mnuSwap"))->shortcut(), QKeySequence(Qt::Key_F2));
}

// Languages 1, 2 and 4 get names and language 3 is NULL: entry 2 shows its name and stays visible,
// entry 3 is hidden, and entry 4 stays hidden although lingua4 has a name.
TEST_F(MainWindowTest, LanguageMenuFollowsTheShopsLanguages)
{
    execShop(program, QStringLiteral("UPDATE lingue SET lingua1='Italiano', lingua2='Inglese', lingua3=NULL, "
                                     "lingua4='Tedesco'"));
    frmMain& w = loaded();
    EXPECT_EQ(w.menuEntry(QStringLiteral("mnuLingua_1"))->text(), QStringLiteral("&1 - Italiano"));
    EXPECT_EQ(w.menuEntry(QStringLiteral("mnuLingua_2"))->text(), QStringLiteral("&2 - Inglese"));
    EXPECT_TRUE(w.menuEntry(QStringLiteral("mnuLingua_2"))->isVisible());
    EXPECT_FALSE(w.menuEntry(QStringLiteral("mnuLingua_3"))->isVisible());
    EXPECT_FALSE(w.menuEntry(QStringLiteral("mnuLingua_4"))->isVisible());
    // Enabled with a second language once the replication is built.
    EXPECT_EQ(w.menuEntry(QStringLiteral("mnuFileG3_1"))->isEnabled(), realizzato(QStringLiteral("mnuFileG3_1")));

    // Choosing language 2 makes it current and moves the tick from entry 1 to entry 2.
    w.menuEntry(QStringLiteral("mnuLingua_2"))->trigger();
    EXPECT_EQ(state.LinguaCorrente, 2);
    EXPECT_TRUE(w.menuEntry(QStringLiteral("mnuLingua_2"))->isChecked());
    EXPECT_FALSE(w.menuEntry(QStringLiteral("mnuLingua_1"))->isChecked());
    // The department and its panel stay selected in the new language.
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat001"));
}

// First a No to the warning leaves every file; then Yes, Ok for the site folder and Cancel for the
// script folder empty only the site folder.
TEST_F(MainWindowTest, EmptyingTheWorkFoldersAsksForEachFolder)
{
    frmMain& w = loaded();
    writeBytes(state.CartellaSito + QStringLiteral("/page.php"), "x");
    writeBytes(state.CartellaScript + QStringLiteral("/script.php"), "x");
    user.answer(MsgResult::No, QStringLiteral("ATTENZIONE"));
    w.menuEntry(QStringLiteral("mnuFileG2_1"))->trigger();
    EXPECT_TRUE(QFileInfo::exists(state.CartellaSito + QStringLiteral("/page.php")));

    user.answer(MsgResult::Yes, QStringLiteral("Si desidera procedere con la cancellazione?"))
        .answer(MsgResult::Ok, QStringLiteral("Saranno cancellati i file presenti in ") + state.CartellaSito)
        .answer(MsgResult::Cancel, QStringLiteral("Saranno cancellati i file presenti in ") + state.CartellaScript);
    w.menuEntry(QStringLiteral("mnuFileG2_1"))->trigger();
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_FALSE(QFileInfo::exists(state.CartellaSito + QStringLiteral("/page.php")));
    EXPECT_TRUE(QFileInfo::exists(state.CartellaScript + QStringLiteral("/script.php")));
    // Messages are not cleared between the two triggers, so index 1 is the second run's
    // confirmation listing both folders.
    const Message first = user.messages().at(1);
    EXPECT_EQ(first.text, QStringLiteral("Le seguenti cartelle saranno svuotate:\n\n") + state.CartellaSito
                              + QLatin1Char('\n') + state.CartellaScript
                              + QStringLiteral("\n\nATTENZIONE: Tutti i file presenti in queste cartelle verranno "
                                               "cancellati.\nSi desidera procedere con la cancellazione?"));
    EXPECT_EQ(first.defaultButton, 1);
}

// A work folder that is the shop's own folder, one of its folders or one of the program's is
// never emptied: the user is told which one, nothing is asked and nothing is deleted.
TEST_F(MainWindowTest, EmptyingRefusesTheShopsAndTheProgramsFolders)
{
    // The demo shop is the program folder; its site folder set to the shop folder itself.
    execShop(program, QStringLiteral("UPDATE generale SET siteonline = '%1'").arg(program));
    frmMain& w = loaded();
    ASSERT_EQ(state.CartellaSito, program);
    // Each case names the work folder expected to be refused; an empty refused means the shop
    // folder itself, e.g. site "online" with script "db" is refused as the program folder's db.
    const struct {
        const char* site;   // relative to the shop folder; nullptr: as loaded
        const char* script;
        const char* refused;
    } cases[] = {
        { nullptr, "scripts", "" },
        { "online", "db", "db" },
        { "template", "scripts", "template" },
        { "online", "code/sub", "code/sub" },
    };
    for (const auto& c : cases) {
        if (c.site)
            state.CartellaSito = program + QLatin1Char('/') + QString::fromLatin1(c.site);
        state.CartellaScript = program + QLatin1Char('/') + QString::fromLatin1(c.script);
        // An empty refused string stands for the shop folder itself.
        const QString refused = *c.refused ? program + QLatin1Char('/') + QString::fromLatin1(c.refused) : program;
        // Cleared per case, so exactly one message belongs to this case.
        user.clear();
        w.menuEntry(QStringLiteral("mnuFileG2_1"))->trigger();
        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        ASSERT_EQ(user.messages().size(), 1) << c.script;
        EXPECT_EQ(user.lastMessage().text,
                  QStringLiteral("La cartella di lavoro '") + refused
                      + QStringLiteral("' è una cartella del negozio o del programma e non può essere svuotata.\n"
                                       "Nessun file è stato cancellato."));
        EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
        // Files in the shop folder survive every refusal.
        EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("/catalog.mdb")));
        EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("/source.new")));
    }
}

// "Impostazioni avanzate..." opens the FTP connection settings of the shop, from the button of
// the Internet tab and from its menu; the port saved there is the one publishing connects to.
TEST_F(MainWindowTest, AdvancedFtpSettingsOpenFromTheTabAndTheMenuAndPublishingUsesThePort)
{
    // The Internet tab is made current so its button and menu entry are available; the two runs
    // save ports 2121 and 2122.
    frmMain& w = loaded();
    w.tabGestione()->setCurrentIndex(3);
    int port = 2120;
    for (const char* control : { "cmdAvanzate", "mnuCart_2" }) {
        ++port;
        QString shown;
        // Runs once the modal dialog's event loop spins; if no modal dialog is up, shown stays
        // empty and the check below fails.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            shown = dialog->objectName();
            dialog->findChild<QLineEdit*>(QStringLiteral("txtFTPport"))->setText(QString::number(port));
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        // menuEntry gives null for a name that is not a menu entry, and then the window's button
        // of that name is clicked.
        if (QAction* entry = w.menuEntry(QString::fromUtf8(control))) {
            ASSERT_TRUE(entry->isVisible() && entry->isEnabled());
            entry->trigger();
        } else {
            QTest::mouseClick(w.findChild<QPushButton*>(QString::fromUtf8(control)), Qt::LeftButton);
        }
        EXPECT_EQ(shown, QStringLiteral("frmFirewall")) << control;
        // A new publish run built from the saved general data shows the port publishing will use.
        PublishRun run(publishInputs(state, w.dataSource(ShopData::Generale)));
        run.load();
        EXPECT_EQ(run.upload().client().settings().port, port) << control;
    }
    // The last saved port, 2122, is the one stored in firewall.net.
    EXPECT_TRUE(readBytes(program + QStringLiteral("/firewall.net")).contains("FPRT: 2122")) << readBytes(program + QStringLiteral("/firewall.net")).toStdString();
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// The template guide file is written before loading; mnuGuida_3 is hidden in the design, and
// triggering it still opens the guide.
TEST_F(MainWindowTest, HelpEntriesOpenTheirPages)
{
    writeBytes(program + QStringLiteral("/manuale_template2.rtf"), "x");
    frmMain& w = loaded();
    // The contents page of the help, then the template guide.
    ASSERT_TRUE(w.menuEntry(QStringLiteral("mnuGuida_0"))->isEnabled());
    w.menuEntry(QStringLiteral("mnuGuida_0"))->trigger();
    w.menuEntry(QStringLiteral("mnuGuida_3"))->trigger();
    const QStringList expected { program + QStringLiteral("/help/index.htm"), program + QStringLiteral("/manuale_template2.rtf") };
    EXPECT_EQ(user.openedDocuments(), expected);
}

} // namespace mx::test

namespace mx::test {

// Each case opens a dialog from a menu entry or a button, checks which modal dialog came up,
// presses F1 in it and, when a topic is given, expects exactly that help page opened.
TEST_F(MainWindowTest, SettingsDialogsOpenModallyAndTheirHelpOpensTheGuide)
{
    struct Case {
        const char* control; // a menu entry, or a button of the window
        const char* dialog;
        const char* topic;
        // Only cmdP3P needs tab 3; every other case runs with the site tab current.
        int tab = 2; // the site tab, where the showcase button is
    };
    const Case cases[] = {
        { "mnuFileG4_0", "frmTemplate", "pagine/template.htm" },
        { "mnuFileG3_0", "frmLingue", "pagine/lingue1.htm" },
        { "mnuModSito_3", "frmVetrina", "pagine/vetrina.htm" },
        { "cmdVetrina", "frmVetrina", "pagine/vetrina.htm" },
        { "mnuPersonalTags", "frmTags", nullptr },
        { "mnuModSito_2", "frmEmail", nullptr },
        { "mnuModSito_4", "frmObbligatori", nullptr },
        { "cmdP3P", "frmP3P", nullptr, 3 },
    };
    frmMain& w = loaded();
    for (const Case& c : cases) {
        w.tabGestione()->setCurrentIndex(c.tab);
        // Cleared per case, so openedDocuments holds only this dialog's help page.
        user.clear();
        QString shown;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            shown = dialog->objectName();
            QTest::keyClick(dialog, Qt::Key_F1);
            // Queued, so the dialog closes from its own event loop after the F1 press has been
            // handled.
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
        if (QAction* entry = w.menuEntry(QString::fromUtf8(c.control)))
            entry->trigger();
        else
            QTest::mouseClick(w.findChild<QPushButton*>(QString::fromUtf8(c.control)), Qt::LeftButton);
        EXPECT_EQ(shown, QString::fromUtf8(c.dialog)) << c.control;
        // A case with no topic leaves the opened documents unchecked.
        if (c.topic) {
            EXPECT_EQ(user.openedDocuments(),
                      QStringList({ program + QStringLiteral("/help/") + QString::fromUtf8(c.topic) }))
                << c.control;
        }
    }
}

} // namespace mx::test
