#pragma once
// The rules of the shipping and payment dialog, without widgets: which method box may be
// unticked, which country deleted, what OK refuses, the entry rules of the zone grids' boxes
// and the texts it shows. The window (commerce/ui/frmspedizione.h) applies them.
#include "commerce/zonetables.h"
#include "platform/entryrules.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace mx {

// The 94 country names offered when a country is added, in their order.
const QStringList& nomiPaesi();

// Unticking method box K (1..4), with the boxes as they are after the click: the refusal's
// text, or nullopt when the box may stay unticked. A ticked box is never refused.
std::optional<QString> rifiutoMetodo(int method, int selezionato, const std::array<bool, kMethodCount>& ticked);

// Deleting the current country: the refusal's text, or nullopt. preselected is the strID the
// preselected-country list holds, count the countries in the table.
std::optional<QString> rifiutoEliminaPaese(const QString& strID, const QString& preselected, int count);

// OK's checks, in their order: the preselected country (its zone, nullopt when no country has
// its strID), then the preselected method (offered when either of its two zone boxes of that
// zone is ticked). The refusal's text, or nullopt.
std::optional<QString> rifiutoPaeseOK(const std::optional<int>& zone);
std::optional<QString> rifiutoMetodoOK(int method, bool offeredByAmount, bool offeredByWeight);

// A country typed into the add box: its first 50 characters.
QString nomePaese(const QString& typed);
// A new country's strID: its ID in decimal digits (format "##################").
QString strIDPaese(qint64 id);

// The three kinds of grid boxes.
enum class ZoneBox {
    Amount,      // txtImporto: limits and costs by order amount
    WeightLimit, // txtPeso: weight limits
    WeightCost,  // txtImoPeso: costs by weight
};
ZoneBox zoneBoxOf(ZoneColumn column);

// The keys of a grid box (backspace, digits, one separator, "." typing it; a blank too in the
// weight costs) and select-all when it gets the focus.
EntryRule zoneBoxRule(ZoneBox box);
// After a change by the user: the text the box takes (nullopt: it stays). An amount box that
// holds text that is no number takes lastAccepted back; a negative number becomes its
// absolute value in every box. lastAccepted is what an amount box last held as accepted; the
// caller keeps it as the text after this rule.
std::optional<QString> zoneBoxChange(ZoneBox box, const QString& text, const QString& lastAccepted);
// On leaving: limits and costs by amount show their number in the regional form ("5,50" ->
// "5,5") or are emptied when they hold none; weight limits and weight costs stay as typed.
std::optional<QString> zoneBoxLeave(ZoneBox box, const QString& text);

// Why a box's text cannot be written into its column ("è vuoto", "non è un numero", "è
// troppo grande"), or nullopt when it can. single: a single-precision column (else currency).
std::optional<QString> zoneValueProblem(const QString& text, bool single);

} // namespace mx
