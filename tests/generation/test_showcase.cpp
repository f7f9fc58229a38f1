// The showcase cell template of the pool and the alignment choices of the showcase settings.
#include "generation/showcase.h"
#include "test_nav_support.h"

#include "platform/codepage.h"

using namespace mx;
using namespace mx::test;

// Only spaces, CR and LF count as blank. A file made of them alone gives an empty template, while
// any other character, even a tab, keeps every byte, line ends included.
TEST(Showcase, CellTemplateIsTheWholeFileUnlessBlank)
{
    const struct {
        const char* name;
        const char* file; // nullptr: no file
        QByteArray bytes;
        QByteArray expected;
    } cases[] = {
        { "no file", nullptr, {}, {} },
        { "empty file", "mrcx_vet.ini", "", {} },
        { "only blanks and line ends", "mrcx_vet.ini", "\r\n  \r\n\n\r \r\n", {} },
        { "one visible character, line ends kept", "mrcx_vet.ini", "\r\n x\r\n\r\n", "\r\n x\r\n\r\n" },
        { "a tab is not a blank", "mrcx_vet.ini", "\t\r\n", "\t\r\n" },
        { "code page text", "MRCX_VET.INI", "<td>%title_html \x80 caff\xe8</td>", "<td>%title_html \x80 caff\xe8</td>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh empty folder, so a file written for one case cannot be found by
        // the next.
        TempDir pool;
        if (c.file)
            writeBytes(pool.file(QString::fromLatin1(c.file)), c.bytes);
        // The result is turned back into code-page bytes so it can be compared with the bytes
        // written. The upper-case name in the last case is still found.
        EXPECT_EQ(toCp1252(CaricaVetFile(pool.path())), c.expected);
    }
    // A folder that does not exist gives an empty template rather than an error.
    EXPECT_EQ(CaricaVetFile(QStringLiteral("/nessuna/cartella")), QString());
}

// Choices 0 to 4 store an alignment word and, for 3 and 4, a float style. Any other choice falls
// back to center with no style.
TEST(Showcase, AlignmentChoicesAndWhatTheyStore)
{
    const QString left = QStringLiteral("style=\"float: left\"");
    const QString right = QStringLiteral("style=\"float: right\"");
    const struct {
        int choice;
        const char* align;
        QString style;
    } stored[] = {
        { 0, "left", {} }, { 1, "center", {} }, { 2, "right", {} }, { 3, "left", left }, { 4, "right", right },
        { -1, "center", {} }, { 5, "center", {} },
    };
    for (const auto& c : stored) {
        SCOPED_TRACE(c.choice);
        const ShowcaseAlignment a = showcaseAlignment(c.choice);
        EXPECT_EQ(a.vetalign, QString::fromLatin1(c.align));
        EXPECT_EQ(a.vetalignstyle, c.style);
        // Only in-range choices must read back to themselves; -1 and 5 store center, which reads
        // back as 1.
        if (c.choice >= 0 && c.choice < kShowcaseAlignmentCount) {
            EXPECT_EQ(showcaseAlignmentChoice(a.vetalign, a.vetalignstyle), c.choice);
        }
    }
    const struct {
        const char* align;
        QString style;
        int choice;
    } read[] = {
        { "right", right, 4 }, { "right", {}, 2 }, { "right", left, 2 }, { "left", right, 0 },
        { "center", left, 1 }, { "Left", {}, -1 }, { "", {}, -1 }, { "justify", {}, -1 },
    };
    // Reading back needs the exact lower-case word. The float style raises right to 4 only when it
    // says right, so right with the left style stays 2.
    for (const auto& c : read) {
        SCOPED_TRACE(c.align);
        EXPECT_EQ(showcaseAlignmentChoice(QString::fromLatin1(c.align), c.style), c.choice);
    }
}
