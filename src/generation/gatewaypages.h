#pragma once
// The payment-gateway texts and pages of the build: a gateway's description for the
// thank-you page, the page the checkout form posts to, and the gateway's PHP pages merged
// into the site folder. The gateway files lie in the shop's code folder: <gateway>.xpg beside
// the folder <gateway>, which holds conf.ini and the page templates it names.
//
// conf.ini: a line holding "=" is a key (the text before the first "=") and a value (the
// text after it), neither trimmed, keys compared with case; other lines carry nothing. The
// keys read here: "php(default)", "php", "php(sel)" (pages to generate; "php(default)" is
// also the form's target when it comes first) and "action" (the form's target).
//
// A gateway name or page name that would not be one plain path segment is never used as a
// path.
#include <QString>

namespace mx {

struct ExpanderEnv;
struct ShopState;
class TagRecord;

// The marker ReadXpg returns when the description cannot be read.
inline const QString& xpgErrorMarker()
{
    static const QString marker = QStringLiteral("###ERRORE###");
    return marker;
}

// The whole text of code/<Nome trimmed>.xpg; "" when the name is blank; xpgErrorMarker() when
// the file cannot be read or the name is no plain file name.
QString ReadXpg(const ShopState& shop, const QString& nome);

// The file name of the checkout form's target page with the language suffix (value of the
// first "php(default)" or "action" line + ".php"); "" when the name is blank, conf.ini cannot
// be read or holds no such line.
QString ReadXpgAction(const ShopState& shop, const QString& nomePG, const QString& lingua);

// Merges every page that conf.ini names ("php(default)", "php", "php(sel)", in file order)
// from the gateway folder into the site folder (CartellaSito, name with the language suffix),
// against the page record of the tag database fileDB; env.shop names the open shop (it must
// be set), env.databases may keep the databases open for the language. Returns "#" + path of every page
// written, concatenated; "" when the name is blank or conf.ini cannot be read. A page that
// cannot be produced is left out after the message "Errore nell'elaborazione del file " +
// its path; a page name or gateway name that is no plain file name is refused with a message.
// Database errors reach the caller as DbError.
QString SetPG(const ExpanderEnv& env, const QString& fileDB, const QString& nomePG, const QString& lingua);
// The same against a page record made in memory (the build's general pages).
QString SetPG(const ExpanderEnv& env, const TagRecord& page, const QString& nomePG, const QString& lingua);

} // namespace mx
