// The digests of the build memo and the option groups the staging database names: equal inputs
// give equal digests however they were gathered, different inputs different ones.
#include "build_fixture.h"

#include "sitebuild/buildmemo.h"
#include "sitebuild/stagingseed.h"
#include "generation/expander_records.h"
#include "platform/db/database.h"

#include <QCryptographicHash>
#include <cstring>
#include <tuple>

namespace mx::test {
namespace {

// The bytes a digest reads for a sequence of values: each number as its 8 bytes, each text or
// byte string after its size.
struct Stream {
    QByteArray bytes;
    Stream& number(qint64 n)
    {
        bytes.append(reinterpret_cast<const char*>(&n), sizeof n);
        return *this;
    }
    Stream& text(const QString& t)
    {
        number(t.size());
        bytes.append(reinterpret_cast<const char*>(t.constData()), t.size() * 2);
        return *this;
    }
    Stream& raw(const QByteArray& b)
    {
        number(b.size());
        bytes.append(b);
        return *this;
    }
    QByteArray digest() const { return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_160); }
};

TEST(BuildMemoDigest, IsTheDigestOfTheValuesInOrderHoweverLongTheyAre)
{
    // Short values, values as long as the pieces the digest gathers and longer, in every order:
    // the memo of an earlier build stays readable only if the digest is that of the bytes.
    const QByteArray big(100 * 1024, 'b');
    const QByteArray piece(32 * 1024, 'p');
    const QString longText(40 * 1024, QLatin1Char('t'));
    Digest d;
    Stream s;
    for (int i = 0; i < 5000; ++i) { // many small values, past several pieces
        d.add(qint64(i)).add(QStringLiteral("campo%1").arg(i));
        s.number(i).text(QStringLiteral("campo%1").arg(i));
    }
    d.add(big).add(qint64(7)).add(piece).add(longText).add(QByteArray("x")).add(QString());
    s.raw(big).number(7).raw(piece).text(longText).raw("x").text(QString());
    EXPECT_EQ(d.result(), s.digest());
    EXPECT_EQ(Digest().result(), Stream().digest());

    // The same values in two different runs give different digests.
    EXPECT_NE(Digest().add(QStringLiteral("ab")).add(QStringLiteral("c")).result(),
              Digest().add(QStringLiteral("a")).add(QStringLiteral("bc")).result());
}

TEST(BuildMemoDigest, StoredValuesOfDifferentKindsOrSizesDiffer)
{
    const qint64 one = 1;
    const QByteArray oneBytes(reinterpret_cast<const char*>(&one), 8);
    const auto stored = [](std::initializer_list<std::pair<int, QByteArray>> values) {
        Digest d;
        for (const auto& [storage, bytes] : values)
            d.addStored(storage, bytes);
        return d.result();
    };
    const QList<QByteArray> digests = {
        stored({{1, oneBytes}}),                  // the integer 1
        stored({{2, oneBytes}}),                  // a real with the same bytes
        stored({{3, oneBytes}}),                  // a text with the same bytes
        stored({{5, {}}}),                        // null
        stored({{3, {}}}),                        // an empty text
        stored({{3, "ab"}, {3, "c"}}),            // texts that run together...
        stored({{3, "a"}, {3, "bc"}}),            // ...differently
        stored({{5, {}}, {3, {}}}),
    };
    for (qsizetype i = 0; i < digests.size(); ++i)
        for (qsizetype j = i + 1; j < digests.size(); ++j)
            EXPECT_NE(digests[i], digests[j]) << i << " and " << j;
    EXPECT_EQ(stored({{3, "ab"}, {1, oneBytes}}), stored({{3, "ab"}, {1, oneBytes}}));
}

TEST(BuildMemoDigest, KeptDigestsOfLongValuesAreThoseOfTheValuesReadAgain)
{
    const QStringList names = {QStringLiteral("menu"), QStringLiteral("tendina"), QStringLiteral("titolo")};
    const QString dropDown(5000, QLatin1Char('d'));
    const auto page = [&](QChar menuChar) {
        TagRecord r;
        r.add(QStringLiteral("menu"), Value(QString(4000, menuChar)));
        r.add(QStringLiteral("tendina"), Value(dropDown));
        r.add(QStringLiteral("titolo"), Value(QStringLiteral("Reparto ") + menuChar));
        return r;
    };
    ValueDigests known;
    // The drop-down is the same text on every page; the menu changes, with the same length.
    for (const QChar menuChar : {QLatin1Char('a'), QLatin1Char('b'), QLatin1Char('a')})
        EXPECT_EQ(recordValuesDigest(page(menuChar), names, {}, {}, &known), recordValuesDigest(page(menuChar), names))
            << char(menuChar.unicode());
    EXPECT_NE(recordValuesDigest(page(QLatin1Char('a')), names, {}, {}, &known),
              recordValuesDigest(page(QLatin1Char('b')), names, {}, {}, &known));

    // The department list: its digest stands for its text, short or long; other values do not
    // go in as digests of themselves.
    for (const QString& list : {QStringLiteral("<a>Reparto</a>"), QString(3000, QLatin1Char('l'))}) {
        TagRecord withList = page(QLatin1Char('a')), withTag = page(QLatin1Char('a'));
        withList.add(QStringLiteral("elenco"), Value(list));
        withTag.add(QStringLiteral("elenco"), Value(QStringLiteral("<<1-elenco>>")));
        const QStringList all = names + QStringList{QStringLiteral("elenco")};
        EXPECT_EQ(recordValuesDigest(withList, all, QStringLiteral("elenco")),
                  recordValuesDigest(withTag, all, QStringLiteral("elenco"), Digest().add(list).result(), &known));
        EXPECT_NE(recordValuesDigest(withList, all), recordValuesDigest(withTag, all, {}, {}, &known));
    }
}

TEST(BuildMemoFile, ReadsBackWhatWasWrittenAndNothingOfAPartOfIt)
{
    TempDir dir;
    BuildMemo memo;
    memo.stagingInputs = "staging";
    memo.staging.size = 4096;
    memo.catalogue = "catalogo";
    memo.languages = 2;
    const QStringList shared = {QStringLiteral("menu"), QStringLiteral("titolo")};
    for (int n = 0; n < 2; ++n) {
        memo.language[size_t(n)].optionNames = QByteArray("opzioni") + char('0' + n);
        for (int i = 0; i < 3; ++i) {
            DepartmentMemo d;
            d.key = QStringLiteral("R%1-%2").arg(n).arg(i);
            d.itemKey = d.key.toLatin1() + "-item";
            d.productsKey = d.key.toLatin1() + "-products";
            d.products = 10 * n + i;
            d.pageKey = i == 2 ? QByteArray() : d.key.toLatin1() + "-page";
            d.firstNames = i == 1 ? QStringList{QStringLiteral("solo%1").arg(n)} : shared;
            d.secondNames = shared + QStringList{QStringLiteral("elenco")};
            d.departmentList = "lista";
            d.page = QStringLiteral("/sito/r%1.php").arg(i);
            d.stamp.inode = quint64(i + 1);
            d.shopList = QStringLiteral("voce %1").arg(i);
            d.showcase = {QStringLiteral("cella %1").arg(i)};
            memo.language[size_t(n)].departments << d;
        }
    }
    const QString path = dir.file(QStringLiteral("build.memo"));
    ASSERT_TRUE(memo.write(path));
    const std::optional<BuildMemo> back = BuildMemo::read(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stagingInputs, memo.stagingInputs);
    EXPECT_EQ(back->staging, memo.staging);
    EXPECT_EQ(back->catalogue, memo.catalogue);
    ASSERT_EQ(back->languages, 2);
    for (int n = 0; n < 2; ++n) {
        const LanguageMemo& a = memo.language[size_t(n)];
        const LanguageMemo& b = back->language[size_t(n)];
        EXPECT_EQ(b.optionNames, a.optionNames);
        ASSERT_EQ(b.departments.size(), a.departments.size());
        for (qsizetype i = 0; i < a.departments.size(); ++i) {
            const DepartmentMemo& x = a.departments[i];
            const DepartmentMemo& y = b.departments[i];
            EXPECT_EQ(std::tie(y.key, y.itemKey, y.productsKey, y.products, y.pageKey, y.firstNames, y.secondNames,
                               y.departmentList, y.page, y.shopList, y.showcase),
                      std::tie(x.key, x.itemKey, x.productsKey, x.products, x.pageKey, x.firstNames, x.secondNames,
                               x.departmentList, x.page, x.shopList, x.showcase));
            EXPECT_EQ(y.stamp, x.stamp);
        }
    }
    // A memo cut short, or with one byte more, is no memo: the next build is a full one.
    const QByteArray whole = readBytes(path);
    for (const QByteArray& damaged : {whole.left(whole.size() - 1), whole.left(whole.size() / 2), whole + '\0'}) {
        writeBytes(path, damaged);
        EXPECT_FALSE(BuildMemo::read(path)) << damaged.size();
    }
}

class CatalogueState : public BuildFixture {};

TEST_F(CatalogueState, ChangesWithEveryCommitAndOnlyThen)
{
    const QString path = shopDb().path();
    const QByteArray before = catalogueState(path);
    ASSERT_FALSE(before.isEmpty());
    (void)shopDb().query(QStringLiteral("SELECT * FROM articoli")); // reading changes nothing
    EXPECT_EQ(catalogueState(path), before);

    // A product's code changed and changed back: the same rows, but the database was written.
    const QString first = QStringLiteral(" WHERE rowid = (SELECT MIN(rowid) FROM articoli)");
    const Value code = shopDb().scalar(QStringLiteral("SELECT codice FROM articoli") + first);
    ASSERT_FALSE(code.toString().isEmpty());
    shopDb().execute(QStringLiteral("UPDATE articoli SET codice = codice || 'x'") + first);
    shopDb().execute(QStringLiteral("UPDATE articoli SET codice = ?") + first, {code});
    const QByteArray after = catalogueState(path);
    EXPECT_NE(after, before);
    EXPECT_EQ(catalogueState(path), after);

    EXPECT_TRUE(catalogueState(m_root.file(QStringLiteral("nessuno.mdb"))).isEmpty());
    writeBytes(m_root.file(QStringLiteral("corto.mdb")), "SQLite format 3");
    EXPECT_TRUE(catalogueState(m_root.file(QStringLiteral("corto.mdb"))).isEmpty());
}

class OptionGroups : public BuildFixture {};

TEST_F(OptionGroups, EachColumnNamesItsGroupsInTheOrderTheProductsFirstUseThem)
{
    Database& db = shopDb();
    QList<qint64> rows;
    for (const QList<Value>& r : db.query(QStringLiteral("SELECT rowid FROM articoli ORDER BY rowid")))
        rows << r.first().toInt();
    ASSERT_GE(rows.size(), 5);
    QStringList clear;
    for (int slot = 1; slot <= 4; ++slot)
        for (int d = 0; d <= 9; ++d)
            clear << (d == 0 ? QStringLiteral("opzione%1 = 0").arg(slot)
                             : QStringLiteral("opzione%1_%2 = 0").arg(slot).arg(d));
    db.execute(QStringLiteral("UPDATE articoli SET ") + clear.join(QStringLiteral(", ")));
    // opzione1 over the products in order: 5, 3, 5, 1 (no group), 7; opzione2_3: 4 on the last.
    const QList<qint64> first = {5, 3, 5, 1, 7};
    for (int i = 0; i < 5; ++i)
        db.execute(QStringLiteral("UPDATE articoli SET opzione1 = ? WHERE rowid = ?"), {Value(first[i]), Value(rows[i])});
    db.execute(QStringLiteral("UPDATE articoli SET opzione2_3 = 4 WHERE rowid = ?"), {Value(rows[4])});

    const QList<QList<qint64>> groups = optionGroupsInUse(db);
    ASSERT_EQ(groups.size(), 40);
    for (int column = 0; column < 40; ++column) {
        if (column == 0)
            EXPECT_EQ(groups[column], (QList<qint64>{5, 3, 7}));
        else if (column == 13) // opzione2_3
            EXPECT_EQ(groups[column], QList<qint64>{4});
        else
            EXPECT_TRUE(groups[column].isEmpty()) << column;
    }
}

} // namespace
} // namespace mx::test
