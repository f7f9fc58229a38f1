/*
 * Turns the showcase alignment choice 0..4 into an align value and an optional inline float style,
 * and turns such a pair back into its choice. It also loads the text of mrcx_vet.ini from the page
 * pool folder.
 */
#include "generation/showcase.h"

#include "generation/pool.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace mx {

namespace {

const QLatin1String kFloatLeft("style=\"float: left\"");
const QLatin1String kFloatRight("style=\"float: right\"");

} // namespace

ShowcaseAlignment showcaseAlignment(int choice)
{
    // Choice 1, and any choice outside 0..4, gives center with no style; choices 3 and 4 add the
    // float style to left and right.
    switch (choice) {
    case 0: return { QStringLiteral("left"), QString() };
    case 2: return { QStringLiteral("right"), QString() };
    case 3: return { QStringLiteral("left"), kFloatLeft };
    case 4: return { QStringLiteral("right"), kFloatRight };
    default: return { QStringLiteral("center"), QString() };
    }
}

// This is the inverse of showcaseAlignment. Left or right with any other style text gives the
// plain choice 0 or 2, and an unrecognised align gives -1.
int showcaseAlignmentChoice(const QString& vetalign, const QString& vetalignstyle)
{
    if (vetalign == QLatin1String("left"))
        return vetalignstyle == kFloatLeft ? 3 : 0;
    if (vetalign == QLatin1String("center"))
        return 1;
    if (vetalign == QLatin1String("right"))
        return vetalignstyle == kFloatRight ? 4 : 2;
    return -1;
}

QString CaricaVetFile(const QString& cartellaPoolPagine)
{
    // The file name is matched with findNoCase; an empty result means no such file, and the text
    // is then empty.
    const QString name = findNoCase(cartellaPoolPagine, QStringLiteral("mrcx_vet.ini"));
    if (name.isEmpty())
        return {};
    bool ok = false;
    const QByteArray bytes = readFileBytes(joinPath(cartellaPoolPagine, name), &ok);
    if (!ok)
        return {};
    // A file of only spaces, CR and LF counts as empty. A tab or any other byte makes it content,
    // which is decoded as CP-1252.
    for (char c : bytes) {
        if (c != ' ' && c != '\r' && c != '\n')
            return fromCp1252(bytes);
    }
    return {};
}

QString CaricaVetFile(const Pool& pool)
{
    // Reads from the page pool folder that the last CreaPool filled.
    return CaricaVetFile(pool.CartellaPoolPagine);
}

} // namespace mx
