// The head of each build language: pool, module, snippets, work-folder test, colours, a fresh
// tag database, the categories set, the token in the settings, option names, progress scale
// and the XML department menu.
#include "sitebuild/buildsession.h"

#include "sitebuild/stagingseed.h"
#include "catalogue/language.h"
#include "generation/links.h"
#include "generation/navigation_xml.h"
#include "generation/showcase.h"
#include "generation/tagparse.h"
#include "generation/textfuncs.h"
#include "platform/codepage.h"
#include "platform/db/datasource.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/settings.h"
#include "shop/scriptpatcher.h"
#include "shop/shopstate.h"

#include <QFile>
#include <QImage>

namespace mx {

namespace {

// Creates the empty test file of a work folder and closes it; false when it cannot.
// An empty file written through the file layer, so that a failure keeps its reason.
bool touch(const QString& path)
{
    return fs::writeAtomic(path, QByteArray(), fs::Durability::Scratch);
}

} // namespace

void BuildSession::prepareLanguage(int n)
{
    m_lang = LanguageState();
    m_commonTags.clear();
    m_lang.numero = n;
    m_lang.suffisso = suffissoLingua(n);
    const QString& suffix = m_lang.suffisso;

    // Pool and module: a failure stops the build (no language is built from the files of the
    // previous one).
    closeLanguageDatabases(true);
    if (const Outcome pool = CreaPool(m_pool, m_shop, suffix, scriptPatchOptions(m_generale)); !pool)
        throw BuildError(75, pool.message);
    const QString module = m_shop.NomiLingue[size_t(n - 1)];
    if (!m_tags.CaricaLngFile(module, m_programFolder))
        throw BuildError(53, QStringLiteral("Impossibile leggere il modulo linguistico ") + module);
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
        QFile::remove(siteTest);
        throw WorkFolderMissing(m_shop.CartellaScript);
    }
    ignoring([&] {
        m_lang.testiPagamento[0] = m_tags.TestoTagLingua(QStringLiteral("pay_ok"));
        m_lang.testiPagamento[1] = m_tags.TestoTagLingua(QStringLiteral("pay_ko"));
    });
    ignoring([&] { QFile::remove(siteTest); });
    ignoring([&] { QFile::remove(scriptTest); });

    // Colours of the template swatches; a swatch that cannot be read keeps the colour of the
    // same swatch of an earlier language, or the box's background colour.
    for (size_t i = 0; i < 5; ++i) {
        ignoring([&] {
            const QString name = QStringLiteral("mrcx_col_%1.gif").arg(i);
            const QString found = findNoCase(m_pool.CartellaPoolPagine, name);
            const QImage image(joinPath(m_pool.CartellaPoolPagine, found.isEmpty() ? name : found));
            if (!image.isNull()) {
                const QRgb px = image.pixel(0, 0);
                if (qAlpha(px) != 0)
                    m_swatches[i] = unsigned(qRed(px)) | unsigned(qGreen(px)) << 8 | unsigned(qBlue(px)) << 16;
                else
                    m_swatches[i] = kSwatchBackground[i];
            }
        });
        ignoring([&] { m_lang.colori[i] = HTMLColor(qint32(m_swatches[i])); });
    }
    ignoring([&] {
        m_lang.formatoEvidenziato = QStringLiteral("<font color=\"") + m_lang.colori[4] + QStringLiteral("\">###</font>");
    });

    // A fresh tag database.
    const QString tagPath = m_settings.tagDatabasePath;
    ignoring([&] { QFile::remove(tagPath); });
    const QString emptyTags = m_shop.CartellaNegozio + m_shop.NomeFileSorgente;
    if (!fileExists(emptyTags))
        throw BuildError(53, QStringLiteral("File non trovato: ") + emptyTags);
    if (!copyFile(emptyTags, tagPath))
        throw BuildError(75, QStringLiteral("Errore di accesso al percorso/file: ") + tagPath);
    m_tagDb = Database::open(tagPath);
    m_tagDb.setSynchronous(false);

    Database& shopDb = *m_shop.DatabaseNegozio;
    m_categorie = shopDb.openRecordset(SelectLingua(QStringLiteral("categorie"), suffix,
                                                    QStringLiteral("ORDER BY livello, ordinamento")),
                                       RecordsetType::Snapshot);
    m_generaleLingua = shopDb.openRecordset(SelectLingua(QStringLiteral("generale"), suffix), RecordsetType::Dynaset);
    m_generaleLingua.edit();
    m_generaleLingua.setValue(QStringLiteral("db_security"), Value(m_settings.token));
    m_generaleLingua.update();
    m_departments = DepartmentIndex::fromRecordset(m_categorie, suffix);
    m_departments.checkNoCycle();
    fillOptionNames(*this);

    // Progress scale, once per build, from the first language with departments.
    if (m_barMax == 1 && m_categorie.recordCount() > 0) {
        m_totalDepartments = m_categorie.recordCount();
        // Counted by the database: the rows themselves are not needed here.
        m_totalItems = int(shopDb.scalar(QStringLiteral("SELECT COUNT(*) FROM (")
                                         + SelectLingua(QStringLiteral("articoli"), suffix,
                                                        QStringLiteral("WHERE fuoricatalogo=false"))
                                         + QLatin1Char(')')).toInt());
        const int languages = m_shop.NumeroLingue;
        m_step = 28000.0f / float(languages * m_totalDepartments + languages * m_totalItems);
        m_barMax = 30000;
        if (m_view)
            m_view->setProgressRange(0, m_barMax);
        m_categorie.moveFirst();
    }

    // XML department menu (written only when its text changes; listed in any case).
    ignoring([&] {
        const ShopMenuResult menu = ScriviShopMenu(m_departments, m_shop.CartellaSito, suffix);
        if (menu.built)
            ignoring([&] { addUploadEntry(menu.path); });
    });
}

} // namespace mx
