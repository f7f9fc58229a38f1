#pragma once
// The catalogue procedures without a window: a copy of the demo shop opened as the program
// opens it, and a view over data sources of it that only records what the tree and the tabs
// were asked.
#include "catalogue/structure.h"
#include "common/testutil.h"
#include "platform/db/datasource.h"
#include "shop/shopstate.h"

#include <array>

namespace mx::test
{

class Vista : public VistaCatalogo
{
public:
    explicit Vista(ShopState& state)
    {
        for (DataSource& ds : m_sources)
            ds.setDatabase(*state.DatabaseNegozio);
        dataSource(ShopData::Categorie)
            .setRecordSource(QStringLiteral("SELECT * FROM categorie ORDER BY ") + kOrdineReparti);
        dataSource(ShopData::Categorie).refresh();
    }
    DataSource& dataSource(ShopData which) override { return m_sources[size_t(which)]; }
    void RiempiAlbero(bool) override { ++alberi; }
    void AggiornaTotaleArticoli() override { }
    QString primoModello() const override { return QStringLiteral("modello1"); }
    void selezionaNodo(const QString& key) override { nodi << key; }
    void CambiaScheda() override { }
    void selezionaScheda(const QString& tabKey) override { schede << tabKey; }

    int alberi = 0;
    QStringList nodi, schede;

private:
    std::array<DataSource, 5> m_sources;
};

struct Negozio {
    TempDir dir;
    ShopState state;
    Negozio()
    {
        state.DatabaseNegozio
            = std::make_shared<Database>(Database::open(copyDemoDatabase(dir), OpenMode::Exclusive));
        state.LinguaCorrente = 1;
        state.TotaleArticoli = 5;
    }
    Database& db() { return *state.DatabaseNegozio; }
    QList<QList<Value>> rows(const QString& sql) { return state.DatabaseNegozio->query(sql); }
};

} // namespace mx::test
