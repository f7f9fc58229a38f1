// Literals and names made safe for MySQL.
#include "publish/sqlwriter_escape.h"

#include <gtest/gtest.h>

using namespace mx;

namespace {

// Passing an explicit length keeps an embedded NUL character inside the string instead of ending
// it there.
QString s(const char16_t* text, qsizetype n) { return QString(reinterpret_cast<const QChar*>(text), n); }

TEST(SqlEscape, TextAndBinaryEscapes)
{
    struct Case {
        QString in;
        const char* text;   // EscapeDefault
        const char* binary; // EscapeValore
    };
    // EscapeDefault writes each line break as one \n, and a CR and LF next to each other count as
    // one break. So "a\r\n\r\nb" gives two \n, while "a\r\rb" gives two because the two ends are
    // alike. EscapeValore escapes each CR and LF separately.
    const Case cases[] = {
        {s(u"a\0b", 3), "a\\0b", "a\\0b"},
        {s(u"a\bb\tc", 5), "a\\bb\\tc", "a\\bb\\tc"},
        {s(u"a\x1a", 2), "a\\Z", "a\\Z"}, // Ctrl-Z
        {QStringLiteral("l'uno \"due\" C:\\x\\"), "l\\'uno \\\"due\\\" C:\\\\x\\\\", "l\\'uno \\\"due\\\" C:\\\\x\\\\"},
        {QStringLiteral("a\r\nb"), "a\\nb", "a\\r\\nb"},
        {QStringLiteral("a\n\rb"), "a\\nb", "a\\n\\rb"},
        {QStringLiteral("a\r\rb"), "a\\n\\nb", "a\\r\\rb"},
        {QStringLiteral("a\n\nb"), "a\\n\\nb", "a\\n\\nb"},
        {QStringLiteral("a\r\n\r\nb"), "a\\n\\nb", "a\\r\\n\\r\\nb"},
        {QStringLiteral("a\r\n\nb"), "a\\n\\nb", "a\\r\\n\\nb"},
        {QStringLiteral("\r"), "\\n", "\\r"},
        {QStringLiteral("\ra\nb"), "\\na\\nb", "\\ra\\nb"}, // a letter between ends the pair
        {QStringLiteral("'x'"), "\\'x\\'", "\\'x\\'"},
        {QStringLiteral("caffè €"), "caffè €", "caffè €"},
        {QString(), "", ""},
    };
    for (const Case& c : cases) {
        // The expected text names the failing case in the test output.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EscapeDefault(c.in), QString::fromUtf8(c.text));
        EXPECT_EQ(EscapeValore(c.in), QString::fromUtf8(c.binary));
    }
}

TEST(SqlEscape, LongTextHasNoLimit)
{
    const QString text = QString(100000, QLatin1Char('\''));
    // Each of the 100000 quotes becomes a backslash and a quote, giving 200000 characters, so long
    // text is never cut.
    EXPECT_EQ(EscapeDefault(text).size(), 200000);
}

TEST(SqlEscape, Identifiers)
{
    // Reserved words match in any letter case and get a leading underscore. Whitespace becomes
    // underscores, and names are cut to 64 characters. The last case is "order" followed by 60
    // spaces (65 characters): the spaces become underscores, so the name is no longer a keyword
    // and gets no prefix, and it is cut to "order" plus 59 underscores.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("articoli"), QStringLiteral("articoli")},
        {QStringLiteral("order"), QStringLiteral("_order")},
        {QStringLiteral("Key"), QStringLiteral("_Key")},
        {QStringLiteral("nome prodotto"), QStringLiteral("nome_prodotto")},
        {QStringLiteral("a\tb\nc\rd"), QStringLiteral("a_b_c_d")},
        {QStringLiteral("group by"), QStringLiteral("group_by")},
        // Words a current server reserves beyond the historical list.
        {QStringLiteral("rank"), QStringLiteral("_rank")},
        {QStringLiteral("ROWS"), QStringLiteral("_ROWS")},
        {QStringLiteral("window"), QStringLiteral("_window")},
        {QStringLiteral("over"), QStringLiteral("_over")},
        {QStringLiteral("row"), QStringLiteral("_row")},
        {QString(70, QLatin1Char('x')), QString(64, QLatin1Char('x'))},
        {QStringLiteral("order") + QString(60, QLatin1Char(' ')), QStringLiteral("order") + QString(59, QLatin1Char('_'))},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(CorreggiIdentificatore(in), out);
    }
}

} // namespace
