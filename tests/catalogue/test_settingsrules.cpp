// The rules of the shop settings, Internet and shop panels without widgets: the rate and its
// reciprocal, the minimum order, the hidden choices, the URL folder of a remote folder and the
// shop panel's numeric fix-up.
#include "catalogue/settingsrules.h"
#include "platform/numbers.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace mx;

TEST(SettingsRules, TheReciprocalOfARate)
{
    const struct {
        double v;
        const char* shown;
    } cases[] = {
        { 1936.27, "0,000516457" },    // nine decimals
        { 0.000516457, "1936,27" },    // back exactly
        { 2, "0,5" },
        { 0.3, "3,33333333333333" },   // above 2.147483647 every digit is kept
        { 0.5, "2" },                  // below it, rounded to nine decimals
        { 0, "0" },
        { -4, "0" },
        { 3, "0,333333333" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(testoReciproco(c.v), QString::fromUtf8(c.shown)) << c.v;
    EXPECT_EQ(reciprocoCambio(0.000516457), 1936.27);
    EXPECT_EQ(reciprocoCambio(1 / 1936.2704), 1936.27); // to the cent: the exact rate

    // What the rate boxes read: an emptied or wrong main rate keeps the previous one, the
    // reciprocal box reads 0.
    EXPECT_EQ(cambioDaTesto(QStringLiteral("1936,27"), 7), 1936.27);
    EXPECT_EQ(cambioDaTesto(QString(), 7), 7);
    EXPECT_EQ(cambioDaTesto(QStringLiteral("abc"), 7), 7);
    EXPECT_EQ(valoreCambioInverso(QString()), 0);
    EXPECT_EQ(valoreCambioInverso(QStringLiteral("0,5")), 0.5);
}

TEST(SettingsRules, TheMinimumOrder)
{
    const struct {
        const char* text;
        const char* tag;
        const char* shown;
        const char* newTag;
    } changes[] = {
        { "12,5", "12", "12,5", "12,5" }, { "12a", "12", "12", "12" }, { "", "12", "", "" },
        { "-3", "", "3", "-3" },          { "abc", "", "", "" },
    };
    for (const auto& c : changes) {
        const Minimo m = minimoDopoModifica(QString::fromUtf8(c.text), QString::fromUtf8(c.tag));
        EXPECT_EQ(m.testo, QString::fromUtf8(c.shown)) << c.text;
        EXPECT_EQ(m.tag, QString::fromUtf8(c.newTag)) << c.text;
    }
    EXPECT_EQ(minimoUscendo(QStringLiteral("12,50")), QStringLiteral("12,5"));
    EXPECT_EQ(minimoUscendo(QStringLiteral("12,5")), std::nullopt);
    EXPECT_EQ(minimoUscendo(QString()), std::nullopt);
    EXPECT_EQ(minimoUscendo(QStringLiteral("007")), QStringLiteral("7"));
}

TEST(SettingsRules, HiddenChoices)
{
    const QHash<QString, int> cases { { QStringLiteral("0"), 0 },  { QStringLiteral("1"), 1 },
                                      { QString(), 0 },            { QStringLiteral("2"), -1 },
                                      { QStringLiteral("0.5"), -1 }, { QStringLiteral("-1"), -1 },
                                      { QStringLiteral("1e999"), -1 } };
    for (auto it = cases.begin(); it != cases.end(); ++it)
        EXPECT_EQ(indiceScelta(it.key()), it.value()) << it.key().toStdString();
}

TEST(SettingsRules, TheUrlFolderOfARemoteFolder)
{
    const struct {
        const char* folder;
        bool nt;
        const char* url;
    } cases[] = {
        { "/public_html/shop/", false, "shop" },
        { "htdocs/shop", false, "shop" },
        { "usr/local/etc/httpd/htdocs/shop", false, "shop" },
        { "usr/local/etc/httpd/shop", false, "shop" },
        { "www", false, "" },
        { "public_html/www/shop", false, "www/shop" }, // one prefix only
        { "WWW/shop", false, "WWW/shop" },             // case-sensitive
        { "wwwroot/shop", false, "wwwroot/shop" },     // a prefix ends at "/"
        { "httpdocs", false, "" },
        { "  /negozio  ", false, "negozio" },
        { "//a//", false, "/a/" },                     // one "/" each side
        { "public_html/shop", true, "public_html/shop" },
        { "/www/", true, "www" },
        { "", false, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CartellaURLDaFTP(QString::fromUtf8(c.folder), c.nt), QString::fromUtf8(c.url)) << c.folder;

    for (QChar k : QStringLiteral("Az09_/\\"))
        EXPECT_TRUE(digitatoCartella(k)) << int(k.unicode());
    for (QChar k : QStringLiteral("\b .-àé\u007f"))
        EXPECT_FALSE(digitatoCartella(k)) << int(k.unicode());

    // Filling the URL folder: only a typed change, into an empty URL folder, after activation.
    const QString a = QStringLiteral("shop"), b = QStringLiteral("public_html/shop");
    EXPECT_TRUE(riempiCartellaURL(b, a, QString(), true, true));
    EXPECT_FALSE(riempiCartellaURL(b, b, QString(), true, true));      // unchanged
    EXPECT_FALSE(riempiCartellaURL(b, a, QString(), true, false));     // picker, backspace or delete only
    EXPECT_FALSE(riempiCartellaURL(b, a, QStringLiteral("x"), true, true)); // URL folder already filled
    EXPECT_FALSE(riempiCartellaURL(b, a, QString(), false, true));     // before the first activation

    EXPECT_EQ(cartellaScelta(QString()), std::nullopt);
    EXPECT_EQ(cartellaScelta(QStringLiteral(">")), QString());
    EXPECT_EQ(cartellaScelta(QStringLiteral(">www/shop")), QStringLiteral("www/shop"));
}

TEST(SettingsRules, TheShopPanelBoxes)
{
    const RegolaCampo* sconto = nullptr;
    const RegolaCampo* importo = nullptr;
    for (const RegolaCampo& r : regoleImpostazioni()) {
        if (r.controllo == QStringLiteral("txtScontoNegozio_10"))
            sconto = &r;
        if (r.controllo == QStringLiteral("txtImportoNeg_9"))
            importo = &r;
    }
    ASSERT_TRUE(sconto && importo);
    const struct {
        const RegolaCampo* box;
        const char* text;
        std::optional<const char*> after;
    } changes[] = {
        { sconto, "150", "100" }, { importo, "150", std::nullopt }, { importo, "-5", "5" },
        { sconto, "ab", "0" },    { importo, "ab", "0" },           { sconto, "", std::nullopt },
    };
    for (const auto& c : changes) {
        const auto after = afterChange(c.box->regola, QString::fromUtf8(c.text));
        EXPECT_EQ(after, c.after ? std::optional<QString>(QString::fromUtf8(*c.after)) : std::nullopt) << c.text;
    }
    EXPECT_EQ(afterLeaving(sconto->regola, QString()), QStringLiteral("0"));
    EXPECT_EQ(applyKey(importo->regola, QStringLiteral("1,5"), QLatin1Char('.')).kind, KeyOutcome::Kind::Discard);

    // The fix-up: the boxes holding no number, the others untouched.
    QHash<QString, QString> texts;
    for (int i = 0; i <= 10; ++i)
        texts[QStringLiteral("txtScontoNegozio_%1").arg(i)] = QStringLiteral("5");
    for (int i = 0; i < 10; ++i)
        texts[QStringLiteral("txtImportoNeg_%1").arg(i)] = QStringLiteral("100");
    texts[QStringLiteral("txtScontoNegozio_9")] = QString();
    texts[QStringLiteral("txtImportoNeg_9")] = QString();
    EXPECT_EQ(correzioneNegozio([&](const QString& n) { return texts.value(n); }),
              QStringList({ QStringLiteral("txtScontoNegozio_9"), QStringLiteral("txtImportoNeg_9") }));
}
