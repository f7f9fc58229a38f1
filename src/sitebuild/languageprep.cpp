// The head of each build language: pool, module, snippets, work-folder test, colours, the
// categories set, the settings record in the language, option names and the XML department
// menu.
#include "sitebuild/languagesession.h"

#include "sitebuild/stagingseed.h"
#include "catalogue/language.h"
#include "generation/links.h"
#include "generation/navigation_xml.h"
#include "generation/showcase.h"
#include "generation/textfuncs.h"
#include "platform/files.h"
#include "platform/filesystem.h"

#include <QImage>

namespace mx {

namespace {

// Creates the empty test file of a work folder; false when it cannot.
bool touch(const QString& path)
{
    return fs::writeAtomic(path, QByteArray(), fs::Durability::Scratch);
}

// The colour number of a template swatch: the top-left pixel of the picture (a transparent one
// shows the box's background: index's own background colour); nullopt when the picture
// cannot be read.
std::optional<unsigned> swatchColour(const QString& pool, size_t i)
{
    static constexpr std::array<unsigned, 5> kBackground{0x000000u, 0x808080u, 0xC0C0C0u, 0xE0E0E0u, 0x000000u};
    const QString name = QStringLiteral("mrcx_col_%1.gif").arg(i);
    const QString found = findNoCase(pool, name);
    const QImage image(joinPath(pool, found.isEmpty() ? name : found));
    if (image.isNull())
        return std::nullopt;
    const QRgb px = image.pixel(0, 0);
    if (qAlpha(px) == 0)
        return kBackground[i];
    return unsigned(qRed(px)) | unsigned(qGreen(px)) << 8 | unsigned(qBlue(px)) << 16;
}

} // namespace

QString languagePoolRoot(const ShopState& shop, int language)
{
    const QString tmp = joinPath(shop.CartellaNegozio, QStringLiteral("tmp"));
    return language <= 1 ? tmp : joinPath(tmp, QStringLiteral("l%1").arg(language));
}

void LanguageSession::prepare()
{
    const int n = m_lang.numero;
    m_lang = LanguageState();
    m_commonTags.clear();
    m_lang.numero = n;
    m_lang.suffisso = suffissoLingua(n);
    const QString& suffix = m_lang.suffisso;

    // Pool and module: a failure stops the build (no language is built from the files of
    // another).
    if (const Outcome pool = CreaPool(m_pool, m_shop, suffix, m_build.patchOptions, languagePoolRoot(m_shop, n));
        !pool)
        throw BuildError(75, pool.message);
    const std::optional<TagTables>& module = m_build.modules[size_t(n - 1)];
    if (!module)
        throw BuildError(53, QStringLiteral("Impossibile leggere il modulo linguistico ")
                                 + m_shop.NomiLingue[size_t(n - 1)]);
    m_tags = *module;
    m_lang.idNegozio = HashURL(controlText(QStringLiteral("URL")), controlText(QStringLiteral("cartella")), suffix);
    CaricaClFile(m_menuSnippets, m_pool.CartellaPoolPagine);
    m_lang.vetrina = CaricaVetFile(m_pool.CartellaPoolPagine);

    // Work-folder test.
    const QString testName = QStringLiteral("search") + m_lang.idNegozio + QStringLiteral(".csv");
    const QString siteTest = joinPath(m_shop.CartellaSito, testName);
    const QString scriptTest = joinPath(m_shop.CartellaScript, testName);
    if (!touch(siteTest))
        throw WorkFolderMissing(m_shop.CartellaSito);
    if (!touch(scriptTest)) {
        ignoring([&] { (void)fs::remove(siteTest); });
        throw WorkFolderMissing(m_shop.CartellaScript);
    }
    ignoring([&] {
        m_lang.testiPagamento[0] = m_tags.TestoTagLingua(QStringLiteral("pay_ok"));
        m_lang.testiPagamento[1] = m_tags.TestoTagLingua(QStringLiteral("pay_ko"));
    });
    ignoring([&] { (void)fs::remove(siteTest); });
    ignoring([&] { (void)fs::remove(scriptTest); });

    // Colours of the template swatches; a swatch that cannot be read keeps the colour of the
    // same swatch of an earlier language, or the box's background colour.
    SwatchBoard::Swatches own;
    for (size_t i = 0; i < 5; ++i)
        ignoring([&] { own[i] = swatchColour(m_pool.CartellaPoolPagine, i); });
    m_swatches.publish(n, own);
    const auto colours = m_swatches.colours(n, [&] { return m_build.cancel->isCancelled() || m_stop || m_log.failed(); });
    if (!colours)
        throw BuildCancelled();
    for (size_t i = 0; i < 5; ++i)
        ignoring([&] { m_lang.colori[i] = HTMLColor(qint32((*colours)[i])); });
    ignoring([&] {
        m_lang.formatoEvidenziato = QStringLiteral("<font color=\"") + m_lang.colori[4] + QStringLiteral("\">###</font>");
    });

    // The tag database: its layout, read once by the set-up from source.new; the file itself
    // is written at the end of the build with the last language's page record.
    if (n == 1)
        ignoring([&] { (void)fs::remove(m_build.settings.tagDatabasePath); });
    if (m_build.tagLayoutError)
        std::rethrow_exception(m_build.tagLayoutError);

    Database& shopDb = *m_shop.DatabaseNegozio;
    m_categorie = shopDb.openRecordset(SelectLingua(QStringLiteral("categorie"), suffix,
                                                    QStringLiteral("ORDER BY livello, ordinamento")),
                                       RecordsetType::Snapshot);
    // The record in the language; the token is in it since the set-up stored it.
    m_generaleLingua = shopDb.openRecordset(SelectLingua(QStringLiteral("generale"), suffix), RecordsetType::Snapshot);
    m_departments = DepartmentIndex::fromRecordset(m_categorie, suffix);
    m_departments.checkNoCycle();
    fillOptionNames(*this);

    // XML department menu (written only when its text changes; listed in any case).
    ignoring([&] {
        const ShopMenuResult menu = ScriviShopMenu(m_departments, m_shop.CartellaSito, suffix);
        if (menu.built)
            ignoring([&] { addUploadEntry(menu.path); });
    });
}

} // namespace mx
