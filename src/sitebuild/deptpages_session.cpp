// The department loop inside a build: its inputs taken from the language, the language standing
// for the host. The merges of each department run as one job of the build's pool of merge
// threads, while the loop makes the next departments' records; a job's pages, upload entries,
// messages, staging rows and failure reach the language's log in the place the department took.
#include "sitebuild/deptpages.h"
#include "sitebuild/languagesession.h"
#include "generation/expander_db.h"
#include "generation/expander_records.h"
#include "generation/links.h"
#include "generation/staging.h"
#include "generation/tagparse.h"
#include "generation/textfuncs.h"
#include "platform/interaction.h"
#include "platform/taskpool.h"
#include "shop/shopstate.h"

#include <memory>

namespace mx {

namespace {

// What one department asks of the merge threads, in order: merges, and the upload entries of
// the pages merged before them.
struct DepartmentJob {
    struct Step {
        QString entry; // an upload entry (no merge)
        QString templatePath, outputPath;
        int flag = 0, columns = 1;
        TagRecord page;
        QList<TagRecord> items;
        PageInMemory io;
    };
    QList<Step> steps;
};

// The language as the department loop's host.
class SessionHost final : public DepartmentPagesHost {
public:
    explicit SessionHost(LanguageSession& s)
        : m_s(s), m_templates(s.mergeEnv()), m_suffix(s.language().suffisso),
          // Enough departments ahead to keep the language's share of the merge threads busy,
          // few enough that the records they hold stay small.
          m_ahead(std::max(2, s.build().merges->threadCount() / std::max(1, s.shop().NumeroLingue) + 1))
    {
    }
    void poll() override { m_s.poll(); }
    void testCancel() override { m_s.testCancel(); }
    void merge(const QString& templatePath, const QString& outputPath, int flag, int columns, const TagRecord& page,
               const QList<TagRecord>& items, const PageInMemory& io) override
    {
        DepartmentJob::Step step{QString(), templatePath, outputPath, flag, columns, page, items, io};
        if (!io.templateText && !io.prepared) {
            // The template is read and prepared here, once per language: the merge threads
            // take it as it is.
            PageOptions o;
            o.templatePath = cutPageNumber(templatePath);
            o.phpPage = flag != 0;
            o.php41Vars = *m_templates.php41Vars;
            step.io.prepared = m_templates.databases->preparedTemplate(o);
        }
        m_job.steps.append(std::move(step));
    }
    // A sub-page's upload entry goes into the list once its merge has succeeded: it follows the
    // merge in the job, which a failure stops.
    void addUploadEntry(const QString& path) override
    {
        DepartmentJob::Step step;
        step.entry = path;
        m_job.steps.append(std::move(step));
    }
    void itemDone() override { m_s.itemDone(); }
    void departmentDone() override
    {
        post();
        m_s.departmentDone();
    }
    void completePageRecord(ItemSink& page, const QString& departmentId) override
    {
        m_s.fillCommonPageTags(page, &departmentId);
    }
    // Hands the department's merges asked for so far to the merge threads (a department that
    // stops half-way keeps the sub-pages merged before the stop, as they were).
    void post()
    {
        if (m_job.steps.isEmpty())
            return;
        m_s.passMessages(); // the loop's own messages come before the department's
        LanguageLog& log = m_s.log();
        log.waitWhileMoreThan(m_ahead);
        const quint64 place = log.reserve();
        m_s.build().merges->post([&log, place, env = jobEnv(), suffix = m_suffix,
                                  schema = m_s.build().stagingSchema, job = std::exchange(m_job, {})] {
            log.fill(place, run(job, env, suffix, *schema));
        });
    }

private:
    ExpanderEnv jobEnv() const
    {
        ExpanderEnv env = m_templates;
        env.databases = nullptr; // the language's; the job has its template
        env.staging = nullptr;   // the job's own
        return env;
    }

    static LanguageLog::Piece run(const DepartmentJob& job, ExpanderEnv env, const QString& suffix,
                                  const StagingSchema& schema)
    {
        LanguageLog::Piece piece;
        StagingBatch staging(schema);
        env.staging = &staging;
        HeldMessages held;
        const auto passMessages = [&] {
            for (const Message& m : held.take())
                piece.events.append({LanguageLog::Event::Kind::Message, QString(), m});
        };
        try {
            for (const DepartmentJob::Step& step : job.steps) {
                if (!step.entry.isEmpty()) {
                    passMessages();
                    piece.events.append({LanguageLog::Event::Kind::Entry, step.entry, {}});
                } else if (ElaboraRecords(env, step.page, step.items, step.templatePath, step.outputPath, step.flag,
                                          suffix, step.columns, step.io)
                           == 0) {
                    throw MergeFailed();
                }
            }
        } catch (...) {
            piece.failure = std::current_exception();
        }
        passMessages();
        piece.staging = staging.takeGroups();
        return piece;
    }

    LanguageSession& m_s;
    ExpanderEnv m_templates; // the language's merge environment (its template cache)
    const QString m_suffix;
    const int m_ahead;
    DepartmentJob m_job; // the merges of the department being made
};

} // namespace

ItemSettings itemSettings(LanguageSession& session)
{
    const BuildSettings& b = session.settings();
    LanguageState& lang = session.language();
    ItemSettings s;
    s.shop = &session.shop();
    s.prices.vatIncluded = b.vatIncluded;
    s.prices.shopDiscount = b.shopDiscount;
    s.prices.showOffer = session.checkValue(QStringLiteral("vis_offerta"));
    s.prices.showDiscount = session.checkValue(QStringLiteral("vis_sconto"));
    s.prices.useSecondCurrency = session.checkValue(QStringLiteral("usa_cambio"));
    s.prices.vatLabel = session.tags().TestoTagLingua(QStringLiteral("carrello_iva"));
    s.prices.offerBadge = CreaTagImg(PutSuffisso(QStringLiteral("mrcx_offerta.gif"), lang.suffisso),
                                     session.programFolder(), session.shop().CartellaTemplate);
    s.listPicture = session.checkValue(QStringLiteral("elenco_foto"));
    s.listCode = session.checkValue(QStringLiteral("elenco_codice"));
    s.listTitle = session.checkValue(QStringLiteral("elenco_titolo"));
    s.listSubtitle = session.checkValue(QStringLiteral("elenco_sottotitolo"));
    s.showcaseAlignStyle = b.vetAlignStyle;
    s.showcaseOptions = b.showcaseOptions;
    s.singleItemShowcase = b.singleItemVet;
    s.showcaseSnippet = lang.vetrina;
    s.accentEntities = session.build().accentEntities;
    return s;
}

void buildDepartmentPages(LanguageSession& session)
{
    LanguageState& lang = session.language();
    DepartmentPagesInput in;
    in.shop = &session.shop();
    in.programFolder = session.programFolder();
    in.language = lang.numero;
    in.suffix = lang.suffisso;
    in.pageLayout = session.pageLayout();
    in.itemLayout = session.itemLayout();
    in.categorie = &session.categorie();
    in.departments = &session.departments();
    in.snippets = &session.menuSnippets();
    in.highlight = lang.formatoEvidenziato;
    in.poolPages = session.pool().CartellaPoolPagine;
    in.poolScripts = session.pool().CartellaPoolScript;
    in.menuDepth = session.settings().menuDepth;
    in.pathInTitle = session.settings().percorsoNelTitolo;
    in.defaultColumns = session.controlText(QStringLiteral("affiancati"));
    in.items = itemSettings(session);

    ItemLists lists;
    lists.shop = lang.elencoNegozio;
    lists.showcase = lang.celleVetrina.mid(1);
    SessionHost host(session);
    try {
        DepartmentPages(in, host).run(lists); // CatalogueValueError reaches the build's own handler
    } catch (...) {
        host.post(); // the sub-pages merged before the stop stay merged
        throw;
    }
    session.log().waitReleased();
    if (session.log().failed())
        throw BuildCancelled(); // the language ends with the merge's failure, already in its log
    lang.elencoNegozio = lists.shop;
    lang.celleVetrina = QStringList{QString()} + lists.showcase;
    lang.numeroCelle = int(lists.showcase.size());
}

} // namespace mx
