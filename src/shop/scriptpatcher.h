#pragma once
// Brings older copies of the site's scripts up to date: fixed old lines of js2.js and six PHP
// scripts are replaced by their corrected form. A script carrying the marker "***1.0.7***" is
// current and left alone. Runs on the copies in the build's script pool only.
//
// Switches of section "AppIni": "NoScUpUlt" (any value: patch nothing), "NoScUpUltPhp1" ..
// "NoScUpUltPhp10" and "NoScUpUltJs1" .. "NoScUpUltJs4" (any value: skip that patch),
// "Js2NoIva" (exactly "1": apply the VAT-line patch of js2.js).
#include <QString>

namespace mx {

class DataSource;

// Shop settings some patches depend on, as the check boxes of the settings record show them:
// 0 unticked, 1 ticked, 2 undetermined (a Null field). A box counts as ticked when > 0.
struct ScriptPatchOptions {
    int singleItemSearch = 0; // "Link al singolo articolo" (generale.singleitem_search)
    int regObbl = 0;          // "Registrazione obbligatoria per poter ordinare" (generale.regobbl)
    int regPrices = 0;        // "Prezzi visibili solo agli utenti registrati" (generale.regprices)
    int regList = 0;          // "Estendi queste limitazioni agli utenti del listino 1" (generale.reglist)
};

// The four settings from the current record of the settings data source (dataGenerale).
ScriptPatchOptions scriptPatchOptions(const DataSource& dataGenerale);

// Patches js2.js, lognew.php, funcs.php, mxsearch.php, output.php, mxorder.php and
// logcheck.php of folder, in that order. Reports nothing.
void AggiornaScript(const QString& folder, const ScriptPatchOptions& options);
// The PHP patches of one file (which of them apply depends on the file's name).
void AggiornaScriptPhp(const QString& path, const ScriptPatchOptions& options);
// The JavaScript patches of js2.js.
void AggiornaScriptJs(const QString& path);

// text with every line equal to oldLine (blanks and tabs removed from both) replaced by
// newText; the line's own CR LF stays.
QString SostituisciRiga(const QString& text, const QString& oldLine, const QString& newText);
// The 1-based position of the first CR LF-delimited line at or after start equal to line in
// the same sense, 0 when none; end is set to the position just after the line's CR LF.
qsizetype TrovaRiga(const QString& text, const QString& line, qsizetype start, qsizetype& end);

} // namespace mx
