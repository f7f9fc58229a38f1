// The main window's data sources, their bound controls and the department tree.
#include "mainwindow/ui/frmmain.h"

#include "catalogue/language.h"
#include "generation/ui/frmtemplate.h"
#include "generation/textfuncs.h"
#include "mainwindow/tabswitch.h"
#include "mainwindow/ui/depttreewidget.h"
#include "catalogue/pricelists.h"
#include "platform/ui/fieldbinder.h"
#include "platform/db/recordset.h"
#include "platform/interaction.h"
#include "shop/pageextension.h"
#include "shop/shopstate.h"
#include "shop/templatecheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>

namespace mx {


// Builds the three field binders and binds the window's controls to their columns: the settings
// record writes each edit to the record at once, while departments and products write only when
// their data source saves. The binders must exist before collegaInternet runs, because it binds
// cboPerl into m_generale. The tree and drag hooks are wired last.
void frmMain::collegaDati()
{
    auto line = [this](const QString& name) { return findChild<QLineEdit*>(name); };
    auto check = [this](const QString& name) { return findChild<QCheckBox*>(name); };
    // Turns the UTF-8 names in the pair tables below into QString, for both the control name and
    // the column name.
    const auto u = [](const char* text) { return QString::fromUtf8(text); };

    m_generale = new FieldBinder(dataSource(ShopData::Generale), FieldBinder::Write::AtOnce, this);
    const std::pair<const char*, const char*> general[] = {
        { "txtHost", "hostname" },       { "txtUsername", "username" },   { "txtPassword", "password" },
        { "txtFolderFTP", "folderFTP" }, { "txtFolderCGI", "folderCGI" }, { "txtDb_0", "db_hostname" },
        { "txtDb_1", "db_username" },    { "txtDb_2", "db_password" },    { "txtDb_3", "db_dbname" },
        { "txtDb_5", "bo_username" },    { "txtDb_6", "bo_password" },    { "txtURL", "URL" },
        { "txtCartella", "cartella" },   { "txtCGI", "cartellaCGI" },     { "txtCGIsearch", "CGIsearch" },
        { "txtCGIOrdine", "CGIordine" }, { "txtEmailOrdini", "email_ordini" },
    };
    for (const auto& [box, field] : general)
        m_generale->bind(line(u(box)), u(field));
    // Several boxes share one column here. Indexes 0, 2, 5 and 6 show siteonline, and 1, 3, 4 and
    // 7 show sitescript, so an edit in any box of a group reaches the same field.
    for (int i = 0; i < 8; ++i)
        m_generale->bind(line(QStringLiteral("txtSetting_%1").arg(i)),
                         (i == 0 || i == 2 || i == 5 || i == 6) ? QStringLiteral("siteonline") : QStringLiteral("sitescript"));
    m_generale->bind(check(QStringLiteral("chkRedirect")), QStringLiteral("autoredirect"));
    m_generale->bind(check(QStringLiteral("chkControlloCookie")), QStringLiteral("checkcookies"));
    m_generale->bind(check(QStringLiteral("chkNT")), QStringLiteral("serverNT"));
    m_generale->bind(findChild<QPlainTextEdit*>(QStringLiteral("txtTestoEmail")), QStringLiteral("testo_email"));

    // The department and product fields reach their record when the data source saves it, as
    // the data control writes its bound controls.
    m_categorie = new FieldBinder(dataSource(ShopData::Categorie), FieldBinder::Write::OnSave, this);
    const std::pair<const char*, const char*> department[] = {
        { "txtCategorie_14", "titolo" }, { "txtCategorie_12", "descrizione" }, { "txtCategorie_10", "note" },
        { "txtCategorie_11", "maxarticoli" } };
    for (const auto& [box, field] : department)
        m_categorie->bind(line(u(box)), u(field));
    const std::pair<const char*, const char*> lists[] = {
        { "cboTemplate", "template" }, { "cboIva", "iva" }, { "cboAffiancatiRep", "affiancati" } };
    for (const auto& [box, field] : lists)
        m_categorie->bind(findChild<QComboBox*>(u(box)), u(field));
    m_categorie->bind(check(QStringLiteral("chkNascosto")), QStringLiteral("nascosto"));
    // Price lists are counted from 1 while their controls are counted from 0. For example, p = 1
    // binds txtScontoRep_0 to "sconto" plus suffissoListino(1).
    for (int p = 1; p <= kListini; ++p) {
        m_categorie->bind(line(QStringLiteral("txtScontoRep_%1").arg(p - 1)), QStringLiteral("sconto") + suffissoListino(p));
        m_categorie->bind(check(QStringLiteral("chkInaccessibile_%1").arg(p - 1)),
                          QStringLiteral("inaccessibile") + suffissoListino(p));
    }
    // Four labels repeat the department's title, so a change of the current department updates
    // them all.
    for (int i : { 0, 1, 6, 7 })
        m_categorie->bind(findChild<QLabel*>(QStringLiteral("lblCategoria_%1").arg(i)), QStringLiteral("titolo"));

    m_articoli = new FieldBinder(dataSource(ShopData::Articoli), FieldBinder::Write::OnSave, this);
    const std::pair<const char*, const char*> product[] = {
        { "txtArticoli_0", "codice" }, { "txtArticoli_1", "titolo" }, { "txtArticoli_2", "sottotitolo" },
        { "txtArticoli_3", "descrizione" }, { "txtArticoli_5", "note" }, { "txtArticoli_7", "link" },
        { "txtArticoli_9", "peso" } };
    for (const auto& [box, field] : product)
        m_articoli->bind(line(u(box)), u(field));
    const std::pair<const char*, const char*> flags[] = { { "chkArticoli_1", "novita" },   { "chkArticoli_2", "linkesterno" },
                                                          { "chkArticoli_3", "popup" },    { "chkArticoli_4", "inelenco" },
                                                          { "chkArticoli_5", "fuoricatalogo" } };
    for (const auto& [box, field] : flags)
        m_articoli->bind(check(u(box)), u(field));
    m_articoli->bind(findChild<QComboBox*>(QStringLiteral("cboCorrelati")), QStringLiteral("correlazione"));
    for (int p = 1; p <= kListini; ++p) {
        // For p = 2 the four controls below are txtPrezzo_1, chkOfferta_1, txtOfferta_1 and
        // chkScQ_1, each bound to its column name plus suffissoListino(2).
        const QString n = QString::number(p - 1);
        const QString suffix = suffissoListino(p);
        m_articoli->bind(line(QStringLiteral("txtPrezzo_") + n), QStringLiteral("prezzo") + suffix);
        m_articoli->bind(check(QStringLiteral("chkOfferta_") + n), QStringLiteral("offerta") + suffix);
        m_articoli->bind(line(QStringLiteral("txtOfferta_") + n), QStringLiteral("offertaprezzo") + suffix);
        m_articoli->bind(check(QStringLiteral("chkScQ_") + n), QStringLiteral("scq") + suffix);
    }
    // Two quantity-discount tiers: txtPercScontoArt_j and txtScQ_j feed the columns
    // scqperc0/scqart0 and scqperc1/scqart1.
    for (int j = 0; j < 2; ++j) {
        m_articoli->bind(line(QStringLiteral("txtPercScontoArt_%1").arg(j)), QStringLiteral("scqperc%1").arg(j));
        m_articoli->bind(line(QStringLiteral("txtScQ_%1").arg(j)), QStringLiteral("scqart%1").arg(j));
    }
    // A number the boxes cannot give their columns: every product box that holds no number
    // becomes 0, the department's discounts and then its VAT likewise, and the save goes on,
    // silently; the boxes show what is stored.
    connect(m_articoli, &FieldBinder::conversionError, this, [this] { correzioneArticolo(); });
    // correggiReparto is called again and again until it returns false, so every value it can mend
    // is mended before the save goes on.
    connect(m_categorie, &FieldBinder::conversionError, this, [this] {
        while (correggiReparto()) {
        }
    });
    collegaRegole();
    collegaSito();
    collegaInternet();
    collegaNegozio();

    // Both sources report through erroreDati, which is told which source failed so it can keep the
    // department's read-only refusals silent.
    for (ShopData which : { ShopData::Categorie, ShopData::Articoli })
        connect(&dataSource(which), &DataSource::error, this, [this, which](const DbError& e) { erroreDati(which, e); });
    // A department is left only when its current product is saved: the product list follows
    // the department, and an edit that cannot be written stays where the user sees it.
    connect(&dataSource(ShopData::Categorie), &DataSource::validate, this, [this](DataSource::Action action, bool* cancel) {
        // Nothing is done when another handler has already cancelled, or when the department is
        // only being updated or closed. Any other action first saves the current product; if that
        // save fails, the department action is cancelled.
        if (*cancel || action == DataSource::Action::Update || action == DataSource::Action::Close)
            return;
        if (!dataSource(ShopData::Articoli).updateRecord())
            *cancel = true;
    });
    connect(&dataSource(ShopData::Categorie), &DataSource::reposition, this, [this] { repositionCategorie(); });
    connect(&dataSource(ShopData::Fratelli), &DataSource::reposition, this, [this] { repositionFratelli(); });
    connect(&dataSource(ShopData::Articoli), &DataSource::reposition, this, [this] { repositionArticoli(); });
    // The three price-list tab bars tabListino_0 to tabListino_2 each call the handler with their
    // own index.
    for (int s = 0; s < 3; ++s)
        connect(findChild<QTabBar*>(QStringLiteral("tabListino_%1").arg(s)), &QTabBar::currentChanged, this,
                [this, s] { tabListino_Click(s); });

    // currentItemChanged passes null when the tree is cleared. The department key is read from
    // column 0 under Qt::UserRole.
    connect(m_tvw, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            tvwCategorie_NodeClick(item->data(0, Qt::UserRole).toString());
    });
    // A department is dragged only while the sibling list and its commands show.
    m_tvw->trascinamentoConsentito = [this] {
        // The tree asks this before each drag starts; a hidden picCategorie_1 refuses it.
        return !findChild<QWidget*>(QStringLiteral("picCategorie_1"))->isHidden();
    };
    // The tree hands over the dragged department's key and the key of the department it was
    // dropped on.
    m_tvw->onDrop = [this](const QString& dragged, const QString& target) { SpostaReparto(dragged, target); };
    m_tvw->onNodeClick = [this](const QString& key) { tvwCategorie_NodeClick(key); };
}

// Gives the binder of a data source. Any other source, such as Fratelli, has none and gets
// nullptr.
FieldBinder* frmMain::binder(ShopData which) const
{
    switch (which) {
    case ShopData::Generale: return m_generale;
    case ShopData::Categorie: return m_categorie;
    case ShopData::Articoli: return m_articoli;
    default: return nullptr;
    }
}

// The Error event of the department and product data sources, for a value the record refused
// or a save that failed: the department's read-only refusals are silent; everything else is
// reported (the box already shows the stored value again).
void frmMain::erroreDati(ShopData which, const DbError& error)
{
    // Only a read-only refusal on a department is skipped; every other error, from either source,
    // shows the same format message.
    if (which == ShopData::Categorie && error.kind() == DbErrorKind::ReadOnly)
        return;
    MsgBox(QStringLiteral("Il formato di alcuni dati non è valido"));
}

// The full addresses of the Internet tab follow the site address and its folders.
void frmMain::indirizziCompleti()
{
    auto line = [this](const char* name) { return findChild<QLineEdit*>(QString::fromUtf8(name)); };
    const QString url = line("txtURL")->text();
    // An empty site address clears the shop address. Otherwise the address is SiteURL() plus
    // "/index" plus the shop's page extension, and the back office address is the script URL plus
    // "/index.php".
    setTxtURLNegozio(url.isEmpty() ? QString() : SiteURL() + QStringLiteral("/index") + m_state.EstensionePagine);
    line("txtURLbackoffice")
        ->setText(url.isEmpty() ? QString()
                                : mx::ScriptURL(url, line("txtCGI")->text()) + QStringLiteral("/index.php"));
}

void frmMain::aggiornaCartelleFTP()
{
    // The FTP folder commands are enabled only when host, user and password all hold something
    // other than blanks.
    bool all = true;
    for (const char* box : { "txtHost", "txtUsername", "txtPassword" })
        all = all && !findChild<QLineEdit*>(QString::fromUtf8(box))->text().trimmed().isEmpty();
    AggiornaComandi(QStringLiteral("cartelle FTP"), all);
}

QString frmMain::txtURL() const { return findChild<QLineEdit*>(QStringLiteral("txtURL"))->text(); }

QString frmMain::SiteURL() const
{
    return mx::SiteURL(txtURL(), findChild<QLineEdit*>(QStringLiteral("txtCartella"))->text());
}

void frmMain::setTxtURLNegozio(const QString& text) { findChild<QLineEdit*>(QStringLiteral("txtURLNegozio"))->setText(text); }

// Writes the box and also the record field, because setText does not pass through the binder's
// edit path. Index 0 goes to siteonline, and any other index to sitescript.
void frmMain::setTxtSetting(int index, const QString& text)
{
    auto* box = findChild<QLineEdit*>(QStringLiteral("txtSetting_%1").arg(index));
    box->setText(text);
    dataSource(ShopData::Generale)
        .setField(index == 0 ? QStringLiteral("siteonline") : QStringLiteral("sitescript"), text);
}

void frmMain::addTemplateEntry(const QString& name) { findChild<QComboBox*>(QStringLiteral("cboTemplate"))->addItem(name); }

void frmMain::AggiornaTotaleArticoli()
{
    findChild<QLabel*>(QStringLiteral("lblTotaleArticoli"))
        ->setText(testoTotaleArticoli(m_state.TotaleArticoli, m_state.ArticoliReparto));
}

// ---------------------------------------------------------------- department tree

void frmMain::RiempiAlbero(bool reload)
{
    Q_UNUSED(reload); // both forms read the query of the department data source
    if (!m_state.DatabaseNegozio)
        return;
    // The tree stays disabled while the departments are read, so no click reaches a half-loaded
    // tree.
    m_tvw->setEnabled(false);
    try {
        m_tree.load(*m_state.DatabaseNegozio, m_state.LinguaCorrente);
    } catch (const DbError& e) {
        // A shop without departments (an import can leave one) shows the root alone; a broken
        // parent link shows what was read and reaches the caller.
        if (e.kind() == DbErrorKind::NoCurrentRecord) {
            m_tree.soloRadice();
        } else {
            // Blocking signals keeps the refill from emitting currentItemChanged, which would
            // otherwise trigger node clicks and reposition the data sources.
            const QSignalBlocker block(m_tvw);
            m_tvw->mostra(m_tree);
            m_tvw->setEnabled(true);
            // The partial tree is shown and enabled first, so the window stays usable when the
            // caller receives the error.
            throw;
        }
    }
    {
        const QSignalBlocker block(m_tvw);
        m_tvw->mostra(m_tree);
    }
    m_tvw->setEnabled(true);
    // The expand command follows what the loaded tree reports.
    AggiornaComandi(QStringLiteral("espansione"), m_tree.expansionEnabled());
}

QString frmMain::primoModello() const
{
    const auto* cbo = findChild<QComboBox*>(QStringLiteral("cboTemplate"));
    // With an empty template list the first model is an empty string.
    return cbo->count() > 0 ? cbo->itemText(0) : QString();
}

void frmMain::selezionaNodo(const QString& key) { m_tvw->seleziona(key); }

void frmMain::SpostaReparto(const QString& dragged, const QString& target)
{
    if (!m_state.DatabaseNegozio)
        return;
    DataSource& categorie = dataSource(ShopData::Categorie);
    // A pending department edit is saved before the move; the move goes on even if that save
    // fails.
    categorie.updateRecord();
    try {
        // Returns false for a drop onto the department itself or into one of its sub-departments,
        // in which case nothing is refreshed.
        if (!mx::SpostaReparto(*m_state.DatabaseNegozio, m_tree, dragged, target))
            return; // onto itself or into its own sub-departments: nothing moves
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("Impossibile spostare il reparto:\n") + e.message(), MsgIcon::Exclamation);
        return;
    }
    // SpostamentoInCorso is raised only while the source refreshes and the tree refills. Errors
    // from the refill are swallowed, so the flag is always lowered again.
    m_state.SpostamentoInCorso = true;
    categorie.refresh();
    try {
        RiempiAlbero(false);
    } catch (const DbError&) {
    }
    m_state.SpostamentoInCorso = false;
    // After the refresh, the moved department is made current again by matching its ID; a failed
    // search leaves the record where the refresh put it.
    if (Recordset* rs = categorie.recordset()) {
        try {
            rs->findFirst([&](const Recordset& r) { return r.value(QStringLiteral("ID")).toString() == dragged; });
        } catch (const DbError&) {
        }
    }
    CambiaScheda();
}

// ---------------------------------------------------------------- template and build

// The template chooser; its help opens the guide.
QString frmMain::scegliTemplate(const QString& current)
{
    // Runs as a modal dialog. The caller receives the dialog's tag, whatever way it was closed.
    frmTemplate dialog(m_program, this);
    connect(&dialog, &frmTemplate::guida, this, &frmMain::MostraGuida);
    dialog.findChild<QLineEdit*>(QStringLiteral("txtTemplate"))->setText(current);
    dialog.exec();
    return dialog.tag();
}

void frmMain::impostaModelli(const QStringList& models)
{
    auto* cbo = findChild<QComboBox*>(QStringLiteral("cboTemplate"));
    // Blocking the combo's signals keeps the clear and the refill from reporting index changes to
    // its listeners.
    const QSignalBlocker block(cbo);
    cbo->clear();
    cbo->addItems(models);
    // The department's model again, in the new list (none when the list lacks it).
    cbo->setCurrentIndex(
        cbo->findText(dataSource(ShopData::Categorie).field(QStringLiteral("template")).toString(), Qt::MatchFixedString));
}

bool frmMain::verificaTemplate()
{
    // The check is given the template chooser and the list refresh as callbacks, so it can ask for
    // a template and reload the combo.
    return VerificaTemplate(
        m_state, m_program, dataSource(ShopData::Generale), [this](const QString& c) { return scegliTemplate(c); },
        [this](const QStringList& m) { impostaModelli(m); });
}

void frmMain::costruisci()
{
    // An unset build hook makes the command do nothing.
    if (m_buildWindow)
        m_buildWindow(*this);
}

} // namespace mx
