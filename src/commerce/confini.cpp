/*
 * Reads and writes the key=value settings text. parseConf splits code-page text into entries,
 * readConf tells a missing file from an unreadable one before parsing, and confLine and confText
 * build the saved layout that parseConf reads back unchanged.
 */
#include "commerce/confini.h"

#include "platform/files.h"
#include "platform/textfile.h"

namespace mx {

QList<ConfEntry> parseConf(const QString& text)
{
    QList<ConfEntry> entries;
    for (const QString& line : splitLines(text, LineEnds::CrOnly)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0)
            entries.append({line.left(eq), line.mid(eq + 1)});
    }
    return entries;
}

ConfFile readConf(const QString& path)
{
    ConfFile conf;
    if (!fileExists(path))
        return conf;
    const std::optional<QString> text = readTextFile(path);
    // Only a file that exists but cannot be read becomes Unreadable, and the existence check above
    // keeps that apart from a missing file.
    if (!text) {
        conf.state = ConfFile::State::Unreadable;
        return conf;
    }
    conf.state = ConfFile::State::Read;
    conf.entries = parseConf(*text);
    return conf;
}

QString confLine(const QString& key, const QString& value)
{
    return key + QLatin1Char('=') + value + QStringLiteral("\r\n");
}

QString confText(const QString& kept, const QList<ConfEntry>& own)
{
    QString text = kept + QStringLiteral("\r\n");
    for (const ConfEntry& e : own)
        text += confLine(e.key, e.value);
    return text;
}

} // namespace mx
