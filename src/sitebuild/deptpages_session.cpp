// The department loop inside a build: its inputs taken from the build session, the session
// standing for the host.
#include "sitebuild/buildsession.h"
#include "sitebuild/deptpages.h"
#include "generation/expander_records.h"
#include "generation/links.h"
#include "generation/tagparse.h"
#include "generation/textfuncs.h"
#include "platform/interaction.h"
#include "platform/serialworker.h"
#include "shop/shopstate.h"

#include <memory>
#include <mutex>

namespace mx {

namespace {

// How many merges may wait for the merge thread: enough to keep it busy, few enough that the
// records they hold stay small.
constexpr std::size_t kMergesAhead = 16;

// A merge that failed on the merge thread: the messages it held and its exception.
struct HeldFailure {
    QList<Message> messages;
    std::exception_ptr error;
};

// The build as the department loop's host. The merges run on a thread of their own, in the
// order asked, while the loop makes the next department's records; everything else stays on
// this thread. A merge's messages and failure come back here: at the next merge, or at finish().
class SessionHost final : public DepartmentPagesHost {
public:
    explicit SessionHost(BuildSession& s)
        : m_s(s), m_env(s.prepareMerges()), m_suffix(s.language().suffisso), m_merges(std::make_unique<SerialWorker>(kMergesAhead))
    {
    }
    ~SessionHost() override
    {
        // A stopped loop (cancel, an error of its own): the merges handed over still run, as
        // they would have before the stop; what they report no longer counts.
        try {
            m_merges->drain();
        } catch (...) {
        }
        m_merges.reset();
        try {
            addConfirmedEntries();
        } catch (...) {
        }
    }
    void poll() override { m_s.poll(); }
    void testCancel() override { m_s.testCancel(); }
    void merge(const QString& templatePath, const QString& outputPath, int flag, int columns, const TagRecord& page,
               const QList<TagRecord>& items, const PageInMemory& io) override
    {
        handOver([this] { m_merges->rethrow(); });
        m_merges->post([env = m_env, suffix = m_suffix, templatePath, outputPath, flag, columns, page, items, io] {
            HeldMessages held;
            try {
                if (ElaboraRecords(env, page, items, templatePath, outputPath, flag, suffix, columns, io) == 0)
                    throw MergeFailed();
            } catch (...) {
                throw HeldFailure{held.take(), std::current_exception()};
            }
        });
    }
    // Waits for the last merges; their failure, if any, is thrown here.
    void finish()
    {
        handOver([this] { m_merges->drain(); });
    }
    // A sub-page's upload entry goes into the list once its merge has succeeded: it is queued
    // behind the merge, which a failure stops.
    void addUploadEntry(const QString& path) override
    {
        m_merges->post([this, path] {
            std::lock_guard<std::mutex> guard(m_entriesLock);
            m_confirmedEntries.append(path);
        });
    }
    void itemDone() override { m_s.itemDone(); }
    void departmentDone() override { m_s.departmentDone(); }
    void completePageRecord(ItemSink& page, const QString& departmentId) override
    {
        m_s.fillCommonPageTags(page, &departmentId);
    }

private:
    template <typename F>
    void handOver(F wait)
    {
        try {
            wait();
        } catch (const HeldFailure& f) {
            addConfirmedEntries();
            showAll(f.messages);
            std::rethrow_exception(f.error);
        }
        addConfirmedEntries();
    }

    void addConfirmedEntries()
    {
        QStringList entries;
        {
            std::lock_guard<std::mutex> guard(m_entriesLock);
            entries.swap(m_confirmedEntries);
        }
        for (const QString& path : entries)
            m_s.addUploadEntry(path);
    }

    BuildSession& m_s;
    const ExpanderEnv m_env;
    const QString m_suffix;
    std::mutex m_entriesLock;
    QStringList m_confirmedEntries;
    std::unique_ptr<SerialWorker> m_merges; // stopped first, so no merge outlives what it uses
};

} // namespace

ItemSettings itemSettings(BuildSession& session)
{
    const BuildSettings& b = session.settings();
    LanguageState& lang = session.language();
    ItemSettings s;
    s.shop = &session.shop();
    s.prices.vatIncluded = b.ivaCompresa;
    s.prices.shopDiscount = b.fattoreSconto;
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
    s.showcaseOptions = b.vetOpzioni;
    s.singleItemShowcase = b.singleItemVet;
    s.showcaseSnippet = lang.vetrina;
    s.accentEntities = accentEntitiesOn();
    return s;
}

void buildDepartmentPages(BuildSession& session)
{
    LanguageState& lang = session.language();
    DepartmentPagesInput in;
    in.shop = &session.shop();
    in.programFolder = session.programFolder();
    in.language = lang.numero;
    in.suffix = lang.suffisso;
    in.tagDatabase = &session.tagDatabase();
    in.categorie = &session.categorie();
    in.departments = &session.departments();
    in.snippets = &session.menuSnippets();
    in.highlight = lang.formatoEvidenziato;
    in.poolPages = session.pool().CartellaPoolPagine;
    in.poolScripts = session.pool().CartellaPoolScript;
    in.menuDepth = session.settings().profonditaMenu;
    in.pathInTitle = session.settings().percorsoNelTitolo;
    in.defaultColumns = session.controlText(QStringLiteral("affiancati"));
    in.items = itemSettings(session);

    ItemLists lists;
    lists.shop = lang.elencoNegozio;
    lists.showcase = lang.celleVetrina.mid(1);
    SessionHost host(session);
    DepartmentPages(in, host).run(lists); // CatalogueValueError reaches the build's own handler
    host.finish();
    lang.elencoNegozio = lists.shop;
    lang.celleVetrina = QStringList{QString()} + lists.showcase;
    lang.numeroCelle = int(lists.showcase.size());
}

} // namespace mx
