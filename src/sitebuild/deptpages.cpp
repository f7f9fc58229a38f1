// The department loop: every department's page with its sub-pages, page records and item
// records, both merges and the upload-list entries.
#include "sitebuild/deptpages.h"

#include "sitebuild/buildmemo.h"
#include "sitebuild/languageproducts.h"
#include "sitebuild/recordbuffer.h"
#include "sitebuild/showcasetable.h"
#include "catalogue/language.h"
#include "generation/links.h"
#include "generation/navigation_menu.h"
#include "generation/navigation_path.h"
#include "generation/textfuncs.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/files.h"
#include "shop/shopstate.h"

namespace mx {

namespace {

// The digest of what the item body reads besides the product and its department: the item
// settings with the shop's currencies and separators, and the item record's layout.
QByteArray itemSettingsDigest(const ItemSettings& s, const RecordLayout& layout, const QString& suffix)
{
    Digest d;
    d.add(suffix);
    const ShopState& shop = *s.shop;
    for (const QString& t : {shop.SimboloValuta1, shop.SimboloValuta2, shop.FormatoDecimali1, shop.FormatoDecimali2,
                             shop.SeparatoreDecimali, shop.SeparatoreMigliaia})
        d.add(t);
    d.add(Value(shop.CambioValuta));
    const PriceSettings& p = s.prices;
    d.add(qint64(p.vatIncluded)).add(Value(double(p.shopDiscount))).add(qint64(p.showOffer)).add(qint64(p.showDiscount));
    d.add(qint64(p.useSecondCurrency)).add(p.vatLabel).add(p.offerBadge);
    d.add(qint64(s.listPicture)).add(qint64(s.listCode)).add(qint64(s.listTitle)).add(qint64(s.listSubtitle));
    d.add(s.showcaseAlignStyle).add(qint64(s.showcaseOptions)).add(qint64(s.singleItemShowcase)).add(s.showcaseSnippet);
    d.add(qint64(s.accentEntities));
    for (qsizetype i = 0; i < layout.columns().size(); ++i) {
        const RecordLayout::Column& c = layout.columns()[i];
        d.add(c.name).add(qint64(c.type.type)).add(qint64(c.type.size)).add(qint64(c.required)).add(layout.defaults()[i]);
    }
    return d.result();
}

} // namespace

DepartmentPages::DepartmentPages(const DepartmentPagesInput& input, DepartmentPagesHost& host)
    : m_in(input), m_host(host)
{
}

void DepartmentPages::run(ItemLists& lists)
{
    Recordset& categorie = *m_in.categorie;
    checkPageNames(categorie, m_in.suffix, generalPageNames(m_in.poolPages, m_in.poolScripts));
    if (categorie.recordCount() == 0)
        return;
    m_dropDown.reset();
    m_pageLayout = m_in.pageLayout ? m_in.pageLayout
                                   : std::make_shared<RecordLayout>(*m_in.tagDatabase, QStringLiteral("categoria"));
    m_itemLayout = m_in.itemLayout ? m_in.itemLayout
                                   : std::make_shared<RecordLayout>(*m_in.tagDatabase, QStringLiteral("articoli"));
    QStringList keys;
    for (Recordset rs = categorie.clone(); !rs.eof(); rs.moveNext())
        keys << rs.value(QStringLiteral("ID")).toString();
    LanguageProducts products(*m_in.shop->DatabaseNegozio, m_in.suffix, keys);
    m_products = &products;
    m_itemKeys.clear();
    m_itemCounts.clear();
    m_productsKeys.clear();
    if (m_host.remembers()) {
        // The digests of every department's item inputs first: with them the build knows
        // whether the staging database of the build before can stay.
        m_settingsDigest = itemSettingsDigest(m_in.items, *m_itemLayout, m_in.suffix);
        itemKeys(categorie, keys);
        m_host.itemKeys(m_itemKeys);
    }
    categorie.moveFirst();
    for (int position = 0; !categorie.eof(); ++position) {
        buildDepartment(lists, position);
        m_host.departmentDone();
        categorie.moveNext();
    }
    m_products = nullptr;
}

// The digest of each department's item inputs (buildmemo.h), and its number of products, a run
// of departments at a time: the item settings, the department's fields the item body reads,
// the items per sub-page and columns, and the digest of its products as stored (with their
// declared types, which decide how they are read). A run's products are read only when the
// build before's digests of them cannot stand (the catalogue changed since).
void DepartmentPages::itemKeys(const Recordset& categorie, const QStringList& keys)
{
    Recordset dept = categorie.clone();
    for (int first = 0; first < keys.size(); first += LanguageProducts::kDepartmentsPerQuery) {
        m_host.testCancel();
        const int n = std::min<int>(LanguageProducts::kDepartmentsPerQuery, int(keys.size()) - first);
        std::vector<std::optional<KnownProducts>> known(static_cast<size_t>(n));
        bool allKnown = true;
        for (int i = 0; i < n; ++i) {
            known[size_t(i)] = m_host.knownProducts(first + i, keys[first + i]);
            allKnown = allKnown && known[size_t(i)];
        }
        std::vector<Digest> products(static_cast<size_t>(n));
        std::vector<int> counts(static_cast<size_t>(n), 0);
        if (!allKnown) {
            QHash<QString, QList<int>> byKey; // folded key -> departments of the run to read
            for (int i = 0; i < n; ++i)
                if (!known[size_t(i)])
                    byKey[DepartmentIndex::foldKey(keys[first + i])].append(i);
            const QStringList declared =
                m_products->storedRows(first, [&](const QString& key, const QList<Database::StoredColumn>& columns) {
                    const auto it = byKey.constFind(key);
                    if (it == byKey.cend())
                        return;
                    for (const int i : it.value()) {
                        Digest& d = products[size_t(i)];
                        for (const Database::StoredColumn& c : columns)
                            d.addStored(c.storage, c.bytes);
                        ++counts[size_t(i)];
                    }
                });
            for (int i = 0; i < n; ++i)
                products[size_t(i)].add(declared.join(QLatin1Char(','))).add(qint64(counts[size_t(i)]));
        }
        for (int i = 0; i < n; ++i, dept.moveNext()) {
            const std::optional<KnownProducts>& k = known[size_t(i)];
            const QByteArray productsKey = k ? k->key : products[size_t(i)].result();
            const int count = k ? k->count : counts[size_t(i)];
            Digest d;
            d.add(m_settingsDigest);
            for (const char* name : {"ID", "iva", "sconto", "pagina"}) {
                const QString field = QString::fromLatin1(name);
                if (dept.hasField(field))
                    d.add(qint64(1)).add(dept.value(field));
                else
                    d.add(qint64(0));
            }
            d.add(qint64(itemsPerPage(dept.value(QStringLiteral("maxarticoli")))));
            d.add(qint64(columns(dept.value(QStringLiteral("affiancati")), m_in.defaultColumns)));
            d.add(productsKey);
            m_itemKeys << d.result();
            m_productsKeys << productsKey;
            m_itemCounts << count;
        }
    }
}

// The departments that the menu of a department's page shows: its children, its siblings,
// every department above the menu depth and its ancestors, as "#key#key...#".
QString DepartmentPages::visibleList(const QString& key, const QString& parentKey)
{
    const DepartmentIndex& index = *m_in.departments;
    // The children of the department and of its parent (keys compared without regard to case),
    // and the departments above the menu depth, in the order of the rows.
    QList<char> listed(index.size(), 0);
    for (const QString& k : {key, parentKey})
        for (const int row : index.children(k))
            listed[row] = 1;
    QString list;
    for (qsizetype row = 0; row < index.rows().size(); ++row) {
        const Department& d = index.rows()[row];
        if (listed[row] || d.livello < m_in.menuDepth)
            list += QLatin1Char('#') + d.ID;
        m_host.testCancel();
    }
    QString current = parentKey;
    for (int steps = 0; current != rootKey(); ++steps) {
        if (steps > index.size())
            index.checkNoCycle();
        const Department& d = index.department(current); // a missing key stops the build
        if (!(list + QLatin1Char('#')).contains(QLatin1Char('#') + d.ID + QLatin1Char('#')))
            list += QLatin1Char('#') + d.ID;
        m_host.testCancel();
        if (d.genitoreNull)
            break;
        current = d.genitore;
    }
    return list + QLatin1Char('#');
}

void DepartmentPages::buildDepartment(ItemLists& lists, int position)
{
    const Recordset& dept = *m_in.categorie;
    const ShopState& shop = *m_in.shop;
    const QString& suffix = m_in.suffix;

    const QString model = modelPage(dept.value(QStringLiteral("template")));
    const QString modelFound = findNoCase(m_in.poolPages, model);
    const QString modelPath = joinPath(m_in.poolPages, modelFound.isEmpty() ? model : modelFound);
    const int cols = columns(dept.value(QStringLiteral("affiancati")), m_in.defaultColumns);
    m_host.poll();

    const QString key = dept.value(QStringLiteral("ID")).toString();
    QString pathTitle, subDepartments;
    if (m_in.pathInTitle) {
        pathTitle = MakePercorsoTitolo(*m_in.departments, key, suffix);
        subDepartments = MakeSottoreparti(*m_in.departments, key, suffix);
    }

    // The products are read again only when the item records are made (their number is known).
    const int itemCount = position < m_itemCounts.size() ? m_itemCounts[position] : int(m_products->rowsOf(position).size());
    const int perPage = itemsPerPage(dept.value(QStringLiteral("maxarticoli")));
    const int pages = subPageCount(itemCount, perPage);
    const QString pagina = dept.value(QStringLiteral("pagina")).toString();
    const Value genitore = dept.value(QStringLiteral("genitore"));

    const QString visible = visibleList(key, genitore.isNull() ? rootKey() : genitore.toString());
    MenuBuilder menus(*m_in.departments, *m_in.snippets, m_in.highlight);
    QString menu;
    if (!m_dropDown) { // the option lines are those of every department: made once
        QString options;
        menus.CatEsplora(rootKey(), key, visible, menu, options, suffix);
        m_dropDown = departmentDropDown(options);
    } else {
        menus.CatEsploraMenu(rootKey(), key, visible, menu, suffix);
    }
    const QString& dropDown = *m_dropDown;

    const QString nav = navigator(pagina, suffix);
    const QString title = pathTitle + TestoHTML(dept.value(QStringLiteral("titolo")).toString(), m_in.items.accentEntities)
                          + subDepartments;
    const QString note = CampoHTML(dept.value(QStringLiteral("note")), m_in.items.accentEntities);
    const QString description = CampoHTML(dept.value(QStringLiteral("descrizione")), m_in.items.accentEntities);
    const auto picture = pictureTag(dept.value(QStringLiteral("immagine0")), dept.value(QStringLiteral("imgX0")),
                                    dept.value(QStringLiteral("imgY0")));

    // The page record of the sub-pages: every sub-page's is the same (its language links keep
    // the sub-page shown, whatever its number), and the second merge changes only elenco.
    RecordBuffer page(m_pageLayout);
    page.set(QStringLiteral("sottopagine"), Value(nav));
    page.set(QStringLiteral("titolo"), Value(title));
    page.set(QStringLiteral("note"), Value(note));
    page.set(QStringLiteral("descrizione"), Value(description));
    const QString firstAddress = PageFile(pagina, 1, suffix);
    for (int k = 1; k <= 4; ++k) {
        const bool link = k <= shop.NumeroLingue && k != m_in.language;
        page.set(QStringLiteral("lingua") + QString::number(k),
                 Value(link ? CreaTagLingua(firstAddress, k, shop, m_in.programFolder) : QString()));
    }
    if (picture)
        page.set(QStringLiteral("immagine"), Value(*picture));
    page.set(QStringLiteral("reparti"), Value(menu));
    page.set(QStringLiteral("repartimenu"), Value(dropDown));
    page.set(QStringLiteral("elenco"), Value(QStringLiteral("<<1-elenco>>")));
    m_host.completePageRecord(page, key);
    const TagRecord subPageRecord = page.record();

    const ItemSettings& s = m_in.items;
    const bool listed = s.listPicture != 0 || s.listCode != 0 || s.listTitle != 0;
    DepartmentMade made;
    DepartmentPageInputs& in = made.inputs;
    in.position = position;
    in.key = key;
    in.itemKey = m_itemKeys.value(position);
    in.productsKey = m_productsKeys.value(position);
    in.products = m_itemCounts.value(position);
    in.modelPath = modelPath;
    in.columns = cols;
    in.pagina = pagina;
    in.subPages = pages;
    in.hasItems = itemCount > 0;
    in.pageFile = joinPath(shop.CartellaSito, NoASPQuery(firstAddress));
    in.page = subPageRecord;
    in.listed = listed;
    const DepartmentReuse reuse = m_host.remembers() ? m_host.reuse(in) : DepartmentReuse{};
    made.itemsMade = reuse.makeItems;
    made.merged = reuse.merge;

    // The first merge's page, which the second merge completes (both may run after this
    // function has returned: the merges hold it).
    const auto firstPage = std::make_shared<QString>();
    const qsizetype shopListBefore = lists.shop.size();
    const qsizetype showcaseBefore = lists.showcase.size();
    lists.department.clear();
    const RecordsetRow categoriesRow(dept);
    const MemoRow department(categoriesRow);
    qsizetype next = 0; // the next product of the department
    for (int p = 1; p <= pages; ++p) {
        m_host.poll();
        const QString address = PageFile(pagina, p, suffix);
        const QString path = joinPath(shop.CartellaSito, address);

        // The item records of the sub-page.
        ItemPlace place{1, perPage, address};
        QList<TagRecord> records;
        while (next < itemCount && place.counter <= perPage) {
            m_host.poll();
            if (reuse.makeItems) {
                const LanguageProducts::Row product = m_products->row(m_products->rowsOf(position)[next]);
                RecordBuffer item(m_itemLayout);
                item.put(ifID, product.field(pfID));
                item.put(ifCatID, Value(product.field(pfCatID).toString()));
                fillItemRecord(product, department, place, m_in.items, lists, item);
                records.append(item.record());
            }
            ++place.counter;
            m_host.itemDone();
            ++next;
        }

        if (reuse.merge)
            m_host.merge(modelPath, path, -1, cols, subPageRecord, records,
                         PageInMemory{nullptr, firstPage.get(), firstPage, nullptr});
        else if (reuse.stage)
            m_host.stage(pagina + suffix, p, cols, records); // the page root: the file name before ".php"
        m_host.addUploadEntry(NoASPQuery(path));
    }

    if (reuse.makeItems) {
        made.shopList = lists.shop.mid(shopListBefore);
        made.showcase = lists.showcase.mid(showcaseBefore);
        made.departmentList = lists.department;
    } else {
        lists.shop += reuse.shopList;
        lists.showcase += reuse.showcase;
        made.shopList = reuse.shopList;
        made.showcase = reuse.showcase;
    }
    if (m_host.remembers())
        m_host.made(made);
    if (!reuse.merge)
        return;

    // Second pass: the department item list in place of <<1-elenco>>. The sub-pages share the
    // first one's file (the server picks the items of each), so it is the one page completed.
    page.set(QStringLiteral("elenco"), Value(listed ? lists.department : QString()));
    m_host.poll();
    const QString firstPath = joinPath(shop.CartellaSito, firstAddress);
    m_host.merge(firstPath, firstPath, 0, 1, page.record(), {}, PageInMemory{firstPage.get(), nullptr, firstPage, nullptr});
}

} // namespace mx
