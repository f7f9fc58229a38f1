#pragma once
// frmMain: the main window. Four tabs (departments, products, site, Internet) over panels that
// overlap in two screen areas, the department tree, the command buttons and picture buttons,
// the menu bar, the language drop-down and the status line. It is the ShopWindow the shop
// store loads a shop into, the CommandControls the enablement switches, and it owns the five
// data sources the panels are bound to.
#include "catalogue/clipboard.h"
#include "catalogue/structure.h"
#include "mainwindow/commands.h"
#include "mainwindow/contextkeys.h"
#include "mainwindow/depttree.h"
#include "mainwindow/programmiesterni.h"
#include "mainwindow/startup.h"
#include "generation/tagfiles.h"
#include "platform/db/datasource.h"
#include "shop/shopstore.h"
#include "shop/shopwindow.h"
#include "catalogue/ui/frmsearch.h"
#include "shop/ui/frmintro.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFormLayout;
class QMimeData;
class QLabel;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QTabBar;
class QTimer;

namespace mx {

class DeptTreeWidget;
class SettingsDialog;
class FieldBinder;
struct RegolaCampo;
class frmAbout;
class frmImages;

class frmMain : public QMainWindow, public ShopWindow, public CommandControls, public IntroHost, public VistaCatalogo,
                public VistaAppunti, public SearchHost {
    Q_OBJECT
public:
    frmMain(ShopState& state, QString programFolder, QWidget* parent = nullptr);
    ~frmMain() override;

    // --- load, activation, unload ---
    // The start-up load: settings and menus, then the shop through the shop store. Returns the
    // load's result: 0 the window has unloaded itself, 1 loaded, 2 another shop was loaded.
    int Form_Load();
    void Form_Activate();
    bool isUnloaded() const { return m_unloaded; }
    // The splash window the first activation closes.
    void setSplash(QWidget* splash) { m_splash = splash; }
    // Runs the build window modally (command 50); the build window of the site build unless
    // replaced.
    void setBuildWindow(std::function<void(frmMain&)> run) { m_buildWindow = std::move(run); }

    ShopStore& store() { return *m_store; }
    Comandi& comandi() { return *m_comandi; }
    ShopState& state() { return m_state; }
    const DeptTree& albero() const { return m_tree; }
    DeptTreeWidget* tvwCategorie() const { return m_tvw; }
    QTabBar* tabGestione() const { return m_tab; }
    QAction* menuEntry(const QString& name) const { return m_actions.value(name); }
    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    QString programFolder() const { return m_program; }
    // The window's size and place of the user's last run (user settings, "AppIni"), put back at
    // the start; a user's close keeps them for the next run.
    void ripristinaPosizione();
    void salvaPosizione() const;
    // The outside programs of the File menu and the update check (frmmain_esterni.cpp).
    ProgrammiEsterni& esterni() { return *m_esterni; }
    // "Cambia le cartelle di &lavoro...": the work-folder window, modally.
    void mnuFileG2_0_Click();

    // --- commands, tabs, help ---
    void EseguiComando(int command) { m_comandi->EseguiComando(command); }
    void CambiaScheda() override;
    void tabGestione_Click();
    QString selectedTabKey() const;
    void MostraGuida(const QString& topic) override;
    void SwapGridHeight();
    // Whether the details are hidden (F2): the list panels then take the detail panels' room.
    bool dettagliNascosti() const { return m_dettagliNascosti; }
    bool OutOfMenu() const;
    void HideMenuLingua();
    void ShowMenuLingua();
    void SetLingua(int lingua);
    // The key handling of the window (F1, Ctrl+Up, Ctrl+Down); true when the key was handled.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void mnuEsci_Click();
    void mostraIntro();
    // Command 21: the search window, modeless (made on first use).
    void mostraRicerca();
    frmSearch* finestraRicerca() const { return m_search; }
    void mostraAbout();

    // --- shop settings and Internet tabs, shop panel ---
    // Sets the names of the site's search and order scripts to their defaults.
    void DefinisciSearch();
    // Lets the user pick the remote folder of the shop (0) or of the scripts (1) on the FTP
    // server into txtFolderFTP or txtFolderCGI.
    void ScegliCartellaFTP(int target);
    // The remote folder picker, given its caption: the picker's reply (">" + folder, or "").
    void setSceltaCartella(std::function<QString(const QString& caption)> picker) { m_sceltaCartella = std::move(picker); }
    // What cmdSpese runs while it is disabled: the shipping costs dialog inside its table
    // snapshot unless replaced.
    void setSpeseSpedizione(std::function<void()> run) { m_speseSpedizione = std::move(run); }

    // --- department tree, panels and price lists ---
    void SpostaReparto(const QString& dragged, const QString& target);
    void tvwCategorie_NodeClick(const QString& key);
    // The click of price-list strip s (0 products, 1 departments, 2 shop).
    void tabListino_Click(int strip);
    // Fills the options panel for the current product and price list.
    void MostraOpzioni();
    // The binder of the department, product or settings data source.
    FieldBinder* binder(ShopData which) const;

    // --- record pictures (frmmain_immagini.cpp) ---
    // The picture of a slot of the current product, department or shop record in its box.
    void MostraImmagineArticolo(int slot);
    void MostraImmagineReparto(int slot);
    void MostraImmagineNegozio(int slot);

    // --- ShopWindow ---
    void setCaption(const QString& caption) override;
    void setEnabled(bool enabled) override;
    void AggiornaTotaleArticoli() override;
    void RiempiAlbero(bool reload) override;
    DataSource& dataSource(ShopData which) override { return m_sources[size_t(which)]; }
    void setTxtSetting(int index, const QString& text) override;
    void addTemplateEntry(const QString& name) override;
    void LeggiLingue() override;
    QString txtURL() const override;
    QString SiteURL() const override;
    void setTxtURLNegozio(const QString& text) override;
    void unload() override;
    void show() override;
    void loaded(int result) override;

    // --- CommandControls ---
    void setControlEnabled(const QString& name, bool enabled) override;
    bool isControlEnabled(const QString& name) const override;
    QStringList arrayMembers(const QString& array) const override;
    void AggiornaComandi(const QString& key, bool enabled) override { mx::AggiornaComandi(*this, key, enabled); }

    // --- VistaAppunti (also AggiornaComandi) ---
    void clessidra(bool on) override;

    // --- SearchHost (also MostraGuida) ---
    bool mostraArticolo(qint64 id) override;

    // --- VistaCatalogo (also dataSource, RiempiAlbero, AggiornaTotaleArticoli, CambiaScheda,
    // selezionaScheda) ---
    QString primoModello() const override;
    void selezionaNodo(const QString& key) override;

    // --- IntroHost ---
    void selezionaScheda(const QString& tabKey) override;
    QWidget* controllo(const QString& name) override;
    QString nodoSelezionato() const override;
    QString secondoNodo() const override;
    void selezionaReparto(const QString& key) override;
    void setImmaginePulsante(int imgButton, bool evidenziato) override;
    QColor coloreSfondo() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction (frmmain_panels.cpp, frmmain_menus.cpp).
    void creaPannelli();
    void creaBarra(QWidget* central);
    void creaColonnaReparti(QWidget* central);
    void creaPannelliReparto(QWidget* central);
    void creaPannelliArticolo(QWidget* central);
    // Places the panels for the central widget's size (frmmain_layout.cpp).
    void disponi();
    void creaPannelloNegozio(QWidget* central);
    void creaPannelloSito(QWidget* central);
    void creaPannelloGenerale(QWidget* central);
    void creaLingua(QWidget* central);
    void creaMenu();
    QAction* voce(QMenu* menu, const QString& name, const QString& caption, std::function<void()> action = {});
    QAction* voce(QMenu* menu, const QString& name, const QString& caption, int command);
    QMenu* sottomenu(QMenu* menu, const QString& name, const QString& caption);
    QWidget* comando(QWidget* parent, int index, const QString& tip, QPoint pos);
    void barraComandi(QWidget* list, const QString& name, const QList<QPair<int, const char*>>& buttons);
    void applicaMenuAvvio(const MenuAvvio& m);
    void menuLingue();
    void pulisciCartelle();
    void mostraFirewall();
    void mostraModale(SettingsDialog& dialog);
    void mostraLingue();
    void mostraVetrina();
    void mostraReplicaLingue();
    void mostraReplicaListini();
    void mostraVariaPrezzi();
    void mostraSpedizione();
    void mostraOpzioniArticolo(const QString& slot);
    void salvaModifiche();
    // Sistemi di pagamento: the gateway chooser, then the window chosen.
    void mostraSistemiPagamento();
    void collegaEsterni();

    // Data sources, their bindings and their reposition and error handling (frmmain_data.cpp).
    void collegaDati();
    void repositionCategorie();
    void repositionFratelli();
    void repositionArticoli();
    void erroreDati(ShopData which, const DbError& error);
    // Saves the department being left; a record the boxes keep from saving is mended once and
    // tried again. False when it still cannot be saved.
    bool salvaReparto();
    void rinominaNodi();
    // Record pictures: the set commands, the boxes, the clean-up (frmmain_immagini.cpp).
    void collegaImmagini();
    void mostraImmagine(ShopData fonte, int slot);
    void impostaImmagine(ShopData fonte, int slot);
    void rimuoviImmagini();
    // Entry rules and what leaving a box does (frmmain_campi.cpp).
    void collegaRegole();
    void uscita(const RegolaCampo& regola);
    void correzioneArticolo();
    bool correggiReparto();
    void affiancatiEntrata();
    void affiancatiUscita();
    void correlatiApertura();
    void indirizziCompleti();
    void aggiornaCartelleFTP();
    void applicaRegole(const QList<RegolaCampo>& regole);
    // The settings tab, the Internet tab and the shop panel (frmmain_sito.cpp,
    // frmmain_internet.cpp, frmmain_negozio.cpp).
    void creaTestiNegozio(QWidget* shop, QFormLayout* form);
    void collegaSito();
    void collegaInternet();
    void collegaNegozio();
    void scriviCampo(QLineEdit* box, const QString& text);
    void cmdSpese_Click();
    QString sceltaCartella(const QString& caption);
    void salvaImpostazioni();
    void salvaPresto();
    void erroreImpostazioni(const DbError& error);
    void scarica(bool byUser);
    // Clicks of the language drop-down and the picture buttons; true when handled.
    bool mouseEvento(QWidget* widget, QMouseEvent* event);
    void imgButton_Click(int index);
    void chiudiSplash();
    void costruisci();
    bool verificaTemplate();
    QString scegliTemplate(const QString& current);
    void impostaModelli(const QStringList& models);

    ShopState& m_state;
    QString m_program;
    std::array<DataSource, 5> m_sources;
    std::unique_ptr<ShopStore> m_store;
    std::unique_ptr<Comandi> m_comandi;
    std::unique_ptr<ProgrammiEsterni> m_esterni;
    DeptTree m_tree;
    TagTables m_tags; // the program's custom tags, as the custom tags editor last loaded them

    DeptTreeWidget* m_tvw = nullptr;
    QTabBar* m_tab = nullptr;
    QWidget* m_pannelli = nullptr; // the panels, inside the window's scroll area
    frmImages* m_images = nullptr;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    FieldBinder* m_generale = nullptr;
    FieldBinder* m_categorie = nullptr;
    FieldBinder* m_articoli = nullptr;
    bool m_dettagliNascosti = false;
    bool AffiancatiInModifica = false;
    bool CambioInversoAttivo = false;  // txtCambio1 has the focus: it writes txtCambio, not back
    bool DigitatoCartellaFTP = false;  // a folder character typed into txtFolderFTP since it got the focus
    bool DigitatoCartellaCGI = false;
    bool m_impostazioniNonScritte = false; // the settings record could not be written; told once
    std::function<QString(const QString&)> m_sceltaCartella;
    std::function<void()> m_speseSpedizione;
    QTimer* m_salvataggio = nullptr; // the coalesced save of the settings record
    static constexpr int kRitardoSalvataggio = 250; // ms
    std::unique_ptr<QMimeData> m_appunti; // what the clipboard held when cboAffiancatiRep was entered
    QPointer<QWidget> m_splash;
    QPointer<frmIntro> m_intro;
    QPointer<frmSearch> m_search;
    std::function<void(frmMain&)> m_buildWindow;
    bool m_unloaded = false;
    bool m_ricarica = false; // unloaded for a reload: the next show runs the start-up steps
};

} // namespace mx
