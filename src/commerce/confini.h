#pragma once
// The settings file conf.ini of a payment method (code/<Folder>/conf.ini). One reader serves the
// settings windows and the site build.
//
// Reading: the file is code-page text; a line ends at CR LF or at a lone CR (a lone LF stays
// inside the line). A line holding "=" is an entry: the key is the text before the first "=",
// the value all the text after it; neither is trimmed and keys are compared exactly. Other lines
// (empty ones and comments) carry nothing.
//
// Writing: the kept lines (each "key=value" CR LF, in file order), one empty line, then the
// window's own keys in its order, each "key=value" CR LF. Read back, the empty line is dropped,
// so the layout is stable across saves.
#include <QList>
#include <QString>

namespace mx {

struct ConfEntry {
    QString key;
    QString value;
    bool operator==(const ConfEntry&) const = default;
};

// The entries of a conf.ini text, in file order.
QList<ConfEntry> parseConf(const QString& text);

struct ConfFile {
    enum class State {
        Read,       // entries hold the file
        Missing,    // no file: the caller's start values hold
        Unreadable, // a file is there but could not be read: it must never be overwritten blindly
    };
    State state = State::Missing;
    QList<ConfEntry> entries;
};
ConfFile readConf(const QString& path);

// One entry as a kept line: key, "=", value, CR LF.
QString confLine(const QString& key, const QString& value);
// The saved layout: kept (lines already ending in CR LF), CR LF, then each own entry.
QString confText(const QString& kept, const QList<ConfEntry>& own);

} // namespace mx
