#pragma once
// Rules of the back-office files, pool scripts and template assets of a language
// (scriptsassets.cpp).
#include <QList>
#include <QString>
#include <QStringList>

namespace mx {

// Back-office files merged as pages: names ending in ".php" or ".htm" (any case); the others
// are copied as they are.
bool isBackOfficePage(const QString& name);

// The scripts of the pool that the back office includes (the count of the logins): merged
// without a language suffix into the script folder too, beside the back office.
const QStringList& backOfficeSharedScripts();

// Whether the pool scripts of a listing (its pattern) run on the server (Perl, ASP, PHP), so
// that the credential tags expand in them; the JavaScript goes to every visitor.
bool isServerScript(const QString& pattern);

// The Perl scripts of the pool that produce nothing: "mxorder.pl" and "mxsearch.pl", exactly.
bool isSkippedPerlScript(const QString& name);

// The four listings of the script pool, in order: the pattern and whether its scripts go to the
// script folder under their own name (Perl) or to the site folder with the language suffix.
struct PoolScriptRule {
    QString pattern;
    bool toScriptFolder = false;
};
const QList<PoolScriptRule>& poolScriptRules();

// Copies source over target unless target already holds the same bytes with the same date
// (a copy keeps the source's date). False when the copy was needed and failed.
[[nodiscard]] bool copyUnlessSame(const QString& source, const QString& target);

} // namespace mx
