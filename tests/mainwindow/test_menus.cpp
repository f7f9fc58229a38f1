// The menu bar as the window is created, and the handlers that have no window of their own.
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/depttreewidget.h"

#include <QAction>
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
    for (QAction* a : menu->actions()) {
        out << a;
        if (a->menu())
            walk(a->menu(), out);
    }
}

} // namespace

TEST_F(MainWindowTest, MenuTreeStartsWithTheCaptionsAndStatesOfTheDesign)
{
    frmMain& w = window();
    QList<QAction*> actions;
    for (QAction* top : w.menuBar()->actions()) {
        actions << top;
        walk(top->menu(), actions);
    }
    ASSERT_EQ(actions.size(), qsizetype(std::size(kMenu)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const Entry& e = kMenu[i];
        QAction* a = actions[i];
        QString name = QString::fromUtf8(e.name);
        if (name == QStringLiteral("-")) {
            EXPECT_TRUE(a->isSeparator()) << "entry " << i << " before " << kMenu[i + 1].name;
            continue;
        }
        name.remove(QLatin1Char('|'));
        EXPECT_EQ(a->objectName(), name) << "entry " << i;
        EXPECT_EQ(a->text(), QString::fromUtf8(e.caption)) << e.name;
        const QString initial = QString::fromUtf8(e.initial);
        EXPECT_EQ(a->isVisible(), !initial.contains(QLatin1Char('h'))) << e.name;
        // Qt reports a hidden entry as disabled; the state it shows with is checked once shown.
        if (a->isVisible()) {
            EXPECT_EQ(a->isEnabled(), !initial.contains(QLatin1Char('d'))) << e.name;
        }
        EXPECT_EQ(a->isChecked(), initial.contains(QLatin1Char('t'))) << e.name;
    }
    EXPECT_EQ(w.menuEntry(QStringLiteral("mnuSwap"))->shortcut(), QKeySequence(Qt::Key_F2));
}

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
    EXPECT_TRUE(w.menuEntry(QStringLiteral("mnuFileG3_1"))->isEnabled());

    w.menuEntry(QStringLiteral("mnuLingua_2"))->trigger();
    EXPECT_EQ(state.LinguaCorrente, 2);
    EXPECT_TRUE(w.menuEntry(QStringLiteral("mnuLingua_2"))->isChecked());
    EXPECT_FALSE(w.menuEntry(QStringLiteral("mnuLingua_1"))->isChecked());
    // The department and its panel stay selected in the new language.
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat001"));
}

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
    const Message first = user.messages().at(1);
    EXPECT_EQ(first.text, QStringLiteral("Le seguenti cartelle saranno svuotate:\n\n") + state.CartellaSito
                              + QLatin1Char('\n') + state.CartellaScript
                              + QStringLiteral("\n\nATTENZIONE: Tutti i file presenti in queste cartelle verranno "
                                               "cancellati.\nSi desidera procedere con la cancellazione?"));
    EXPECT_EQ(first.defaultButton, 1);
}

TEST_F(MainWindowTest, HelpEntriesOpenTheirPages)
{
    writeBytes(program + QStringLiteral("/manuale_template2.rtf"), "x");
    frmMain& w = loaded();
    w.menuEntry(QStringLiteral("mnuGuida_0"))->trigger();
    w.menuEntry(QStringLiteral("mnuGuida_3"))->trigger();
    EXPECT_EQ(user.openedDocuments(),
              QStringList({ program + QStringLiteral("/help/index.htm"), program + QStringLiteral("/manuale_template2.rtf") }));
}

} // namespace mx::test
