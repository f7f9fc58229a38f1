/*
 * Builds the two name tables that turn the ProductField and ItemField numbers of itemfields.h into
 * field names. Each table is a function-local static filled by a lambda on the first call, and
 * later calls return that same list. The helpers append whole families in the exact order of the
 * enums, so a name added out of place would shift every later number onto the wrong field.
 * Example: pfOfferta is pfPrezzo + 10 = 19, and index 19 is "offerta" because the nine fixed names
 * and the ten prezzo names come first.
 */
#include "sitebuild/itemfields.h"

namespace mx {

namespace {

// name, name1..name9: a field of each of the ten price lists.
void addPriceLists(QStringList& names, const QString& name)
{
    // Index 0 takes the bare name, so the family is prezzo, prezzo1..prezzo9 and never prezzo0.
    for (int i = 0; i <= 9; ++i)
        names << (i == 0 ? name : name + QString::number(i));
}

// name + "1".."3" or "0".."2".
void addNumbered(QStringList& names, const QString& name, int first, int count)
{
    // first 0 and count 3 give immagine0..immagine2; first 1 gives immagine1..immagine3, as the
    // item table uses.
    for (int i = first; i < first + count; ++i)
        names << name + QString::number(i);
}

// The forty option fields, price list by price list: opzione1..4, opzione1_1..4_1, ...
void addOptionSlots(QStringList& names)
{
    // The slot runs fastest, so option field k of the enums is slot k % 4 + 1 of price list k / 4.
    // Example: k = 9 gives list 2, slot 2, "opzione2_2".
    for (int list = 0; list <= 9; ++list)
        for (int slot = 1; slot <= 4; ++slot)
            names << QStringLiteral("opzione") + QString::number(slot)
                         + (list > 0 ? QLatin1Char('_') + QString::number(list) : QString());
}

} // namespace

const QStringList& productFieldNames()
{
    // The lambda runs once, on the first call; C++ makes that initialisation safe when two threads
    // arrive together.
    static const QStringList names = [] {
        QStringList n{QStringLiteral("ID"),     QStringLiteral("inelenco"), QStringLiteral("linkesterno"),
                      QStringLiteral("catID"),  QStringLiteral("link"),     QStringLiteral("codice"),
                      QStringLiteral("titolo"), QStringLiteral("sottotitolo"), QStringLiteral("correlazione")};
        addPriceLists(n, QStringLiteral("prezzo"));
        addPriceLists(n, QStringLiteral("offerta"));
        addPriceLists(n, QStringLiteral("offertaprezzo"));
        addPriceLists(n, QStringLiteral("scq"));
        n << QStringLiteral("scqperc0") << QStringLiteral("scqperc1") << QStringLiteral("scqart0")
          << QStringLiteral("scqart1");
        addNumbered(n, QStringLiteral("immagine"), 0, 3);
        addNumbered(n, QStringLiteral("imgX"), 0, 3);
        addNumbered(n, QStringLiteral("imgY"), 0, 3);
        n << QStringLiteral("popup") << QStringLiteral("novita") << QStringLiteral("peso")
          << QStringLiteral("descrizione") << QStringLiteral("note");
        // Count check: 9 + 40 + 4 + 9 + 5 + 40 = 107 names, which equals pfCount.
        addOptionSlots(n);
        return n;
    }();
    return names;
}

const QStringList& itemFieldNames()
{
    static const QStringList names = [] {
        // The counts must match ifCount: 2 + 30 + 11 + 3 + 11 + 40 + 4 + 2 = 103.
        QStringList n{QStringLiteral("ID"), QStringLiteral("catID")};
        addPriceLists(n, QStringLiteral("implistino"));
        addPriceLists(n, QStringLiteral("importo"));
        addPriceLists(n, QStringLiteral("scq"));
        n << QStringLiteral("scqperc0") << QStringLiteral("scqperc1") << QStringLiteral("scqart0")
          << QStringLiteral("scqart1") << QStringLiteral("correlazione") << QStringLiteral("codice")
          << QStringLiteral("titolo") << QStringLiteral("plain_titolo") << QStringLiteral("cart_articolo")
          << QStringLiteral("sottotitolo") << QStringLiteral("plain_sottotitolo");
        addNumbered(n, QStringLiteral("immagine"), 1, 3);
        n << QStringLiteral("novita") << QStringLiteral("offerta") << QStringLiteral("iva") << QStringLiteral("listino")
          << QStringLiteral("cart_prezzo") << QStringLiteral("prezzo") << QStringLiteral("cart_iva")
          << QStringLiteral("cambio") << QStringLiteral("cart_peso") << QStringLiteral("descrizione")
          << QStringLiteral("note");
        addOptionSlots(n);
        addNumbered(n, QStringLiteral("cart_opzione"), 1, 4);
        n << QStringLiteral("contatore") << QStringLiteral("java_acquista");
        return n;
    }();
    return names;
}

} // namespace mx
