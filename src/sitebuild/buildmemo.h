#pragma once
// What a completed build leaves for the next one, so that a build after few edits (or none)
// merges again only the department pages whose inputs changed, and keeps the staging database
// when nothing that goes into it changed; the output stays the bytes a full build would write.
//
// The memo is the file db/build.memo of the shop folder, written atomically by a build that
// completed and deleted by every build as it starts: a build that stops leaves none, and the
// next build is a full one. It is used only with the selective build (which keeps unchanged
// pages untouched anyway).
//
// For each department of each language it holds:
// - the digest of everything the item body reads (the products as the language sees them, the
//   department's fields, the item settings, the page name, the items per sub-page, the
//   columns, the tag database's layout): equal digests give equal item records, list entries,
//   showcase cells and staging rows;
// - the names of the page record's fields that the two merges of its page read (the tag
//   passes look fields up by name, and a value may hold further tags, so the names are those
//   actually looked up), and the digest of the template, the merge options, the language
//   module and custom tags and the values of those fields: equal digests give an equal page,
//   as the merges read nothing else;
// - the page file as the build left it (a file changed since is merged again);
// - what its items added to the shop-wide list and the showcase.
// And for the whole build: the digest of the staging database's inputs that are not
// departments (its empty database, the department and option-code rows, each language's option
// names), the staging database file as the build left it, and the state of the shop database
// file as the build left it: when the next build finds it the same, the products are those
// the digests were made of, and are not read again for them.
#include "platform/db/value.h"
#include "platform/files.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace mx {

class TagRecord;

// A digest of values added one after the other; every value is added with its kind and size,
// so that no two different sequences run together into the same bytes. The values are gathered
// and hashed in large pieces (the item keys add a few bytes at a time, hundreds of thousands of
// times); the digest is that of the bytes in order, however they were gathered.
class Digest {
public:
    Digest();
    Digest& add(const QString& text);
    Digest& add(const QByteArray& bytes);
    Digest& add(QByteArrayView bytes);
    Digest& add(qint64 n);
    Digest& add(const Value& v);
    // A value as the database stores it: its storage class and its bytes (an integer's or a
    // real's 8 bytes, a text's or a blob's, none for a null), in fewer bytes than add() takes.
    Digest& addStored(int storage, QByteArrayView bytes);
    QByteArray result();

private:
    void put(QByteArrayView bytes);
    void flush();

    static constexpr qsizetype kPiece = 4096;
    QCryptographicHash m_hash;
    char m_pending[kPiece]; // gathered, not hashed yet
    qsizetype m_size = 0;
};

// The digests of long field values, each field's last one kept while its value is the very same
// text (one language's department drop-down is one text shared by all its department pages):
// that text is then not read again. One thread's.
class ValueDigests {
public:
    static constexpr qsizetype kLong = 2048; // a text this long goes into a page's digest as its own digest
    QByteArray of(const QString& field, const QString& text);

private:
    struct Known {
        QString text; // held, so that its characters stay where they are
        QByteArray digest;
    };
    QHash<QString, Known> m_known;
};

// The digest of the values of the named fields of a record as the tag passes read them
// (tagValueText; a field the record lacks counts as missing): a text as it is, a long one as its
// digest. listField: a field that goes in as the digest of its text, or as listDigest when that
// is given (the department list, which a department whose items did not change does not make
// again). known: long values' digests kept from call to call (null: none).
QByteArray recordValuesDigest(const TagRecord& record, const QStringList& names, const QString& listField = {},
                              const QByteArray& listDigest = {}, ValueDigests* known = nullptr);

struct DepartmentMemo {
    QString key;                  // the department's ID
    QByteArray itemKey;
    QByteArray productsKey;       // the digest of its products as stored (part of itemKey)
    qint32 products = 0;          // their number
    QByteArray pageKey;           // empty: the page must be merged
    QStringList firstNames;       // fields read by the first merge (sub-page 1), lower case, sorted
    QStringList secondNames;      // fields read by the second merge
    QByteArray departmentList;    // digest of the department list (field elenco of the second merge)
    QString page;                 // the page file
    FileStamp stamp;
    QString shopList;             // what its items added to the shop-wide list
    QStringList showcase;         // its showcase cells
};

struct LanguageMemo {
    QByteArray optionNames;       // digest of the staging rows of the language's option names
    QList<DepartmentMemo> departments; // in the order of the categories set
};

struct BuildMemo {
    QByteArray stagingInputs;     // digest of the staging database's rows that are not departments'
    FileStamp staging;            // db/sql.mdb as the build left it
    QByteArray catalogue;         // the shop database as the build left it (catalogueState)
    int languages = 0;
    std::array<LanguageMemo, 4> language;

    // The memo of the shop folder, or nullopt when there is none or it cannot be read (or was
    // written by another version of the program).
    static std::optional<BuildMemo> read(const QString& path);
    // Writes it atomically; false when it cannot.
    bool write(const QString& path) const;
};

// The state of the shop database file: its stamp (device, inode, size, times of change) and its
// header, which holds the count of the changes committed to it. Equal states mean that nothing
// was written to it in between; empty when the file cannot be read.
QByteArray catalogueState(const QString& databasePath);

// <shopFolder>/db/build.memo
QString buildMemoPath(const QString& shopFolder);
// <shopFolder>/db/sql.prev: the staging database of the build before, while a build decides
// whether it stays.
QString previousStagingPath(const QString& shopFolder);

} // namespace mx
