// The menu bar of the main window: captions, access keys, initial states and handlers.
#include "mainwindow/ui/frmmain.h"
#include "commerce/ui/frmordini.h"
#include "import/importaesterno.h"
#include "import/ui/frmimportavetus.h"
#include "mainwindow/ui/esporta_ui.h"
#include "mainwindow/ui/importagx_main.h"

#include "platform/files.h"
#include "publish/ui/frmfirewall.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"
#include "shop/shopfolder.h"
#include "shop/shopstate.h"
#include "generation/ui/frmlingue.h"
#include "generation/ui/frmtags.h"
#include "generation/ui/frmvetrina.h"
#include "shop/ui/frmabout.h"
#include "sitebuild/workfolders.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>

namespace mx {

// Builds the window's menu bar and holds the handlers that its entries open. Every entry and
// submenu goes through voce or sottomenu, which register it by object name in m_actions (submenus
// also in m_menus), so other code reaches entries by name; the off lambda here, menuLingue and
// SetLingua do so. An entry gets a lambda, a dispatcher command number run through EseguiComando,
// or no handler at all. The bar has four top-level Modifica menus, one per tab, and only the
// departments one starts visible. The dialogs built here run through exec, except the introduction
// and search windows, which are shown non-modally.
QAction* frmMain::voce(QMenu* menu, const QString& name, const QString& caption, std::function<void()> action)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    // An empty function connects nothing, so the entry exists and can be found by name but gets no
    // handler here.
    if (action)
        connect(a, &QAction::triggered, this, [action = std::move(action)] { action(); });
    // The lookups by name used throughout this window rely on this registration, with each name
    // given once.
    m_actions.insert(name, a);
    return a;
}

// An entry that runs a command of the dispatcher; it carries the command's number.
QAction* frmMain::voce(QMenu* menu, const QString& name, const QString& caption, int command)
{
    QAction* a = voce(menu, name, caption, [this, command] { EseguiComando(command); });
    // The command number is also kept on the action as the property "comando", so code holding
    // only the action can read it.
    a->setProperty("comando", command);
    return a;
}

QMenu* frmMain::sottomenu(QMenu* menu, const QString& name, const QString& caption)
{
    // A null parent menu puts the submenu directly on the menu bar, as for the top-level menus
    // below.
    QMenu* sub = menu ? menu->addMenu(caption) : menuBar()->addMenu(caption);
    sub->setObjectName(name);
    // The submenu's own action carries the same name and is registered in m_actions too, so a
    // whole submenu can be disabled or hidden by name just like a plain entry, as off does with
    // mnuSpostaRep.
    sub->menuAction()->setObjectName(name);
    m_menus.insert(name, sub);
    m_actions.insert(name, sub->menuAction());
    return sub;
}

void frmMain::creaMenu()
{
    // Disables entries by name; each name must already be registered by a voce or sottomenu call
    // earlier in this function.
    const auto off = [this](std::initializer_list<const char*> names) {
        for (const char* n : names)
            m_actions.value(QString::fromUtf8(n))->setEnabled(false);
    };

    // File
    QMenu* file = sottomenu(nullptr, QStringLiteral("mnuFile"), QStringLiteral("&File"));
    voce(file, QStringLiteral("mnuFileG1_0"), QStringLiteral("&Nuovo negozio.."), [this] { m_store->NuovoNegozio(); });
    voce(file, QStringLiteral("mnuFileG1_1"), QStringLiteral("&Apri negozio..."),
         [this] { m_store->ApriNegozio(QStringLiteral("*")); });
    voce(file, QStringLiteral("mnuFileG1_2"), QStringLiteral("Esp&orta negozio per Ultrion Desk"),
         [this] { comandoEsportaNegozio(*this); })
        ->setVisible(false);
    voce(file, QStringLiteral("mnuFileG1_3"), QStringLiteral("Importa negozio Vetus..."),
         [this] { comandoImportaVetus(this, *m_store, m_state); });
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileSep1"));
    // No handler is connected to this entry here; the same holds for every other entry built
    // without a function or command.
    voce(file, QStringLiteral("mnuFileG2_0"), QStringLiteral("Cambia le cartelle di &lavoro..."));
    voce(file, QStringLiteral("mnuFileG2_1"), QStringLiteral("&Pulisci le cartelle di lavoro..."),
         [this] { pulisciCartelle(); });
    voce(file, QStringLiteral("mnuFileG2_2"), QStringLiteral("&Rimuovi immagini inutilizzate..."));
    file->addSeparator()->setObjectName(QStringLiteral("sep60"));
    voce(file, QStringLiteral("mnuFileG3_0"), QStringLiteral("Con&figura lingue..."), [this] { mostraLingue(); });
    voce(file, QStringLiteral("mnuFileG3_1"), QStringLiteral("Replica ling&ue..."), [this] { mostraReplicaLingue(); })
        ->setEnabled(false);
    file->addSeparator()->setObjectName(QStringLiteral("sep70"));
    voce(file, QStringLiteral("mnuReplicaListino"), QStringLiteral("Replica listino..."), [this] { mostraReplicaListini(); });
    file->addSeparator()->setObjectName(QStringLiteral("sep700"));
    voce(file, QStringLiteral("mnuPersonalTags"), QStringLiteral("Tag personaliz&zati..."), [this] {
        // The dialog lives on the handler's stack only for the modal run.
        frmTags dialog(m_tags, m_state, m_program, dataSource(ShopData::Generale), this);
        mostraModale(dialog);
    });
    file->addSeparator()->setObjectName(QStringLiteral("sep75"));
    // Runs the same action as picture button 0, and the next three entries match picture buttons
    // 1, 2 and 4 through the same dispatcher commands.
    voce(file, QStringLiteral("mnuFileG4_0"), QStringLiteral("Scegli il &template..."), [this] { verificaTemplate(); });
    voce(file, QStringLiteral("mnuFileG4_2"), QStringLiteral("&Costruisci il negozio"), comando::Costruisci);
    voce(file, QStringLiteral("mnuFileG4_3"), QStringLiteral("Aggiorna il &sito..."), comando::AggiornaSito);
    voce(file, QStringLiteral("mnuFileG4_4"), QStringLiteral("&BackOffice..."), comando::BackOffice);
    file->addSeparator()->setObjectName(QStringLiteral("sep101"));
    voce(file, QStringLiteral("mnuImportaGX"), QStringLiteral("&Importa da Gestix..."), [this] { comandoImportaGX(*this); });
    voce(file, QStringLiteral("mnuGXgiac"), QStringLiteral("Aggiorna giacenze da Gestix..."))->setVisible(false);
    voce(file, QStringLiteral("mnuSO"), QStringLiteral("Scarica ordini..."))->setVisible(false);
    voce(file, QStringLiteral("mnuImportaQZ"), QStringLiteral("&Importa da Quarzo..."),
         [this] { ImportaEsterno(*m_store, m_program); })
        ->setVisible(false);
    file->addSeparator()->setObjectName(QStringLiteral("sep102"));
    voce(file, QStringLiteral("mnuEsci"), QStringLiteral("&Esci"), [this] { mnuEsci_Click(); });

    // Modifica of the departments tab
    QMenu* rep = sottomenu(nullptr, QStringLiteral("mnuReparti"), QStringLiteral("&Modifica"));
    QMenu* sposta = sottomenu(rep, QStringLiteral("mnuSpostaRep"), QStringLiteral("&Sposta"));
    // The numbers are dispatcher commands; in each tab's menu, the pairs Su and Giu and Prima and
    // Dopo run different commands.
    voce(sposta, QStringLiteral("mnuSpostaRepG1_0"), QStringLiteral("&Su"), 17);
    voce(sposta, QStringLiteral("mnuSpostaRepG1_1"), QStringLiteral("&Giu"), 16);
    rep->addSeparator()->setObjectName(QStringLiteral("sep20"));
    QMenu* aggiungi = sottomenu(rep, QStringLiteral("mnuAggiungiCat"), QStringLiteral("&Aggiungi"));
    voce(aggiungi, QStringLiteral("mnuAggiungiCatG1_0"), QStringLiteral("&Prima"), 15);
    voce(aggiungi, QStringLiteral("mnuAggiungiCatG1_1"), QStringLiteral("&Dopo"), 14);
    voce(aggiungi, QStringLiteral("mnuAggiungiCatG1_2"), QStringLiteral("&Sottoreparto"), 20);
    rep->addSeparator()->setObjectName(QStringLiteral("sep21"));
    voce(rep, QStringLiteral("mnuCopiaCat_0"), QStringLiteral("&Copia"), 12);
    voce(rep, QStringLiteral("mnuCopiaCat_1"), QStringLiteral("&Incolla"), 11);
    voce(rep, QStringLiteral("mnuCopiaCat_2"), QStringLiteral("&Elimina"), 13);
    rep->addSeparator()->setObjectName(QStringLiteral("sep26"));
    voce(rep, QStringLiteral("mnuImmagineCat_0"), QStringLiteral("Impos&ta immagine"), 19);
    voce(rep, QStringLiteral("mnuImmagineCat_1"), QStringLiteral("Eli&mina immagine"), 18);
    rep->addSeparator()->setObjectName(QStringLiteral("sep27"));
    voce(rep, QStringLiteral("mnuTasto_0"), QStringLiteral("Imposta immagine &pulsante"), 25);
    voce(rep, QStringLiteral("mnuTasto_1"), QStringLiteral("Elimina immagine p&ulsante"), 24);
    rep->addSeparator()->setObjectName(QStringLiteral("seplogo1"));
    QMenu* logoR = sottomenu(rep, QStringLiteral("mnuImpostaLogoRep"), QStringLiteral("Imposta logo &negozio"));
    // The logo commands 29, 32, 28 and 33 appear in both the departments and the products menus.
    voce(logoR, QStringLiteral("mnuImpostaLogoR_1"), QStringLiteral("&normale"), 29);
    voce(logoR, QStringLiteral("mnuImpostaLogoR_2"), QStringLiteral("&piccolo"), 32);
    QMenu* delR = sottomenu(rep, QStringLiteral("mnuEliminaLogoRep"), QStringLiteral("Elimina logo nego&zio"));
    voce(delR, QStringLiteral("mnuEliminaLogoR_1"), QStringLiteral("&normale"), 28);
    voce(delR, QStringLiteral("mnuEliminaLogoR_2"), QStringLiteral("&piccolo"), 33);
    rep->addSeparator()->setObjectName(QStringLiteral("sep399"));
    voce(rep, QStringLiteral("mnuVariaPrezzi1"), QStringLiteral("Modifica prezzi..."), [this] { mostraVariaPrezzi(); });
    // Left enabled at start: Aggiungi with its Sottoreparto entry, the Imposta logo submenu and
    // entries, the Elimina logo submenu (its two entries are off) and Modifica prezzi.
    off({ "mnuSpostaRep", "mnuSpostaRepG1_0", "mnuSpostaRepG1_1", "mnuAggiungiCatG1_0", "mnuAggiungiCatG1_1",
          "mnuCopiaCat_0", "mnuCopiaCat_1", "mnuCopiaCat_2", "mnuImmagineCat_0", "mnuImmagineCat_1", "mnuTasto_0",
          "mnuTasto_1", "mnuEliminaLogoR_1", "mnuEliminaLogoR_2" });

    // Modifica of the products tab
    QMenu* art = sottomenu(nullptr, QStringLiteral("mnuArticoli"), QStringLiteral("&Modifica"));
    QMenu* spostaA = sottomenu(art, QStringLiteral("mnuSpostaArt"), QStringLiteral("&Sposta"));
    voce(spostaA, QStringLiteral("mnuSpostaArtG1_0"), QStringLiteral("&Su"), 0);
    voce(spostaA, QStringLiteral("mnuSpostaArtG1_1"), QStringLiteral("&Giu"), 1);
    art->addSeparator()->setObjectName(QStringLiteral("sep0"));
    QMenu* aggiungiA = sottomenu(art, QStringLiteral("mnuAggiungiArt"), QStringLiteral("&Aggiungi"));
    voce(aggiungiA, QStringLiteral("mnuAggiungiArtG1_0"), QStringLiteral("&Prima"), 2);
    voce(aggiungiA, QStringLiteral("mnuAggiungiArtG1_1"), QStringLiteral("&Dopo"), 3);
    art->addSeparator()->setObjectName(QStringLiteral("sep1"));
    voce(art, QStringLiteral("mnuCopiaArt_0"), QStringLiteral("&Copia"), 5);
    voce(art, QStringLiteral("mnuCopiaArt_1"), QStringLiteral("&Incolla"), 6);
    voce(art, QStringLiteral("mnuCopiaArt_2"), QStringLiteral("&Elimina"), 4);
    art->addSeparator()->setObjectName(QStringLiteral("sep3"));
    voce(art, QStringLiteral("mnuRicerca"), QStringLiteral("&Ricerca..."), 21);
    art->addSeparator()->setObjectName(QStringLiteral("sep2"));
    QMenu* opzioni = sottomenu(art, QStringLiteral("mnuOpzioni"), QStringLiteral("&Definisci varianti"));
    const int optionCommands[] = { 30, 31, 34, 35 };
    for (int i = 1; i <= 4; ++i)
        voce(opzioni, QStringLiteral("mnuOpzione_%1").arg(i), QStringLiteral("&%1").arg(i), optionCommands[i - 1]);
    art->addSeparator()->setObjectName(QStringLiteral("sep6"));
    QMenu* imposta = sottomenu(art, QStringLiteral("mnuImpostaImmagineArt"), QStringLiteral("Impos&ta immagine"));
    QMenu* elimina = sottomenu(art, QStringLiteral("mnuEliminaImmagineArt"), QStringLiteral("Eli&mina immagine"));
    const char* pics[] = { "&1", "&2", "&piccola" };
    const int setCommands[] = { 9, 23, 26 }, clearCommands[] = { 10, 22, 27 };
    // Entry i runs setCommands[i - 1] in Imposta and clearCommands[i - 1] in Elimina; for example,
    // the small picture (i = 3) is set with 26 and cleared with 27.
    for (int i = 1; i <= 3; ++i) {
        voce(imposta, QStringLiteral("mnuImpostaImmagine_%1").arg(i), QString::fromUtf8(pics[i - 1]),
             setCommands[i - 1]);
        voce(elimina, QStringLiteral("mnuEliminaImmagine_%1").arg(i), QString::fromUtf8(pics[i - 1]),
             clearCommands[i - 1]);
    }
    art->addSeparator()->setObjectName(QStringLiteral("seplogoA"));
    QMenu* logoA = sottomenu(art, QStringLiteral("mnuImpostaLogoArt"), QStringLiteral("Imposta logo &negozio"));
    voce(logoA, QStringLiteral("mnuImpostaLogoA_1"), QStringLiteral("&normale"), 29);
    voce(logoA, QStringLiteral("mnuImpostaLogoA_2"), QStringLiteral("&piccolo"), 32);
    QMenu* delA = sottomenu(art, QStringLiteral("mnuEliminaLogoArt"), QStringLiteral("Elimina logo nego&zio"));
    voce(delA, QStringLiteral("mnuEliminaLogoA_1"), QStringLiteral("&normale"), 28);
    voce(delA, QStringLiteral("mnuEliminaLogoA_2"), QStringLiteral("&piccolo"), 33);
    art->addSeparator()->setObjectName(QStringLiteral("sep400"));
    voce(art, QStringLiteral("mnuVariaPrezzi2"), QStringLiteral("Modifica prezzi..."), [this] { mostraVariaPrezzi(); });
    // Left enabled at start: Ricerca, the logo submenus with their entries, and Modifica prezzi.
    off({ "mnuSpostaArt", "mnuSpostaArtG1_0", "mnuSpostaArtG1_1", "mnuAggiungiArt", "mnuAggiungiArtG1_0",
          "mnuAggiungiArtG1_1", "mnuCopiaArt_0", "mnuCopiaArt_1", "mnuCopiaArt_2", "mnuOpzioni",
          "mnuImpostaImmagineArt", "mnuImpostaImmagine_1", "mnuImpostaImmagine_2", "mnuImpostaImmagine_3",
          "mnuEliminaImmagineArt", "mnuEliminaImmagine_1", "mnuEliminaImmagine_2", "mnuEliminaImmagine_3" });
    // This menu, like those of the site and Internet tabs below, starts hidden.
    art->menuAction()->setVisible(false);

    // Modifica of the site tab
    QMenu* sito = sottomenu(nullptr, QStringLiteral("mnuSito"), QStringLiteral("&Modifica"));
    const char* siteEntries[] = { "&Spese di spedizione...", "Sistemi di &pagamento...",
                                  "Testo &e-mail di conferma...", "Impostazioni &vetrina...", "&Campi obbligatori..." };
    // The second action is empty, so Sistemi di pagamento gets no handler here.
    const std::function<void()> siteActions[] = {
        [this] { mostraSpedizione(); },
        {},
        [this] {
            // The e-mail dialog works on the window's own txtTestoEmail box.
            frmEmail dialog(findChild<QPlainTextEdit*>(QStringLiteral("txtTestoEmail")), this);
            mostraModale(dialog);
        },
        [this] { mostraVetrina(); },
        [this] {
            frmObbligatori dialog(dataSource(ShopData::Generale), this);
            mostraModale(dialog);
        },
    };
    // The loop pairs siteEntries[i] with siteActions[i], so both arrays must hold five items.
    for (int i = 0; i < 5; ++i)
        voce(sito, QStringLiteral("mnuModSito_%1").arg(i), QString::fromUtf8(siteEntries[i]), siteActions[i]);
    sito->menuAction()->setVisible(false);

    // Modifica of the Internet tab
    QMenu* internet = sottomenu(nullptr, QStringLiteral("mnuInternet"), QStringLiteral("&Modifica"));
    // The two FTP folder entries start disabled and get no handler here; only Impostazioni
    // avanzate opens a dialog.
    voce(internet, QStringLiteral("mnuCart_0"), QStringLiteral("Cartella FTP del &negozio..."))->setEnabled(false);
    voce(internet, QStringLiteral("mnuCart_1"), QStringLiteral("Cartella FTP script &CGI..."))->setEnabled(false);
    voce(internet, QStringLiteral("mnuCart_2"), QStringLiteral("&Impostazioni avanzate..."), [this] { mostraFirewall(); });
    internet->menuAction()->setVisible(false);

    // Visualizza
    QMenu* vis = sottomenu(nullptr, QStringLiteral("mnuVisualizza"), QStringLiteral("&Visualizza"));
    const char* tabCaptions[] = { "&Reparti", "&Articoli", "&Sito", "&Internet" };
    for (int i = 0; i < 4; ++i) {
        // Each tab entry switches the tab by index 0 to 3; only Reparti starts checked.
        QAction* a = voce(vis, QStringLiteral("mnuTabs_%1").arg(i), QString::fromUtf8(tabCaptions[i]),
                          [this, i] { m_tab->setCurrentIndex(i); });
        a->setCheckable(true);
        a->setChecked(i == 0);
    }
    vis->addSeparator()->setObjectName(QStringLiteral("sep25"));
    QMenu* lingua = sottomenu(vis, QStringLiteral("mnuVisualizzaLingua"), QStringLiteral("&Lingua"));
    for (int k = 1; k <= 4; ++k) {
        // Only language 1 starts visible and checked; menuLingue shows the entries up to
        // NumeroLingue, and SetLingua moves the check.
        QAction* a = voce(lingua, QStringLiteral("mnuLingua_%1").arg(k), QStringLiteral("&%1").arg(k), [this, k] {
            // Choosing the current language again does nothing.
            if (k != m_state.LinguaCorrente)
                SetLingua(k);
        });
        a->setCheckable(true);
        a->setChecked(k == 1);
        a->setVisible(k == 1);
    }
    vis->addSeparator()->setObjectName(QStringLiteral("sep30"));
    voce(vis, QStringLiteral("mnuTree_0"), QStringLiteral("&Espandi tutti i reparti"), comando::EspandiTutto);
    voce(vis, QStringLiteral("mnuTree_1"), QStringLiteral("&Comprimi tutti i reparti"), comando::ComprimiTutto);
    vis->addSeparator()->setObjectName(QStringLiteral("sep"));
    QAction* swap = voce(vis, QStringLiteral("mnuSwap"), QStringLiteral("Nascondi &dettagli"), [this] { SwapGridHeight(); });
    // F2 runs SwapGridHeight from anywhere in the window.
    swap->setShortcut(QKeySequence(Qt::Key_F2));

    // ?
    QMenu* help = sottomenu(nullptr, QStringLiteral("mnuHelp"), QStringLiteral("&?"));
    voce(help, QStringLiteral("mnuGuida_0"), QStringLiteral("&Sommario..."), [this] { MostraGuida(QStringLiteral("index.htm")); });
    voce(help, QStringLiteral("mnuGuida_2"), QStringLiteral("Introduzione..."), [this] { mostraIntro(); });
    voce(help, QStringLiteral("mnuGuida_3"), QStringLiteral("&Guida ai template..."), [this] {
        // The PDF guide in the program folder is preferred, and the RTF one is opened when no PDF
        // exists there.
        const bool pdf = fileExists(joinPath(m_program, QStringLiteral("manuale_template2.pdf")));
        ApriDocumento(pdf ? QStringLiteral("manuale_template2.pdf") : QStringLiteral("manuale_template2.rtf"), m_program);
    })->setVisible(false);
    help->addSeparator()->setObjectName(QStringLiteral("sephelp1"));
    voce(help, QStringLiteral("mnuUpdate"), QStringLiteral("&Aggiornamenti online..."));
    help->addSeparator()->setObjectName(QStringLiteral("sephelp2"));
    voce(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("&Informazioni su..."), [this] { mostraAbout(); });
}

// "&Pulisci le cartelle di lavoro...": one question for both folders, then one per folder. A
// folder the build may not write into (the shop's own folders, the program's) is never emptied.
void frmMain::pulisciCartelle()
{
    // When refusedWorkFolder names a folder, no question is asked and nothing is deleted.
    if (const auto refused = refusedWorkFolder(m_state, m_program)) {
        MsgBox(QStringLiteral("La cartella di lavoro '") + *refused
                   + QStringLiteral("' è una cartella del negozio o del programma e non può essere svuotata.\n"
                                    "Nessun file è stato cancellato."),
               MsgIcon::Exclamation);
        return;
    }
    // Any answer but Yes to the joint question stops before either folder is touched.
    if (MsgBox(QStringLiteral("Le seguenti cartelle saranno svuotate:\n\n") + m_state.CartellaSito + QLatin1Char('\n')
                   + m_state.CartellaScript
                   + QStringLiteral("\n\nATTENZIONE: Tutti i file presenti in queste cartelle verranno cancellati.\n"
                                    "Si desidera procedere con la cancellazione?"),
               MsgIcon::Question, MsgButtons::YesNo, 1)
        != MsgResult::Yes)
        return;
    // Each folder then has its own confirmation: cancelling one skips only that folder, and the
    // other is still offered.
    for (const QString& folder : { m_state.CartellaSito, m_state.CartellaScript })
        if (MsgBox(QStringLiteral("Saranno cancellati i file presenti in ") + folder, MsgIcon::Information,
                   MsgButtons::OkCancel, 1)
            == MsgResult::Ok)
            SvuotaCartella(folder);
}

// A settings dialog of page generation, shown modally; its help opens the guide.
void frmMain::mostraModale(SettingsDialog& dialog)
{
    // The guide request is connected before exec, so help works during the blocking run.
    connect(&dialog, &SettingsDialog::guida, this, &frmMain::MostraGuida);
    dialog.exec();
}

// "Impostazioni avanzate...": the FTP connection settings of the open shop (firewall.net).
void frmMain::mostraFirewall()
{
    // Without an open shop there is no folder to hold firewall.net, so nothing is shown.
    if (m_state.CartellaNegozio.isEmpty())
        return;
    frmFirewall dialog(joinPath(m_state.CartellaNegozio, QStringLiteral("firewall.net")), this);
    connect(&dialog, &frmFirewall::guida, this, &frmMain::MostraGuida);
    dialog.exec();
}

void frmMain::mostraLingue()
{
    // The dialog can switch the editing language through SetLingua while it is open; the language
    // menu is refreshed after it closes, since the names and count may have changed.
    frmLingue dialog(m_state, m_program, [this](int lingua) { SetLingua(lingua); }, this);
    mostraModale(dialog);
    menuLingue();
}

void frmMain::mostraVetrina()
{
    frmVetrina dialog(dataSource(ShopData::Generale), this);
    mostraModale(dialog);
}

void frmMain::menuLingue()
{
    for (int k = 1; k <= 4; ++k) {
        QAction* a = m_actions.value(QStringLiteral("mnuLingua_%1").arg(k));
        // For example, language 2 named English reads "&2 - English"; entries beyond NumeroLingue
        // keep their caption but are hidden.
        a->setText(QStringLiteral("&%1 - ").arg(k) + m_state.NomiLingue[size_t(k - 1)]);
        a->setVisible(m_state.NumeroLingue >= k);
    }
    // Replica lingue is enabled only when there is more than one language.
    setControlEnabled(QStringLiteral("mnuFileG3_1"), m_state.NumeroLingue > 1);
}

void frmMain::mostraIntro()
{
    // A new introduction window is built only while m_intro is null; WA_DeleteOnClose deletes the
    // window when it closes.
    if (!m_intro) {
        m_intro = new frmIntro(*this, this);
        m_intro->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_intro->show();
    m_intro->raise();
}

void frmMain::mostraRicerca()
{
    // The same single-window pattern as the introduction, applied to the search window.
    if (!m_search) {
        m_search = new frmSearch(m_state, *this, this);
        m_search->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_search->show();
    m_search->raise();
}

void frmMain::mostraAbout()
{
    // The About dialog runs modally on the stack.
    frmAbout about(m_state, m_program, this);
    about.exec();
}

} // namespace mx
