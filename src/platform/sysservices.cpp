/*
 * Wraps system services behind plain calls. Documents open through ui().openDocument with one
 * optional retry on an absolute path. Outside programs run through QProcess with their output
 * forwarded and the caller blocked until they end. Special folders come from a fixed table mapped
 * to QStandardPaths, and freed heap memory is handed back to the system where glibc is in use.
 */
#include "platform/sysservices.h"

#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/pump.h"
#include "platform/settings.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
    // The setting is read before the empty-file check, so any call stores "on" when the setting is
    // empty.
    const QString retry = settingWithDefault(QStringLiteral("AppIni"), QStringLiteral("previewretry"),
                                             QStringLiteral("on"));
    if (file.isEmpty())
        return false;
    const bool plain = folder.isEmpty() || isAddress(file) || QDir::isAbsolutePath(file);
    // openDocument() returning true means the document opened, which this function reports as
    // false.
    if (ui().openDocument(plain ? file : joinPath(folder, file)))
        return false;
    // Without a folder there is no other path to try, so the first failure is final.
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
    return ShellAndWait(program, args);
}

bool ShellAndWait(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Standard input comes from the null device, so a program that reads it gets end of file at
    // once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    pump();
    // Blocks until the program ends: the windows neither repaint nor react meanwhile.
    process.waitForFinished(-1);
    // The exit code is not looked at: any program that started counts as success.
    return true;
}

QString CartellaSpeciale(int csidl)
{
    static const struct {
        int csidl;
        QStandardPaths::StandardLocation where;
    } folders[] = {
        { 0, QStandardPaths::DesktopLocation },      // desktop
        { 16, QStandardPaths::DesktopLocation },     // desktop folder
        { 5, QStandardPaths::DocumentsLocation },    // documents
        { 12, QStandardPaths::DocumentsLocation },
        { 13, QStandardPaths::MusicLocation },
        { 14, QStandardPaths::MoviesLocation },
        { 26, QStandardPaths::GenericDataLocation }, // application data
        { 28, QStandardPaths::GenericDataLocation }, // local application data
        { 32, QStandardPaths::GenericCacheLocation }, // internet cache
        { 39, QStandardPaths::PicturesLocation },
        { 40, QStandardPaths::HomeLocation },        // user profile
    };
    // A number missing from the table falls through to an empty string.
    for (const auto& f : folders)
        if (f.csidl == csidl)
            return QStandardPaths::writableLocation(f.where);
    return QString();
}

QString TitoloFinestra(const QString& caption) { return caption; }

void ImpostaForm(QObject*) {}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace mx
