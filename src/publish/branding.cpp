/*
 * Handles the branding pictures in two moves that share staging files in the program folder.
 * preparaMarchio copies the chosen splash and banner there, and consegnaMarchio copies both into
 * the export folder and then removes the staging. Each move leaves either both files or neither at
 * its target. misuraImmagine and limiteImmagine serve the size check that comes before the
 * staging.
 */
#include "publish/branding.h"

#include "platform/filesystem.h"
#include "platform/files.h"

#include <QImage>
#include <QImageReader>

namespace mx {

namespace {

const QString kSplash = QStringLiteral("splash.dat");
const QString kBanner = QStringLiteral("banner.dat");

void eliminaCopie(const QString& folder)
{
    (void)fs::remove(joinPath(folder, kSplash));
    (void)fs::remove(joinPath(folder, kBanner));
}

} // namespace

QSize limiteImmagine(ImmagineMarchio which)
{
    // Any value other than Splash gets the banner limit.
    return which == ImmagineMarchio::Splash ? QSize(400, 275) : QSize(250, 48);
}

QString messaggioLimite(ImmagineMarchio which)
{
    const QSize s = limiteImmagine(which);
    return QStringLiteral("L'immagine deve misurare al massimo %1 x %2 pixel").arg(s.width()).arg(s.height());
}

std::optional<QSize> misuraImmagine(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // The format comes from the file's header, so a file whose extension says JPEG but holds
    // another format is refused here.
    const QByteArray format = reader.format();
    if (format != "bmp" && format != "gif" && format != "jpeg")
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image.size();
}

bool preparaMarchio(const QString& program, const QString& splash, const QString& banner)
{
    eliminaCopie(program);
    // Both copies are tried.
    const bool s = !splash.isEmpty() && copyFile(splash, joinPath(program, kSplash));
    const bool b = !banner.isEmpty() && copyFile(banner, joinPath(program, kBanner));
    // An empty name counts as a failed copy, so one missing picture removes the other's staged
    // copy as well.
    if (s && b)
        return true;
    eliminaCopie(program);
    return false;
}

bool consegnaMarchio(const QString& program, const QString& folder, QString* error)
{
    eliminaCopie(folder);
    bool ok = true;
    for (const QString& name : { kBanner, kSplash }) {
        // The second file is still copied after the first fails, but only the first failure sets
        // ok and writes error, because !ok skips the rest of the loop.
        if (copyFile(joinPath(program, name), joinPath(folder, name)) || !ok)
            continue;
        ok = false;
        if (error) {
            const QString why = fs::lastError();
            *error = QStringLiteral("Impossibile copiare il file %1 nella cartella %2").arg(name, folder)
                + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        }
    }
    if (!ok)
        eliminaCopie(folder);
    // The staging is removed whether the hand-over succeeded or not.
    eliminaCopie(program);
    return ok;
}

} // namespace mx
