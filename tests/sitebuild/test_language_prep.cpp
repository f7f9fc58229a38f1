// The head of each build language: pool failures, swatch colours, the XML menu switch and the
// progress scale.
#include "build_fixture.h"

#include "generation/expander_db.h"
#include "platform/files.h"
#include "platform/settings.h"

#include <QColor>
#include <QDir>
#include <QImage>

namespace mx::test {
namespace {

// Adds two helpers to the build fixture: swatch writes a colour picture into the template, and
// generalTag reads back one field of the page record from the shop's source.mdb.
class LanguagePrep : public BuildFixture {
protected:
    // A one-pixel swatch picture (decoded by content, whatever its extension).
    void swatch(const QString& path, QColor colour)
    {
        // The fill colours every pixel, so whichever pixel the build samples gives the same
        // colour.
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(colour);
        // The language sub-folder, such as italiano, may not exist yet, and save cannot create
        // folders.
        QDir().mkpath(QFileInfo(path).path());
        // The format is forced to PNG, so the .gif name alone does not choose the encoder.
        ASSERT_TRUE(image.save(path, "PNG"));
    }
    QString generalTag(const char* field)
    {
        // The database is opened again on each call, after the build has finished, so the record
        // read is the one the last build language left.
        TagDatabaseSource source(Database::open(shopFile(QStringLiteral("source.mdb"))));
        return source.pageRecord().text(QString::fromLatin1(field)).value_or(QStringLiteral("<missing>"));
    }
};

TEST_F(LanguagePrep, PoolFailureStopsTheBuildWithItsMessage)
{
    // A template folder that does not exist makes the pool fail before any page is made.
    m_state.CartellaTemplate = QStringLiteral("template/missing");
    EXPECT_EQ(build(), BuildEnd::UnexpectedError);
    const QStringList texts = m_user->messageTexts();
    ASSERT_EQ(texts.size(), 1);
    // The single message is the general error text followed by code 75.
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Si è verificato un errore imprevisto:\r\n75 "))) << texts[0].toStdString();
    // After the failure, the upload list holds only the '#' mark and the path of the source
    // database.
    EXPECT_EQ(uploadList(), QStringLiteral("#") + shopFile(QStringLiteral("source.mdb")));
}

TEST_F(LanguagePrep, SwatchColoursKeepTheEarlierLanguagesPictures)
{
    // With two languages, generalTag reads language 2's general record, which must still find the
    // pictures of language 1 and of the template root.
    useTwoLanguages();
    const QString tmpl = m_program + QStringLiteral("/template/mini");
    swatch(tmpl + QStringLiteral("/mrcx_col_0.gif"), QColor(255, 0, 0));
    swatch(tmpl + QStringLiteral("/italiano/mrcx_col_1.gif"), QColor(0x12, 0x34, 0x56));
    // A fully transparent swatch is reported as the background colour #C0C0C0 rather than as its
    // own RGB value.
    swatch(tmpl + QStringLiteral("/mrcx_col_2.gif"), QColor(0, 0, 0, 0)); // transparent: background
    ASSERT_EQ(build(), BuildEnd::Completed) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString();
    // The general record of language 2: swatch 1 exists only in language 1's sub-folder.
    EXPECT_EQ(generalTag("colore0"), QStringLiteral("#FF0000"));
    EXPECT_EQ(generalTag("colore1"), QStringLiteral("#123456"));
    EXPECT_EQ(generalTag("colore2"), QStringLiteral("#C0C0C0"));
    // No mrcx_col_3 picture exists, so colore3 takes #E0E0E0.
    EXPECT_EQ(generalTag("colore3"), QStringLiteral("#E0E0E0"));
}

TEST_F(LanguagePrep, XmlMenuOffWritesAndListsNothing)
{
    // The setting is saved before the build. The file seeded with "old" proves the build neither
    // rewrites nor deletes shopmenu.xml.
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("XMLmenu"), QStringLiteral("0"));
    writeBytes(siteFile(QStringLiteral("shopmenu.xml")), QByteArray("old"));
    ASSERT_EQ(build(), BuildEnd::Completed);
    EXPECT_EQ(readBytes(siteFile(QStringLiteral("shopmenu.xml"))), QByteArray("old"));
    EXPECT_FALSE(uploadList().contains(QStringLiteral("shopmenu")));
}

TEST_F(LanguagePrep, ProgressScaleFromTheFirstLanguageWithDepartments)
{
    useTwoLanguages();
    {
        // The session is scoped so that it is destroyed before the catalogue is changed below.
        BuildSession session(m_state, m_generale, &m_view, m_program);
        ASSERT_EQ(session.MakePages(), BuildEnd::Completed);
        // 3 departments, 5 products in catalogue, two languages.
        EXPECT_EQ(session.totalDepartments(), 3);
        EXPECT_EQ(session.totalItems(), 5);
        // The step is 28000 spread over (3 departments + 5 products) × 2 languages = 16 units,
        // which is 1750 per unit.
        EXPECT_FLOAT_EQ(session.progressStep(), 28000.0f / 16.0f);
        EXPECT_EQ(m_view.maximum, 30000);
        // The caption shows the second language's counts when that language is complete.
        EXPECT_TRUE(m_view.captions.contains(QStringLiteral("Lingua 2: Reparti 3/3 Articoli 5/5")));
    }
    // No departments: the bar keeps its maximum 1 and the step stays 0.
    shopDb().execute(QStringLiteral("DELETE FROM categorie"));
    // The recording view is reset so that the maximum and captions of the first build cannot
    // satisfy the checks below.
    m_view = RecordingView();
    BuildSession session(m_state, m_generale, &m_view, m_program);
    ASSERT_EQ(session.MakePages(), BuildEnd::Completed);
    EXPECT_EQ(m_view.maximum, 1);
    EXPECT_EQ(session.progressStep(), 0.0f);
}

} // namespace
} // namespace mx::test
