/*
 * Tests splitLines under the three LineEnds modes and the code-page file helpers. readTextFile and
 * readLines decode a file's bytes from a single-byte code page, and they return an empty optional
 * when the path is missing or is a folder. writeTextFile and writeLines encode text back to those
 * bytes, and writeLines ends each line with CRLF. A write whose final rename fails reports false
 * and leaves the old file as it was.
 */
#include "common/testutil.h"
#include "platform/files.h"
#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mx;
using mx::test::readBytes;
using mx::test::TempDir;
using mx::test::writeBytes;

TEST(TextFile, SplitLines)
{
    using L = std::vector<const char*>;
    struct Case {
        const char* text;
        LineEnds ends;
        L lines;
    };
    // CrLf ends a line at CRLF or a lone LF, keeps a lone CR inside the line ("a\r" stays "a\r"),
    // adds no empty line after a final terminator, and gives no lines for empty text. CrOrCrLf
    // ends a line at CR, LF or CRLF, so "a\n\rb" has an empty line in the middle. CrOnly ends a
    // line at CR or CRLF and keeps LF inside, so "a\n\r\nb\n" gives "a\n" and "b\n".
    const Case cases[] = {
        {"", LineEnds::CrLf, {}},
        {"a", LineEnds::CrLf, {"a"}},
        {"a\r\nb\r\n", LineEnds::CrLf, {"a", "b"}},
        {"a\r\nb", LineEnds::CrLf, {"a", "b"}},
        {"a\nb\n", LineEnds::CrLf, {"a", "b"}},
        {"a\rb\r\n", LineEnds::CrLf, {"a\rb"}},
        {"\r\n\r\na\r\n\r\n", LineEnds::CrLf, {"", "", "a", ""}},
        {"a\r", LineEnds::CrLf, {"a\r"}},

        {"a\rb\nc\r\nd", LineEnds::CrOrCrLf, {"a", "b", "c", "d"}},
        {"a\r\r\nb\r", LineEnds::CrOrCrLf, {"a", "", "b"}},
        {"a\n\rb", LineEnds::CrOrCrLf, {"a", "", "b"}},

        {"a\rb\nc\r\nd", LineEnds::CrOnly, {"a", "b\nc", "d"}},
        {"a\n\r\nb\n", LineEnds::CrOnly, {"a\n", "b\n"}},
        {"a\r\r\n", LineEnds::CrOnly, {"a", ""}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const char* line : c.lines)
            expected.append(QString::fromLatin1(line));
        // Percent-encoding the text in the failure message makes CR and LF visible.
        EXPECT_EQ(splitLines(QString::fromLatin1(c.text), c.ends), expected)
            << QByteArray(c.text).toPercentEncoding().constData() << " mode " << int(c.ends);
    }
}

TEST(TextFile, ReadsCodePageText)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("modulo.lng"));
    // The bytes mix CRLF, a lone CR and a lone LF, plus 0x80 and 0xE8, which the expected text
    // shows decode to € and è.
    writeBytes(path, "<<4-prezzo>>\r\n\x80 10\rx\r\nCaff\xE8\nTe\r\n");

    const auto text = readTextFile(path);
    ASSERT_TRUE(text);
    // readTextFile keeps every line end exactly as it was in the file.
    EXPECT_EQ(*text, QString::fromUtf8("<<4-prezzo>>\r\n€ 10\rx\r\nCaffè\nTe\r\n"));

    // readLines defaults to CrLf, which is why the lone CR stays inside "€ 10\rx".
    const auto crlf = readLines(path);
    ASSERT_TRUE(crlf);
    EXPECT_EQ(*crlf, (QStringList{QStringLiteral("<<4-prezzo>>"), QString::fromUtf8("€ 10\rx"),
                                  QString::fromUtf8("Caffè"), QStringLiteral("Te")}));
    const auto cr = readLines(path, LineEnds::CrOnly);
    ASSERT_TRUE(cr);
    EXPECT_EQ(*cr, (QStringList{QStringLiteral("<<4-prezzo>>"), QString::fromUtf8("€ 10"),
                                QStringLiteral("x"), QString::fromUtf8("Caffè\nTe")}));

    // A missing file and a folder both give an empty optional rather than empty text.
    EXPECT_FALSE(readTextFile(dir.file(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(readLines(dir.file(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(readTextFile(dir.path())); // a folder is no file
}

TEST(TextFile, WritesCodePageBytes)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("pagina.php"));
    // U+0100 has no byte in the code page and is written as '?'.
    ASSERT_TRUE(writeTextFile(path, QString::fromUtf8("€ è\r\n") + QChar(0x0100)));
    EXPECT_EQ(readBytes(path), QByteArray("\x80 \xE8\r\n?"));

    // writeLines puts CRLF after every line, the last one included, and an empty list writes an
    // empty file.
    ASSERT_TRUE(writeLines(path, {QStringLiteral("a"), QString(), QString::fromUtf8("ù")}));
    EXPECT_EQ(readBytes(path), QByteArray("a\r\n\r\n\xF9\r\n"));

    ASSERT_TRUE(writeLines(path, {}));
    EXPECT_EQ(readBytes(path), QByteArray());
}

TEST(TextFile, FailedWriteKeepsTheOldFile)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("shoptag.tag"));
    writeBytes(path, "old\r\n");

    bool written = true, linesWritten = true;
    {
        // While failing is in scope renames fail; both writes then return false and the old bytes
        // survive, so writing replaces the file through a rename rather than in place.
        test::FailingRenames failing;
        written = writeTextFile(path, QStringLiteral("new"));
        linesWritten = writeLines(path, {QStringLiteral("new")});
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(linesWritten);
    EXPECT_EQ(readBytes(path), QByteArray("old\r\n"));

    // A target inside a folder that does not exist makes the write fail.
    EXPECT_FALSE(writeTextFile(dir.file(QStringLiteral("no/such/folder/x.txt")), QStringLiteral("x")));
}
