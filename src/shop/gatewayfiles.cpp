#include "shop/gatewayfiles.h"

#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/textfile.h"
#include "shop/shopfolder.h"

#include <QDir>
#include <QFileInfo>

namespace mx {

namespace {

QString codeFolder(const QString& folder) { return joinPath(folder, QStringLiteral("code")); }
QString programCode(const QString& programFolder) { return joinPath(programFolder, QStringLiteral("new/code")); }

// Copies files (paths relative to the code folder) from the program's new/code over the shop's
// copies. A destination whose folder is missing is skipped (that gateway is not installed), as
// is a settings file the shop has. False when a copy failed; the other files are still copied.
bool copyStepFiles(const QString& shopFolder, const QString& programFolder, const QStringList& files)
{
    if (sameFolder(shopFolder, programFolder))
        return true;
    bool ok = true;
    for (const QString& rel : files) {
        const QString from = joinPath(programCode(programFolder), rel);
        const QString to = joinPath(codeFolder(shopFolder), rel);
        if (!folderExists(QFileInfo(to).path()))
            continue;
        if (QFileInfo(rel).fileName().compare(QLatin1String("conf.ini"), Qt::CaseInsensitive) == 0
            && fileExists(to))
            continue; // the user's own settings
        ok = copyFile(from, to) && ok;
    }
    return ok;
}

// The numbers of a version text ("1.0.10" gives 1, 0, 10); a part that is not a number counts
// as 0, and missing parts as 0.
QList<qint64> versionNumbers(const QString& version)
{
    QList<qint64> numbers;
    for (const QString& part : version.trimmed().split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 n = part.trimmed().toLongLong(&ok);
        numbers << (ok && n > 0 ? n : 0);
    }
    return numbers;
}

// A gateway counts as installed once its folder holds an ordinary file. It is therefore put in
// place whole or not at all: its folder is assembled in a hidden scratch folder beside it and
// renamed into place last, so a copy that fails or stops half-way leaves no partial gateway and
// the next load installs it again.
struct GatewayPaths {
    QString target;  // code/<gateway>
    QString scratch; // code/.<gateway>.mxpart: the folder being assembled
    QString old;     // code/.<gateway>.mxold: the shop's previous folder while the new one goes in
};

GatewayPaths gatewayPaths(const QString& shopCode, const QString& g)
{
    return { joinPath(shopCode, g), joinPath(shopCode, QLatin1Char('.') + g + QStringLiteral(".mxpart")),
             joinPath(shopCode, QLatin1Char('.') + g + QStringLiteral(".mxold")) };
}

bool removeTree(const QString& folder)
{
    return !QFileInfo::exists(folder) || QDir(folder).removeRecursively();
}

// Undoes what an install stopped half-way left: a half-built scratch folder goes, and the shop's
// previous folder goes back in place when it had been moved aside (it is dropped when the new
// folder made it in).
void recoverInterruptedInstall(const GatewayPaths& p)
{
    (void)removeTree(p.scratch);
    if (!folderExists(p.old))
        return;
    if (folderExists(p.target) || !fs::rename(p.old, p.target))
        (void)removeTree(p.old);
}

// Installs one gateway whose folder holds no ordinary file (missing, empty, or holding only
// sub-folders, which are kept): the folder's sub-folders and then the program's copy go into the
// scratch folder, the description is copied beside the folder, and the scratch folder replaces
// the folder. False when any step failed: the folder is as it was, no scratch is left, and a
// description the shop did not have is removed again (one it had may have been replaced).
bool installGateway(const GatewayPaths& p, const QString& sourceFolder, const QString& sourceXpg,
                    const QString& targetXpg)
{
    const bool hadFolder = folderExists(p.target);
    const bool hadXpg = fileExists(targetXpg);
    // The shop's own sub-folders are kept whole; the program's gateway goes in as the folder
    // copy takes it (no hidden files).
    const bool assembled = (!hadFolder || copyFolder(p.target, p.scratch)) && fs::makeFolder(p.scratch)
        && CopiaCartella(sourceFolder, p.scratch) == 0;
    if (!assembled) {
        (void)removeTree(p.scratch);
        return false;
    }
    bool ok = copyFile(sourceXpg, targetXpg);
    if (ok && hadFolder) {
        ok = fs::rename(p.target, p.old);
        if (ok && !fs::rename(p.scratch, p.target)) {
            ok = false;
            (void)fs::rename(p.old, p.target); // if even this fails, the next call puts it back
        }
    } else if (ok) {
        ok = fs::rename(p.scratch, p.target);
    }
    if (ok) {
        (void)removeTree(p.old);
        return true;
    }
    (void)removeTree(p.scratch);
    if (!hadXpg)
        (void)fs::remove(targetXpg);
    return false;
}

} // namespace

const QStringList& gatewayFolders()
{
    static const QStringList folders {
        QStringLiteral("Telepay Light"), QStringLiteral("Banca Sella"), QStringLiteral("AuthorizeNet"),
        QStringLiteral("Planet Payment"), QStringLiteral("Contrassegno"), QStringLiteral("Pagamento anticipato"),
        QStringLiteral("Cilme"), QStringLiteral("Cartafacile"), QStringLiteral("Omnipay"),
        QStringLiteral("Paypal"), QStringLiteral("Consorzio Triveneto"), QStringLiteral("Shopla"),
        QStringLiteral("Cariverona"), QStringLiteral("Bankpass"), QStringLiteral("SysPay"),
    };
    return folders;
}

std::optional<QString> gatewayFolder(const QString& shopFolder, const QString& name)
{
    if (!isPlainSegment(name))
        return std::nullopt;
    return joinPath(codeFolder(shopFolder), name);
}

QString gatewayNameRefusal(const QString& name)
{
    return QStringLiteral("Il nome del sistema di pagamento \"") + name
        + QStringLiteral("\" non è valido: deve essere il nome di una cartella, senza percorso.");
}

void InstallaGateway(const QString& shopFolder, const QString& programFolder)
{
    const QString shopCode = codeFolder(shopFolder);
    if (!folderExists(shopCode))
        return; // the code folder is the shop's own: it is never made here
    const QString source = programCode(programFolder);
    for (const QString& g : gatewayFolders()) {
        const GatewayPaths paths = gatewayPaths(shopCode, g);
        recoverInterruptedInstall(paths);
        if (listFiles(paths.target).isEmpty())
            (void)installGateway(paths, joinPath(source, g), joinPath(source, g + QStringLiteral(".xpg")),
                                 joinPath(shopCode, g + QStringLiteral(".xpg")));
    }
}

bool AggiornaFileGateway104(const QString& shopFolder, const QString& programFolder)
{
    return copyStepFiles(shopFolder, programFolder,
                  { QStringLiteral("Cilme/form.xpg"), QStringLiteral("Contrassegno/form.xpg"),
                    QStringLiteral("Pagamento anticipato/form.xpg"), QStringLiteral("Paypal/form.xpg") });
}

bool AggiornaFileGateway106(const QString& shopFolder, const QString& programFolder)
{
    return copyStepFiles(shopFolder, programFolder,
                  { QStringLiteral("Cilme/newform.xpg"), QStringLiteral("Bankpass/bpurlms.new") });
}

bool AggiornaFileGateway108(const QString& shopFolder, const QString& programFolder)
{
    return copyStepFiles(shopFolder, programFolder,
                  { QStringLiteral("SysPay.xpg"), QStringLiteral("SysPay/syspay.new"),
                    QStringLiteral("SysPay/syspayurlms.php"), QStringLiteral("SysPay/syspayrec.php"),
                    QStringLiteral("SysPay/syspayback.php"), QStringLiteral("SysPay/form.xpg"),
                    QStringLiteral("SysPay/conf.ini"), QStringLiteral("Omnipay/omniend.new") });
}

int compareVersions(const QString& a, const QString& b)
{
    QList<qint64> x = versionNumbers(a), y = versionNumbers(b);
    const qsizetype n = std::max(x.size(), y.size());
    x.resize(n, 0);
    y.resize(n, 0);
    for (qsizetype i = 0; i < n; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

bool AggiornaCodice(const QString& shopFolder, const QString& programFolder)
{
    const QString current = QLatin1String(kVersioneCodice);
    const QString f = joinPath(codeFolder(shopFolder), QStringLiteral("ve.dat"));
    bool ok = true;
    if (fileExists(f)) {
        const auto lines = readLines(f);
        const QString v = lines && !lines->isEmpty() ? lines->first() : QString();
        if (compareVersions(v, current) >= 0)
            return true;
        if (compareVersions(v, QStringLiteral("1.0.6")) < 0) {
            if (compareVersions(v, QStringLiteral("1.0.4")) < 0)
                ok = AggiornaFileGateway104(shopFolder, programFolder);
            ok = AggiornaFileGateway106(shopFolder, programFolder) && ok;
        }
    } else {
        ok = AggiornaFileGateway104(shopFolder, programFolder);
        ok = AggiornaFileGateway106(shopFolder, programFolder) && ok;
    }
    ok = AggiornaFileGateway108(shopFolder, programFolder) && ok;
    // The version is stamped only over a complete update; otherwise the next load tries again.
    return ok && writeLines(f, { current });
}

} // namespace mx
