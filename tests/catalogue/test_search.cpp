// The product search's condition on the shop database: anywhere and whole-word, the case of
// accented letters, the wildcards, texts that carry quotes or pattern characters, and the
// column of the editing language.
#include "catalogue/catalogue_fixture.h"
#include "catalogue/search.h"

#include <gtest/gtest.h>

using namespace mx;
using mx::test::Negozio;

// In the cases: `*` matches any run of characters, including none. `?` matches exactly one
// character, and `#` matches one digit. `[...]` is a class, with `!` negating it. The class
// `[a-z]` matches "Z" and accented letters match regardless of case, so the comparison ignores
// case. An unclosed `[` is matched as itself.
TEST(JetLike, PatternsMatchAsTheSearchNeeds)
{
    const struct {
        const char* value;
        const char* pattern;
        bool match;
    } cases[] = {
        { "abc", "a*c", true },
        { "ac", "a*c", true },
        { "ab", "a*c", false },
        { "abcbc", "*bc", true },
        { "abc", "a?c", true },
        { "ac", "a?c", false },
        { "a1", "a#", true },
        { "ab", "a#", false },
        { "x", "[!a-z]", false },
        { "-", "[!a-zA-Z0-9]", true },
        { "è", "[!a-zA-Z0-9]", true },
        { "Z", "[a-z]", true },
        { "[", "[[]", true },
        { "a]", "a]", true },
        { "È", "è", true },
        { "ÀÈÉÌÒÙ", "àèéìòù", true },
        { "", "*", true },
        { "", "?", false },
        { "ab", "a[", false },
        { "a[", "a[", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(jetLike(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)), c.match)
            << c.value << " LIKE " << c.pattern;
}

TEST(Search, FindsByColumnLanguageAndWholeWord)
{
    Negozio shop;
    Database& db = shop.db();
    // Leaves only the rows inserted below, with IDs 1 to 10 following their position in the table.
    db.execute(QStringLiteral("DELETE FROM articoli"));
    const struct {
        const char* codice;
        const char* titolo; // nullptr: Null
        const char* titolo2;
    } rows[] = {
        { "B1", "una borsa", "a bag" },
        { "B2", "nuova borsa, rossa", "bags" },
        { "B3", "borsette", nullptr },
        { "B4", "borsa", nullptr },
        { "B5", "borsa in pelle", nullptr },
        { "X6", "CAFFÈ lungo", nullptr },
        { "X7", "l'orso", nullptr },
        { "X8", "[nuovo] #1", nullptr },
        { "X9", nullptr, nullptr },
        { "BORSA10", "altro 11", nullptr },
    };
    auto text = [](const char* s) { return s ? Value(QString::fromUtf8(s)) : Value(); };
    // ID and `ordinamento` are both the row's position plus one.
    for (int i = 0; i < int(std::size(rows)); ++i)
        db.execute(QStringLiteral("INSERT INTO articoli (ID, catID, ordinamento, codice, titolo, "
                                  "titolo_l2) VALUES (?, "
                                  "'cat002', ?, ?, ?, ?)"),
            { Value(i + 1), Value(i + 1), text(rows[i].codice), text(rows[i].titolo),
                text(rows[i].titolo2) });
    registraJetLike(db);
    registraJetLike(db); // again on the same connection: harmless

    // Whole-word mode trims the text. `?` and `*` act as wildcards, while quotes, `[` and `#` are
    // matched literally. A text of blanks matches every row whose title is not Null, which
    // excludes X9. Language 2 searches the language-2 titles: "bags" counts as "bag" only when
    // whole-word is off. The column codice is searched whatever the language.
    const struct {
        int lingua;
        const char* colonna;
        const char* testo;
        bool parola;
        QList<qint64> ids;
    } cases[] = {
        { 1, "titolo", "bors", false, { 1, 2, 3, 4, 5 } },
        { 1, "titolo", "  borsa ", true, { 1, 2, 5 } },
        { 1, "titolo", "BORSA", false, { 1, 2, 4, 5 } },
        { 1, "titolo", "caffè", false, { 6 } },
        { 1, "titolo", "b?rsa", true, { 1, 2, 5 } },
        { 1, "titolo", "n*a", false, { 1, 2 } },
        { 1, "titolo", "   ", false, { 1, 2, 3, 4, 5, 6, 7, 8, 10 } },
        { 1, "titolo", "l'orso", false, { 7 } },
        { 1, "titolo", "[nuovo]", false, { 8 } },
        { 1, "titolo", "#1", false, { 8 } },
        { 2, "titolo", "bag", true, { 1 } },
        { 2, "titolo", "bag", false, { 1, 2 } },
        { 3, "codice", "borsa", false, { 10 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.testo);
        // Set before each call, because `sqlRicerca` picks the column of the current editing
        // language.
        shop.state.LinguaCorrente = c.lingua;
        const Ricerca r = sqlRicerca(
            shop.state, QString::fromUtf8(c.colonna), QString::fromUtf8(c.testo), c.parola);
        QList<qint64> ids;
        // The condition is used as a subquery. The IDs are compared in the order it returns them,
        // and each expected list is ascending.
        for (const auto& row : db.query(QStringLiteral("SELECT ID FROM (%1)").arg(r.sql), r.params))
            ids << row[0].toInt();
        EXPECT_EQ(ids, c.ids);
    }
    // The grid's column titolo shows the title of the language searched.
    shop.state.LinguaCorrente = 2;
    const Ricerca r = sqlRicerca(shop.state, QStringLiteral("titolo"), QStringLiteral("bag"), true);
    // Only B1 matches. Its `sottotitolo` was never inserted, so it comes back Null.
    EXPECT_EQ(db.query(QStringLiteral("SELECT codice, titolo, sottotitolo FROM (%1)").arg(r.sql),
                  r.params),
        (QList<QList<Value>> {
            { Value(QStringLiteral("B1")), Value(QStringLiteral("a bag")), Value() } }));
}
