#include "platform/codepage.h"

#include <gtest/gtest.h>

using namespace mx;

namespace {

QString u(char32_t cp)
{
    return QString::fromUcs4(&cp, 1);
}

} // namespace

TEST(Codepage, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = fromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_TRUE(isCp1252(text));
    EXPECT_EQ(toCp1252(text), all);
    EXPECT_EQ(toCp1252Html(text), all);
    // Distinct bytes give distinct characters.
    for (int a = 0; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b)
            ASSERT_NE(text.at(a), text.at(b)) << a << " " << b;
}

TEST(Codepage, NamedMappings)
{
    struct Case {
        unsigned char byte;
        char32_t cp;
    };
    const Case cases[] = {
        {0x00, 0x0000}, {0x41, 'A'},    {0x7F, 0x007F}, {0x80, 0x20AC}, {0x82, 0x201A},
        {0x8A, 0x0160}, {0x92, 0x2019}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9C, 0x0153},
        {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xA3, 0x00A3}, {0xE0, 0x00E0}, {0xE9, 0x00E9},
        {0xFF, 0x00FF},
        // the five bytes the code page leaves undefined keep their own value
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
    };
    for (const Case& c : cases) {
        const QByteArray byte(1, char(c.byte));
        EXPECT_EQ(fromCp1252(byte), u(c.cp)) << int(c.byte);
        EXPECT_EQ(toCp1252(u(c.cp)), byte) << int(c.byte);
    }
}

TEST(Codepage, CharactersOutsideTheCodePage)
{
    struct Case {
        QString text;
        QByteArray plain;
        QByteArray html;
    };
    const Case cases[] = {
        // U+0080 is a C1 control that the code page does not hold (0x80 is the euro)
        {u(0x0080), "?", "&#128;"},
        {QStringLiteral("A") + u(0x0100) + QStringLiteral("B"), "A?B", "A&#256;B"},
        {u(0x4E2D), "?", "&#20013;"},
        // a character beyond the BMP is one character, not two
        {u(0x1F600) + QStringLiteral("x"), "?x", "&#128512;x"},
        // a lone surrogate is no character at all
        {QString(QChar(0xD800)) + QStringLiteral("x"), "?x", "&#65533;x"},
        // code-page characters and markup are left alone
        {u(0x20AC) + QStringLiteral(" &lt;") + u(0xE8), "\x80 &lt;\xE8", "\x80 &lt;\xE8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toCp1252(c.text), c.plain) << c.text.toStdString();
        EXPECT_EQ(toCp1252Html(c.text), c.html) << c.text.toStdString();
    }
    EXPECT_FALSE(isCp1252(u(0x0100)));
    EXPECT_FALSE(isCp1252(u(0x1F600)));
    EXPECT_TRUE(isCp1252(QString()));
}

// Long ASCII stretches are converted several characters at a time: a character of another
// kind is met at every position and every length of text around it.
TEST(Codepage, AnyCharacterAtAnyPositionOfALongerText)
{
    const struct {
        char32_t cp;
        QByteArray plain;
        QByteArray html;
    } odd[] = {{0xE8, "\xE8", "\xE8"}, {0x20AC, "\x80", "\x80"}, {0x4E2D, "?", "&#20013;"}};
    for (const auto& o : odd) {
        for (int len = 1; len < 40; ++len) {
            for (int at = 0; at < len; ++at) {
                QString text;
                QByteArray plain, html;
                for (int i = 0; i < len; ++i) {
                    const char c = char('a' + i % 26);
                    text += i == at ? u(o.cp) : QString(QLatin1Char(c));
                    plain += i == at ? o.plain : QByteArray(1, c);
                    html += i == at ? o.html : QByteArray(1, c);
                }
                ASSERT_EQ(toCp1252(text), plain) << len << " " << at;
                ASSERT_EQ(toCp1252Html(text), html) << len << " " << at;
                if (o.plain != "?")
                    ASSERT_EQ(fromCp1252(plain), text) << len << " " << at;
            }
        }
    }
}
