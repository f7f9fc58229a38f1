#pragma once
// The fields of the item body by number: the product fields it reads and the item-record fields
// it writes. The per-item code names a field by its number; the name of each number is looked up
// once where a record layout or a product query is made, so an item costs no lookup by name.
#include <QString>
#include <QStringList>

namespace mx {

// The product fields the item body reads (the families run over price lists 1..10 or the forty
// option slots, in the order of their names below).
enum ProductField : int {
    pfID,
    pfInelenco,
    pfLinkesterno,
    pfCatID,
    pfLink,
    pfCodice,
    pfTitolo,
    pfSottotitolo,
    pfCorrelazione,
    pfPrezzo,                          // prezzo, prezzo1..prezzo9
    pfOfferta = pfPrezzo + 10,         // offerta, offerta1..9
    pfOffertaprezzo = pfOfferta + 10,  // offertaprezzo, offertaprezzo1..9
    pfScq = pfOffertaprezzo + 10,      // scq, scq1..9
    pfScqperc0 = pfScq + 10,
    pfScqperc1,
    pfScqart0,
    pfScqart1,
    pfImmagine0,                       // immagine0..2
    pfImgX0 = pfImmagine0 + 3,         // imgX0..2
    pfImgY0 = pfImgX0 + 3,             // imgY0..2
    pfPopup = pfImgY0 + 3,
    pfNovita,
    pfPeso,
    pfDescrizione,
    pfNote,
    pfOpzione,                         // opzione1..4, then opzione1_1..4_1, ..., opzione1_9..4_9
    pfCount = pfOpzione + 40,
};

// The item-record fields the item body writes.
enum ItemField : int {
    ifID,                              // the keys, written by the department loop
    ifCatID,
    ifImplistino,                      // implistino, implistino1..9
    ifImporto = ifImplistino + 10,     // importo, importo1..9
    ifScq = ifImporto + 10,            // scq, scq1..9
    ifScqperc0 = ifScq + 10,
    ifScqperc1,
    ifScqart0,
    ifScqart1,
    ifCorrelazione,
    ifCodice,
    ifTitolo,
    ifPlainTitolo,
    ifCartArticolo,
    ifSottotitolo,
    ifPlainSottotitolo,
    ifImmagine1,                       // immagine1..3
    ifNovita = ifImmagine1 + 3,
    ifOfferta,
    ifIva,
    ifListino,
    ifCartPrezzo,
    ifPrezzo,
    ifCartIva,
    ifCambio,
    ifCartPeso,
    ifDescrizione,
    ifNote,
    ifOpzione,                         // as pfOpzione
    ifCartOpzione = ifOpzione + 40,    // cart_opzione1..4
    ifContatore = ifCartOpzione + 4,
    ifJavaAcquista,
    ifCount,
};

// The names, indexed by the numbers above.
const QStringList& productFieldNames();
const QStringList& itemFieldNames();
inline const QString& productFieldName(ProductField f) { return productFieldNames()[f]; }
inline const QString& itemFieldName(ItemField f) { return itemFieldNames()[f]; }

} // namespace mx
