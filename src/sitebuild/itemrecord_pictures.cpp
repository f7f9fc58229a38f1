// The pictures of an item, the endings of its list entries, its price display, weight and
// texts.
#include "sitebuild/itemrecord_p.h"

#include "generation/links.h"
#include "generation/textfuncs.h"
#include "platform/numbers.h"

namespace mx::itemrecord {

namespace {

const QString kEntryEnd = QStringLiteral("</a><BR>&nbsp;<BR>");

// A number field of the product or of its department. A text that is not a number cannot be
// used: the build stops with a message that names the owner ("L'articolo 42") and the field.
// A text that is a number is read in the regional notation, as the price lists read it.
Value numberValue(const Value& v, const QString& field, const QString& owner)
{
    if (v.type() != Value::Type::Text || isEmptyField(v))
        return v;
    if (const auto d = parseNumber(v.toString()))
        return Value(*d);
    throw CatalogueValueError(QStringLiteral("%1 ha un valore non valido nel campo %2: %3").arg(owner, field, v.toString()));
}

Value numberField(const FieldRow& row, const QString& field, const QString& owner)
{
    return numberValue(row.value(field), field, owner);
}

Value numberField(const FieldRow& row, ProductField field, const QString& owner)
{
    return numberValue(row.field(field), productFieldName(field), owner);
}

QString productOwner(qint64 id)
{
    return QStringLiteral("L'articolo %1").arg(id);
}

// A size field as the program writes it into a text ("120"); the field's text when it is one.
QString sizeText(const Value& v)
{
    if (v.type() == Value::Type::Text)
        return v.toString();
    return FormatSingle(toSingle(v.toDouble()));
}

bool isZeroOrEmpty(const Value& v)
{
    return isEmptyField(v) || (v.isNumber() && v.toDouble() == 0.0);
}

// A picture: its name, its working size texts and its img tag. A picture whose width is set
// but whose height is empty is shown without size.
// k: 0..2, the picture immagine<k> with its sizes imgX<k>, imgY<k>.
Picture picture(const FieldRow& product, int k, qint64 id)
{
    const auto xField = ProductField(pfImgX0 + k), yField = ProductField(pfImgY0 + k);
    Picture p;
    p.name = textOf(product.field(ProductField(pfImmagine0 + k)));
    if (p.name.isEmpty())
        return p;
    const Value x = numberField(product, xField, productOwner(id));
    const Value y = numberField(product, yField, productOwner(id));
    QString tag = QStringLiteral("<img border=|0| src=|") + p.name;
    if (!isZeroOrEmpty(x) && !isEmptyField(y)) {
        p.width = sizeText(product.field(xField)); // the stored value as text
        p.height = sizeText(product.field(yField));
        tag += QStringLiteral("| width=|") + Format(x.toDouble(), QStringLiteral("#####"))
               + QStringLiteral("| height=|") + Format(y.toDouble(), QStringLiteral("#####")) + QStringLiteral("|>");
    } else {
        tag += QStringLiteral("|>");
    }
    tag.replace(QLatin1Char('|'), QLatin1Char('"'));
    p.tag = tag;
    return p;
}

// A pop-up size: the stored value as a 16-bit whole number, or the default when empty.
int popupSize(const FieldRow& product, ProductField field, int fallback, qint64 id)
{
    const Value v = numberField(product, field, productOwner(id));
    if (isEmptyField(v))
        return fallback;
    try {
        return CInt(v.toDouble());
    } catch (const NumberOverflow&) {
        throw CatalogueValueError(QStringLiteral("%1 ha un valore non valido nel campo %2: %3")
                                      .arg(productOwner(id), productFieldName(field), textOf(v)));
    }
}

void fillPictures(const FieldRow& product, ItemSink& sink, ItemWork& work)
{
    for (int k = 0; k < 3; ++k)
        work.pictures[k] = picture(product, k, work.id);

    const QString& tag1 = work.pictures[0].tag;
    const Value popup = product.field(pfPopup);
    if (popup.toBool() && !work.pictures[1].name.isEmpty()) {
        const int w = popupSize(product, ProductField(pfImgX0 + 1), 600, work.id);
        const int h = popupSize(product, ProductField(pfImgY0 + 1), 350, work.id);
        // The name stands in a JavaScript string inside a double-quoted attribute.
        const QString name = JsVirgolette(work.pictures[1].name).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
        const QString script = QStringLiteral("javascript:PopupImage('") + name + QStringLiteral("',")
                               + QString::number(w) + QLatin1Char(',') + QString::number(h)
                               + QStringLiteral("); return false;");
        sink.put(ifImmagine1, Value(PutOnClick(tag1, script)));
    } else {
        sink.put(ifImmagine1, Value(PutLink(tag1, work.productLink, work.external)));
    }
    if (!popup.isNull() && !popup.toBool())
        sink.put(ItemField(ifImmagine1 + 1), Value(PutLink(work.pictures[1].tag, work.productLink, work.external)));
    else
        sink.put(ItemField(ifImmagine1 + 1), Value(QString()));
    sink.put(ItemField(ifImmagine1 + 2), Value(PutLink(work.pictures[2].tag, work.productLink, work.external)));
}

// Closes the entries that the identity step opened.
void closeListEntries(const ItemSettings& settings, ItemLists& lists, ItemWork& work)
{
    const QString& t = work.pictures[2].tag;
    const QString entry = (settings.listPicture != 0 ? t + QStringLiteral("<BR>") : QString()) + work.listText + kEntryEnd;
    lists.department += entry;
    if (!work.inShowcase)
        return;
    if (!t.isEmpty())
        work.showcaseLink += QLatin1Char(' ') + t.chopped(1) + settings.showcaseAlignStyle + QStringLiteral("></a>");
    else
        work.showcaseLink += QStringLiteral("</a>");
    lists.shop += entry;
}

} // namespace

void fillPicturesAndPrices(const FieldRow& product, const FieldRow& department, const ItemSettings& settings,
                           ItemLists& lists, ItemSink& sink, ItemWork& work)
{
    fillPictures(product, sink, work);
    closeListEntries(settings, lists, work);

    sink.put(ifNovita, product.field(pfNovita));
    const QString owner = productOwner(work.id);
    const QString departmentOwner = QStringLiteral("Il reparto %1").arg(textOf(department.value(QStringLiteral("ID"))));
    PriceInputs in;
    in.prezzo = numberField(product, pfPrezzo, owner);
    in.offerta = product.field(pfOfferta);
    // The offer price is read only for a product on offer.
    in.offertaprezzo = in.offerta.toBool() ? numberField(product, pfOffertaprezzo, owner) : Value();
    in.iva = numberField(department, QStringLiteral("iva"), departmentOwner);
    in.sconto = numberField(department, QStringLiteral("sconto"), departmentOwner);
    const PriceDisplay d = priceDisplay(in, settings.prices, *settings.shop);
    sink.put(ifOfferta, Value(d.offerta));
    sink.put(ifIva, Value(d.iva));
    sink.put(ifListino, Value(d.listino));
    sink.put(ifCartPrezzo, Value(d.cartPrezzo));
    sink.put(ifPrezzo, Value(d.prezzo));
    sink.put(ifCartIva, Value(d.cartIva));
    sink.put(ifCambio, Value(d.cambio));
    work.cartPrezzo = d.cartPrezzo;
    work.cartIva = d.cartIva;

    work.cartPeso = cartWeight(numberField(product, pfPeso, owner));
    sink.put(ifCartPeso, Value(work.cartPeso));
    work.description = textOf(product.field(pfDescrizione));
    sink.put(ifDescrizione, Value(work.description));
    sink.put(ifNote, Value(textOf(product.field(pfNote))));
}

} // namespace mx::itemrecord
