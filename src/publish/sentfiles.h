#pragma once
// The record of sent files, mxftp.mdb in the shop folder (table file: nome, data, peso; table
// pendenti: names the server may still hold that no visitor may reach), and the shop-files
// list of the last build (mxftp.dat).
//
// The upload reads the whole record once (load) and decides every file against that copy;
// each file the server confirmed is written at once in its own transaction (record), so an
// upload killed at any moment leaves a record that never names a file it did not send.
// Keys are compared without regard to ASCII case, as the column's NOCASE collation does.
//
// A file goes out again when its date or its size differs from its row in any way: a later
// date, an earlier one (a copy keeps its source's date, so a file replaced by an older one,
// such as another template's style sheet, is older than the one that was sent) or the same
// date with another size.
//
// Dates are local wall-clock times kept to the millisecond: data holds the text
// "yyyy-MM-dd HH:mm:ss.zzz", which every reader of the column takes as a date. Rows written
// in whole seconds (older records) read as the start of their second: a file whose date has
// milliseconds goes out once more and is recorded to the millisecond from then on.
#include "platform/db/database.h"

#include <QDateTime>
#include <QHash>
#include <QString>

namespace mx {

class SentFiles {
public:
    enum class State {
        New,       // no row: the file was never sent to this host and folder
        Changed,   // another date (later or earlier) or another size than its row
        Unchanged, // the date and size of its row
    };

    // Opens the record (DbError when it cannot be opened) and reads every row.
    explicit SentFiles(const QString& path);
    ~SentFiles();
    SentFiles(const SentFiles&) = delete;
    SentFiles& operator=(const SentFiles&) = delete;

    // The key's state for a file last changed at `modified` with `size` bytes. A row whose
    // date cannot be read counts as day zero (30 December 1899, 00:00), a row without a size as
    // another size: the file is changed.
    State state(const QString& key, const QDateTime& modified, qint64 size) const;
    // Adds the key's row or updates its date and size. False when the write failed (the file
    // is then simply sent again by a later run).
    bool record(const QString& key, const QDateTime& modified, qint64 size);
    // PulisciDB: forgets every row whose key begins with prefix, compared exactly apart from
    // ASCII case (no wildcards). Errors are ignored.
    void forget(const QString& prefix);

    // The names the server may hold that no visitor may ever read: a file's temporary name from
    // before its send until it is renamed into place, and the database scripts from before
    // their send until the server has deleted them. Keys as above. Noted (committed) before the
    // server can hold the file; the next upload to the folder has the server delete every name
    // still noted. False when the note could not be written.
    bool notePending(const QString& key);
    void clearPending(const QString& key);
    // The keys noted that begin with prefix (compared apart from ASCII case).
    QStringList pending(const QString& prefix);

    // The text a date is stored as: "yyyy-MM-dd HH:mm:ss.zzz".
    static QString dateText(const QDateTime& date);

private:
    struct Row {
        qint64 when = 0;  // local wall-clock milliseconds (stamp)
        qint64 size = -1; // -1: unknown
    };
    static QString fold(const QString& key);
    // Milliseconds of a local wall-clock time, counted from the start of the Julian period,
    // so that times compare as the dates the record shows, without time-zone conversions.
    static qint64 stamp(const QDateTime& date);
    // The stamp of a stored date text ("yyyy-MM-dd[ HH:mm[:ss[.fff]]]", "T" also separating);
    // day zero when it cannot be read.
    static qint64 storedStamp(const QString& text);

    Database m_db;
    QHash<QString, Row> m_rows; // folded key -> row
};

// CaricaListaFiles: the whole upload list of the shop folder (mxftp.dat), upper-cased; ""
// when it cannot be read.
QString CaricaListaFiles(const QString& shopFolder);
// Whether the last build wrote the file: "#" + its full path + "#" occurs in the list,
// without regard to case.
bool inListaFiles(const QString& mxFiles, const QString& fullPath);

} // namespace mx
