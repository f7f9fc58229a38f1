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
    return v.isNull() ? QString() : v.toString();
}

QString itemLink(const ItemPlace& place)
{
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
        const QString s = i == 0 ? QString() : QString::number(i);
        double price = 0;
        ignoring([&] {
            if (const auto v = numberOf(product.value(QStringLiteral("prezzo") + s)))
                price = *v;
        });
        ignoring([&] { sink.set(QStringLiteral("implistino") + s, Value(price)); });
        ignoring([&] {
            if (product.value(QStringLiteral("offerta") + s).toBool())
                if (const auto v = numberOf(product.value(QStringLiteral("offertaprezzo") + s)))
                    price = *v;
        });
        ignoring([&] { sink.set(QStringLiteral("importo") + s, Value(price)); });
        ignoring([&] { sink.set(QStringLiteral("scq") + s, product.value(QStringLiteral("scq") + s)); });
    }
    for (const QString& f : {QStringLiteral("scqperc0"), QStringLiteral("scqperc1")}) {
        double percent = 0;
        ignoring([&] {
            if (const auto v = numberOf(product.value(f)))
                percent = *v;
        });
        ignoring([&] { sink.set(f, Value((100.0 - percent) / 100.0)); });
    }
    for (const QString& f : {QStringLiteral("scqart0"), QStringLiteral("scqart1")}) {
        double quantity = 0;
        ignoring([&] {
            if (const auto v = numberOf(product.value(f)))
                quantity = *v;
        });
        ignoring([&] { sink.set(f, Value(quantity)); });
    }
    ignoring([&] {
        sink.set(QStringLiteral("correlazione"), Value(itemrecord::textOf(product.value(QStringLiteral("correlazione")))));
    });
}

// Identity and texts; opens the item's list entries.
void fillIdentity(const FieldRow& product, const ItemSettings& settings, ItemLists& lists, ItemSink& sink,
                  ItemWork& work)
{
    const bool html = settings.accentEntities;
    work.productLink = itemrecord::textOf(product.value(QStringLiteral("link")));
    work.code = itemrecord::textOf(product.value(QStringLiteral("codice")));
    sink.set(QStringLiteral("codice"), Value(work.code));

    if (settings.listCode != 0) {
        work.listText = work.code;
        if (settings.listTitle != 0 || settings.listSubtitle != 0)
            work.listText += QStringLiteral("<BR>");
    }

    QString anchor = QStringLiteral("<a href=|") + work.itemLink + QStringLiteral("|>");
    anchor.replace(QLatin1Char('|'), QLatin1Char('"'));
    lists.department += anchor;
    if (work.inShowcase) {
        lists.shop += anchor;
        work.showcaseLink = anchor;
    }

    work.title = itemrecord::textOf(product.value(QStringLiteral("titolo")));
    sink.set(QStringLiteral("titolo"), Value(PutLink(TestoHTML(work.title, html), work.productLink, work.external)));
    sink.set(QStringLiteral("plain_titolo"), Value(work.title));
    if (settings.listTitle != 0) {
        work.listText += TestoHTML(work.title, html);
        if (settings.listSubtitle != 0)
            work.listText += QStringLiteral("<BR>");
    }

    work.cartArticolo = CartArticolo(work.code, work.title);
    sink.set(QStringLiteral("cart_articolo"), Value(work.cartArticolo));

    work.subtitle = itemrecord::textOf(product.value(QStringLiteral("sottotitolo")));
    sink.set(QStringLiteral("sottotitolo"), Value(PutLink(TestoHTML(work.subtitle, html), work.productLink, work.external)));
    sink.set(QStringLiteral("plain_sottotitolo"), Value(work.subtitle));
    if (settings.listSubtitle != 0)
        work.listText += TestoHTML(work.subtitle, html);
}

} // namespace

void fillItemRecord(const FieldRow& product, const FieldRow& department, const ItemPlace& place,
                    const ItemSettings& settings, ItemLists& lists, ItemSink& sink)
{
    ItemWork work;
    work.id = product.value(QStringLiteral("ID")).toInt();
    work.inShowcase = product.value(QStringLiteral("inelenco")).toBool();
    work.external = product.value(QStringLiteral("linkesterno")).toBool();
    work.itemLink = itemLink(place);

    fillPriceLists(product, sink);
    fillIdentity(product, settings, lists, sink, work);
    itemrecord::fillPicturesAndPrices(product, department, settings, lists, sink, work);
    itemrecord::fillOptionsAndCart(product, place, settings, lists, sink, work);
}

} // namespace mx
