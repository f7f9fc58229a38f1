#pragma once
// The options panel of the products tab: the names of the four option groups of the current
// product in the current price list, read through the options data source in the editing
// language.
#include <QString>
#include <array>
#include <optional>

namespace mx {

class DataSource;
struct ShopState;

// The option-slot suffix of price list listino (0..9): "" for 0, "_1".."_9" otherwise.
QString suffissoOpzioni(int listino);

// The group IDs of the four slots opzione1..opzione4 (with the suffix of listino) of the
// current product; a Null or 0 slot counts as group 1, the group of an empty slot.
std::array<qint64, 4> gruppiOpzioni(const DataSource& articoli, int listino);

// MostraOpzioni: the texts of txtVariante 0..3. Without a current product all four are empty
// and opzioni keeps its record source. Otherwise opzioni is bound to the four groups in the
// editing language (SelectLingua, the IDs as bound values) and each box shows its group's
// nome; a group that no longer exists, or a Null name, leaves its box empty. Nothing is
// reported.
std::array<QString, 4> MostraOpzioni(DataSource& articoli, DataSource& opzioni, const ShopState& state);

} // namespace mx
