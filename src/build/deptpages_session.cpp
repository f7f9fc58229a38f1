// The department loop inside a build: its inputs taken from the build session, the session
// standing for the host.
#include "build/buildsession.h"
#include "build/deptpages.h"
#include "generation/links.h"
#include "generation/tagparse.h"
#include "generation/textfuncs.h"
#include "shop/shopstate.h"

namespace mx {

namespace {

// Adapts the build session to DepartmentPagesHost by forwarding each override to the session's
// matching call. It keeps a reference, so it must not outlive the session it was made with.
class SessionHost final : public DepartmentPagesHost {
public:
    explicit SessionHost(BuildSession& s) : m_s(s) {}
    void poll() override { m_s.poll(); }
    void testCancel() override { m_s.testCancel(); }
    void merge(const QString& templatePath, const QString& outputPath, int flag, int columns, const TagRecord& page,
               const QList<TagRecord>& items, const PageInMemory& io) override
    {
        m_s.mergeRecords(templatePath, outputPath, flag, columns, page, items, io);
    }
    void addUploadEntry(const QString& path) override { m_s.addUploadEntry(path); }
    void itemDone() override { m_s.itemDone(); }
    void departmentDone() override { m_s.departmentDone(); }
    void completePageRecord(ItemSink& page, const QString& departmentId) override
    {
        // Passes the address of departmentId, which is valid only for the length of this call.
        m_s.fillCommonPageTags(page, &departmentId);
    }

private:
    BuildSession& m_s;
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
    // Entry 0 of celleVetrina is left out of what the loop sees and is put back empty afterwards.
    // For example, {"", a, b} goes in as {a, b}; if the loop adds c, the result is {"", a, b, c}
    // with numeroCelle 3, which counts only the cells after the empty slot.
    lists.showcase = lang.celleVetrina.mid(1);
    SessionHost host(session);
    DepartmentPages(in, host).run(lists); // CatalogueValueError reaches the build's own handler
    // These assignments run only when run returns normally. After an exception, the language keeps
    // its previous shop list and showcase cells.
    lang.elencoNegozio = lists.shop;
    lang.celleVetrina = QStringList{QString()} + lists.showcase;
    lang.numeroCelle = int(lists.showcase.size());
}

} // namespace mx
