#pragma once
// The working values of one item, shared by the stretches of the item body.
#include "sitebuild/itemrecord.h"

namespace mx::itemrecord {

// A picture of the product as the showcase cell and the list entries see it.
struct Picture {
    QString name;                   // file name as stored ("" when none)
    QString width = QStringLiteral("0");
    QString height = QStringLiteral("0");
    QString tag;                    // the img tag ("" without a picture)
};

struct ItemWork {
    qint64 id = 0;
    bool inShowcase = false;   // inelenco
    QString itemLink;
    QString productLink;
    bool external = false;     // linkesterno
    QString code, title, subtitle, description;
    QString listText;          // the texts of the list entry
    QString showcaseLink;
    Picture pictures[3];
    QString cartArticolo, cartPrezzo, cartIva, cartPeso;
    QString cartOptions[4];
    QString counterText;
};

// A field as text, Null as "".
QString textOf(const Value& v);

// Pictures, list entry endings, price display, weight and texts.
void fillPicturesAndPrices(const FieldRow& product, const FieldRow& department, const ItemSettings& settings,
                           ItemLists& lists, ItemSink& sink, ItemWork& work);
// Option slots, cart names, running number, buy action and showcase cell.
void fillOptionsAndCart(const FieldRow& product, const ItemPlace& place, const ItemSettings& settings,
                        ItemLists& lists, ItemSink& sink, ItemWork& work);

} // namespace mx::itemrecord
