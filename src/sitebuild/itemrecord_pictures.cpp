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
Value numberField(const FieldRow& row, const QString& field, const QString& owner)
{
    const Value v = row.value(field);
    if (v.type() != Value::Type::Text || isEmptyField(v))
        return v;
    if (const auto d = parseNumber(v.toString()))
        return Value(*d);
    throw CatalogueValueError(QStringLiteral("%1 ha un valore non valido nel campo %2: %3").arg(owner, field, v.toString()));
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
Picture picture(const FieldRow& product, const QString& nameField, const QString& xField, const QString& yField,
                qint64 id)
{
    Picture p;
    p.name = textOf(product.value(nameField));
    if (p.name.isEmpty())
        return p;
    const Value x = numberField(product, xField, productOwner(id));
    const Value y = numberField(product, yField, productOwner(id));
    QString tag = QStringLiteral("<img border=|0| src=|") + p.name;
    if (!isZeroOrEmpty(x) && !isEmptyField(y)) {
        p.width = sizeText(product.value(xField)); // the stored value as text
        p.height = sizeText(product.value(yField));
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
int popupSize(const FieldRow& product, const QString& field, int fallback, qint64 id)
{
    const Value v = numberField(product, field, productOwner(id));
    if (isEmptyField(v))
        return fallback;
    try {
        return CInt(v.toDouble());
    } catch (const NumberOverflow&) {
        throw CatalogueValueError(QStringLiteral("%1 ha un valore non valido nel campo %2: %3")
                                      .arg(productOwner(id), field, textOf(v)));
    }
}

void fillPictures(const FieldRow& product, ItemSink& sink, ItemWork& work)
{
    work.pictures[0] = picture(product, QStringLiteral("immagine0"), QStringLiteral("imgX0"), QStringLiteral("imgY0"),
                                work.id);
    work.pictures[1] = picture(product, QStringLiteral("immagine1"), QStringLiteral("imgX1"), QStringLiteral("imgY1"),
                                work.id);
    work.pictures[2] = picture(product, QStringLiteral("immagine2"), QStringLiteral("imgX2"), QStringLiteral("imgY2"),
                                work.id);

    const QString& tag1 = work.pictures[0].tag;
    const Value popup = product.value(QStringLiteral("popup"));
    if (popup.toBool() && !work.pictures[1].name.isEmpty()) {
        const int w = popupSize(product, QStringLiteral("imgX1"), 600, work.id);
        const int h = popupSize(product, QStringLiteral("imgY1"), 350, work.id);
        // The name stands in a JavaScript string inside a double-quoted attribute.
        const QString name = JsVirgolette(work.pictures[1].name).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
        const QString script = QStringLiteral("javascript:PopupImage('") + name + QStringLiteral("',")
                               + QString::number(w) + QLatin1Char(',') + QString::number(h)
                               + QStringLiteral("); return false;");
        sink.set(QStringLiteral("immagine1"), Value(PutOnClick(tag1, script)));
    } else {
        sink.set(QStringLiteral("immagine1"), Value(PutLink(tag1, work.productLink, work.external)));
    }
    if (!popup.isNull() && !popup.toBool())
        sink.set(QStringLiteral("immagine2"), Value(PutLink(work.pictures[1].tag, work.productLink, work.external)));
    else
        sink.set(QStringLiteral("immagine2"), Value(QString()));
    sink.set(QStringLiteral("immagine3"), Value(PutLink(work.pictures[2].tag, work.productLink, work.external)));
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

    sink.set(QStringLiteral("novita"), product.value(QStringLiteral("novita")));
    const QString owner = productOwner(work.id);
    const QString departmentOwner = QStringLiteral("Il reparto %1").arg(textOf(department.value(QStringLiteral("ID"))));
    PriceInputs in;
    in.prezzo = numberField(product, QStringLiteral("prezzo"), owner);
    in.offerta = product.value(QStringLiteral("offerta"));
    // The offer price is read only for a product on offer.
    in.offertaprezzo = in.offerta.toBool() ? numberField(product, QStringLiteral("offertaprezzo"), owner) : Value();
    in.iva = numberField(department, QStringLiteral("iva"), departmentOwner);
    in.sconto = numberField(department, QStringLiteral("sconto"), departmentOwner);
    const PriceDisplay d = priceDisplay(in, settings.prices, *settings.shop);
    sink.set(QStringLiteral("offerta"), Value(d.offerta));
    sink.set(QStringLiteral("iva"), Value(d.iva));
    sink.set(QStringLiteral("listino"), Value(d.listino));
    sink.set(QStringLiteral("cart_prezzo"), Value(d.cartPrezzo));
    sink.set(QStringLiteral("prezzo"), Value(d.prezzo));
    sink.set(QStringLiteral("cart_iva"), Value(d.cartIva));
    sink.set(QStringLiteral("cambio"), Value(d.cambio));
    work.cartPrezzo = d.cartPrezzo;
    work.cartIva = d.cartIva;

    work.cartPeso = cartWeight(numberField(product, QStringLiteral("peso"), owner));
    sink.set(QStringLiteral("cart_peso"), Value(work.cartPeso));
    work.description = textOf(product.value(QStringLiteral("descrizione")));
    sink.set(QStringLiteral("descrizione"), Value(work.description));
    sink.set(QStringLiteral("note"), Value(textOf(product.value(QStringLiteral("note")))));
}

} // namespace mx::itemrecord
