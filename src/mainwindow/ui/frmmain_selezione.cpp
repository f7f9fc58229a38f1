// The selection that drives the main window: the department, sibling and product data
// sources' reposition handling, the tree's node click, the price-list strips and the options
// panel.
#include "mainwindow/ui/frmmain.h"

#include "catalogue/language.h"
#include "catalogue/options.h"
#include "catalogue/panelrules.h"
#include "catalogue/pricelists.h"
#include "catalogue/structure.h"
#include "mainwindow/ui/depttreewidget.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/fieldbinder.h"
#include "shop/shopstate.h"

#include <QLineEdit>
#include <QTabBar>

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

// Finds the record whose ID is key; false when there is none or the move was stopped.
bool trovaId(DataSource& ds, const QString& key)
{
    Recordset* rs = ds.recordset();
    if (!rs)
        return false;
    try {
        return rs->findFirst([&](const Recordset& r) { return r.value(QStringLiteral("ID")).toString() == key; });
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------- departments

void frmMain::repositionCategorie()
{
    if (m_state.SpostamentoInCorso)
        return;
    DataSource& categorie = dataSource(ShopData::Categorie);
    const bool record = categorie.hasCurrentRecord();
    const QString key = record ? chiaveNodo(categorie.field(QStringLiteral("ID"))) : kRadice;
    const QString parent = record ? chiaveNodo(categorie.field(QStringLiteral("genitore"))) : QStringLiteral("#");

    // The products of the department; the key is a bound value, never part of the text.
    DataSource& articoli = dataSource(ShopData::Articoli);
    impostaArticoliReparto(articoli, m_state, key);
    articoli.refresh();
    if (key != kRadice) {
        m_state.ArticoliReparto = 0;
        try {
            m_state.ArticoliReparto =
                m_state.DatabaseNegozio
                    ->scalar(QStringLiteral("SELECT COUNT(*) FROM articoli WHERE catID=?"), { Value(key) })
                    .toInt();
        } catch (const DbError&) {
        }
    } else {
        m_state.ArticoliReparto = -1;
    }
    AggiornaTotaleArticoli();

    if (!m_state.SincroniaFratelli) {
        DataSource& fratelli = dataSource(ShopData::Fratelli);
        m_state.SpostamentoInCorso = true;
        // Under the root the siblings are also those whose parent is Null, as the tree puts them.
        impostaFratelli(fratelli, m_state, parent);
        fratelli.refresh();
        trovaId(fratelli, key);
        m_state.SpostamentoInCorso = false;
    }
    for (const QString& k : tastiReparto())
        AggiornaComandi(k, record);
    m_state.SpostamentoInCorso = true;
    m_tvw->seleziona(key);
    m_state.SpostamentoInCorso = false;
}

// Saves the department the selection leaves. A save that fails is mended once as the sibling
// list mends it (the discounts, else the VAT) and tried once more.
bool frmMain::salvaReparto()
{
    DataSource& categorie = dataSource(ShopData::Categorie);
    if (categorie.updateRecord())
        return true;
    return correggiReparto() && categorie.updateRecord();
}

void frmMain::repositionFratelli()
{
    DataSource& fratelli = dataSource(ShopData::Fratelli);
    // The grid follows the data source itself (the grid's refresh).
    if (fratelli.hasCurrentRecord()) {
        const Value id = fratelli.field(QStringLiteral("ID"));
        if (id.isNull())
            return;
        if (!m_state.SpostamentoInCorso) {
            DataSource& categorie = dataSource(ShopData::Categorie);
            m_state.SincroniaFratelli = true;
            bool found = trovaId(categorie, id.toString());
            // The department being left cannot be saved: its boxes are mended and the move tried
            // again, discounts first, then the VAT.
            while (!found && categorie.saveStopped() && correggiReparto())
                found = trovaId(categorie, id.toString());
            m_state.SincroniaFratelli = false;
            if (!found && categorie.saveStopped()) {
                // The department stays: so does the sibling list's row.
                m_state.SpostamentoInCorso = true;
                trovaId(fratelli, chiaveNodo(categorie.field(QStringLiteral("ID"))));
                m_state.SpostamentoInCorso = false;
                return;
            }
        }
    }
    rinominaNodi();
}

// Carries the siblings' titles into the tree.
void frmMain::rinominaNodi()
{
    const Recordset* rs = dataSource(ShopData::Fratelli).recordset();
    if (!rs)
        return;
    try {
        Recordset rows = rs->clone();
        for (; !rows.eof(); rows.moveNext()) {
            const Value titolo = rows.value(QStringLiteral("titolo"));
            if (QTreeWidgetItem* node = m_tvw->item(rows.value(QStringLiteral("ID")).toString()))
                node->setText(0, titolo.isNull() ? QString() : titolo.toString());
        }
    } catch (const DbError&) {
        // A node that cannot be renamed keeps its caption.
    }
}

void frmMain::tvwCategorie_NodeClick(const QString& key)
{
    if (m_state.SpostamentoInCorso || key.isEmpty())
        return;
    DataSource& categorie = dataSource(ShopData::Categorie);
    Recordset* rs = categorie.recordset();
    if (!rs)
        return;
    // The department being left cannot be saved (nor its product): it stays selected.
    const auto resta = [&] {
        {
            const QSignalBlocker block(m_tvw);
            m_tvw->seleziona(categorie.hasCurrentRecord() ? chiaveNodo(categorie.field(QStringLiteral("ID")))
                                                          : kRadice);
        }
        tabGestione_Click();
    };
    if (!salvaReparto()) {
        resta();
        return;
    }
    if (key == kRadice) {
        tabGestione_Click();
        try {
            m_state.SpostamentoInCorso = true;
            rs->moveFirst();
            m_state.SpostamentoInCorso = false;
            rs->movePrevious(); // before the first record: no department
        } catch (const DbError&) {
            m_state.SpostamentoInCorso = false;
        }
    } else {
        trovaId(categorie, key);
        tabGestione_Click();
    }
    if (categorie.saveStopped())
        resta();
}

QString frmMain::nodoSelezionato() const { return m_tvw->selectedKey(); }

QString frmMain::secondoNodo() const { return m_tree.nodes().size() > 1 ? m_tree.nodes()[1].key : QString(); }

void frmMain::selezionaReparto(const QString& key)
{
    m_tvw->seleziona(key);
    tvwCategorie_NodeClick(key);
}

// ---------------------------------------------------------------- products

void frmMain::repositionArticoli()
{
    if (m_state.SpostamentoInCorso)
        return;
    const bool record = dataSource(ShopData::Articoli).hasCurrentRecord();
    for (const QString& key : tastiArticolo())
        AggiornaComandi(key, record);
    MostraOpzioni();
}

void frmMain::MostraOpzioni()
{
    const std::array<QString, 4> names =
        mx::MostraOpzioni(dataSource(ShopData::Articoli), dataSource(ShopData::Opzioni), m_state);
    for (int k = 0; k < 4; ++k)
        findChild<QLineEdit*>(QStringLiteral("txtVariante_%1").arg(k))->setText(names[size_t(k)]);
}

// ---------------------------------------------------------------- price lists

void frmMain::tabListino_Click(int strip)
{
    auto* bar = findChild<QTabBar*>(QStringLiteral("tabListino_%1").arg(strip));
    if (!bar)
        return;
    const int p = bar->currentIndex() + 1;
    m_state.ListinoCorrente = p - 1;
    for (const auto& [name, visible] : controlliListino(strip, p))
        if (QWidget* w = findChild<QWidget*>(name))
            w->setVisible(visible);
    if (strip == 0)
        MostraOpzioni();
    // The other strips follow; each one already on p ends the chain.
    for (int other : stripDaAllineare(strip)) {
        auto* follower = findChild<QTabBar*>(QStringLiteral("tabListino_%1").arg(other));
        if (follower && follower->currentIndex() != p - 1)
            follower->setCurrentIndex(p - 1);
    }
}

} // namespace mx
