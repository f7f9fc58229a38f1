// The page-text searches give what a plain search gives, wherever the match stands.
#include "generation/textsearch.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <random>

using namespace mx;

TEST(TextSearch, SameAsAPlainSearchAnywhere)
{
    // Texts and needles of a small alphabet, so that matches and near-matches are many, at
    // every length around the eight positions looked at together.
    const QString alphabet = QStringLiteral("<<-_mx\u00e8");
    std::mt19937 random(1214);
    const auto text = [&](int len) {
        QString t;
        for (int i = 0; i < len; ++i)
            t += alphabet[int(random() % alphabet.size())];
        return t;
    };
    for (int n = 0; n < 4000; ++n) {
        const QString hay = text(int(random() % 40));
        const QString needle = text(1 + int(random() % 5));
        const qsizetype from = hay.isEmpty() ? 0 : qsizetype(random() % hay.size());
        ASSERT_EQ(findText(hay, needle, from), QStringView(hay).indexOf(needle, from))
            << hay.toStdString() << " / " << needle.toStdString() << " from " << from;
        const qsizetype pair = findCharPair(hay, u'<', 3, u'_', from);
        qsizetype expected = -1;
        for (qsizetype i = from; i + 3 < hay.size() && expected < 0; ++i)
            if (hay[i] == u'<' && hay[i + 3] == u'_')
                expected = i;
        ASSERT_EQ(pair, expected) << hay.toStdString() << " from " << from;
        const qsizetype a = QStringView(hay).indexOf(u'-', from), b = QStringView(hay).indexOf(u'_', from);
        ASSERT_EQ(findEither(hay, u'-', u'_', from), a < 0 ? b : b < 0 ? a : std::min(a, b)) << hay.toStdString();
    }
}
