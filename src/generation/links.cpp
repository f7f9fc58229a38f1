/*
 * Builds small pieces of page markup as strings: sub-page addresses, anchors, colour codes,
 * picture tags and the link to a page in another language. Picture sizes for CreaTagImg and
 * CreaTagLingua go through pictureInFolder. It finds the file without regard to case and keeps a
 * process-wide cache, shared by threads under a mutex and checked against the file's stamp on each
 * hit. Literals write "|" for a double quote, and MettiVirgolette turns them only in the part of
 * the text it is applied to.
 */
#include "generation/links.h"

#include "generation/navigation_menu.h"
#include "generation/pool.h"
#include "generation/tagparse.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/programdir.h"
#include "shop/shopstate.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QImageReader>

#include <stdexcept>

namespace mx {

QString PageFile(const QString& Testo, int numero, const QString& Lingua)
{
    return Testo + Lingua + QLatin1String(".php?n=") + Format(double(numero), QStringLiteral("#####"));
}

QString NoASPQuery(const QString& sTesto)
{
    const qsizetype at = sTesto.indexOf(QLatin1String(".php?n="));
    // Cutting at at + 4 keeps ".php" and drops the query: "rep.php?n=2" has at 3 and gives
    // "rep.php".
    return at < 0 ? sTesto : sTesto.left(at + 4);
}

QString PutLink(const QString& Testo, const QString& link, bool esterno)
{
    if (Testo.isEmpty() || link.isEmpty())
        return Testo;
    const QString open = QLatin1String("<a href=|") + link
        + (esterno ? QLatin1String("| target=|_blank|>") : QLatin1String("|>"));
    // Only the opening tag goes through MettiVirgolette, so a "|" inside Testo stays as it is.
    return MettiVirgolette(open) + Testo + QLatin1String("</a>");
}

QString PutOnClick(const QString& Testo, const QString& link)
{
    if (Testo.isEmpty() || link.isEmpty())
        return Testo;
    return MettiVirgolette(QLatin1String("<a href=|#| onClick=|") + link + QLatin1String("|>")) + Testo
        + QLatin1String("</a>");
}

QString HTMLColor(qint32 codicecolore)
{
    // The hex digits are zero-padded, the last six kept, and the byte pairs reversed: red 255
    // (0x0000FF) gives "0000FF" and then "#FF0000".
    const QString bgr = (QStringLiteral("000000") + Hex(codicecolore)).right(6);
    return QLatin1Char('#') + bgr.mid(4, 2) + bgr.mid(2, 2) + bgr.left(2);
}

bool pictureSize(const QString& path, int* width, int* height)
{
    QImageReader reader(path);
    // Some formats report no size without decoding; only then is the whole image read to learn it.
    QSize size = reader.canRead() ? reader.size() : QSize();
    if (!size.isValid() && reader.canRead()) {
        const QImage image = reader.read();
        size = image.isNull() ? QSize() : image.size();
    }
    if (!size.isValid())
        return false;
    *width = size.width();
    *height = size.height();
    return true;
}

namespace {

// The size of picture name of folder (name matched without regard to case); false when the name
// is not one plain file name or the picture cannot be read.
// The size of a picture found without regard to case. Every page of a build asks for the same
// few pictures (language flags, badges): a found picture is remembered with its file's size and
// time, so a later call costs one status read instead of a folder listing and an image decode.
bool pictureInFolder(const QString& folder, const QString& name, int* width, int* height)
{
    if (!isPlainSegment(name))
        return false;
    struct Known {
        QString path;
        FileStamp stamp;
        int width = 0, height = 0;
    };
    static QMutex lock;
    static QHash<QString, Known> known;
    // The key is the name as asked, so spellings that differ in case take separate entries.
    const QString key = folder + QLatin1Char('/') + name;
    {
        QMutexLocker guard(&lock);
        const auto it = known.constFind(key);
        if (it != known.constEnd()) {
            // A hit counts only while the found file's stamp still equals the remembered one; a
            // changed or vanished file falls through to a new lookup, whose entry replaces the old
            // one.
            if (fileStamp(it->path) == std::optional<FileStamp>(it->stamp)) {
                *width = it->width;
                *height = it->height;
                return true;
            }
        }
    }
    // The lock is not held during the folder search and the decode, so two threads asking at once
    // may both decode, and the later insert wins.
    const QString actual = findNoCase(folder, name);
    if (actual.isEmpty())
        return false;
    Known k;
    k.path = joinPath(folder, actual);
    const std::optional<FileStamp> stamp = fileStamp(k.path);
    // Failures are never cached, so a picture that appears later is found on the next call.
    if (!stamp)
        return false;
    k.stamp = *stamp;
    if (!pictureSize(k.path, &k.width, &k.height))
        return false;
    *width = k.width;
    *height = k.height;
    QMutexLocker guard(&lock);
    known.insert(key, k);
    return true;
}

QString sizeText(int pixels)
{
    // The final 0 of the pattern keeps one digit, so a zero size writes "0".
    return Format(double(pixels), QStringLiteral("###0"));
}

} // namespace

QString CreaTagImg(const QString& nImm, const QString& programFolder, const QString& cartellaTemplate)
{
    int width = 0;
    int height = 0;
    if (!pictureInFolder(joinPath(programFolder, cartellaTemplate), nImm, &width, &height))
        return MettiVirgolette(QLatin1String("<img src=|") + nImm + QLatin1String("|>"));
    return MettiVirgolette(QLatin1String("<img src=|") + nImm + QLatin1String("| height=|") + sizeText(height)
                           + QLatin1String("| width=|") + sizeText(width) + QLatin1String("|>"));
}

QString CreaTagImg(const QString& nImm, const ShopState& shop)
{
    return CreaTagImg(nImm, programDir(), shop.CartellaTemplate);
}

QString CreaTagLingua(const QString& Pagina, int nl, const ShopState& shop, const QString& programFolder)
{
    // Checked first because nl - 1 indexes NomiLingue below.
    if (nl < 1 || nl > 4)
        throw std::invalid_argument("CreaTagLingua: language number outside 1..4");
    const QString suffix = nl == 1 ? QString() : QStringLiteral("_l%1").arg(nl);

    // The address of the page in language nl: the built language's suffix out, nl's in.
    QString link = PutExt(Pagina, shop.EstensionePagine);
    // Removes the first "_l2", "_l3" or "_l4" that stands before a dot, keeping the dot:
    // "rep_l3.php?n=2" becomes "rep.php?n=2" before nl's suffix is put in.
    for (int i = 2; i <= 4; ++i) {
        const qsizetype at = link.indexOf(QStringLiteral("_l%1.").arg(i));
        if (at >= 0)
            link.remove(at, 3);
    }
    link = PutSuffisso(link, suffix);
    // Everything after "?n=" is replaced by a PHP echo of $sp, so the number is written when the
    // page runs.
    const qsizetype query = link.indexOf(QLatin1String("?n="));
    if (query >= 0)
        link = link.left(query + 3) + QLatin1String("<?php echo $sp; ?>");

    const QString name = shop.NomiLingue[std::size_t(nl - 1)];
    int width = 0;
    int height = 0;
    if (!pictureInFolder(joinPath(programFolder, QStringLiteral("languages")), name + QLatin1String(".gif"),
                         &width, &height))
        return MettiVirgolette(QLatin1String("<a href=|") + link + QLatin1String("|>") + name + QLatin1String("</a>"));
    return MettiVirgolette(QLatin1String("<a href=|") + link + QLatin1String("|><img src=|mrcx_") + name
                           + QLatin1String(".gif| height=|") + sizeText(height) + QLatin1String("| width=|")
                           + sizeText(width) + QLatin1String("| border=|0|></a>"));
}

QString CreaTagLingua(const QString& Pagina, int nl, const ShopState& shop)
{
    return CreaTagLingua(Pagina, nl, shop, programDir());
}

} // namespace mx
