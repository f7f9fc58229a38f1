// The main window: load, activation, unload, tabs, keyboard, help and the shop store's view
// of it.
#include "mainwindow/ui/frmmain.h"

#include "catalogue/language.h"
#include "generation/textfuncs.h"
#include "mainwindow/catalogcommands.h"
#include "mainwindow/tabswitch.h"
#include "mainwindow/ui/aggiornasito_ui.h"
#include "mainwindow/ui/buildrunner.h"
#include "mainwindow/ui/depttreewidget.h"
#include "mainwindow/ui/frmimages.h"
#include "platform/ui/datagrid.h"
#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/pump.h"
#include "platform/settings.h"
#include "platform/sysservices.h"
#include "shop/shopstate.h"
#include "shop/templatecheck.h"
#include "shop/ui/frmabout.h"
#include "shop/ui/frmcompattadb.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QTabBar>

namespace mx {

namespace {
// The user setting that keeps the main window's size and place between runs.
const QString kPosizioneFinestra = QStringLiteral("PosizioneFinestra");
} // namespace

frmMain::frmMain(ShopState& state, QString programFolder, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_program(std::move(programFolder))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(TitoloFinestra(QStringLiteral("Mercatix")));
    // Only the general and options sources get their record source here.
    dataSource(ShopData::Generale).setRecordSource(QStringLiteral("generale"));
    dataSource(ShopData::Opzioni).setRecordSource(QStringLiteral("opzioni"));
    // The names follow ShopData order, and the loop relies on this array having as many entries as
    // m_sources (5).
    const char* names[] = { "dataArticoli", "dataCategorie", "dataFratelli", "dataGenerale", "dataOpzioni" };
    for (size_t i = 0; i < m_sources.size(); ++i)
        m_sources[i].setObjectName(QString::fromUtf8(names[i]));

    // The order matters: menus fill m_actions, and collegaDati binds widgets that the panels must
    // already have created.
    creaPannelli();
    creaMenu();
    collegaDati();
    // The first size: the panels' own with the menu bar, enlarged as the user drags the window
    // (smaller, the panels scroll).
    resize(m_pannelli->minimumSize() + QSize(0, menuBar()->sizeHint().height()));
    disponi();

    // The store is built after the panels and data sources because it takes this window and the
    // general data source. The template hooks route template choice and the model list back to
    // this window.
    m_store = std::make_unique<ShopStore>(
        m_state, *this, m_program,
        templateHooks(
            m_state, m_program, dataSource(ShopData::Generale), [this](const QString& c) { return scegliTemplate(c); },
            [this](const QStringList& m) { impostaModelli(m); }));
    m_store->setCompactionHooks(CompactionHooks { avvisoLavoro() });

    ComandiHooks hooks;
    hooks.espandiTutto = [this] { m_tvw->espandiTutto(); };
    hooks.comprimiTutto = [this] { m_tvw->comprimiTutto(); };
    hooks.verificaTemplate = [this] { return verificaTemplate(); };
    hooks.costruisci = [this] { costruisci(); };
    hooks.indirizzoBackOffice = [this] { return findChild<QLineEdit*>(QStringLiteral("txtURLbackoffice"))->text(); };
    hooks.aggiornaSito = [this] { comandoAggiornaSito(*this); };
    hooks.mostraImmagine = [this](ShopData fonte, int slot) { mostraImmagine(fonte, slot); };
    hooks.eliminaReparto = eliminazioneReparto(m_state, *this);
    hooks.opzioniArticolo = [this](const QString& slot) { mostraOpzioniArticolo(slot); };
    m_comandi = std::make_unique<Comandi>(m_state, *this, m_program, hooks);
    registraComandiCatalogo(*m_comandi, m_state, *this);
    registraComandiAppunti(*m_comandi, m_state, *this, *this);
    m_comandi->registra(comando::CercaArticolo, [this] { mostraRicerca(); });
    collegaImmagini();
    m_buildWindow = mostraElabora;
    collegaEsterni();
    // Controls whose work is not built are switched off here, and setControlEnabled keeps them off
    // on every later switch.
    for (const QString& name : nonRealizzati())
        setControlEnabled(name, false);
    AggiornaAppunti(m_state, *this); // nothing to paste until a shop is open

    // An application-wide filter, so key and mouse events of every child reach eventFilter. The
    // destructor removes it.
    qApp->installEventFilter(this);
}

frmMain::~frmMain()
{
    qApp->removeEventFilter(this);
    // A window destroyed without an unload is unloaded as a non-user close.
    if (!m_unloaded)
        scarica(false);
}

// ---------------------------------------------------------------- load, activation, unload

int frmMain::Form_Load()
{
    ImpostaForm(this);
    m_unloaded = false;
    // The start-up menus are set before the store loads the shop.
    applicaMenuAvvio(preparaAvvio(m_program));
    const int result = m_store->CaricaFinestra();
    // The load may unload the window itself (through loaded(0)); then the result is 0 whatever the
    // store returned.
    return m_unloaded ? 0 : result;
}

void frmMain::applicaMenuAvvio(const MenuAvvio& m)
{
    m_actions.value(QStringLiteral("mnuGuida_3"))->setVisible(m.guidaTemplate);
    findChild<QWidget*>(QStringLiteral("picSfondo_1"))->setVisible(true);
    // Goes through setControlEnabled, so an entry whose work is not built stays disabled even when
    // the flag allows it.
    setControlEnabled(QStringLiteral("mnuImportaGX"), m.gestix);
    m_actions.value(QStringLiteral("mnuSO"))->setVisible(m.ordini);
    m_actions.value(QStringLiteral("mnuGXgiac"))->setVisible(m.giacenze);
    m_actions.value(QStringLiteral("mnuImportaQZ"))->setVisible(m.quarzo);
    m_actions.value(QStringLiteral("mnuFileG1_2"))->setVisible(true);
}

void frmMain::Form_Activate()
{
    // The splash is closed only when the store reports the activation as done.
    if (m_store->AttivaFinestra())
        chiudiSplash();
}

void frmMain::chiudiSplash()
{
    if (m_splash) {
        m_splash->close();
        // deleteLater lets the close finish first; the QPointer turns null once the widget is
        // deleted.
        m_splash->deleteLater();
    }
    m_splash = nullptr;
}

void frmMain::changeEvent(QEvent* event)
{
    // Reacts only when the window gains activation, and never while it is unloaded.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_unloaded)
        Form_Activate();
    QMainWindow::changeEvent(event);
}

void frmMain::ripristinaPosizione()
{
    const QString saved = GetSetting(QStringLiteral("AppIni"), kPosizioneFinestra);
    // The setting holds saveGeometry in base64. With no setting, the size from the constructor
    // stays.
    if (!saved.isEmpty())
        restoreGeometry(QByteArray::fromBase64(saved.toLatin1()));
}

void frmMain::salvaPosizione() const
{
    SaveSetting(QStringLiteral("AppIni"), kPosizioneFinestra, QString::fromLatin1(saveGeometry().toBase64()));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // A close asked by the window system is the user's; the program's own unload is not.
    if (event->spontaneous())
        m_state.UscitaUtente = true;
    // A hidden window's geometry is not saved, so a reload's hidden state never overwrites the
    // user's last position.
    if (m_state.UscitaUtente && isVisible())
        salvaPosizione();
    // scarica is skipped once the window is unloaded, so a later close does not unload it twice.
    if (!m_unloaded)
        scarica(m_state.UscitaUtente);
    QMainWindow::closeEvent(event);
}

void frmMain::mnuEsci_Click()
{
    m_state.UscitaUtente = true;
    close();
}

// The release of Form_Unload: every step on its own; a user's close lets the compaction run.
void frmMain::scarica(bool byUser)
{
    // Set first, so a close or an activation raised during the store's unload neither unloads
    // again nor activates.
    m_unloaded = true;
    m_state.UscitaUtente = byUser;
    // An exception from the store is swallowed, so the reload flag and the splash are still
    // cleared.
    try {
        m_store->ScaricaFinestra();
    } catch (...) {
    }
    m_ricarica = false;
    chiudiSplash();
}

void frmMain::unload()
{
    m_ricarica = true; // a show that follows is a reload
    hide();            // an unloaded window is gone until the reload shows it again
    if (m_intro) {
        m_intro->DisattivaTextBox();
        delete m_intro;
    }
    // Deleting a null QPointer does nothing.
    delete m_search; // its results were read from the shop being closed
    for (DataSource& ds : m_sources)
        ds.close();
    // Blocks the tree's signals while it is emptied, so no node click runs against the closed data
    // sources.
    const QSignalBlocker block(m_tvw);
    m_tvw->svuota();
    m_tree = DeptTree();
    findChild<QComboBox*>(QStringLiteral("cboTemplate"))->clear();
    // The grids are rebound to their now closed data sources.
    for (const char* grid : { "gridArticoli", "gridCategorie" })
        findChild<DataGrid*>(QString::fromUtf8(grid))->gridModel()->rebind();
    // The strips start again at "Listino 1", and the current price list with them.
    findChild<QTabBar*>(QStringLiteral("tabListino_0"))->setCurrentIndex(0);
    m_state.ListinoCorrente = 0;
}

void frmMain::show()
{
    if (m_ricarica) {
        // A reload runs the whole load again: the settings and the start-up menus first.
        m_ricarica = false;
        applicaMenuAvvio(preparaAvvio(m_program));
    }
    m_unloaded = false;
    QMainWindow::show();
}

void frmMain::loaded(int result)
{
    // 0 unloads and hides; 1 shows the first tab state, language 1 and the clipboard commands. 2,
    // another shop loaded, needs nothing here.
    if (result == 0) {
        scarica(false);
        hide();
        return;
    }
    if (result == 1) {
        tabGestione_Click();
        SetLingua(1);
        AggiornaAppunti(m_state, *this);
    }
}

bool frmMain::mostraArticolo(qint64 id) { return mx::MostraArticolo(m_state, *this, id); }

void frmMain::clessidra(bool on)
{
    if (on)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void frmMain::setCaption(const QString& caption) { setWindowTitle(caption); }

void frmMain::setEnabled(bool enabled) { QMainWindow::setEnabled(enabled); }

// ---------------------------------------------------------------- tabs, keys, help

QString frmMain::selectedTabKey() const { return m_tab->tabData(m_tab->currentIndex()).toString(); }

void frmMain::tabGestione_Click() { CambiaScheda(); }

void frmMain::CambiaScheda()
{
    const bool root = m_tvw->selectedKey() == kRadice;
    // statiScheda leaves unset the fields it does not change; only the fields it sets are applied.
    // A name found among the menu actions is not searched among the widgets.
    for (const ControlState& s : statiScheda(selectedTabKey(), root)) {
        if (QAction* a = m_actions.value(s.name)) {
            if (s.visible)
                a->setVisible(*s.visible);
            if (s.checked)
                a->setChecked(*s.checked);
        } else if (QWidget* w = findChild<QWidget*>(s.name)) {
            if (s.visible)
                w->setVisible(*s.visible);
        }
        if (s.enabled)
            setControlEnabled(s.name, *s.enabled);
    }
}

void frmMain::selezionaScheda(const QString& tabKey)
{
    const int index = tabKeys().indexOf(tabKey);
    if (index < 0)
        return;
    // setCurrentIndex raises no change for the index already shown, so the click is run directly.
    if (m_tab->currentIndex() == index)
        tabGestione_Click();
    else
        m_tab->setCurrentIndex(index); // raises the click
}

void frmMain::MostraGuida(const QString& topic) { ApriDocumento(topic, joinPath(m_program, QStringLiteral("help"))); }

bool frmMain::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // F1 is always consumed, even when the tab has no help topic.
    if (key == Qt::Key_F1) {
        const QString topic = argomentoGuidaScheda(selectedTabKey());
        if (!topic.isEmpty())
            MostraGuida(topic);
        return true;
    }
    // Only Ctrl+Up and Ctrl+Down move the list row. Any other key is left to the focused widget.
    if ((key != Qt::Key_Down && key != Qt::Key_Up) || !(modifiers & Qt::ControlModifier))
        return false;
    // On the root node Ctrl+arrows are not consumed.
    if (m_tvw->selectedKey() == kRadice)
        return false;
    const QString tab = selectedTabKey();
    DataGrid* grid = nullptr;
    if (tab == QStringLiteral("kReparti"))
        grid = findChild<DataGrid*>(QStringLiteral("gridCategorie"));
    else if (tab == QStringLiteral("kArticoli"))
        grid = findChild<DataGrid*>(QStringLiteral("gridArticoli"));
    // On the other tabs, or on an empty grid, the key is still consumed without a move.
    if (grid && grid->rowCount() > 0)
        grid->setCurrentRow(grid->currentRow() + (key == Qt::Key_Down ? 1 : -1)); // past the ends: nothing
    return true;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Widgets of other windows, such as dialogs, pass unchanged.
    const bool mine = widget && widget->window() == this;
    if (watched == m_pannelli && event->type() == QEvent::Resize)
        disponi();
    // Keys are ignored while the window is disabled; a key that Form_KeyDown handles is swallowed.
    if (mine && event->type() == QEvent::KeyPress && isEnabled()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (Form_KeyDown(key->key(), key->modifiers()))
            return true;
    }
    if (mine && event->type() == QEvent::FocusOut && m_actions.isEmpty() == false) {
        // "picLinguaItem_3" gives "picLinguaItem", so every member of an array matches by its base
        // name.
        const QString base = watched->objectName().section(QLatin1Char('_'), 0, 0);
        if ((base == QStringLiteral("picLingua") || base == QStringLiteral("picLinguaItem")
             || base == QStringLiteral("picMenuLingua"))
            && OutOfMenu())
            HideMenuLingua();
    }
    // A press or release on the language drop-down or a picture button is consumed when
    // mouseEvento handles it.
    if (mine && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        && mouseEvento(widget, static_cast<QMouseEvent*>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- controls by name

// Every switch of a control by name passes here: a control whose work is not built stays off.
void frmMain::setControlEnabled(const QString& name, bool enabled)
{
    // Example: enabling a control that realizzato refuses still disables it.
    enabled = enabled && realizzato(name);
    if (QAction* a = m_actions.value(name))
        a->setEnabled(enabled);
    else if (QWidget* w = findChild<QWidget*>(name))
        w->setEnabled(enabled);
}

bool frmMain::isControlEnabled(const QString& name) const
{
    if (QAction* a = m_actions.value(name))
        return a->isEnabled();
    const QWidget* w = findChild<QWidget*>(name);
    // WA_ForceDisabled is set only when the widget itself was disabled, so a control inside a
    // disabled parent still counts as enabled. An unknown name counts as disabled.
    return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

QStringList frmMain::arrayMembers(const QString& array) const
{
    // For array "picLingua" this matches "picLingua_2" but neither "picLinguaItem_2" nor
    // "picLingua_x"; escape keeps regex characters in a name literal.
    const QRegularExpression re(QStringLiteral("^") + QRegularExpression::escape(array) + QStringLiteral("_(\\d+)$"));
    QList<QPair<int, QString>> found;
    for (const QWidget* w : findChildren<QWidget*>()) {
        const auto m = re.match(w->objectName());
        if (m.hasMatch())
            found.append({ m.captured(1).toInt(), w->objectName() });
    }
    // The pairs sort by number first, so "_2" comes before "_10".
    std::sort(found.begin(), found.end());
    QStringList names;
    for (const auto& f : found)
        names << f.second;
    return names;
}

QWidget* frmMain::controllo(const QString& name) { return findChild<QWidget*>(name); }

QColor frmMain::coloreSfondo() const { return palette().color(QPalette::Button); }

} // namespace mx
