#pragma once
// The Gestix import's own view of the catalogue and its two phases (gximport.h).
#include "catalogue/structure.h"
#include "import/gxopzioni.h"
#include "platform/db/datasource.h"
#include "platform/db/foreigndb.h"

#include <array>
#include <optional>

namespace mx {

class ProgressoGX;
struct ShopState;

namespace gx {

// The department and product data sources the insert procedures work on, in the editing
// language, without the main window's panels: moving the department makes the product list
// list that department's products, as the main window's does; the tree is rebuilt once, by the
// main window, at the end.
class Vista final : public VistaCatalogo {
public:
    Vista(ShopState& state, QString primoModello);

    DataSource& dataSource(ShopData which) override { return m_sources[size_t(which)]; }
    void RiempiAlbero(bool) override {}
    void AggiornaTotaleArticoli() override {}
    QString primoModello() const override { return m_modello; }
    void selezionaNodo(const QString&) override {}
    void CambiaScheda() override {}
    void selezionaScheda(const QString&) override {}

    DataSource& categorie() { return dataSource(ShopData::Categorie); }
    DataSource& articoli() { return dataSource(ShopData::Articoli); }
    // Makes the department of key current; none (or a key no department has) leaves no
    // department current, as when the root is selected.
    void posizionaReparto(const std::optional<QString>& key);
    // The current department's key; none without one.
    std::optional<QString> repartoCorrente();
    // Sets the fields of the current record of ds and saves it; a refusal throws its DbError.
    void scrivi(DataSource& ds, const QList<std::pair<QString, Value>>& fields);

private:
    void repositionCategorie();

    ShopState& m_state;
    QString m_modello;
    std::array<DataSource, 5> m_sources;
    std::optional<DbError> m_errore;
};

// A Gestix table read whole, its fields found by name (without regard to case) when first
// used: a field the table lacks fails (NoSuchField) only when a record needs it.
class Tabella {
public:
    explicit Tabella(ForeignTable table) : m_table(std::move(table)) {}
    int righe() const { return int(m_table.rows.size()); }
    const Value& valore(int row, const QString& field);
    JetType tipo(const QString& field);

private:
    int indice(const QString& field);
    ForeignTable m_table;
    QHash<QString, int> m_indici;
};

// The phases, inside the run's transaction; errors are thrown.
void importaReparti(Tabella& categoria, const OpzioniGX& o, ShopState& state, Vista& vista, ProgressoGX& progresso);
void importaArticoli(Tabella& articoli, const OpzioniGX& o, bool gestix3, ShopState& state, Vista& vista,
                     ProgressoGX& progresso);

} // namespace gx
} // namespace mx
