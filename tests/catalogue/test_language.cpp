/*
 * Checks the language helpers without a database. SelectLingua gives the whole table for language
 * 1 and for a language that is 0, empty or null. For languages 2 to 4 it gives an exact column
 * list read from a data file, whether the language comes as a number or as a "_lN" suffix and
 * whatever the case of the table name. CampoLingua suffixes every column but the keys. contaLingue
 * counts the languages in a four-name array.
 */
#include "catalogue/language.h"
#include "common/testutil.h"
#include "shop/shopstate.h"

#include <gtest/gtest.h>

using namespace mx;

namespace {

// The exact column lists, one "table<TAB>sql" line each, with "%" for the language digit.
QString listFor(const QString& table, int n)
{
    const QList<QByteArray> lines = test::readBytes(test::dataDir() + QStringLiteral("/catalogue/language_lists.tsv")).split('\n');
    for (const QByteArray& l : lines) {
        const int tab = l.indexOf('\t');
        if (tab > 0 && QString::fromLatin1(l.left(tab)) == table)
            return QString::fromLatin1(l.mid(tab + 1)).replace(QLatin1Char('%'), QString::number(n));
    }
    return {};
}

} // namespace

TEST(SelectLingua, LanguageOneIsTheWholeTableAsPassed)
{
    EXPECT_EQ(SelectLingua(QStringLiteral("Articoli"), 1), QStringLiteral("SELECT * FROM Articoli"));
    const QString clause = QStringLiteral("ORDER BY livello, ordinamento");
    const QString one = SelectLingua(QStringLiteral("categorie"), 1, clause);
    EXPECT_EQ(one, QStringLiteral("SELECT * FROM categorie ORDER BY livello, ordinamento"));
    // Languages 0, empty and null all fall back to the language-1 form.
    EXPECT_EQ(SelectLingua(QStringLiteral("categorie"), 0, clause), one);
    EXPECT_EQ(SelectLingua(QStringLiteral("categorie"), QString(), clause), one);
    EXPECT_EQ(SelectLingua(QStringLiteral("categorie"), QVariant(), clause), one);
}

TEST(SelectLingua, EveryTableInEveryOtherLanguage)
{
    const char* tables[] = { "articoli", "categorie", "opzioni", "dettagliop", "pagamento", "generale" };
    for (const char* t : tables) {
        for (int n = 2; n <= 4; ++n) {
            const QString table = QString::fromLatin1(t);
            const QString expected = listFor(table, n);
            ASSERT_FALSE(expected.isEmpty()) << t;
            EXPECT_EQ(SelectLingua(table, n), expected) << t << n;
            EXPECT_EQ(SelectLingua(table, QStringLiteral("_l") + QString::number(n)), expected) << t << n;
            // The expected list is looked up under the lowercase name, so the uppercase call must
            // match it.
            EXPECT_EQ(SelectLingua(table.toUpper(), n), expected) << "case ignored for " << t;
            EXPECT_FALSE(expected.contains(QLatin1Char('%')));
        }
    }
    EXPECT_EQ(SelectLingua(QStringLiteral("opzioni"), QStringLiteral("_l2")),
              QStringLiteral("SELECT opzioni.ID, opzioni.nome_l2 AS nome FROM opzioni"));
    EXPECT_TRUE(SelectLingua(QStringLiteral("categorie"), QStringLiteral("_l3"), QStringLiteral("ORDER BY livello, ordinamento"))
                    .endsWith(QStringLiteral("nascosto FROM categorie ORDER BY livello, ordinamento")));
    // A clause that begins with a blank keeps it.
    EXPECT_TRUE(SelectLingua(QStringLiteral("opzioni"), 2, QStringLiteral(" WHERE ID=1")).endsWith(QStringLiteral("opzioni  WHERE ID=1")));
}

// "Codice" and "ID", in either case, never take a suffix; the other columns take "_lN" from
// language 2 up, and languages 1 and 0 keep the base name.
TEST(CampoLingua, KeysStayOthersTakeTheSuffix)
{
    ShopState s;
    struct Case { int lingua; const char* column; const char* expected; };
    const Case cases[] = {
        { 4, "Codice", "Codice" }, { 4, "ID", "ID" }, { 2, "id", "id" },
        { 4, "titolo", "titolo_l4" }, { 1, "titolo", "titolo" }, { 0, "titolo", "titolo" },
        { 3, "descrizione", "descrizione_l3" },
    };
    for (const Case& c : cases) {
        s.LinguaCorrente = c.lingua;
        EXPECT_EQ(CampoLingua(QString::fromLatin1(c.column), s), QString::fromLatin1(c.expected)) << c.column << c.lingua;
    }
}

// Counting stops at the first empty name from the second slot on; an empty first name is counted.
// So {Italiano, "", Francese, ""} gives 1 and {Italiano, Inglese, "", Tedesco} gives 2.
TEST(LeggiLingue, LanguagesEndAtTheFirstEmptyNameFromLanguageTwo)
{
    struct Case { std::array<const char*, 4> names; int expected; };
    const Case cases[] = {
        { { "Italiano", "", "Francese", "" }, 1 },
        { { "Italiano", "Inglese", "Francese", "Tedesco" }, 4 },
        { { "", "Inglese", "Francese", "Tedesco" }, 4 },
        { { "Italiano", "Inglese", "", "Tedesco" }, 2 },
        { { "Italiano", "", "", "" }, 1 },
    };
    for (const Case& c : cases) {
        std::array<QString, 4> n;
        for (int i = 0; i < 4; ++i)
            n[i] = QString::fromLatin1(c.names[i]);
        EXPECT_EQ(contaLingue(n), c.expected);
    }
}
