// The order settings' rules: the mandatory-fields mask and its boxes, and a tag inserted into
// the confirmation e-mail at the caret.
#include "commerce/ordersettings.h"
#include "platform/db/value.h"

#include <gtest/gtest.h>

using namespace mx;

namespace {

TEST(OrderSettings, MandatoryFieldsMask)
{
    struct Case {
        Value stored;
        CaselleObbligatori boxes;
    } cases[] = {
        { Value(5), { true, false, true, false } },
        { Value(8), { false, false, false, true } },
        { Value(15), { true, true, true, true } },
        { Value(0), { false, false, false, false } },
        { Value(), { false, false, false, false } }, // no value: all clear
        { Value(QStringLiteral("x")), { false, false, false, false } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(caselleObbligatori(c.stored), c.boxes) << c.stored.toString().toStdString();
        if (c.stored.isNumber()) {
            EXPECT_EQ(mascheraObbligatori(c.boxes), c.stored.toInt());
        }
    }
    EXPECT_EQ(caselleObbligatori(Value(kObbligatoriDefault)), (CaselleObbligatori { false, false, false, true }));
}

TEST(OrderSettings, TagAtTheCaret)
{
    struct Case {
        const char* text;
        int caret, selection, tag;
        const char* result;
        int start, length;
    } cases[] = {
        { "abc", 1, 0, 1, "a<<codice>>bc", 1, 10 },       // caret after the a: the tag selected
        { "abc", 0, 0, 1, "a<<codice>>bc", 1, 10 },       // at the start: after the first character
        { "abcdef", 2, 2, 0, "ab<<importo>>cdef", 2, 13 }, // cd selected: kept, selected with the tag
        { "abc", 3, 0, 2, "abc<<riepilogo>>", 3, 13 },
        { "", 0, 0, 0, "<<importo>>", 1, 11 },
    };
    for (const Case& c : cases) {
        const TagInserito r = inserisciTag(QString::fromLatin1(c.text), c.caret, c.selection, tagEmail(c.tag));
        EXPECT_EQ(r.text, QLatin1String(c.result)) << c.text << " " << c.caret;
        EXPECT_EQ(r.selectionStart, c.start) << c.text << " " << c.caret;
        EXPECT_EQ(r.selectionLength, c.length) << c.text << " " << c.caret;
    }
    EXPECT_EQ(p3pDefault(), QStringLiteral("ALL CUR ADM CONi PHY ONL UNI PUR COM NAV INT OUR STP"));
}

} // namespace
