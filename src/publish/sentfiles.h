#pragma once
// The record of sent files, mxftp.mdb in the shop folder (table file: nome, data, peso), and
// the shop-files list of the last build (mxftp.dat).
//
// The upload reads the whole record once (load) and decides every file against that copy;
// each file the server confirmed is written at once in its own transaction (record), so an
// upload killed at any moment leaves a record that never names a file it did not send.
// Keys are compared without regard to ASCII case, as the column's NOCASE collation does.
#include "platform/db/database.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace mx {

class SentFiles {
public:
    // Opens the record (DbError when it cannot be opened) and reads every row.
    explicit SentFiles(const QString& path);
    ~SentFiles();
    SentFiles(const SentFiles&) = delete;
    SentFiles& operator=(const SentFiles&) = delete;

    // The date of the key's row: nullopt without a row; a row whose date cannot be read
    // gives day zero (30 December 1899, 00:00), so the file counts as changed.
    std::optional<QDateTime> lookup(const QString& key) const;
    // Adds the key's row or updates its date and size. False when the write failed (the file
    // is then simply sent again by a later run).
    bool record(const QString& key, const QDateTime& date, qint64 size);
    // PulisciDB: forgets every row whose key begins with prefix, compared exactly apart from
    // ASCII case (no wildcards). Errors are ignored.
    void forget(const QString& prefix);

    // The date as the record keeps it: whole seconds.
    static QDateTime stored(const QDateTime& date);
    static QDateTime dayZero();

private:
    static QString fold(const QString& key);
    Database m_db;
    QHash<QString, QDateTime> m_rows; // folded key -> date
};

// CaricaListaFiles: the whole upload list of the shop folder (mxftp.dat), upper-cased; ""
// when it cannot be read.
QString CaricaListaFiles(const QString& shopFolder);
// Whether the last build wrote the file: "#" + its full path + "#" occurs in the list,
// without regard to case.
bool inListaFiles(const QString& mxFiles, const QString& fullPath);

} // namespace mx
