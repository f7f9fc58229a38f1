#pragma once
// The price-list switch: the ten price lists of a shop, the tab captions of the three strips
// (products 0, departments 1, shop 2) and the controls each strip shows for a list.
#include <QList>
#include <QPair>
#include <QString>

namespace mx {

inline constexpr int kListini = 10;

// The caption of tab p (1..10): "Listino 1" .. "Listino 9", "Listino10".
QString didascaliaListino(int p);

// The suffix of the price-type columns of list p (1..10): "" for 1, "1".."9" for 2..10
// (prezzo, prezzo1 .. prezzo9).
QString suffissoListino(int p);

// The controls strip s switches and whether each shows for list p (exactly the members of
// index p - 1): strip 0 fraPrezzi, strip 1 txtScontoRep and chkInaccessibile, strip 2
// txtScontoNegozio and txtImportoNeg, each 0..9. Any other strip switches nothing.
QList<QPair<QString, bool>> controlliListino(int strip, int p);

// The strips synchronised after a click on strip s, in order.
QList<int> stripDaAllineare(int strip);

} // namespace mx
