// A Vetus shop imported into a shop that has its remote home on the loopback servers, built
// headless and published: the imported departments get their pages, the option groups
// converted from the inline slots reach the staging database and MariaDB, and headless
// Chromium shows the imported product with its options on its department's page.
#include "e2e/published_shop.h"

#include "catalogue/language.h"
#include "common/vetusshop.h"
#include "import/vetusimport.h"
#include "platform/db/database.h"

#include <QProcess>
#include <QStandardPaths>

namespace mx::test {
namespace {

// Sets values of a row of t by column name.
void set(const JetTable& table, QList<Value>& row, const QList<std::pair<QString, Value>>& values)
{
    for (const auto& [name, value] : values)
        for (qsizetype i = 0; i < table.columns.size(); ++i)
            if (table.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                row[i] = value;
}

// The Vetus shop: the shop's own payments, countries, zones, languages and settings (its
// version 250), and departments, products and option groups of its own.
QList<JetTable> vetusShop(Database& shop)
{
    JetTable categorie = vetusTableWithRows(shop, t("categorie"));
    const QList<Value> department = categorie.rows.first();
    categorie.rows.clear();
    for (const auto& [id, counter, parent, title] :
         { std::tuple { "cat100", 100, "###", "Ceramiche" }, std::tuple { "cat101", 101, "cat100", "Vasi" } }) {
        QList<Value> row = department;
        set(categorie, row,
            { { t("ID"), t(id) },
              { t("contatore"), Value(counter) },
              { t("pagina"), t(id) },
              { t("genitore"), t(parent) },
              { t("livello"), Value(parent == std::string_view("###") ? 1 : 2) },
              { t("titolo"), t(title) },
              { t("hafigli"), Value(id == std::string_view("cat100")) } });
        categorie.rows << row;
    }
    JetTable articoli = vetusTableWithRows(shop, t("articoli"));
    const QList<Value> product = articoli.rows.first();
    articoli.rows.clear();
    for (const auto& [id, dept, code, title] :
         { std::tuple { 21, "cat101", "VAS1", "Vaso di Deruta" }, std::tuple { 22, "cat100", "PIA1", "Piatto dipinto" } }) {
        QList<Value> row = product;
        set(articoli, row, { { t("ID"), Value(id) }, { t("catID"), t(dept) }, { t("codice"), t(code) }, { t("titolo"), t(title) },
                             { t("inelenco"), Value(true) }, { t("opzione1"), Value(5) } });
        articoli.rows << row;
    }
    JetTable opzioni = vetusTable(shop, t("opzioni"));
    opzioni.rows << vetusRow(opzioni, { { t("ID"), Value(1) }, { t("nome"), t("(nessuna)") } })
                 << vetusRow(opzioni, { { t("ID"), Value(5) }, { t("nome"), t("Smalto") }, { t("nome_l2"), t("Glaze") },
                                        { t("selezionato"), Value(1) }, { t("opzione1"), t("Rossastro") },
                                        { t("opzione1_l2"), t("Reddish") }, { t("opzione2"), t("Verdolino") },
                                        { t("opzione2_l2"), t("Greenish") }, { t("prezzo2"), Value(Currency::fromRaw(20000)) },
                                        { t("opzione3"), t("Bluastro") }, { t("opzione3_l2"), t("Bluish") } });
    JetTable generale = vetusTableWithRows(shop, t("generale"));
    set(generale, generale.rows.first(),
        { { t("versione"), Value(250) },
          { t("titolo"), t("Ceramiche Vetus") },
          { t("URL"), t("http://vecchio.example") },
          { t("hostname"), t("ftp.vecchio.example") } });
    QList<JetTable> tables { articoli, categorie };
    for (const char* name : { "lingue", "paesi", "pagamento", "zona1", "zona2", "zona3", "zona4" })
        tables << vetusTableWithRows(shop, t(name));
    return tables << opzioni << generale;
}

TEST_F(PublishedShop, AnImportedVetusShopIsBuiltAndShowsItsOptions)
{
    MX_REQUIRE_SERVICES();
    configure();
    ASSERT_FALSE(HasFatalFailure());
    const QString vetus = m_root.file(t("vetus"));
    writeVetusShop(vetus, JetVersion::Jet4, vetusShop(shopDb()));
    ASSERT_EQ(ImportaNegozioPrecedente(m_state, vetus + t("/catalog.mdb")), kImportato)
        << m_user->messageTexts().join(t("\n")).toStdString();

    // The user chooses the template again, as the dialog tells; the languages are the source's.
    ASSERT_TRUE(m_generale.refresh());
    EXPECT_EQ(m_generale.field(t("template")).toString(), QString());
    EXPECT_EQ(m_generale.field(t("URL")).toString(), QStringLiteral("http://127.0.0.1:%1").arg(services().httpPort));
    setGenerale(t("template"), Value(t("classico")));
    LeggiLingue(shopDb(), m_state);

    ASSERT_EQ(buildAndPublish(), PublishRun::End::Published) << m_user->messageTexts().join(t("\n")).toStdString();
    for (const char* page : { "cat100.php", "cat101.php", "cat100_l2.php" })
        EXPECT_TRUE(fileExists(siteFile(t(page)))) << page;
    EXPECT_FALSE(fileExists(siteFile(t("cat001.php"))));
    // The option list the build made of the converted values, the preselected one marked.
    Database staging = Database::open(shopFile(t("db/sql.mdb")), OpenMode::Shared, true);
    const QList<Value> list = staging.query(t("SELECT nomeopzione, opzione FROM opzioni WHERE ID = 5")).value(0);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toString(), t("Smalto"));
    const QString options = list[1].toString();
    EXPECT_TRUE(options.contains(t(">Rossastro</option>"))) << options.toStdString();
    EXPECT_TRUE(options.contains(t(">Verdolino *"))) << options.toStdString();
    EXPECT_TRUE(options.contains(t("<option selected "))) << options.toStdString();
    EXPECT_TRUE(options.contains(t(">Bluastro</option>"))) << options.toStdString();
    EXPECT_TRUE(staging.query(t("SELECT opzione FROM opzioni_l2 WHERE ID = 5"))
                    .value(0)
                    .value(0)
                    .toString()
                    .contains(t("Greenish")));
    staging.close();

    // On the server and in the browser.
    const auto mysqlRows = mysql({ t("-N"), m_name, t("-e"), t("SELECT COUNT(*) FROM articoli") });
    EXPECT_EQ(mysqlRows.out.trimmed(), QByteArray("2"));
    if (QStandardPaths::findExecutable(t("chromium")).isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/deps.sh)";
    const QString dom = browserDom(t("cat101.php"));
    EXPECT_TRUE(dom.contains(t("Vaso di Deruta"))) << dom.left(3000).toStdString();
    for (const char* value : { "Rossastro", "Verdolino", "Bluastro" })
        EXPECT_TRUE(dom.contains(t(">%1").arg(t(value)))) << value;
    EXPECT_TRUE(dom.contains(t("<select"))) << dom.left(3000).toStdString();
}

} // namespace
} // namespace mx::test
