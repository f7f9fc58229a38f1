// The main window's data sources, their bound controls and the department tree.
#include "mainwindow/ui/frmmain.h"

#include "catalogue/language.h"
#include "generation/ui/frmtemplate.h"
#include "generation/textfuncs.h"
#include "mainwindow/tabswitch.h"
#include "mainwindow/ui/depttreewidget.h"
#include "mainwindow/ui/fieldbinder.h"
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
#include <QTableWidget>

namespace mx {

namespace {

const QStringList& tastiReparto()
{
    static const QStringList keys { QStringLiteral("+ categoria prima"), QStringLiteral("+ categoria dopo"),
                                    QStringLiteral("categoria su"),      QStringLiteral("categoria giu"),
                                    QStringLiteral("- categoria"),       QStringLiteral("copia categoria"),
                                    QStringLiteral("+ articolo prima"),  QStringLiteral("+ articolo dopo"),
                                    QStringLiteral("+ immagine cat0"),   QStringLiteral("+ immagine cat1"),
                                    QStringLiteral("maschera categorie") };
    return keys;
}

const QStringList& tastiArticolo()
{
    static const QStringList keys { QStringLiteral("articolo su"),    QStringLiteral("articolo giu"),
                                    QStringLiteral("- articolo"),     QStringLiteral("copia articolo"),
                                    QStringLiteral("+ immagine0"),    QStringLiteral("+ immagine1"),
                                    QStringLiteral("+ immagine2"),    QStringLiteral("maschera articoli") };
    return keys;
}

} // namespace

QString frmMain::sqlTesto(const QString& text) const
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void frmMain::collegaDati()
{
    auto line = [this](const char* name) { return findChild<QLineEdit*>(QString::fromUtf8(name)); };
    auto check = [this](const char* name) { return findChild<QCheckBox*>(QString::fromUtf8(name)); };

    auto* generale = new FieldBinder(dataSource(ShopData::Generale), this);
    const std::pair<const char*, const char*> general[] = {
        { "txtHost", "hostname" },       { "txtUsername", "username" },   { "txtPassword", "password" },
        { "txtFolderFTP", "folderFTP" }, { "txtFolderCGI", "folderCGI" }, { "txtDb_0", "db_hostname" },
        { "txtDb_1", "db_username" },    { "txtDb_2", "db_password" },    { "txtDb_3", "db_dbname" },
        { "txtDb_5", "bo_username" },    { "txtDb_6", "bo_password" },    { "txtURL", "URL" },
        { "txtCartella", "cartella" },   { "txtCGI", "cartellaCGI" },     { "txtCGIsearch", "CGIsearch" },
        { "txtCGIOrdine", "CGIordine" }, { "txtEmailOrdini", "email_ordini" },
    };
    for (const auto& [box, field] : general)
        generale->bind(line(box), QString::fromUtf8(field));
    for (int i = 0; i < 8; ++i)
        generale->bind(line(QStringLiteral("txtSetting_%1").arg(i).toUtf8().constData()),
                       (i == 0 || i == 2 || i == 5 || i == 6) ? QStringLiteral("siteonline") : QStringLiteral("sitescript"));
    generale->bind(check("chkRedirect"), QStringLiteral("autoredirect"));
    generale->bind(check("chkControlloCookie"), QStringLiteral("checkcookies"));
    generale->bind(check("chkNT"), QStringLiteral("serverNT"));
    generale->bind(findChild<QPlainTextEdit*>(QStringLiteral("txtTestoEmail")), QStringLiteral("testo_email"));

    auto* categorie = new FieldBinder(dataSource(ShopData::Categorie), this);
    const std::pair<const char*, const char*> department[] = {
        { "txtCategorie_14", "titolo" }, { "txtCategorie_12", "descrizione" }, { "txtCategorie_10", "note" } };
    for (const auto& [box, field] : department)
        categorie->bind(line(box), QString::fromUtf8(field));
    categorie->bind(check("chkNascosto"), QStringLiteral("nascosto"));

    auto* articoli = new FieldBinder(dataSource(ShopData::Articoli), this);
    const std::pair<const char*, const char*> product[] = { { "txtArticoli_0", "codice" },   { "txtArticoli_1", "titolo" },
                                                            { "txtArticoli_2", "sottotitolo" },
                                                            { "txtArticoli_3", "descrizione" },
                                                            { "txtArticoli_5", "note" },     { "txtArticoli_7", "link" } };
    for (const auto& [box, field] : product)
        articoli->bind(line(box), QString::fromUtf8(field));
    const std::pair<const char*, const char*> flags[] = { { "chkArticoli_1", "novita" },       { "chkArticoli_2", "linkesterno" },
                                                          { "chkArticoli_3", "popup" },        { "chkArticoli_4", "inelenco" },
                                                          { "chkArticoli_5", "fuoricatalogo" } };
    for (const auto& [box, field] : flags)
        articoli->bind(check(box), QString::fromUtf8(field));
    m_binders = { generale, categorie, articoli };

    connect(&dataSource(ShopData::Categorie), &DataSource::reposition, this, [this] { repositionCategorie(); });
    connect(&dataSource(ShopData::Articoli), &DataSource::reposition, this, [this] { repositionArticoli(); });
    for (const char* box : { "txtURL", "txtCartella", "txtCGI" })
        connect(line(box), &QLineEdit::textChanged, this, [this] { indirizziCompleti(); });
    for (const char* box : { "txtHost", "txtUsername", "txtPassword" })
        connect(line(box), &QLineEdit::textChanged, this, [this] { aggiornaCartelleFTP(); });

    connect(m_tvw, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            tvwCategorie_NodeClick(item->data(0, Qt::UserRole).toString());
    });
    m_tvw->onDrop = [this](const QString& dragged, const QString& target) { SpostaReparto(dragged, target); };
}

// The full addresses of the Internet tab follow the site address and its folders.
void frmMain::indirizziCompleti()
{
    auto line = [this](const char* name) { return findChild<QLineEdit*>(QString::fromUtf8(name)); };
    const QString url = line("txtURL")->text();
    setTxtURLNegozio(url.isEmpty() ? QString() : SiteURL() + QStringLiteral("/index") + m_state.EstensionePagine);
    line("txtURLbackoffice")
        ->setText(url.isEmpty() ? QString()
                                : mx::ScriptURL(url, line("txtCGI")->text()) + QStringLiteral("/index.php"));
}

void frmMain::aggiornaCartelleFTP()
{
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

// ---------------------------------------------------------------- selection

void frmMain::repositionCategorie()
{
    if (m_state.SpostamentoInCorso)
        return;
    DataSource& categorie = dataSource(ShopData::Categorie);
    const bool record = categorie.hasCurrentRecord();
    for (const QString& key : tastiReparto())
        AggiornaComandi(key, record);
    if (!record)
        return;
    const QString id = categorie.field(QStringLiteral("ID")).toString();
    m_tvw->seleziona(id);

    DataSource& articoli = dataSource(ShopData::Articoli);
    articoli.setRecordSource(SelectLingua(QStringLiteral("articoli"), m_state.LinguaCorrente,
                                          QStringLiteral("WHERE catID=") + sqlTesto(id)
                                              + QStringLiteral(" ORDER BY ordinamento")));
    articoli.refresh();
    m_state.ArticoliReparto = articoli.recordset() ? articoli.recordset()->recordCount() : 0;
    AggiornaTotaleArticoli();

    const Value genitore = categorie.field(QStringLiteral("genitore"));
    const QString parent = genitore.isNull() ? kRadice : genitore.toString();
    DataSource& fratelli = dataSource(ShopData::Fratelli);
    fratelli.setRecordSource(SelectLingua(QStringLiteral("categorie"), m_state.LinguaCorrente,
                                          QStringLiteral("WHERE genitore=") + sqlTesto(parent)
                                              + QStringLiteral(" ORDER BY ordinamento")));
    fratelli.refresh();
    riempiGriglia(findChild<QTableWidget*>(QStringLiteral("gridCategorie")), fratelli, { QStringLiteral("titolo") });
}

void frmMain::repositionArticoli()
{
    if (m_state.SpostamentoInCorso)
        return;
    const bool record = dataSource(ShopData::Articoli).hasCurrentRecord();
    for (const QString& key : tastiArticolo())
        AggiornaComandi(key, record);
    riempiGriglia(findChild<QTableWidget*>(QStringLiteral("gridArticoli")), dataSource(ShopData::Articoli),
                  { QStringLiteral("codice"), QStringLiteral("titolo") });
}

// Fills a list grid with the rows of a data source's query and selects its current record.
void frmMain::riempiGriglia(QTableWidget* grid, DataSource& ds, const QStringList& fields)
{
    const QSignalBlocker block(grid);
    grid->setRowCount(0);
    const Recordset* current = ds.recordset();
    if (!current)
        return;
    try {
        Recordset rows = current->clone();
        const qint64 here = ds.hasCurrentRecord() ? current->bookmark().key : -1;
        int row = 0, selected = -1;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext(), ++row) {
            grid->insertRow(row);
            for (int c = 0; c < fields.size(); ++c)
                grid->setItem(row, c, new QTableWidgetItem(rows.value(fields[c]).toString()));
            if (rows.bookmark().key == here)
                selected = row;
        }
        if (selected >= 0)
            grid->setCurrentCell(selected, 0);
    } catch (const DbError&) {
        // A grid that cannot be read stays as far as it got.
    }
}

void frmMain::tvwCategorie_NodeClick(const QString& key)
{
    if (m_state.SpostamentoInCorso || key.isEmpty())
        return;
    DataSource& categorie = dataSource(ShopData::Categorie);
    if (key == kRadice) {
        // The shop itself: no department and no product.
        DataSource& articoli = dataSource(ShopData::Articoli);
        articoli.setRecordSource(QStringLiteral("SELECT * FROM articoli WHERE catID='###'"));
        articoli.refresh();
        m_state.ArticoliReparto = -1;
        AggiornaTotaleArticoli();
        for (const QString& k : tastiReparto())
            AggiornaComandi(k, false);
    } else if (Recordset* rs = categorie.recordset()) {
        try {
            rs->findFirst([&](const Recordset& r) { return r.value(QStringLiteral("ID")).toString() == key; });
        } catch (const DbError&) {
        }
    }
    CambiaScheda();
}

QString frmMain::nodoSelezionato() const { return m_tvw->selectedKey(); }

QString frmMain::secondoNodo() const { return m_tree.nodes().size() > 1 ? m_tree.nodes()[1].key : QString(); }

void frmMain::selezionaReparto(const QString& key)
{
    m_tvw->seleziona(key);
    if (Recordset* rs = dataSource(ShopData::Categorie).recordset()) {
        try {
            rs->findFirst([&](const Recordset& r) { return r.value(QStringLiteral("ID")).toString() == key; });
        } catch (const DbError&) {
        }
    }
    CambiaScheda();
}

// ---------------------------------------------------------------- department tree

void frmMain::RiempiAlbero(bool reload)
{
    Q_UNUSED(reload); // both forms read the query of the department data source
    if (!m_state.DatabaseNegozio)
        return;
    m_tvw->setEnabled(false);
    try {
        m_tree.load(*m_state.DatabaseNegozio, m_state.LinguaCorrente);
    } catch (const DbError& e) {
        // An empty table leaves the tree as it was; a broken parent link shows what was read.
        if (e.kind() != DbErrorKind::NoCurrentRecord) {
            const QSignalBlocker block(m_tvw);
            m_tvw->mostra(m_tree);
        }
        m_tvw->setEnabled(true);
        throw;
    }
    {
        const QSignalBlocker block(m_tvw);
        m_tvw->mostra(m_tree);
    }
    m_tvw->setEnabled(true);
    AggiornaComandi(QStringLiteral("espansione"), m_tree.expansionEnabled());
}

void frmMain::SpostaReparto(const QString& dragged, const QString& target)
{
    if (!m_state.DatabaseNegozio)
        return;
    DataSource& categorie = dataSource(ShopData::Categorie);
    categorie.updateRecord();
    try {
        if (!mx::SpostaReparto(*m_state.DatabaseNegozio, m_tree, dragged, target))
            return; // onto itself or into its own sub-departments: nothing moves
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("Impossibile spostare il reparto:\n") + e.message(), MsgIcon::Exclamation);
        return;
    }
    m_state.SpostamentoInCorso = true;
    categorie.refresh();
    try {
        RiempiAlbero(false);
    } catch (const DbError&) {
    }
    m_state.SpostamentoInCorso = false;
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
    frmTemplate dialog(m_program, this);
    connect(&dialog, &frmTemplate::guida, this, &frmMain::MostraGuida);
    dialog.findChild<QLineEdit*>(QStringLiteral("txtTemplate"))->setText(current);
    dialog.exec();
    return dialog.tag();
}

void frmMain::impostaModelli(const QStringList& models)
{
    auto* cbo = findChild<QComboBox*>(QStringLiteral("cboTemplate"));
    cbo->clear();
    cbo->addItems(models);
}

bool frmMain::verificaTemplate()
{
    return VerificaTemplate(
        m_state, m_program, dataSource(ShopData::Generale), [this](const QString& c) { return scegliTemplate(c); },
        [this](const QStringList& m) { impostaModelli(m); });
}

void frmMain::costruisci()
{
    if (m_buildWindow)
        m_buildWindow(*this);
}

} // namespace mx
