#include "generation/customtags.h"

#include "generation/tagfiles.h"
#include "generation/textfuncs.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/text.h"



namespace mx {

namespace {

// The path of base + extension in folder, spelled as an existing file spells it.
QString companion(const QString& folder, const QString& base, const char* extension)
{
    const QString name = base + QLatin1String(extension);
    const QString actual = findNoCase(folder, name);
    return joinPath(folder, actual.isEmpty() ? name : actual);
}


CustomTagsSave failure(const QString& path)
{
    return { false, QStringLiteral("Impossibile salvare i tag personalizzati nel file '%1': il file "
                                   "precedente non è stato modificato.")
                        .arg(path) };
}

// Writes text as folder/base.new, keeps the present base.tag as base.bak and puts base.new in
// its place with one rename, so base.tag is never missing or partly written.
CustomTagsSave replaceTagFile(const QString& folder, const QString& base, const QString& text)
{
    const QString tag = companion(folder, base, ".tag");
    const QString bak = companion(folder, base, ".bak");
    const QString fresh = companion(folder, base, ".new");
    if (!writeFileAtomic(fresh, toCp1252(text)))
        return failure(tag);
    if ((fileExists(tag) && !copyFile(tag, bak)) || !fs::rename(fresh, tag)) {
        (void)fs::remove(fresh);
        return failure(tag);
    }
    return {};
}

} // namespace

CustomTagsSave SalvaTagPersonali(const TagTables& tables, const QList<int>& order,
                                 const QString& programFolder, const QString& shopFolder)
{
    QString personal;
    QString shop;
    for (int n : order) {
        if (n < 1 || n >= tables.NomiTagPersonali.size() || n >= tables.TestiTagPersonali.size())
            continue;
        const QString name = trimBlanks(tables.NomiTagPersonali.at(n));
        if (name.isEmpty())
            continue;
        QString& file = tables.isShopTag(n) ? shop : personal;
        file += QLatin1String("<<5-") + name + QLatin1String(">>") + kCrLf + tables.TestiTagPersonali.at(n) + kCrLf;
    }

    CustomTagsSave saved = replaceTagFile(programFolder, QStringLiteral("personal"), personal);
    if (!saved.ok || shopFolder.isEmpty())
        return saved;
    if (!tables.TagDelNegozio.isEmpty())
        return replaceTagFile(shopFolder, QStringLiteral("shoptag"), shop);

    // No tag of the shop's own: its file becomes the backup.
    const QString tag = companion(shopFolder, QStringLiteral("shoptag"), ".tag");
    if (fileExists(tag) && !fs::rename(tag, companion(shopFolder, QStringLiteral("shoptag"), ".bak")))
        return { false, QStringLiteral("Impossibile spostare il file '%1' in shoptag.bak.").arg(tag) };
    return saved;
}

} // namespace mx
