#include "generation/pool.h"

#include "catalogue/language.h"
#include "generation/linkrewrite.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/programdir.h"
#include "platform/textfile.h"
#include "shop/shopfolder.h"
#include "shop/shopstate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace mx {

namespace {

const QString kPagePattern = QStringLiteral("*.*htm*");
const QString kModelPattern = QStringLiteral("modello*.htm");

void emptyFolder(const QString& folder)
{
    for (const QString& name : listFiles(folder))
        QFile::remove(joinPath(folder, name));
}

// Pool files are scratch copies that every CreaPool rebuilds. They are written through a
// temporary name and a rename, so that no half-written file stands at a real name, but
// without waiting for the disk: a sync per file would cost more than the whole pool.
bool writeScratch(const QString& path, const QByteArray& bytes, const QDateTime& modified = {})
{
    const QString temporary = path + QStringLiteral(".mxpool");
    QFile f(temporary);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size()
        && f.flush();
    if (ok && modified.isValid())
        ok = f.setFileTime(modified, QFileDevice::FileModificationTime);
    f.close();
    std::error_code ec;
    if (ok)
        std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                                QFile::encodeName(path).toStdString(), ec);
    if (!ok || ec) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

// Copies a file into the pool, keeping its modification time.
bool copyScratch(const QString& from, const QString& to)
{
    bool ok = false;
    const QByteArray bytes = readFileBytes(from, &ok);
    return ok && writeScratch(to, bytes, QFileInfo(from).lastModified());
}

// Copies the files of from matching pattern into to; returns the names copied.
QStringList copyFiles(const QString& from, const QString& pattern, const QString& to)
{
    QStringList copied;
    if (from.isEmpty())
        return copied;
    for (const QString& name : listFiles(from, pattern))
        if (copyScratch(joinPath(from, name), joinPath(to, name)))
            copied << name;
    return copied;
}

// Rewrites the links of the files of folder matching pattern; unreadable or unwritable files
// are left as they are.
void rewriteFolder(const QString& folder, const QString& pattern, const LinkRewriter& rewriter)
{
    for (const QString& name : listFiles(folder, pattern)) {
        const QString path = joinPath(folder, name);
        const std::optional<QString> text = readTextFile(path);
        if (!text)
            continue;
        const QString rewritten = rewriter.rewrite(*text);
        if (rewritten != *text)
            writeScratch(path, toCp1252(rewritten));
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

void CreaPool(Pool& pool, const ShopState& shop, const QString& sLingua,
              const ScriptPatchOptions& patchOptions)
{
    const QString root = shop.CartellaNegozio + QStringLiteral("/tmp");
    pool.CartellaPoolPagine = root + QStringLiteral("/1");
    pool.CartellaPoolScript = root + QStringLiteral("/2");
    const QString& pages = pool.CartellaPoolPagine;
    const QString& scripts = pool.CartellaPoolScript;

    QDir dir;
    for (const QString& folder : { root, pages, scripts })
        dir.mkdir(folder);
    for (const QString& folder : { root, pages, scripts })
        emptyFolder(folder);

    const QString program = programDir();
    // Without a template the template steps have nothing to copy (never the program folder).
    const QString templ = shop.CartellaTemplate.isEmpty() ? QString()
                                                          : joinPath(program, shop.CartellaTemplate);
    // The language's sub-folder is named by its module, matched without regard to case; a
    // module name that is not one plain path segment names no sub-folder.
    const QString module = shop.NomiLingue[linguaDaSuffisso(sLingua) - 1];
    const QString moduleFolder = templ.isEmpty() || !isPlainSegment(module) ? QString() : findNoCase(templ, module);
    const QString languageFolder = moduleFolder.isEmpty() ? QString() : joinPath(templ, moduleFolder);

    QStringList links;
    // Pages first, then every file of the template (pages again) and the language's own files.
    for (const QString& name : copyFiles(templ, kPagePattern, pages))
        if (!likeMatch(name, kModelPattern))
            links << name;
    for (const QString& name : copyFiles(templ, QStringLiteral("*"), pages))
        if (CanCopy(name))
            links << name;
    for (const QString& name : copyFiles(languageFolder, QStringLiteral("*"), pages))
        if (!likeMatch(name, kModelPattern) && !links.contains(name))
            links << name;

    // The program's scripts, then the shop's own copies, which win.
    const QStringList scriptPatterns = { QStringLiteral("*.js"), QStringLiteral("*.pl"),
                                         QStringLiteral("*.asp"), QStringLiteral("*.php") };
    for (const QString& pattern : scriptPatterns)
        links << copyFiles(joinPath(program, QStringLiteral("code")), pattern, scripts);
    if (!sameFolder(shop.CartellaNegozio, program))
        for (const QString& pattern : scriptPatterns)
            links << copyFiles(joinPath(shop.CartellaNegozio, QStringLiteral("code")), pattern, scripts);

    AggiornaScript(scripts, patchOptions);

    // The first language keeps its links when pages keep the .htm extension.
    if (sLingua.isEmpty() && !changesPageNames(shop.EstensionePagine))
        return;
    const LinkRewriter rewriter(links, shop.EstensionePagine);
    rewriteFolder(pages, kPagePattern, rewriter);
    rewriteFolder(scripts, QStringLiteral("*"), rewriter);
}

bool CanCopy(const QString& sOut)
{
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
    if (!changesPageNames(pageExtension) || !lower.endsWith(QLatin1String(".htm"))
        || likeMatch(lower, QStringLiteral("results*.htm")))
        return sNome;
    return sNome.left(sNome.lastIndexOf(u'.')) + pageExtension;
}

bool MakeAbsolute(const QString& NomeFileInput, const QString& NomeFileOutput, const QString& siteUrl)
{
    QString text = readTextFile(NomeFileInput).value_or(QString());

    const QString menuOpener = QStringLiteral("OPTION VALUE=\"");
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
            const qsizetype name = select >= 0 ? select + 13 : 12;
            if (!QStringView(text).mid(name).startsWith(QLatin1String("mxRepartiMenu")))
                continue;
        }
        while (p >= 0) {
            const qsizetype start = p + opener.size();
            qsizetype close = text.indexOf(u'"', start);
            if (close < 0) {
                p = text.indexOf(opener, start + 1, Qt::CaseInsensitive);
                continue;
            }
            const QString address = text.mid(start, close - start);
            if (!startsWithAny(address, { "<<", "$arg" }, Qt::CaseSensitive)
                && !startsWithAny(address, { "HTTP://", "HTTPS://", "MAILTO:", "JAVASCRIPT" },
                                  Qt::CaseInsensitive)) {
                const QString absolute = siteUrl + QLatin1Char('/') + address;
                text.replace(start, address.size(), absolute);
                close = start + absolute.size();
            }
            p = text.indexOf(opener, close + 1, Qt::CaseInsensitive);
        }
    }
    return AbsoluteOutput(NomeFileOutput, text);
}

bool AbsoluteOutput(const QString& NomeFileOutput, const QString& OrigineHTML)
{
    return writeFileAtomic(NomeFileOutput, toCp1252Html(OrigineHTML) + QByteArrayLiteral("\r\n"));
}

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
        if (inStep && to.startsWith(segment + QLatin1Char('/'))) {
            to.remove(0, slash + 1);
        } else {
            result += QStringLiteral("../");
            inStep = false;
        }
        from.remove(0, slash + 1);
    }
    return result + QStringLiteral("../") + to;
}

} // namespace mx
