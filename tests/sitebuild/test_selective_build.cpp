// A build that follows another keeps the departments whose inputs did not change and the
// staging database when no row of it changes; its output must be the bytes of a full build all
// the same. Random edits of one product, one department title, one setting or the template, each
// followed by a selective build, are checked against a full build of the same shop (no memo,
// emptied work folders): every file of the two work folders, the upload list and the staging
// database's rows, with the build token written as one placeholder.
#include "build_fixture.h"

#include "platform/db/database.h"
#include "platform/files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <map>
#include <random>

namespace mx::test {
namespace {

class SelectiveBuild : public BuildFixture {
protected:
    void SetUp() override
    {
        BuildFixture::SetUp();
        useShippedTemplate();
        // A catalogue with a department tree, sub-pages and more products than the sample's.
        Database& db = shopDb();
        for (int i = 4; i <= 9; ++i) {
            const bool child = i % 2 == 0;
            db.execute(QStringLiteral("CREATE TEMP TABLE d AS SELECT * FROM categorie WHERE ID = 'cat002'"));
            db.execute(QStringLiteral("UPDATE d SET ID = ?, contatore = ?, genitore = ?, livello = ?, ordinamento = ?, "
                                      "pagina = ?, titolo = ?, titolo_l2 = ?, maxarticoli = ?"),
                       {Value(QStringLiteral("cat00%1").arg(i)), Value(i),
                        Value(child ? QStringLiteral("cat001") : QStringLiteral("###")), Value(child ? 2 : 1),
                        Value(100 + 10 * i), Value(QStringLiteral("cat00%1").arg(i)),
                        Value(QStringLiteral("Reparto %1").arg(i)), Value(QStringLiteral("Department %1").arg(i)),
                        Value(i % 3 == 0 ? 2 : 10)});
            db.execute(QStringLiteral("INSERT INTO categorie SELECT * FROM d"));
            db.execute(QStringLiteral("DROP TABLE d"));
        }
        for (int i = 6; i <= 35; ++i) {
            db.execute(QStringLiteral("CREATE TEMP TABLE a AS SELECT * FROM articoli WHERE ID = 2"));
            db.execute(QStringLiteral("UPDATE a SET ID = ?, catID = ?, ordinamento = ?, titolo = ?, titolo_l2 = ?, "
                                      "prezzo1 = ?"),
                       {Value(i), Value(QStringLiteral("cat00%1").arg(1 + i % 9)), Value(200 + i),
                        Value(QStringLiteral("Articolo %1").arg(i)), Value(QStringLiteral("Item %1").arg(i)),
                        Value(qint64(1000) * i)});
            db.execute(QStringLiteral("INSERT INTO articoli SELECT * FROM a"));
            db.execute(QStringLiteral("DROP TABLE a"));
        }
    }

    // A full build after a selective one, which left its memo.
    void fullBuild()
    {
        ASSERT_TRUE(QFileInfo::exists(shopFile(QStringLiteral("db/build.memo"))));
        BuildFixture::fullBuild();
    }

    enum class Edit { Product, DepartmentTitle, Setting, Template };

    // One edit of the kind, its target and value drawn from rng; returns what it did.
    QString edit(Edit kind, std::mt19937& rng)
    {
        const auto pick = [&](const QList<QList<Value>>& rows) {
            return rows[std::uniform_int_distribution<qsizetype>(0, rows.size() - 1)(rng)][0];
        };
        const int n = int(rng() % 100000);
        switch (kind) {
        case Edit::Product: {
            const Value id = pick(shopDb().query(QStringLiteral("SELECT ID FROM articoli")));
            static const char* const fields[] = {"titolo", "titolo_l2", "prezzo1", "descrizione", "offerta"};
            const QString field = QLatin1String(fields[rng() % std::size(fields)]);
            const Value value = field == QLatin1String("prezzo1") ? Value(qint64(n) * 10)
                                : field == QLatin1String("offerta") ? Value(n % 2 == 0)
                                                                    : Value(QStringLiteral("Testo %1").arg(n));
            shopDb().execute(QStringLiteral("UPDATE articoli SET %1 = ? WHERE ID = ?").arg(field), {value, id});
            return QStringLiteral("product %1 %2").arg(id.toString(), field);
        }
        case Edit::DepartmentTitle: {
            const Value id = pick(shopDb().query(QStringLiteral("SELECT ID FROM categorie")));
            const QString field = rng() % 2 ? QStringLiteral("titolo") : QStringLiteral("titolo_l2");
            shopDb().execute(QStringLiteral("UPDATE categorie SET %1 = ? WHERE ID = ?").arg(field),
                             {Value(QStringLiteral("Reparto nuovo %1").arg(n)), id});
            return QStringLiteral("department %1 %2").arg(id.toString(), field);
        }
        case Edit::Setting: {
            static const char* const fields[] = {"titolo", "keywords_l2", "home1", "email", "vis_sconto"};
            const QString field = QLatin1String(fields[rng() % std::size(fields)]);
            setGenerale(field, field == QLatin1String("vis_sconto") ? Value(n % 2) : Value(QStringLiteral("Valore %1").arg(n)));
            return QStringLiteral("setting ") + field;
        }
        case Edit::Template: {
            const QString folder = m_program + QStringLiteral("/template/classico");
            QStringList pages = QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
            const QString page = folder + QLatin1Char('/') + pages[qsizetype(rng() % pages.size())];
            writeBytes(page, readBytes(page) + QStringLiteral("<!-- modifica %1 -->\r\n").arg(n).toLatin1());
            return QStringLiteral("template ") + QFileInfo(page).fileName();
        }
        }
        return {};
    }
};

TEST_F(SelectiveBuild, NoEditGivesTheBytesOfAFullBuild)
{
    ASSERT_EQ(build(), BuildEnd::Completed);
    ASSERT_TRUE(fileExists(shopFile(QStringLiteral("db/build.memo"))));
    const std::optional<FileStamp> staging = fileStamp(shopFile(QStringLiteral("db/sql.mdb")));
    ASSERT_TRUE(staging);
    ASSERT_EQ(build(), BuildEnd::Completed);
    // No row changed: the staging database of the first build is the one the second leaves.
    EXPECT_EQ(fileStamp(shopFile(QStringLiteral("db/sql.mdb"))).value_or(FileStamp()).inode, staging->inode);
    const BuildOutput selective = output();
    fullBuild();
    expectSameOutput(selective, output(), "the selective build", "the full build");
}

// Each round: an edit of each kind in turn, a second edit of a random kind, a selective build
// after each, then the full build to compare with.
TEST_F(SelectiveBuild, RandomEditsGiveTheBytesOfAFullBuild)
{
    std::mt19937 rng(29);
    ASSERT_EQ(build(), BuildEnd::Completed);
    for (const Edit first : {Edit::Product, Edit::DepartmentTitle, Edit::Setting, Edit::Template}) {
        QStringList done;
        for (const Edit kind : {first, Edit(rng() % 4)}) {
            done << edit(kind, rng);
            ASSERT_EQ(build(), BuildEnd::Completed) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString();
        }
        SCOPED_TRACE(done.join(QStringLiteral(", ")).toStdString());
        const BuildOutput selective = output();
        fullBuild();
        expectSameOutput(selective, output(), "the selective build", "the full build");
    }
}

} // namespace
} // namespace mx::test
