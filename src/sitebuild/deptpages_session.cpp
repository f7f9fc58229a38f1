// The department loop inside a build: its inputs taken from the language, the language standing
// for the host. The merges of each department run as one job of the build's pool of merge
// threads, while the loop makes the next departments' records; a job's pages, upload entries,
// messages, staging rows and failure reach the language's log in the place the department took.
#include "sitebuild/buildmemo.h"
#include "sitebuild/deptpages.h"
#include "sitebuild/languagesession.h"
#include "generation/deptpage.h"
#include "generation/expander_db.h"
#include "generation/expander_records.h"
#include "generation/links.h"
#include "generation/staging.h"
#include "generation/tagparse.h"
#include "generation/textfuncs.h"
#include "platform/interaction.h"
#include "platform/taskpool.h"
#include "shop/shopstate.h"

#include <map>
#include <memory>

namespace mx {

namespace {

// What one department asks of the merge threads, in order: merges (or, for a page that stays,
// only the staging rows of its items), and the upload entries of the pages merged before them;
// and where the memo of its page goes.
struct DepartmentJob {
    struct Step {
        QString entry; // an upload entry (no merge)
        QString templatePath, outputPath;
        int flag = 0, columns = 1;
        TagRecord page;
        QList<TagRecord> items;
        PageInMemory io;
        bool stagingOnly = false; // the items' staging rows, without a merge
        QString pageRoot;         // of a staging-only step
        int subPage = 0;
    };
    QList<Step> steps;
    DepartmentMemo* memo = nullptr; // the page's memo, completed by the job (null: none kept)
    QByteArray pageBase;            // the digest of what the page's merges read besides the record
};

// The page record's field that the second merge fills with the department list.
const QString kDepartmentList = QStringLiteral("elenco");

// The digest that says a page stays: what the merges read besides the record, then the names
// of the fields each merge read and the digest of their values.
QByteArray pageKeyOf(const QByteArray& base, const QStringList& first, const QByteArray& firstValues,
                     const QStringList& second, const QByteArray& secondValues)
{
    Digest d;
    d.add(base).add(first.join(QLatin1Char(','))).add(firstValues).add(second.join(QLatin1Char(','))).add(secondValues);
    return d.result();
}

QStringList sorted(const QSet<QString>& names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list;
}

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
        DepartmentJob::Step step;
        step.templatePath = templatePath;
        step.outputPath = outputPath;
        step.flag = flag;
        step.columns = columns;
        step.page = page;
        step.items = items;
        step.io = io;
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

    bool remembers() const override { return m_s.remembers(); }

    void itemKeys(const QList<QByteArray>& keys) override
    {
        const LanguageMemo* old = m_s.previousMemo();
        bool same = old && old->optionNames == m_s.memo().optionNames && old->departments.size() == keys.size();
        for (qsizetype i = 0; same && i < keys.size(); ++i)
            same = old->departments[i].itemKey == keys[i];
        decide(same);
        m_s.memo().departments = QList<DepartmentMemo>(keys.size());
    }

    std::optional<KnownProducts> knownProducts(int position, const QString& key) override
    {
        const LanguageMemo* old = m_s.previousMemo();
        if (!m_s.build().catalogueUnchanged || !old || position >= old->departments.size())
            return std::nullopt;
        const DepartmentMemo& e = old->departments[position];
        if (e.key != key || e.productsKey.isEmpty())
            return std::nullopt;
        return KnownProducts{e.productsKey, e.products};
    }

    // Whether the language's staging rows are those of the build before: decided once.
    void decide(bool same)
    {
        if (m_decided)
            return;
        m_decided = true;
        StagingPlan* plan = m_s.build().stagingPlan;
        m_stagingKept = plan && plan->decide(m_s.language().numero, same, [this] {
            try {
                m_s.testCancel();
                return false;
            } catch (const BuildCancelled&) {
                return true;
            }
        });
    }

    DepartmentReuse reuse(const DepartmentPageInputs& in) override
    {
        m_base = pageBase(in);
        m_previous = nullptr;
        if (const LanguageMemo* old = m_s.previousMemo(); old && in.position < old->departments.size()) {
            const DepartmentMemo& e = old->departments[in.position];
            if (e.key == in.key)
                m_previous = &e;
        }
        const DepartmentMemo* e = m_previous;
        DepartmentReuse r;
        // The second merge reads elenco as the department list (or "" when nothing is listed),
        // which equal item inputs make equal.
        const auto pageKey = [&] {
            const QByteArray list = in.listed ? e->departmentList : Digest().add(QString()).result();
            return pageKeyOf(m_base, e->firstNames,
                             recordValuesDigest(in.page, e->firstNames, kDepartmentList, {}, &m_values), e->secondNames,
                             recordValuesDigest(in.page, e->secondNames, kDepartmentList, list, &m_values));
        };
        const bool pageKept = e && e->itemKey == in.itemKey && !e->pageKey.isEmpty() && e->page == in.pageFile
                              && fileStamp(in.pageFile) == e->stamp && pageKey() == e->pageKey;
        r.merge = !pageKept;
        r.makeItems = !pageKept || !m_stagingKept;
        r.stage = pageKept && !m_stagingKept;
        if (!r.makeItems) {
            r.shopList = e->shopList;
            r.showcase = e->showcase;
        }
        return r;
    }

    void stage(const QString& pageRoot, int subPage, int columns, const QList<TagRecord>& items) override
    {
        DepartmentJob::Step step;
        step.stagingOnly = true;
        step.pageRoot = pageRoot;
        step.subPage = subPage;
        step.columns = columns;
        step.items = items;
        m_job.steps.append(std::move(step));
    }

    void made(const DepartmentMade& m) override
    {
        QList<DepartmentMemo>& departments = m_s.memo().departments;
        if (m.inputs.position >= departments.size())
            return;
        DepartmentMemo& n = departments[m.inputs.position];
        n.key = m.inputs.key;
        n.itemKey = m.inputs.itemKey;
        n.productsKey = m.inputs.productsKey;
        n.products = m.inputs.products;
        n.page = m.inputs.pageFile;
        n.shopList = m.shopList;
        n.showcase = m.showcase;
        n.departmentList = m.itemsMade ? Digest().add(m.departmentList).result() : m_previous->departmentList;
        if (m.merged) {
            m_job.memo = &n; // completed by the merges
            m_job.pageBase = m_base;
        } else {
            n.pageKey = m_previous->pageKey;
            n.firstNames = m_previous->firstNames;
            n.secondNames = m_previous->secondNames;
            n.stamp = m_previous->stamp;
        }
    }

    // The language's decision on the staging rows, when the loop made none (no department).
    void finish()
    {
        if (m_s.remembers() && !m_decided)
            itemKeys({});
    }
    // Hands the department's merges asked for so far to the merge threads (a department that
    // stops half-way keeps the sub-pages merged before the stop, as they were).
    void post()
    {
        if (m_job.steps.isEmpty()) {
            m_job = {};
            return;
        }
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

    // The digest of what a department page's merges read besides the page record: the
    // template as prepared, the language's module and custom tags, the options of the merge.
    QByteArray pageBase(const DepartmentPageInputs& in)
    {
        PageOptions o;
        o.templatePath = cutPageNumber(in.modelPath);
        o.phpPage = true;
        o.php41Vars = *m_templates.php41Vars;
        const std::shared_ptr<const PreparedTemplate> tpl = m_templates.databases->preparedTemplate(o);
        Digest d;
        d.add(o.templatePath).add(qint64(bool(tpl)));
        if (tpl) {
            auto& known = m_templateDigests[tpl.get()];
            if (known.second != tpl) // the digest of this very template, held while it is
                known = {Digest().add(tpl->prepared).result(), tpl};
            d.add(known.first);
        }
        d.add(m_s.tagsDigest()).add(m_suffix).add(qint64(in.columns)).add(in.pagina).add(qint64(in.hasItems));
        d.add(qint64(o.php41Vars)).add(qint64(m_templates.priceListOneRestricted)).add(m_s.shop().CartellaSito);
        return d.result();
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
        // The fields the page's two merges read: the first sub-page's, and the second merge's.
        QSet<QString> firstNames, secondNames;
        const DepartmentJob::Step* first = nullptr;
        const DepartmentJob::Step* second = nullptr;
        try {
            for (const DepartmentJob::Step& step : job.steps) {
                if (!step.entry.isEmpty()) {
                    passMessages();
                    piece.events.append({LanguageLog::Event::Kind::Entry, step.entry, {}});
                } else if (step.stagingOnly) {
                    stageItems(staging, step, suffix);
                } else {
                    QSet<QString>* names = nullptr;
                    if (step.flag != 0 && !first) {
                        first = &step;
                        names = &firstNames;
                    } else if (step.flag == 0) {
                        second = &step;
                        names = &secondNames;
                    }
                    env.lookups = job.memo ? names : nullptr;
                    if (ElaboraRecords(env, step.page, step.items, step.templatePath, step.outputPath, step.flag,
                                       suffix, step.columns, step.io)
                        == 0)
                        throw MergeFailed();
                }
            }
            if (job.memo && first && second) {
                DepartmentMemo& m = *job.memo;
                m.firstNames = sorted(firstNames);
                m.secondNames = sorted(secondNames);
                m.pageKey = pageKeyOf(job.pageBase, m.firstNames,
                                      recordValuesDigest(first->page, m.firstNames, kDepartmentList), m.secondNames,
                                      recordValuesDigest(second->page, m.secondNames, kDepartmentList));
                m.stamp = fileStamp(cutPageNumber(second->outputPath)).value_or(FileStamp());
            }
        } catch (...) {
            piece.failure = std::current_exception();
        }
        passMessages();
        piece.staging = staging.takeGroups();
        return piece;
    }

    // The staging rows of a sub-page's items, as the merge of a department page adds them.
    static void stageItems(StagingBatch& staging, const DepartmentJob::Step& step, const QString& suffix)
    {
        staging.checkTables(suffix);
        DepartmentPage page;
        page.suffix = suffix;
        page.pageRoot = step.pageRoot;
        page.subPage = step.subPage;
        page.columns = step.columns;
        staging.begin();
        for (qsizetype i = 0; i < step.items.size(); ++i)
            addStagingRows(staging, page, step.items[i], columnCodes(step.columns, int(i) + 1, i == step.items.size() - 1));
        staging.commit();
    }

    LanguageSession& m_s;
    ExpanderEnv m_templates; // the language's merge environment (its template cache)
    const QString m_suffix;
    const int m_ahead;
    DepartmentJob m_job; // the merges of the department being made
    bool m_decided = false;
    bool m_stagingKept = false;                  // the staging database of the build before stays
    const DepartmentMemo* m_previous = nullptr;  // the build before's memo of the department
    QByteArray m_base;                           // the department page's digest besides the record
    ValueDigests m_values;                       // of the long values of the department pages' records
    std::map<const void*, std::pair<QByteArray, std::shared_ptr<const PreparedTemplate>>> m_templateDigests;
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
        host.finish();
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
