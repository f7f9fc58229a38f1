/*
 * Fills one item record from a product row and its department row. fillItemRecord sets up an
 * ItemWork with the id, the showcase and external-link flags and the item's address, then runs
 * four steps in a fixed order: price lists, identity and texts, pictures and prices, options and
 * cart. Each step writes fields by number through the ItemSink and leaves values in the ItemWork
 * for the steps after it. In the price-list step a product field the row lacks, or a write the
 * sink refuses, leaves only that one field unset.
 */
#include "sitebuild/itemrecord.h"

#include "sitebuild/itemrecord_p.h"
#include "generation/cartscripts.h"
#include "generation/links.h"
#include "generation/textfuncs.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"

#include <optional>

namespace mx {

using itemrecord::ItemWork;

Value RecordsetRow::value(const QString& name) const
{
    // FieldRow::field reaches here through productFieldName, so each field a RecordsetRow reads is
    // looked up by name.
    return m_rs.value(name);
}

void RecordsetSink::set(const QString& field, const Value& value)
{
    m_rs.setValue(field, value);
}

CatalogueValueError::CatalogueValueError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

QString itemrecord::textOf(const Value& v)
{
    // Null becomes empty text, so later concatenation and HTML conversion need no null checks.
    return v.isNull() ? QString() : v.toString();
}

QString itemLink(const ItemPlace& place)
{
    // Example: address "cat001.php?n=2", counter 3 and four items per page give
    // "cat001.php?n=2#3"; with one item per page the position is dropped.
    if (place.itemsPerPage <= 1)
        return place.subPageAddress;
    return place.subPageAddress + QLatin1Char('#') + QString::number(place.counter);
}

namespace {

// The number a field converts to, or nothing when the conversion fails (Null, a text that is
// not a number).
std::optional<double> numberOf(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Date:
        return std::nullopt;
    case Value::Type::Text:
        return parseNumber(v.toString());
    default:
        return v.toDouble();
    }
}

// A step that may fail without stopping the item: a product field the set lacks, or an item
// field that refuses the value, leaves the field unset.
template <typename Step>
void ignoring(Step&& step)
{
    // Only these two errors are swallowed; CatalogueValueError and anything else still leave the
    // item.
    try {
        step();
    } catch (const DbError&) {
    } catch (const NumberOverflow&) {
    }
}

// The fields of the ten price lists and of the quantity discounts.
void fillPriceLists(const FieldRow& product, ItemSink& sink)
{
    for (int i = 0; i <= 9; ++i) {
        // price is carried from the list price into importo unless an offer replaces it. Example:
        // prezzo 20, offerta true, offertaprezzo 15 give implistino 20 and importo 15; with
        // offertaprezzo Null importo stays 20, and a prezzo that fails to convert gives 0 for
        // both.
        double price = 0;
        ignoring([&] {
            if (const auto v = numberOf(product.field(ProductField(pfPrezzo + i))))
                price = *v;
        });
        ignoring([&] { sink.put(ItemField(ifImplistino + i), Value(price)); });
        ignoring([&] {
            if (product.field(ProductField(pfOfferta + i)).toBool())
                if (const auto v = numberOf(product.field(ProductField(pfOffertaprezzo + i))))
                    price = *v;
        });
        ignoring([&] { sink.put(ItemField(ifImporto + i), Value(price)); });
        // The quantity discount is copied as it stands, with no conversion.
        ignoring([&] { sink.put(ItemField(ifScq + i), product.field(ProductField(pfScq + i))); });
    }
    for (const auto& [from, to] : {std::pair{pfScqperc0, ifScqperc0}, std::pair{pfScqperc1, ifScqperc1}}) {
        double percent = 0;
        ignoring([&, from = from] {
            if (const auto v = numberOf(product.field(from)))
                percent = *v;
        });
        // The percent becomes a multiplier: 15 gives 0.85, and a missing percent gives 1.0.
        ignoring([&, to = to] { sink.put(to, Value((100.0 - percent) / 100.0)); });
    }
    for (const auto& [from, to] : {std::pair{pfScqart0, ifScqart0}, std::pair{pfScqart1, ifScqart1}}) {
        double quantity = 0;
        ignoring([&, from = from] {
            if (const auto v = numberOf(product.field(from)))
                quantity = *v;
        });
        ignoring([&, to = to] { sink.put(to, Value(quantity)); });
    }
    ignoring([&] { sink.put(ifCorrelazione, Value(itemrecord::textOf(product.field(pfCorrelazione)))); });
}

// Identity and texts; opens the item's list entries.
void fillIdentity(const FieldRow& product, const ItemSettings& settings, ItemLists& lists, ItemSink& sink,
                  ItemWork& work)
{
    const bool html = settings.accentEntities;
    work.productLink = itemrecord::textOf(product.field(pfLink));
    work.code = itemrecord::textOf(product.field(pfCodice));
    sink.put(ifCodice, Value(work.code));

    // A "<BR>" is added only when a further ticked part follows. Example: code and subtitle
    // ticked, title clear, gives "A12<BR>" then the subtitle.
    if (settings.listCode != 0) {
        work.listText = work.code;
        if (settings.listTitle != 0 || settings.listSubtitle != 0)
            work.listText += QStringLiteral("<BR>");
    }

    // The anchor is added to the department list for every product, and to the shop list and the
    // showcase link only for products marked inelenco.
    QString anchor = QStringLiteral("<a href=|") + work.itemLink + QStringLiteral("|>");
    anchor.replace(QLatin1Char('|'), QLatin1Char('"'));
    lists.department += anchor;
    if (work.inShowcase) {
        lists.shop += anchor;
        work.showcaseLink = anchor;
    }

    work.title = itemrecord::textOf(product.field(pfTitolo));
    // titolo holds the HTML text linked to the product page, and plain_titolo the raw text.
    sink.put(ifTitolo, Value(PutLink(TestoHTML(work.title, html), work.productLink, work.external)));
    sink.put(ifPlainTitolo, Value(work.title));
    if (settings.listTitle != 0) {
        work.listText += TestoHTML(work.title, html);
        if (settings.listSubtitle != 0)
            work.listText += QStringLiteral("<BR>");
    }

    // cartArticolo stays in work because the buy action reads it.
    work.cartArticolo = CartArticolo(work.code, work.title);
    sink.put(ifCartArticolo, Value(work.cartArticolo));

    work.subtitle = itemrecord::textOf(product.field(pfSottotitolo));
    sink.put(ifSottotitolo, Value(PutLink(TestoHTML(work.subtitle, html), work.productLink, work.external)));
    sink.put(ifPlainSottotitolo, Value(work.subtitle));
    if (settings.listSubtitle != 0)
        work.listText += TestoHTML(work.subtitle, html);
}

} // namespace

void fillItemRecord(const FieldRow& product, const FieldRow& department, const ItemPlace& place,
                    const ItemSettings& settings, ItemLists& lists, ItemSink& sink)
{
    // fillIdentity needs itemLink, and fillOptionsAndCart runs last because its buy action and
    // showcase cell read the code, titles and links that earlier steps left in work.
    ItemWork work;
    work.id = product.field(pfID).toInt();
    work.inShowcase = product.field(pfInelenco).toBool();
    work.external = product.field(pfLinkesterno).toBool();
    work.itemLink = itemLink(place);

    fillPriceLists(product, sink);
    fillIdentity(product, settings, lists, sink, work);
    itemrecord::fillPicturesAndPrices(product, department, settings, lists, sink, work);
    itemrecord::fillOptionsAndCart(product, place, settings, lists, sink, work);
}

} // namespace mx
