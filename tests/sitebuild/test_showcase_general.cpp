// The general pages' record after a whole build of the fixture shop: the showcase table made
// from the showcase cells of every department, the shop-wide item list and the department
// menu of the upper levels; and the department pages the build made.
#include "sitebuild/build_fixture.h"
#include "sitebuild/showcasetable.h"
#include "generation/navigation.h"
#include "generation/test_expander_support.h"
#include "platform/db/recordset.h"
#include "platform/files.h"

namespace mx::test {
namespace {

class GeneralRecord : public BuildFixture {
protected:
    // The general pages' record left in the tag database of the last language.
    Recordset generalRecord(Database& tagDb)
    {
        tagDb = Database::open(shopFile(QStringLiteral("source.mdb")));
        return tagDb.openRecordset(QStringLiteral("categoria"), RecordsetType::Snapshot);
    }
};

TEST_F(GeneralRecord, ShowcaseListAndMenuOfTheLanguage)
{
    setGenerale(QStringLiteral("colonnevetrina"), Value(QStringLiteral("2")));
    setGenerale(QStringLiteral("vetopzioni"), Value(1));
    setGenerale(QStringLiteral("livelliaperti"), Value(QStringLiteral("0"))); // menu depth 1: no level-1 entry
    useTwoLanguages();
    shopDb().execute(QStringLiteral("UPDATE articoli SET titolo_l2 = titolo"));
    ASSERT_EQ(build(), BuildEnd::Completed) << m_user->lastMessage().text.toStdString();

    Database tagDb;
    Recordset rs = generalRecord(tagDb);
    ASSERT_EQ(rs.recordCount(), 1);
    const QString vetrina = rs.value(QStringLiteral("vetrina")).toString();
    // Three showcase products in the order of the categories set (level, then order): two rows
    // of two columns, the second closed after the loop.
    const qsizetype felpa = vetrina.indexOf(QStringLiteral("<B>Felpa con cappuccio</B>"));
    const qsizetype cappellino = vetrina.indexOf(QStringLiteral("<B>Cappellino</B>"));
    const qsizetype maglietta = vetrina.indexOf(QStringLiteral("<B>Maglietta in cotone</B>"));
    EXPECT_TRUE(felpa > 0 && felpa < cappellino && cappellino < maglietta) << vetrina.toStdString();
    EXPECT_EQ(vetrina.count(QStringLiteral("<tr>")), 2);
    EXPECT_EQ(vetrina.count(QStringLiteral("width=\"50%\"")), 3);
    EXPECT_TRUE(vetrina.contains(QStringLiteral("<a href=\"cat001_l2.php?n=1#1\">")));
    EXPECT_TRUE(vetrina.endsWith(QStringLiteral("</table></center></div>\r\n")));

    const QString elenco = rs.value(QStringLiteral("elenco")).toString();
    EXPECT_TRUE(elenco.startsWith(QStringLiteral("<BR><a href=\"cat001_l2.php?n=1#1\">"))) << elenco.toStdString();
    EXPECT_EQ(elenco.count(QStringLiteral("</a><BR>&nbsp;<BR>")), 3);

    // Menu depth 1 shows no department; the drop-down still lists every visible one.
    EXPECT_EQ(rs.value(QStringLiteral("reparti")).toString(), QString());
    const QString dropDown = rs.value(QStringLiteral("repartimenu")).toString();
    EXPECT_TRUE(dropDown.startsWith(QStringLiteral("<form name=\"mxReparti\">\r\n")));
    EXPECT_TRUE(dropDown.contains(QStringLiteral("cat002_l2.php?n=1")));
    EXPECT_TRUE(rs.value(QStringLiteral("sottopagine")).isNull());
    EXPECT_FALSE(rs.value(QStringLiteral("search_maxart")).isNull());

    // One page per department and language, each listed once per sub-page and valid PHP.
    const QString list = uploadList();
    for (const char* page : {"cat001.php", "cat002.php", "cat003.php", "cat001_l2.php", "cat002_l2.php", "cat003_l2.php"}) {
        const QString path = siteFile(QString::fromLatin1(page));
        ASSERT_TRUE(fileExists(path)) << page;
        EXPECT_EQ(list.count(QLatin1Char('#') + path + QLatin1Char('#')), 1) << page;
        EXPECT_PHP_SYNTAX_OK(readBytes(path));
    }
}

TEST_F(GeneralRecord, NoShowcaseProductGivesNoTable)
{
    shopDb().execute(QStringLiteral("UPDATE articoli SET inelenco = 0"));
    ASSERT_EQ(build(), BuildEnd::Completed) << m_user->lastMessage().text.toStdString();
    Database tagDb;
    Recordset rs = generalRecord(tagDb);
    EXPECT_EQ(rs.value(QStringLiteral("vetrina")).toString(), QString());
    EXPECT_EQ(rs.value(QStringLiteral("elenco")).toString(), QStringLiteral("<BR>"));
}

TEST_F(GeneralRecord, AProductValueThatCannotBeUsedNamesProductAndField)
{
    shopDb().execute(QStringLiteral("UPDATE articoli SET popup = 1, immagine1 = 'big.jpg', imgX1 = 70000 WHERE ID = 4"));
    EXPECT_EQ(build(), BuildEnd::UnexpectedError);
    const QString text = m_user->lastMessage().text;
    EXPECT_TRUE(text.contains(QStringLiteral("L'articolo 4")) && text.contains(QStringLiteral("imgX1")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("<?php"))) << "no page text in the message";
}

TEST(GeneralMenu, LevelsBelowTheMenuDepth)
{
    auto dept = [](const char* id, const char* parent, int level) {
        Department d;
        d.ID = QString::fromLatin1(id);
        d.genitore = QString::fromLatin1(parent);
        d.livello = level;
        return d;
    };
    const DepartmentIndex index = DepartmentIndex::fromRows(
        {dept("cat001", "###", 1), dept("cat004", "###", 1), dept("cat002", "cat001", 2)}, QString());
    int polls = 0;
    const auto count = [&] { ++polls; };
    EXPECT_EQ(generalMenuList(index, 2, count), QStringLiteral("#cat001#cat004#"));
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(generalMenuList(index, 3, count), QStringLiteral("#cat001#cat004#cat002#"));
    EXPECT_EQ(generalMenuList(index, 1, count), QStringLiteral("#"));
    EXPECT_EQ(generalMenuList(DepartmentIndex::fromRows({}, QString()), 3, count), QStringLiteral("#"));
}

} // namespace
} // namespace mx::test
