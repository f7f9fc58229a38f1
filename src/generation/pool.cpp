/*
 * Prepares the working copies of a language's pages and scripts before generation, and holds the
 * link and path helpers used when pages are written out. CreaPool creates and empties root, root/1
 * for pages and root/2 for scripts. It copies the template and language files into the pages
 * folder and the program's, then the shop's, scripts into the scripts folder, patches the scripts,
 * and rewrites links in both folders by the collected names. Each step only records the first
 * failure in Failures; the rest still run. MakeAbsolute prefixes relative addresses with the site
 * address and hands the text to AbsoluteOutput.
 */
#include "generation/pool.h"

#include "catalogue/language.h"
#include "generation/linkrewrite.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/programdir.h"
#include "platform/textfile.h"
#include "shop/shopfolder.h"
#include "shop/shopstate.h"


namespace mx {

namespace {

// Matches names with a dot followed later by htm, e.g. index.htm and index.html.
const QString kPagePattern = QStringLiteral("*.*htm*");
const QString kModelPattern = QStringLiteral("modello*.htm");

// The first failure of a CreaPool; the steps after it still run, as each step stands alone.
struct Failures {
    // Starts as success; note keeps only the first message, so later failures never replace it.
    Outcome first;
    void note(const QString& message)
    {
        if (first.ok)
            first = Outcome::failure(message);
    }
};

QString copyMessage(const QString& from, const QString& to)
{
    return QStringLiteral("Impossibile copiare il file \"%1\" in \"%2\" (%3).").arg(from, to, fs::lastError());
}

// The files of folder matching pattern; a folder that exists but cannot be read is a failure.
QStringList filesOf(const QString& folder, const QString& pattern, Failures& failures)
{
    QStringList names;
    if (!folderExists(folder))
        return names;
    // fs::list only checks that the folder can be read; the names returned come from listFiles
    // with the pattern.
    if (!fs::list(folder, false, &names)) {
        failures.note(QStringLiteral("Impossibile leggere la cartella \"%1\" (%2).").arg(folder, fs::lastError()));
        return {};
    }
    return listFiles(folder, pattern);
}

// Each file that cannot be removed is noted, and the next one is still tried.
void emptyFolder(const QString& folder, Failures& failures)
{
    for (const QString& name : filesOf(folder, QStringLiteral("*"), failures))
        if (!fs::remove(joinPath(folder, name)))
            failures.note(QStringLiteral("Impossibile eliminare il file \"%1\" dalla cartella di lavoro (%2).")
                              .arg(joinPath(folder, name), fs::lastError()));
}

// Copies the files of from matching pattern into to; returns the names copied.
QStringList copyFiles(const QString& from, const QString& pattern, const QString& to, Failures& failures)
{
    QStringList copied;
    // An empty source, such as no template or no language folder, copies nothing and reports
    // nothing.
    if (from.isEmpty())
        return copied;
    for (const QString& name : filesOf(from, pattern, failures)) {
        // Pool files are scratch copies that every CreaPool rebuilds: no sync of their own.
        if (copyFileScratch(joinPath(from, name), joinPath(to, name)))
            copied << name;
        else
            failures.note(copyMessage(joinPath(from, name), joinPath(to, name)));
    }
    return copied;
}

// Rewrites the links of the files of folder matching pattern.
void rewriteFolder(const QString& folder, const QString& pattern, const LinkRewriter& rewriter, Failures& failures)
{
    for (const QString& name : filesOf(folder, pattern, failures)) {
        const QString path = joinPath(folder, name);
        const std::optional<QString> text = readTextFile(path);
        if (!text) {
            failures.note(QStringLiteral("Impossibile leggere il file \"%1\" (%2).").arg(path, fs::lastError()));
            continue;
        }
        const QString rewritten = rewriter.rewrite(*text);
        // Unchanged files are not written back; changed ones are stored in the single-byte code
        // page with scratch durability.
        if (rewritten != *text && !fs::writeAtomic(path, toCp1252(rewritten), fs::Durability::Scratch))
            failures.note(QStringLiteral("Impossibile scrivere il file \"%1\" (%2).").arg(path, fs::lastError()));
    }
}

bool startsWithAny(const QString& s, std::initializer_list<const char*> prefixes, Qt::CaseSensitivity cs)
{
    for (const char* p : prefixes)
        if (s.startsWith(QLatin1String(p), cs))
            return true;
    return false;
}

} // namespace

Outcome CreaPool(Pool& pool, const ShopState& shop, const QString& sLingua,
              const ScriptPatchOptions& patchOptions)
{
    return CreaPool(pool, shop, sLingua, patchOptions, shop.CartellaNegozio + QStringLiteral("/tmp"));
}

Outcome CreaPool(Pool& pool, const ShopState& shop, const QString& sLingua, const ScriptPatchOptions& patchOptions,
                 const QString& root)
{
    pool.CartellaPoolPagine = root + QStringLiteral("/1");
    pool.CartellaPoolScript = root + QStringLiteral("/2");
    const QString& pages = pool.CartellaPoolPagine;
    const QString& scripts = pool.CartellaPoolScript;

    Failures failures;
    // Creation failures are noted but emptying still runs; filesOf returns nothing for a folder
    // that does not exist.
    for (const QString& folder : { root, pages, scripts })
        if (!fs::makeFolder(folder))
            failures.note(QStringLiteral("Impossibile creare la cartella di lavoro \"%1\" (%2).")
                              .arg(folder, fs::lastError()));
    for (const QString& folder : { root, pages, scripts })
        emptyFolder(folder, failures);

    const QString program = programDir();
    // Without a template the template steps have nothing to copy (never the program folder).
    const QString templ = shop.CartellaTemplate.isEmpty() ? QString()
                                                          : joinPath(program, shop.CartellaTemplate);
    // The language's sub-folder is named by its module, matched without regard to case; a
    // module name that is not one plain path segment names no sub-folder.
    const QString module = shop.NomiLingue[linguaDaSuffisso(sLingua) - 1];
    const QString moduleFolder = templ.isEmpty() || !isPlainSegment(module) ? QString() : findNoCase(templ, module);
    const QString languageFolder = moduleFolder.isEmpty() ? QString() : joinPath(templ, moduleFolder);
    if (!templ.isEmpty() && !folderExists(templ))
        failures.note(QStringLiteral("La cartella del template \"%1\" non è presente.").arg(templ));
    const QString programCode = joinPath(program, QStringLiteral("code"));
    if (!folderExists(programCode))
        failures.note(QStringLiteral("La cartella degli script del programma \"%1\" non è presente.").arg(programCode));

    // links collects the names the rewriter treats as local: template pages except modello*.htm,
    // other template files CanCopy admits, language files not yet listed, and every copied script.
    QStringList links;
    // Pages first, then every file of the template (pages again) and the language's own files.
    for (const QString& name : copyFiles(templ, kPagePattern, pages, failures))
        if (!likeMatch(name, kModelPattern))
            links << name;
    for (const QString& name : copyFiles(templ, QStringLiteral("*"), pages, failures))
        if (CanCopy(name))
            links << name;
    // Copied last, the language folder's files replace template files of the same name, and only
    // new names are added.
    for (const QString& name : copyFiles(languageFolder, QStringLiteral("*"), pages, failures))
        if (!likeMatch(name, kModelPattern) && !links.contains(name))
            links << name;

    // The program's scripts, then the shop's own copies, which win.
    const QStringList scriptPatterns = { QStringLiteral("*.js"), QStringLiteral("*.pl"),
                                         QStringLiteral("*.asp"), QStringLiteral("*.php") };
    for (const QString& pattern : scriptPatterns)
        links << copyFiles(programCode, pattern, scripts, failures);
    // Skipped when the shop folder is the program folder, whose code folder was already copied.
    if (!sameFolder(shop.CartellaNegozio, program))
        for (const QString& pattern : scriptPatterns)
            links << copyFiles(joinPath(shop.CartellaNegozio, QStringLiteral("code")), pattern, scripts, failures);

    // Runs after both copy passes, so the shop's own script copies are patched too.
    AggiornaScript(scripts, patchOptions);

    // The first language keeps its links when pages keep the .htm extension.
    if (sLingua.isEmpty() && !changesPageNames(shop.EstensionePagine))
        return failures.first;
    // Built only after every copy, so links is complete; in the scripts folder every file goes
    // through it.
    const LinkRewriter rewriter(links, shop.EstensionePagine);
    rewriteFolder(pages, kPagePattern, rewriter, failures);
    rewriteFolder(scripts, QStringLiteral("*"), rewriter, failures);
    return failures.first;
}

bool CanCopy(const QString& sOut)
{
    // Rejects names with the mrcx_col_ prefix, server scripts, names matching js#.js, the preview
    // and note files, and pages, which the first pass already listed.
    if (sOut.startsWith(QLatin1String("mrcx_col_")))
        return false;
    for (const char* end : { ".php", ".xpg", ".pl" })
        if (sOut.endsWith(QLatin1String(end)))
            return false;
    if (sOut == QLatin1String("mrcx_preview.jpg") || sOut == QLatin1String("mrcx_note.txt"))
        return false;
    return !likeMatch(sOut, QStringLiteral("js#.js")) && !likeMatch(sOut, kPagePattern);
}

QString PutExt(const QString& sNome, const QString& pageExtension)
{
    const QString lower = sNome.toLower();
    // Only names ending in .htm, in any case, change, and only when changesPageNames holds for
    // pageExtension; results*.htm keeps its name.
    if (!changesPageNames(pageExtension) || !lower.endsWith(QLatin1String(".htm"))
        || likeMatch(lower, QStringLiteral("results*.htm")))
        return sNome;
    // Keeps the text before the last dot, without the dot, so pageExtension must carry its own
    // dot: Index.HTM with ".php" gives Index.php.
    return sNome.left(sNome.lastIndexOf(u'.')) + pageExtension;
}

Outcome MakeAbsolute(const QString& NomeFileInput, const QString& NomeFileOutput, const QString& siteUrl,
                     fs::SyncCollector* pages)
{
    const std::optional<QString> input = readTextFile(NomeFileInput);
    if (!input)
        return Outcome::failure(QStringLiteral("Impossibile leggere il file \"%1\" (%2).")
                                    .arg(NomeFileInput, fs::lastError()));
    QString text = *input;

    const QString menuOpener = QStringLiteral("OPTION VALUE=\"");
    // Each opener scans the whole text in turn, without regard to case.
    for (const QString& opener : { QStringLiteral("SRC=\""), QStringLiteral("HREF=\""),
                                   QStringLiteral("BACKGROUND=\""), menuOpener }) {
        qsizetype p = text.indexOf(opener, 0, Qt::CaseInsensitive);
        if (p < 0)
            continue;
        if (opener == menuOpener) {
            // Option values are addresses only in the department menu: the select before the
            // first of them must be named mxRepartiMenu.
            const qsizetype select = p > 0 ? text.lastIndexOf(QLatin1String("SELECT NAME="), p - 1,
                                                              Qt::CaseInsensitive)
                                           : -1;
            // 13 skips "SELECT NAME=" and the quote after it, so the name must start right there.
            const qsizetype name = select >= 0 ? select + 13 : 12;
            if (!QStringView(text).mid(name).startsWith(QLatin1String("mxRepartiMenu")))
                continue;
        }
        while (p >= 0) {
            const qsizetype start = p + opener.size();
            qsizetype close = text.indexOf(u'"', start);
            // With no closing quote, the search resumes past the opener and the text is left as it
            // is.
            if (close < 0) {
                p = text.indexOf(opener, start + 1, Qt::CaseInsensitive);
                continue;
            }
            const QString address = text.mid(start, close - start);
            // Placeholders (<<, $arg), absolute schemes and javascript stay as written; others
            // become siteUrl + "/" + address, e.g. img/a.gif with siteUrl S gives S/img/a.gif.
            if (!startsWithAny(address, { "<<", "$arg" }, Qt::CaseSensitive)
                && !startsWithAny(address, { "HTTP://", "HTTPS://", "MAILTO:", "JAVASCRIPT" },
                                  Qt::CaseInsensitive)) {
                const QString absolute = siteUrl + QLatin1Char('/') + address;
                text.replace(start, address.size(), absolute);
                // The next search starts after the inserted address, so the new text is never
                // scanned again.
                close = start + absolute.size();
            }
            p = text.indexOf(opener, close + 1, Qt::CaseInsensitive);
        }
    }
    return AbsoluteOutput(NomeFileOutput, text, pages);
}

Outcome AbsoluteOutput(const QString& NomeFileOutput, const QString& OrigineHTML, fs::SyncCollector* pages)
{
    // The HTML goes out in the single-byte code page with a final CR LF; with deferred durability,
    // pages collects the file for a later sync.
    if (!fs::writeAtomic(NomeFileOutput, toCp1252Html(OrigineHTML) + QByteArrayLiteral("\r\n"),
                         fs::Durability::Deferred, QDateTime(), pages))
        return Outcome::failure(QStringLiteral("Impossibile scrivere il file \"%1\" (%2).")
                                    .arg(NomeFileOutput, fs::lastError()));
    return Outcome::success();
}

// Builds the path from Folder1 to Folder2, both relative to one base. Separators are unified and
// edge slashes trimmed. Shared leading segments are dropped, and each other segment of Folder1
// adds "../". E.g. a/b to a/c: segment a matches, so to becomes c, and the final "../" gives
// "../c".
QString MakeRelative(const QString& Folder1, const QString& Folder2)
{
    auto trimmed = [](QString s) {
        s.replace(u'\\', u'/');
        while (s.endsWith(u'/'))
            s.chop(1);
        while (s.startsWith(u'/'))
            s.remove(0, 1);
        return s;
    };
    QString from = trimmed(Folder1);
    QString to = trimmed(Folder2);
    QString result;
    bool inStep = true;
    for (qsizetype slash = from.indexOf(u'/'); slash >= 0; slash = from.indexOf(u'/')) {
        const QString segment = from.left(slash);
        // Once one segment differs, inStep stays false, and every later segment adds "../" even if
        // it matches.
        if (inStep && to.startsWith(segment + QLatin1Char('/'))) {
            to.remove(0, slash + 1);
        } else {
            result += QStringLiteral("../");
            inStep = false;
        }
        from.remove(0, slash + 1);
    }
    // The last segment of from has no slash after it, so its "../" is always added here.
    return result + QStringLiteral("../") + to;
}

} // namespace mx
