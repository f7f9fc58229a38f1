#include "mainwindow/ui/importagx_main.h"

#include "import/ui/importagx_ui.h"
#include "mainwindow/ui/depttreewidget.h"
#include "mainwindow/ui/frmmain.h"
#include "platform/db/recordset.h"
#include "shop/shopstate.h"

#include <QComboBox>

namespace mx {

bool FinestraGX::salvaModifiche()
{
    for (ShopData which : { ShopData::Articoli, ShopData::Fratelli, ShopData::Categorie })
        if (!m_main.dataSource(which).updateRecord())
            return false;
    return true;
}

std::optional<QString> FinestraGX::repartoCorrente()
{
    DataSource& categorie = m_main.dataSource(ShopData::Categorie);
    if (!categorie.hasCurrentRecord())
        return std::nullopt;
    return categorie.field(QStringLiteral("ID")).toString();
}

QString FinestraGX::primoModello()
{
    const auto* modelli = m_main.findChild<QComboBox*>(QStringLiteral("cboTemplate"));
    return modelli && modelli->count() > 0 ? modelli->itemText(0) : QString();
}

// The departments read again and their tree rebuilt with the panels still; then the department
// made current, which the panels, the product list and the tree's selection follow.
void FinestraGX::mostraRisultato(const std::optional<QString>& reparto)
{
    ShopState& state = m_main.state();
    DataSource& categorie = m_main.dataSource(ShopData::Categorie);
    state.SpostamentoInCorso = true;
    categorie.refresh();
    try {
        m_main.RiempiAlbero(false);
    } catch (const DbError&) {
    }
    state.SpostamentoInCorso = false;
    m_main.AggiornaTotaleArticoli();
    Recordset* rs = categorie.recordset();
    if (!rs || rs->recordCount() == 0)
        return;
    try {
        if (reparto && rs->findFirst([&](const Recordset& r) { return r.value(QStringLiteral("ID")).toString() == *reparto; })) {
            m_main.CambiaScheda();
            return;
        }
        // No department: the root selected, the record set before its first record.
        state.SpostamentoInCorso = true;
        rs->moveFirst();
        state.SpostamentoInCorso = false;
        rs->movePrevious();
        m_main.tvwCategorie()->seleziona(kRadice);
    } catch (const DbError&) {
        state.SpostamentoInCorso = false;
    }
    m_main.CambiaScheda();
}

void comandoImportaGX(frmMain& main)
{
    FinestraGX finestra(main);
    ImportaGX(&main, main.state(), main.store(), finestra);
}

} // namespace mx
