// The build driver: set-up, the languages side by side, wrap-up and the five endings.
#include "sitebuild/buildsession.h"

#include "sitebuild/buildmemo.h"
#include "sitebuild/buildmessages.h"
#include "sitebuild/buildsetup.h"
#include "sitebuild/itemrecord.h"
#include "sitebuild/languagesession.h"
#include "sitebuild/phpsettings.h"
#include "sitebuild/stagingseed.h"
#include "sitebuild/workfolders.h"
#include "catalogue/language.h"
#include "generation/cartscripts_settings.h"
#include "generation/expander_blocks.h"
#include "generation/expander_db.h"
#include "generation/ordermail.h"
#include "generation/staging.h"
#include "generation/textfuncs.h"
#include "platform/db/datasource.h"
#include "platform/db/tabledef.h"
#include "platform/files.h"
#include "platform/sysservices.h"
#include "platform/filesystem.h"
#include "platform/interaction.h"
#include "platform/programdir.h"
#include "platform/settings.h"
#include "platform/taskpool.h"
#include "shop/buildmarker.h"
#include "shop/pageextension.h"
#include "shop/shopstate.h"

#include <deque>
#include <thread>

namespace mx {

BuildError::BuildError(int number, const QString& description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(description)
    , m_systemError(fs::lastErrorCode())
    , m_systemReason(fs::lastError())
{
}

WorkFolderMissing::WorkFolderMissing(QString folder)
    : folder(std::move(folder))
    , error(fs::lastErrorCode())
    , reason(fs::lastError())
{
}

namespace {

// The settings record as it stands when the build starts: every field of the data source's
// current record, looked up by name without regard to case. The languages read it from their
// threads; the data source stays the main window's.
SettingsRecord settingsSnapshot(const DataSource& generale)
{
    auto fields = std::make_shared<QHash<QString, Value>>();
    if (const Recordset* rs = generale.recordset())
        for (const QString& name : rs->fieldNames())
            if (!fields->contains(name.toLower()))
                fields->insert(name.toLower(), generale.field(name));
    return SettingsRecord([fields](const QString& column) { return fields->value(column.toLower()); });
}

} // namespace

// The languages' threads and the services they share, for one run of the languages. Its
// destructor stops what still runs, in the order that keeps every piece of work before what
// it uses: the languages (each waits for its merges), then the merge threads, then the writer.
struct BuildSession::Running {
    struct Language {
        std::unique_ptr<LanguageLog> log;
        LanguageProgress progress;
        std::atomic<bool> stop{false};
        std::unique_ptr<LanguageSession> session;
        std::thread thread;
    };
    // A checkpoint of a language that waits for the build thread (in step with a test's hook).
    struct Request {
        int language;
        Checkpoint what;
        bool done = false;
    };

    std::unique_ptr<StagingSchema> schema;
    std::unique_ptr<StagingWriter> staging;
    std::unique_ptr<TaskPool> merges;
    std::unique_ptr<SwatchBoard> swatches;
    std::vector<std::unique_ptr<Language>> languages;
    std::mutex lock;
    std::condition_variable wake;
    bool signalled = false;
    bool closing = false;
    std::deque<Request*> requests;

    ~Running() { stop(); }

    void signal()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            signalled = true;
        }
        wake.notify_all();
    }

    // A language's checkpoint: returns once the build thread served it (at once when closing).
    void meet(int language, Checkpoint what)
    {
        Request r{language, what};
        std::unique_lock<std::mutex> guard(lock);
        if (closing)
            return;
        requests.push_back(&r);
        wake.notify_all();
        wake.wait(guard, [&] { return r.done; });
    }

    // Stops every language from from on (from 0: all), waits for their threads, then for the
    // merge threads. The writer stays: its owner finishes or drops it.
    void stop(size_t from = 0)
    {
        for (size_t i = from; i < languages.size(); ++i)
            languages[i]->stop = true;
        {
            std::lock_guard<std::mutex> guard(lock);
            closing = true;
            for (Request* r : requests)
                r->done = true;
            requests.clear();
        }
        wake.notify_all();
        for (const auto& l : languages)
            if (l->thread.joinable())
                l->thread.join();
        if (merges)
            merges->close();
    }
};

BuildSession::BuildSession(ShopState& shop, DataSource& dataGenerale, BuildView* view, QString programFolder)
    : m_shop(shop),
      m_generale(dataGenerale),
      m_view(view),
      m_programFolder(programFolder.isEmpty() ? programDir() : std::move(programFolder))
{
    m_context.shop = &m_shop;
    m_context.programFolder = m_programFolder;
    m_context.cancel = &m_cancel;
}

BuildSession::~BuildSession()
{
    m_running.reset(); // before the rest: the languages use the context and the collector
}

// --- settings of the main window -------------------------------------------------------------

QString BuildSession::controlText(const QString& field) const
{
    return boundControlText(m_generale.field(field));
}

int BuildSession::checkValue(const QString& field) const
{
    return boundCheckValue(m_generale.field(field));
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

// A message of the build. The languages after the first have their working pool in a folder
// of their own: a message naming a file of it names it as the shop's working pool.
void BuildSession::show(const QString& text, MsgIcon icon)
{
    QString shown = text;
    const QString tmp = joinPath(m_shop.CartellaNegozio, QStringLiteral("tmp"));
    for (int n = 2; n <= 4; ++n)
        shown.replace(languagePoolRoot(m_shop, n) + QLatin1Char('/'), tmp + QLatin1Char('/'));
    MsgBox(shown, icon);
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
        BuildSettings& settings = m_context.settings;
        settings.suffissiListino = priceListSuffixes();
        settings.token = drawBuildToken();
        m_shop.EstensionePagine = NomeIndex();
        m_context.generale = settingsSnapshot(m_generale);
        ignoring([&] { settings.obbligatori = MakeObbligatori(m_context.generale); });
        ignoring([&] { settings.redirect = MakeRedirect(m_context.generale); });
        if (!missing.isEmpty()) {
            MsgBox(missingModulesMessage(missing), MsgIcon::Exclamation);
            return endWith(BuildEnd::MissingModules);
        }
        // The shop database before the build stores its token in it.
        if (m_shop.CostruzioneSelettiva)
            m_catalogueBefore = catalogueState(m_shop.DatabaseNegozio->path()); // empty when unreadable
        if (writeBuildMarker(m_shop, settings.token) == MarkerWrite::SiteFolderUnusable)
            throw WorkFolderMissing(m_shop.CartellaSito);
        m_sync = std::make_unique<fs::SyncCollector>(fs::SyncCollector::When::AsRecorded);
        setUp();
        runLanguages();
        wrapUp();
        MsgBox(completedMessage(), MsgIcon::Information);
        return endWith(BuildEnd::Completed);
    } catch (const BuildCancelled&) {
        m_running.reset();
        m_sync.reset();
        m_upload.closeIncomplete();
        return BuildEnd::Cancelled;
    } catch (const WorkFolderMissing& e) {
        m_running.reset();
        show(workFolderMessage(e.folder, e.error, e.reason), MsgIcon::Exclamation);
        return endWith(BuildEnd::MissingWorkFolder);
    } catch (const DepartmentCycleError& e) {
        m_running.reset();
        show(settingsErrorMessage(e.message(), m_shop.CartellaSito), MsgIcon::Exclamation);
        return endWith(BuildEnd::UnexpectedError);
    } catch (const CheckoutSettingsError& e) {
        m_running.reset();
        show(settingsErrorMessage(e.message(), m_shop.CartellaSito), MsgIcon::Exclamation);
        return endWith(BuildEnd::UnexpectedError);
    } catch (const CatalogueValueError& e) {
        m_running.reset();
        show(settingsErrorMessage(e.message(), m_shop.CartellaSito), MsgIcon::Exclamation);
        return endWith(BuildEnd::UnexpectedError);
    } catch (const MergeFailed&) {
        m_running.reset();
        m_upload.closeIncomplete();
        show(mergeFailureMessage(m_shop.CartellaSito), MsgIcon::Exclamation);
        return endWith(BuildEnd::MergeFailure);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        m_running.reset();
        show(unexpectedErrorMessage(error, m_shop.CartellaSito, m_shop.CartellaNegozio), MsgIcon::Exclamation);
        return endWith(BuildEnd::UnexpectedError);
    }
}

BuildEnd BuildSession::endWith(BuildEnd end)
{
    m_running.reset(); // a build that did not complete drops the staging rows not committed
    m_sync.reset();
    m_upload.closeIncomplete();
    releaseFreedMemory(); // the page texts and rows of the build
    if (m_view)
        m_view->hideView();
    return end;
}

void BuildSession::setUp()
{
    BuildSettings& settings = m_context.settings;
    // Ignore mode: each setting keeps its default when it cannot be read.
    TagTables& custom = m_context.customTags;
    ignoring([&] { custom.CaricaTagFile(m_shop, m_programFolder); });
    ignoring([&] {
        if (!m_generale.field(QStringLiteral("personaltags")).toBool())
            custom.IndiceTagPersonali.clear();
    });
    ignoring([&] {
        const DataSource& g = m_generale;
        ignoring([&] { settings.colonneVetrina = showcaseColumns(controlText(QStringLiteral("colonnevetrina"))); });
        ignoring([&] { settings.vetSize = int(g.field(QStringLiteral("vetsize")).toInt()); });
        ignoring([&] { settings.vetAlign = g.field(QStringLiteral("vetalign")).toString(); });
        ignoring([&] { settings.vetAlignStyle = g.field(QStringLiteral("vetalignstyle")).toString(); });
        ignoring([&] { settings.showcaseOptions = int(g.field(QStringLiteral("vetopzioni")).toInt()); });
        ignoring([&] { settings.singleItemVet = g.field(QStringLiteral("singleitem_vet")).toBool(); });
    });
    ignoring([&] { settings.shopDiscount = shopDiscountFactor(controlText(QStringLiteral("sconto"))); });
    ignoring([&] { settings.vatIncluded = checkValue(QStringLiteral("ivacompresa")) > 0; });
    ignoring([&] { settings.menuDepth = menuDepth(controlText(QStringLiteral("livelliaperti"))); });
    ignoring([&] { settings.percorsoNelTitolo = checkValue(QStringLiteral("vis_percrep")) > 0; });
    ignoring([&] { settings.ivaSpese = shippingVatFraction(*m_shop.DatabaseNegozio); });
    const QString listPath = uploadListPath(m_shop.CartellaNegozio);
    ignoring([&] { (void)fs::remove(listPath); });
    takeMemo();
    settings.tagDatabasePath = joinPath(m_shop.CartellaNegozio, QStringLiteral("source.mdb"));

    // What the languages read from their threads, read here once.
    m_context.accentEntities = accentEntitiesOn();
    m_context.php41Vars = readPhp41Vars();
    m_context.patchOptions = scriptPatchOptions(m_generale);
    m_context.priceListOneRestricted = priceListOneRestricted(
        checkValue(QStringLiteral("regobbl")), checkValue(QStringLiteral("regprices")), checkValue(QStringLiteral("reglist")));
    // The language modules, each on its own copy of the custom tags (loading a module may
    // complete its file, which is done here one module after the other).
    for (int n = 1; n <= m_shop.NumeroLingue; ++n) {
        TagTables tags = custom;
        if (tags.CaricaLngFile(m_shop.NomiLingue[size_t(n - 1)], m_programFolder))
            m_context.modules[size_t(n - 1)] = std::move(tags);
    }
    // The tag database's layout, from the shop's empty tag database.
    const QString emptyTags = m_shop.CartellaNegozio + m_shop.NomeFileSorgente;
    try {
        if (!fileExists(emptyTags))
            throw BuildError(53, QStringLiteral("File non trovato: ") + emptyTags);
        Database empty = Database::open(emptyTags, OpenMode::Shared, true);
        m_context.pageLayout = std::make_shared<RecordLayout>(empty, QStringLiteral("categoria"));
        m_context.itemLayout = std::make_shared<RecordLayout>(empty, QStringLiteral("articoli"));
    } catch (...) {
        m_context.tagLayoutError = std::current_exception();
    }

    // Report mode from here on.
    m_upload.open(listPath, settings.tagDatabasePath);
    m_barMax = 1;
    if (m_view) {
        m_view->setProgressRange(0, 1);
        m_view->setProgressValue(0);
    }
    copyEmptyStagingDatabase(m_shop);
    settings.phpGlobals = composePhpGlobals(phpSettingsInputs(m_context));
    Digest staging;
    staging.add(readFileBytes(joinPath(m_shop.CartellaNegozio, QStringLiteral("new.mdb"))));
    staging.add(seedStagingDepartments(m_shop, settings));
    staging.add(fillOptionCodes(m_shop));
    m_stagingInputs = staging.result();
    settings.gruppiOpzioni = optionGroupsInUse(*m_shop.DatabaseNegozio);
    // The staging database of the build before stays when every language would write the rows
    // it holds (the languages decide).
    const bool possible = m_memo && m_memo->stagingInputs == m_stagingInputs
                          && fileExists(previousStagingPath(m_shop.CartellaNegozio));
    m_stagingPlan = std::make_unique<StagingPlan>(m_shop.NumeroLingue, possible);
    m_context.stagingPlan = m_stagingPlan.get();

    // Progress scale: the departments and the items in catalogue of one language (every
    // language has the same).
    Database& shopDb = *m_shop.DatabaseNegozio;
    const int departments = int(shopDb.scalar(QStringLiteral("SELECT COUNT(*) FROM categorie")).toInt());
    if (departments > 0) {
        m_context.totalDepartments = departments;
        // Counted by the database: the rows themselves are not needed here.
        m_context.totalItems = int(shopDb.scalar(QStringLiteral("SELECT COUNT(*) FROM (")
                                                 + SelectLingua(QStringLiteral("articoli"), QString(),
                                                                QStringLiteral("WHERE fuoricatalogo=false"))
                                                 + QLatin1Char(')')).toInt());
        const int languages = m_shop.NumeroLingue;
        m_context.progressStep =
            28000.0f / float(languages * m_context.totalDepartments + languages * m_context.totalItems);
        m_barMax = 30000;
        if (m_view)
            m_view->setProgressRange(0, m_barMax);
    }
}

void BuildSession::runLanguages()
{
    m_running = std::make_unique<Running>();
    Running& r = *m_running;
    {
        Database staging = Database::open(stagingDatabasePath(m_shop.CartellaNegozio), OpenMode::Shared, true);
        r.schema = std::make_unique<StagingSchema>(staging);
    }
    r.staging = std::make_unique<StagingWriter>(stagingDatabasePath(m_shop.CartellaNegozio));
    r.merges = std::make_unique<TaskPool>(usableProcessors());
    const int languages = m_shop.NumeroLingue;
    r.swatches = std::make_unique<SwatchBoard>(languages);
    m_context.pages = m_sync.get();
    m_context.merges = r.merges.get();
    m_context.staging = r.staging.get();
    m_context.stagingSchema = r.schema.get();

    // In step with a test's hook, every checkpoint of a language meets this thread.
    const bool inStep = pumpHooked();
    for (int n = 1; n <= languages; ++n) {
        auto language = std::make_unique<Running::Language>();
        language->log = std::make_unique<LanguageLog>(r.staging.get(), [&r] { r.signal(); });
        CheckpointCall meet;
        if (inStep)
            meet = [&r](int l, Checkpoint what) { r.meet(l, what); };
        language->session = std::make_unique<LanguageSession>(m_context, n, *language->log, language->progress,
                                                              *r.swatches, language->stop, meet);
        r.languages.push_back(std::move(language));
    }
    for (auto& language : r.languages)
        language->thread = std::thread([session = language->session.get()] { session->run(); });

    ThrottledPump pump;
    size_t head = 0; // the first language not taken whole
    for (;;) {
        std::deque<Running::Request*> requests;
        {
            std::unique_lock<std::mutex> guard(r.lock);
            if (!r.signalled && r.requests.empty())
                waitAWhile(r.wake, guard, std::chrono::milliseconds(10));
            r.signalled = false;
            requests.swap(r.requests);
        }
        for (Running::Request* q : requests) {
            if (q->what == Checkpoint::Pump) {
                mx::pump();
            } else {
                const LanguageProgress& p = r.languages[size_t(q->language - 1)]->progress;
                showProgress(q->language, p.items, p.departments);
            }
            {
                std::lock_guard<std::mutex> guard(r.lock);
                q->done = true;
            }
            r.wake.notify_all();
        }
        if (!inStep && head < r.languages.size()) {
            const LanguageProgress& p = r.languages[head]->progress;
            showProgress(int(head) + 1, p.items, p.departments);
            pump();
        }
        while (head < r.languages.size()) {
            LanguageLog& log = *r.languages[head]->log;
            const bool finished = log.finished(); // before take(): an ended log holds everything
            takeFrom(log.take());
            if (!finished)
                break;
            if (const std::exception_ptr failure = log.failure()) {
                r.stop(head + 1);
                std::rethrow_exception(failure);
            }
            if (!inStep) { // the language's last counts
                const LanguageProgress& p = r.languages[head]->progress;
                showProgress(int(head) + 1, p.items, p.departments);
            }
            ++head;
        }
        if (head == r.languages.size())
            break;
    }
    r.stop();
}

void BuildSession::takeFrom(const QList<LanguageLogEvent>& events)
{
    for (const LanguageLog::Event& e : events) {
        switch (e.kind) {
        case LanguageLog::Event::Kind::Entry:
            m_upload.add(e.text);
            break;
        case LanguageLog::Event::Kind::Text:
            m_upload.addText(e.text);
            break;
        case LanguageLog::Event::Kind::Message: {
            Message m = e.message;
            show(m.text, m.icon);
            break;
        }
        }
    }
}

void BuildSession::showProgress(int language, int itemsDone, int departmentsDone)
{
    if (!m_view)
        return;
    const QString caption =
        progressCaption(language, itemsDone, departmentsDone, m_context.totalItems, m_context.totalDepartments);
    if (caption != m_shownCaption) {
        m_view->setProgressCaption(caption);
        m_shownCaption = caption;
    }
    int done = 0;
    for (const auto& l : m_running->languages)
        done += l->progress.items + l->progress.departments;
    const float value = m_context.progressStep * float(done);
    if (value >= 0 && value <= float(m_barMax) && int(value) != m_shownValue) {
        m_shownValue = int(value);
        m_view->setProgressValue(m_shownValue);
    }
}

namespace {

// Stores the last language's page record of the general pages into source.mdb, a fresh copy of
// the shop's empty tag database, as the tag database of a build of one language after the
// other is left.
void writeTagDatabase(const ShopState& shop, const QString& path, const std::optional<TagRecord>& record)
{
    const QString empty = shop.CartellaNegozio + shop.NomeFileSorgente;
    (void)fs::remove(path);
    if (!copyFile(empty, path))
        throw BuildError(75, QStringLiteral("Errore di accesso al percorso/file: ") + path);
    if (!record)
        return;
    Database db = Database::open(path);
    db.setSynchronous(false);
    QStringList names, marks;
    QList<Value> values;
    for (const TagRecord::Field& f : record->fields()) {
        names << sqlIdentifier(f.name);
        marks << QStringLiteral("?");
        values << f.value;
    }
    db.execute(QStringLiteral("INSERT INTO categoria (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
    db.close();
}

} // namespace

void BuildSession::takeMemo()
{
    const QString path = buildMemoPath(m_shop.CartellaNegozio);
    const QString staging = stagingDatabasePath(m_shop.CartellaNegozio);
    const QString previous = previousStagingPath(m_shop.CartellaNegozio);
    ignoring([&] {
        // Only a memo that the staging database on disk still matches is kept.
        if (!m_shop.CostruzioneSelettiva)
            return;
        std::optional<BuildMemo> memo = BuildMemo::read(path);
        if (memo && memo->languages == m_shop.NumeroLingue && fileStamp(staging) == memo->staging
            && fs::rename(staging, previous))
            m_memo = std::make_unique<BuildMemo>(std::move(*memo));
    });
    // A build that stops leaves no memo: the next one is a full build.
    ignoring([&] { (void)fs::remove(path); });
    ignoring([&] { (void)fs::remove(staging); });
    if (!m_memo)
        ignoring([&] { (void)fs::remove(previous); });
    m_context.memo = m_memo.get();
    m_context.catalogueUnchanged = m_memo && !m_catalogueBefore.isEmpty() && m_catalogueBefore == m_memo->catalogue;
}

std::optional<BuildMemo> BuildSession::madeMemo()
{
    if (!m_shop.CostruzioneSelettiva)
        return std::nullopt;
    BuildMemo memo;
    memo.stagingInputs = m_stagingInputs;
    memo.languages = m_shop.NumeroLingue;
    const std::optional<FileStamp> staging = fileStamp(stagingDatabasePath(m_shop.CartellaNegozio));
    if (!staging)
        return std::nullopt;
    memo.staging = *staging;
    for (int n = 1; n <= memo.languages; ++n)
        memo.language[size_t(n - 1)] = std::move(m_running->languages[size_t(n - 1)]->session->memo());
    return memo;
}

void BuildSession::wrapUp()
{
    // The staging rows of every language are committed in report mode: rows that did not reach
    // the staging database must not pass for a complete build.
    m_running->staging->finish();
    // When every language wrote what the staging database of the build before holds, that
    // database is the one the build leaves.
    const QString previous = previousStagingPath(m_shop.CartellaNegozio);
    if (m_stagingPlan->kept()) {
        if (!fs::rename(previous, stagingDatabasePath(m_shop.CartellaNegozio)))
            throw BuildError(75, QStringLiteral("Errore di accesso al percorso/file: ") + previous);
    } else {
        ignoring([&] { (void)fs::remove(previous); });
    }
    std::optional<BuildMemo> memo = madeMemo();
    writeTagDatabase(m_shop, m_context.settings.tagDatabasePath,
                     m_running->languages.back()->session->generalRecordStored());
    m_running.reset();
    ignoring([&] {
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
        m_upload.add(target);
    };
    // The shop's work files, straight from its work folder (not its sub-folders): ordinary
    // files only, a link is never followed out of the shop.
    const QString work = joinPath(m_shop.CartellaNegozio, m_shop.CartellaLavoro);
    QStringList files;
    ignoring([&] {
        files = listFiles(work);
        logSkippedEntries(work);
    });
    for (const QString& name : files) {
        pump();
        if (m_cancel.isCancelled())
            throw BuildCancelled();
        const QString target = joinPath(m_shop.CartellaSito, name);
        ignoring([&] { (void)fs::remove(target); });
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
    if (memo)
        ignoring([&] {
            // The shop database as the build leaves it, after the build's last write to it.
            memo->catalogue = catalogueState(m_shop.DatabaseNegozio->path());
            (void)memo->write(buildMemoPath(m_shop.CartellaNegozio));
        });
    ignoring([&] { removeWorkingPool(m_shop); });
}

} // namespace mx
