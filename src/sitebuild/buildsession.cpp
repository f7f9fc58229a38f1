// The build driver: set-up, language loop, wrap-up and the five endings.
#include "sitebuild/buildsession.h"
#include "sitebuild/itemrecord.h"

#include "sitebuild/buildmessages.h"
#include "sitebuild/buildsetup.h"
#include "sitebuild/buildtoken.h"
#include "sitebuild/phpsettings.h"
#include "sitebuild/stagingseed.h"
#include "sitebuild/workfolders.h"
#include "generation/cartscripts_settings.h"
#include "generation/expander_blocks.h"
#include "generation/expander_db.h"
#include "generation/ordermail.h"
#include "platform/db/datasource.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/interaction.h"
#include "platform/programdir.h"
#include "shop/pageextension.h"
#include "shop/shopstate.h"

#include <QFile>

namespace mx {

BuildError::BuildError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

WorkFolderMissing::WorkFolderMissing(QString folder)
    : folder(std::move(folder))
    , error(fs::lastErrorCode())
    , reason(fs::lastError())
{
}

BuildSession::BuildSession(ShopState& shop, DataSource& dataGenerale, BuildView* view, QString programFolder)
    : m_shop(shop),
      m_generale(dataGenerale),
      m_view(view),
      m_programFolder(programFolder.isEmpty() ? programDir() : std::move(programFolder)),
      m_expanderDbs(std::make_unique<ExpanderDatabases>(true))
{
}

BuildSession::~BuildSession() = default;

// --- settings of the main window -------------------------------------------------------------

QString BuildSession::controlText(const QString& field) const
{
    return boundControlText(m_generale.field(field));
}

int BuildSession::checkValue(const QString& field) const
{
    return boundCheckValue(m_generale.field(field));
}

SettingsRecord BuildSession::settingsRecord() const
{
    return SettingsRecord::of(m_generale);
}

// --- services ----------------------------------------------------------------------------------

void BuildSession::poll()
{
    m_pump();
    testCancel();
}

void BuildSession::testCancel()
{
    if (m_cancel.isCancelled())
        throw BuildCancelled();
}

void BuildSession::ignoring(const std::function<void()>& step)
{
    try {
        step();
    } catch (const BuildStop&) {
        throw;
    } catch (...) {
    }
}

void BuildSession::addUploadEntry(const QString& path)
{
    m_upload.add(path);
}

void BuildSession::addUploadText(const QString& text)
{
    m_upload.addText(text);
}

ExpanderEnv BuildSession::mergeEnv()
{
    ExpanderEnv env;
    env.shop = &m_shop;
    env.tags = &m_tags;
    env.priceListOneRestricted = priceListOneRestricted(checkValue(QStringLiteral("regobbl")),
                                                        checkValue(QStringLiteral("regprices")),
                                                        checkValue(QStringLiteral("reglist")));
    env.databases = m_expanderDbs.get();
    return env;
}

void BuildSession::merge(const QString& templatePath, const QString& outputPath, int phpPageFlag, int columns,
                         bool serverScript)
{
    ExpanderEnv env = mergeEnv();
    env.serverScript = serverScript;
    if (ElaboraFile(env, m_settings.tagDatabasePath, templatePath, outputPath, phpPageFlag, m_lang.suffisso, columns) == 0)
        throw MergeFailed();
}

ExpanderEnv BuildSession::prepareMerges()
{
    m_expanderDbs->php41Vars();
    m_expanderDbs->staging(stagingDatabasePath(m_shop.CartellaNegozio));
    return mergeEnv();
}

void BuildSession::itemDone()
{
    ++m_lang.articoliFatti;
    m_value += m_step;
    showProgress();
}

void BuildSession::departmentDone()
{
    ++m_lang.repartiFatti;
    m_value += m_step;
    showProgress();
}

void BuildSession::showProgress()
{
    if (!m_view)
        return;
    m_view->setProgressCaption(progressCaption(m_lang.numero, m_lang.articoliFatti, m_lang.repartiFatti,
                                               m_totalItems, m_totalDepartments));
    if (m_value >= 0 && m_value <= float(m_barMax))
        m_view->setProgressValue(int(m_value));
}

void BuildSession::closeLanguageDatabases(bool commit)
{
    if (commit)
        m_expanderDbs->close();
    else
        m_expanderDbs = std::make_unique<ExpanderDatabases>(true);
    m_categorie.close();
    m_generaleLingua.close();
    m_tagDb.close();
}

// --- the build ---------------------------------------------------------------------------------

BuildEnd BuildSession::MakePages()
{
    try {
        if (const auto refused = refusedWorkFolder(m_shop, m_programFolder)) {
            MsgBox(refusedFolderMessage(*refused), MsgIcon::Exclamation);
            return endWith(BuildEnd::RefusedFolder);
        }
        const QStringList missing = missingModules(m_shop, m_programFolder);
        m_settings.suffissiListino = priceListSuffixes();
        m_settings.token = drawToken();
        m_shop.EstensionePagine = NomeIndex();
        ignoring([&] { m_settings.obbligatori = MakeObbligatori(settingsRecord()); });
        ignoring([&] { m_settings.redirect = MakeRedirect(settingsRecord()); });
        if (!missing.isEmpty()) {
            MsgBox(missingModulesMessage(missing), MsgIcon::Exclamation);
            return endWith(BuildEnd::MissingModules);
        }
        writeMarkerAndToken(m_shop, m_settings.token);
        m_sync = std::make_unique<fs::SyncCollector>(fs::SyncCollector::When::AsRecorded);
        setUp();
        for (int n = 1; n <= m_shop.NumeroLingue; ++n) {
            prepareLanguage(n);
            buildDepartmentPages(*this);
            Recordset general = addGeneralPageRecord(*this);
            fillCommonPageTags(general, nullptr);
            general.close();
            buildGeneralPages(*this);
            buildScriptsAndAssets(*this);
            finishLanguage();
        }
        wrapUp();
        MsgBox(completedMessage(), MsgIcon::Information);
        return endWith(BuildEnd::Completed);
    } catch (const BuildCancelled&) {
        closeLanguageDatabases(false);
        m_sync.reset();
        m_upload.closeIncomplete();
        return BuildEnd::Cancelled;
    } catch (const WorkFolderMissing& e) {
        MsgBox(workFolderMessage(e.folder, e.error, e.reason), MsgIcon::Exclamation);
        return endWith(BuildEnd::MissingWorkFolder);
    } catch (const DepartmentCycleError& e) {
        MsgBox(settingsErrorMessage(e.message(), m_shop.CartellaSito), MsgIcon::Exclamation);
        return endWith(BuildEnd::UnexpectedError);
    } catch (const CheckoutSettingsError& e) {
        MsgBox(settingsErrorMessage(e.message(), m_shop.CartellaSito), MsgIcon::Exclamation);
        return endWith(BuildEnd::UnexpectedError);
    } catch (const CatalogueValueError& e) {
        MsgBox(settingsErrorMessage(e.message(), m_shop.CartellaSito), MsgIcon::Exclamation);
        return endWith(BuildEnd::UnexpectedError);
    } catch (const MergeFailed&) {
        m_upload.closeIncomplete();
        MsgBox(mergeFailureMessage(m_shop.CartellaSito), MsgIcon::Exclamation);
        return endWith(BuildEnd::MergeFailure);
    } catch (...) {
        MsgBox(unexpectedErrorMessage(std::current_exception(), m_shop.CartellaSito, m_shop.CartellaNegozio),
               MsgIcon::Exclamation);
        return endWith(BuildEnd::UnexpectedError);
    }
}

BuildEnd BuildSession::endWith(BuildEnd end)
{
    closeLanguageDatabases(end == BuildEnd::Completed);
    m_sync.reset();
    m_upload.closeIncomplete();
    if (m_view)
        m_view->hideView();
    return end;
}

void BuildSession::setUp()
{
    // Ignore mode: each setting keeps its default when it cannot be read.
    ignoring([&] { m_tags.CaricaTagFile(m_shop, m_programFolder); });
    ignoring([&] {
        if (!m_generale.field(QStringLiteral("personaltags")).toBool())
            m_tags.IndiceTagPersonali.clear();
    });
    m_shipping.clear();
    m_settings.gruppiOpzioni.reset();
    ignoring([&] { readShowcaseSettings(*this, m_settings); });
    ignoring([&] { m_settings.fattoreSconto = shopDiscountFactor(controlText(QStringLiteral("sconto"))); });
    ignoring([&] { m_settings.ivaCompresa = checkValue(QStringLiteral("ivacompresa")) > 0; });
    ignoring([&] { m_settings.profonditaMenu = menuDepth(controlText(QStringLiteral("livelliaperti"))); });
    ignoring([&] { m_settings.percorsoNelTitolo = checkValue(QStringLiteral("vis_percrep")) > 0; });
    ignoring([&] { m_settings.ivaSpese = shippingVatFraction(*m_shop.DatabaseNegozio); });
    const QString listPath = joinPath(m_shop.CartellaNegozio, QStringLiteral("mxftp.dat"));
    ignoring([&] { QFile::remove(listPath); });
    const QString staging = stagingDatabasePath(m_shop.CartellaNegozio);
    ignoring([&] { QFile::remove(staging); });
    m_settings.tagDatabasePath = joinPath(m_shop.CartellaNegozio, QStringLiteral("source.mdb"));

    // Report mode from here on.
    m_upload.open(listPath, m_settings.tagDatabasePath);
    m_barMax = 1;
    m_value = 0;
    if (m_view) {
        m_view->setProgressRange(0, 1);
        m_view->setProgressValue(0);
    }
    m_expanderDbs->close();
    copyEmptyStagingDatabase(m_shop);
    m_settings.phpGlobals = composePhpGlobals(phpSettingsInputs(*this));
    seedStagingDepartments(*this);
    fillOptionCodes(*this);
}

void BuildSession::finishLanguage()
{
    // The staging rows of the language are committed in report mode: rows that did not reach
    // the staging database must not pass for a complete build.
    closeLanguageDatabases(true);
    const QString site = m_shop.CartellaSito;
    ignoring([&] { addUploadEntry(site + QStringLiteral("/db") + m_lang.suffisso + QStringLiteral(".sql")); });
    ignoring([&] { addUploadEntry(site + QStringLiteral("/dbdel") + m_lang.suffisso + QStringLiteral(".sql")); });
}

void BuildSession::wrapUp()
{
    ignoring([&] {
        m_barMax = std::max(m_barMax, 1);
        if (m_view) {
            m_view->setProgressValue(m_barMax);
            m_view->setProgressCaption(QString());
        }
    });
    // A work file or flag that does not reach the site folder and the list ends the build with
    // the general error: the site would go out without it while the build said it was complete.
    const auto copyToSite = [&](const QString& from, const QString& target) {
        if (!copyFile(from, target))
            throw BuildError(75, QStringLiteral("Errore di accesso al percorso/file: ") + target);
        addUploadEntry(target);
    };
    // The shop's work files, straight from its work folder (not its sub-folders).
    const QString work = joinPath(m_shop.CartellaNegozio, m_shop.CartellaLavoro);
    QStringList files;
    ignoring([&] { files = listFiles(work); });
    for (const QString& name : files) {
        poll();
        const QString target = joinPath(m_shop.CartellaSito, name);
        ignoring([&] { QFile::remove(target); });
        copyToSite(joinPath(work, name), target);
    }
    // The flags of the languages that have one.
    const QString languages = joinPath(m_programFolder, QStringLiteral("languages"));
    for (int n = 1; n <= m_shop.NumeroLingue; ++n) {
        QString found;
        ignoring([&] {
            const QString module = m_shop.NomiLingue[size_t(n - 1)];
            if (isPlainSegment(module))
                found = findNoCase(languages, module + QStringLiteral(".gif"));
        });
        if (!found.isEmpty())
            copyToSite(joinPath(languages, found), joinPath(m_shop.CartellaSito, QStringLiteral("mrcx_") + found));
    }
    // Every page of the build reaches the disk before the list gets its closing "#".
    if (!m_sync->sync())
        throw BuildError(75, QStringLiteral("Errore di accesso al percorso/file: ") + fs::lastError());
    m_upload.closeComplete();
    ignoring([&] { removeWorkingPool(m_shop); });
}

} // namespace mx
