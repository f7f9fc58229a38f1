// The department loop: every department's page with its sub-pages, page records and item
// records, both merges and the upload-list entries.
#include "sitebuild/deptpages.h"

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
    categorie.moveFirst();
    for (int position = 0; !categorie.eof(); ++position) {
        buildDepartment(lists, position);
        m_host.departmentDone();
        categorie.moveNext();
    }
}

// The departments that the menu of a department's page shows: its children, its siblings,
// every department above the menu depth and its ancestors, as "#key#key...#".
QString DepartmentPages::visibleList(const QString& key, const QString& parentKey)
{
    const DepartmentIndex& index = *m_in.departments;
    const QString foldedKey = DepartmentIndex::foldKey(key);
    const QString foldedParent = DepartmentIndex::foldKey(parentKey);
    QString list;
    for (const Department& d : index.rows()) {
        const QString parent = d.genitoreNull ? QString() : DepartmentIndex::foldKey(d.genitore);
        if ((!d.genitoreNull && (parent == foldedKey || parent == foldedParent)) || d.livello < m_in.menuDepth)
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

    const QList<int>& items = m_products->rowsOf(position);
    const int itemCount = int(items.size());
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

    QStringList paths;
    // The first merge's page, which the second merge completes (both may run after this
    // function has returned: the merges hold it).
    const auto firstPage = std::make_shared<QString>();
    lists.department.clear();
    const RecordsetRow categoriesRow(dept);
    const MemoRow department(categoriesRow);
    qsizetype next = 0; // the next product of the department
    std::optional<RecordBuffer> page; // the record of the last sub-page
    for (int p = 1; p <= pages; ++p) {
        m_host.poll();
        const QString address = PageFile(pagina, p, suffix);
        const QString path = joinPath(shop.CartellaSito, address);

        page.emplace(m_pageLayout);
        page->set(QStringLiteral("sottopagine"), Value(nav));
        page->set(QStringLiteral("titolo"), Value(title));
        page->set(QStringLiteral("note"), Value(note));
        page->set(QStringLiteral("descrizione"), Value(description));
        for (int k = 1; k <= 4; ++k) {
            const bool link = k <= shop.NumeroLingue && k != m_in.language;
            page->set(QStringLiteral("lingua") + QString::number(k),
                      Value(link ? CreaTagLingua(address, k, shop, m_in.programFolder) : QString()));
        }
        if (picture)
            page->set(QStringLiteral("immagine"), Value(*picture));
        page->set(QStringLiteral("reparti"), Value(menu));
        page->set(QStringLiteral("repartimenu"), Value(dropDown));

        // The item records of the sub-page.
        ItemPlace place{1, perPage, address};
        QList<TagRecord> records;
        while (next < items.size() && place.counter <= perPage) {
            m_host.poll();
            const LanguageProducts::Row product = m_products->row(items[next]);
            RecordBuffer item(m_itemLayout);
            item.put(ifID, product.field(pfID));
            item.put(ifCatID, Value(product.field(pfCatID).toString()));
            fillItemRecord(product, department, place, m_in.items, lists, item);
            records.append(item.record());
            ++place.counter;
            m_host.itemDone();
            ++next;
        }

        paths << path;
        page->set(QStringLiteral("elenco"), Value(QStringLiteral("<<1-elenco>>")));
        m_host.completePageRecord(*page, key);
        m_host.merge(modelPath, path, -1, cols, page->record(), records, PageInMemory{nullptr, firstPage.get(), firstPage, nullptr});
        m_host.addUploadEntry(NoASPQuery(path));
    }
    if (!page)
        return;

    // Second pass: the department item list in place of <<1-elenco>>. The sub-pages share the
    // first one's file (the server picks the items of each), so it is the one page completed.
    const ItemSettings& s = m_in.items;
    const bool listed = s.listPicture != 0 || s.listCode != 0 || s.listTitle != 0;
    page->set(QStringLiteral("elenco"), Value(listed ? lists.department : QString()));
    m_host.poll();
    m_host.merge(paths.first(), paths.first(), 0, 1, page->record(), {}, PageInMemory{firstPage.get(), nullptr, firstPage, nullptr});
}

} // namespace mx
