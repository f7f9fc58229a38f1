#include "platform/sysservices.h"

#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/pump.h"
#include "platform/settings.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace mx {

namespace {

// A web address or other URL (a scheme of two letters or more: "C:/x" is a path).
bool isAddress(const QString& s)
{
    const QUrl url(s, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1;
}

} // namespace

bool ApriDocumento(const QString& file, const QString& folder)
{
    QString retry = GetSetting(QStringLiteral("AppIni"), QStringLiteral("previewretry"));
    if (retry.isEmpty()) {
        retry = QStringLiteral("on");
        SaveSetting(QStringLiteral("AppIni"), QStringLiteral("previewretry"), retry);
    }
    if (file.isEmpty())
        return false;
    const bool plain = folder.isEmpty() || isAddress(file) || QDir::isAbsolutePath(file);
    if (ui().openDocument(plain ? file : joinPath(folder, file)))
        return false;
    if (folder.isEmpty() || retry != QLatin1String("on"))
        return true;
    // Second and last attempt with the full path of the document.
    return !ui().openDocument(QDir::cleanPath(QDir(folder).absoluteFilePath(file)));
}

bool ShellAndWait(const QString& commandLine)
{
    QStringList args = QProcess::splitCommand(commandLine);
    if (args.isEmpty())
        return false;
    const QString program = args.takeFirst();
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    pump();
    // Blocks until the program ends: the windows neither repaint nor react meanwhile.
    process.waitForFinished(-1);
    return true;
}

QString CartellaSpeciale(int csidl)
{
    QStandardPaths::StandardLocation where;
    switch (csidl) {
    case 0:  // desktop
    case 16: // desktop folder
        where = QStandardPaths::DesktopLocation;
        break;
    case 5:  // documents
    case 12:
        where = QStandardPaths::DocumentsLocation;
        break;
    case 13: // music
        where = QStandardPaths::MusicLocation;
        break;
    case 14: // videos
        where = QStandardPaths::MoviesLocation;
        break;
    case 26: // application data
    case 28: // local application data
        where = QStandardPaths::GenericDataLocation;
        break;
    case 32: // internet cache
        where = QStandardPaths::GenericCacheLocation;
        break;
    case 39: // pictures
        where = QStandardPaths::PicturesLocation;
        break;
    case 40: // user profile
        where = QStandardPaths::HomeLocation;
        break;
    default:
        return QString();
    }
    return QStandardPaths::writableLocation(where);
}

QString TitoloFinestra(const QString& caption) { return caption; }

void ImpostaForm(QObject*) {}

} // namespace mx
