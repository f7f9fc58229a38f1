// The option slots of an item, its cart names, running number, buy action and showcase cell.
#include "sitebuild/itemrecord_p.h"

#include "generation/textfuncs.h"

namespace mx::itemrecord {

namespace {

// Example: ("ArtPrice", 42) gives "<?php echo ArtPrice(42); ?>", so the value is printed by the
// PHP page when it is served.
QString phpCall(const char* function, qint64 id)
{
    return QStringLiteral("<?php echo ") + QLatin1String(function) + QLatin1Char('(') + QString::number(id)
           + QStringLiteral("); ?>");
}

QString buyAction(const ItemWork& w)
{
    const QString sep = QStringLiteral("','");
    // The closing text ends the href value and opens onMouseOver, whose value the template's own
    // closing quote ends. With counter 3 the call reads quantity field qt3 and passes cart options
    // op13, op23 and op33; the fourth option is not passed.
    return QStringLiteral("javascript:window.status='';Acquista('") + w.cartArticolo + sep + w.cartPrezzo + sep
           + w.cartIva + QStringLiteral("',document.itemsform.qt") + w.counterText + QStringLiteral(".value,'")
           + w.cartOptions[0] + sep + w.cartOptions[1] + sep + w.cartOptions[2] + sep + w.cartPeso
           + QStringLiteral("')") + QStringLiteral("\" onMouseOver=\"window.status=''; return true");
}

QString defaultCell(const ItemSettings& settings, const ItemWork& w)
{
    const bool html = settings.accentEntities;
    QString cell = w.showcaseLink;
    // Example: "cat001.php?n=2#3" becomes "cat001.php?n=2&prod=3".
    if (settings.singleItemShowcase)
        cell.replace(QLatin1Char('#'), QStringLiteral("&prod="));
    // Bits add lines after the link in this order: 1 bold title, 2 subtitle, 4 description, 8
    // price, 16 exchange. Example: 5 adds the title and the description.
    const int bits = settings.showcaseOptions;
    if (bits & 1)
        cell += QStringLiteral("<BR><B>") + TestoHTML(w.title, html) + QStringLiteral("</B>");
    if (bits & 2)
        cell += QStringLiteral("<BR>") + TestoHTML(w.subtitle, html);
    if (bits & 4)
        cell += QStringLiteral("<BR>") + TestoHTML(w.description, html);
    if (bits & 8)
        cell += QStringLiteral("<BR>") + phpCall("ArtPrice", w.id);
    if (bits & 16)
        cell += QStringLiteral("<BR>") + phpCall("ArtCambio", w.id);
    return cell;
}

QString snippetCell(const ItemSettings& settings, const ItemWork& w)
{
    const bool html = settings.accentEntities;
    QString link = w.itemLink;
    if (settings.singleItemShowcase)
        link.replace(QLatin1Char('#'), QStringLiteral("&prod="));
    // The array order matters: each longer name such as %code_html comes before %code, which would
    // otherwise replace its prefix and leave "_html" behind.
    const std::pair<const char*, QString> placeholders[] = {
        {"%code_html", TestoHTML(w.code, html)},
        {"%title_html", TestoHTML(w.title, html)},
        {"%subtitle_html", TestoHTML(w.subtitle, html)},
        {"%description_html", TestoHTML(w.description, html)},
        {"%link", link},
        {"%code", w.code},
        {"%title", w.title},
        {"%subtitle", w.subtitle},
        {"%description", w.description},
        {"%image1", w.pictures[0].name},
        {"%x1", w.pictures[0].width},
        {"%y1", w.pictures[0].height},
        {"%image2", w.pictures[1].name},
        {"%x2", w.pictures[1].width},
        {"%y2", w.pictures[1].height},
        {"%image3", w.pictures[2].name},
        {"%x3", w.pictures[2].width},
        {"%y3", w.pictures[2].height},
        {"%price", phpCall("ArtPrice", w.id)},
        {"%change", phpCall("ArtCambio", w.id)},
        {"%offer", phpCall("VetOfferta", w.id)},
    };
    QString cell = settings.showcaseSnippet;
    // Each placeholder is replaced wherever it occurs in the snippet.
    for (const auto& [name, value] : placeholders)
        cell.replace(QLatin1String(name), value);
    return cell;
}

} // namespace

void fillOptionsAndCart(const FieldRow& product, const ItemPlace& place, const ItemSettings& settings,
                        ItemLists& lists, ItemSink& sink, ItemWork& work)
{
    // The forty option fields, price list by price list: opzione1..4, opzione1_1..4_9.
    for (int k = 0; k < 40; ++k) {
        const Value v = product.field(ProductField(pfOpzione + k));
        // A Null option is written as 0, never as Null.
        sink.put(ItemField(ifOpzione + k), v.isNull() ? Value(0) : v);
    }
    const QString counter = QString::number(place.counter);
    for (int k = 0; k < 4; ++k) {
        // Example: counter 3 gives op13, op23, op33 and op43, so each item on a sub-page gets its
        // own names.
        work.cartOptions[k] = QStringLiteral("op") + QString::number(k + 1) + counter;
        sink.put(ItemField(ifCartOpzione + k), Value(work.cartOptions[k]));
    }
    // buyAction reads counterText for the quantity field, so it must be set before the call below.
    work.counterText = counter;
    sink.put(ifContatore, Value(counter));
    sink.put(ifJavaAcquista, Value(buyAction(work)));

    // An empty snippet selects the default layout.
    if (work.inShowcase)
        lists.showcase.append(settings.showcaseSnippet.isEmpty() ? defaultCell(settings, work)
                                                                 : snippetCell(settings, work));
}

} // namespace mx::itemrecord
