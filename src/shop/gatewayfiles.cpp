#include "shop/gatewayfiles.h"

#include "platform/files.h"
#include "platform/textfile.h"
#include "shop/shopfolder.h"

#include <QDir>
#include <QFileInfo>

namespace mx {

namespace {

QString codeFolder(const QString& folder) { return joinPath(folder, QStringLiteral("code")); }
QString programCode(const QString& programFolder) { return joinPath(programFolder, QStringLiteral("new/code")); }

// Copies files (paths relative to the code folder) from the program's new/code over the shop's
// copies. A destination whose folder is missing is skipped, as is a settings file the shop has.
void copyStepFiles(const QString& shopFolder, const QString& programFolder, const QStringList& files)
{
    if (sameFolder(shopFolder, programFolder))
        return;
    for (const QString& rel : files) {
        const QString from = joinPath(programCode(programFolder), rel);
        const QString to = joinPath(codeFolder(shopFolder), rel);
        if (!folderExists(QFileInfo(to).path()))
            continue;
        if (QFileInfo(rel).fileName().compare(QLatin1String("conf.ini"), Qt::CaseInsensitive) == 0
            && fileExists(to))
            continue; // the user's own settings
        copyFile(from, to);
    }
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
    const QString source = programCode(programFolder);
    for (const QString& g : gatewayFolders()) {
        const QString folder = joinPath(shopCode, g);
        if (!listFiles(folder).isEmpty())
            continue;
        QDir(shopCode).mkdir(g); // one level, as the code folder is the shop's own
        CopiaCartella(joinPath(source, g), folder);
        copyFile(joinPath(source, g + QStringLiteral(".xpg")), joinPath(shopCode, g + QStringLiteral(".xpg")));
    }
}

void AggiornaFileGateway104(const QString& shopFolder, const QString& programFolder)
{
    copyStepFiles(shopFolder, programFolder,
                  { QStringLiteral("Cilme/form.xpg"), QStringLiteral("Contrassegno/form.xpg"),
                    QStringLiteral("Pagamento anticipato/form.xpg"), QStringLiteral("Paypal/form.xpg") });
}

void AggiornaFileGateway106(const QString& shopFolder, const QString& programFolder)
{
    copyStepFiles(shopFolder, programFolder,
                  { QStringLiteral("Cilme/newform.xpg"), QStringLiteral("Bankpass/bpurlms.new") });
}

void AggiornaFileGateway108(const QString& shopFolder, const QString& programFolder)
{
    copyStepFiles(shopFolder, programFolder,
                  { QStringLiteral("SysPay.xpg"), QStringLiteral("SysPay/syspay.new"),
                    QStringLiteral("SysPay/syspayurlms.php"), QStringLiteral("SysPay/syspayrec.php"),
                    QStringLiteral("SysPay/syspayback.php"), QStringLiteral("SysPay/form.xpg"),
                    QStringLiteral("SysPay/conf.ini"), QStringLiteral("Omnipay/omniend.new") });
}

void AggiornaCodice(const QString& shopFolder, const QString& programFolder)
{
    const QString current = QLatin1String(kVersioneCodice);
    const QString f = joinPath(codeFolder(shopFolder), QStringLiteral("ve.dat"));
    if (fileExists(f)) {
        const auto lines = readLines(f);
        const QString v = lines && !lines->isEmpty() ? lines->first() : QString();
        if (v.compare(current) >= 0)
            return;
        if (v.compare(QLatin1String("1.0.6")) < 0) {
            if (v.compare(QLatin1String("1.0.4")) < 0)
                AggiornaFileGateway104(shopFolder, programFolder);
            AggiornaFileGateway106(shopFolder, programFolder);
        }
    } else {
        AggiornaFileGateway104(shopFolder, programFolder);
        AggiornaFileGateway106(shopFolder, programFolder);
    }
    AggiornaFileGateway108(shopFolder, programFolder);
    writeLines(f, { current });
}

} // namespace mx
