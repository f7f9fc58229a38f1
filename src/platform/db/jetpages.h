#pragma once
// Checks of an Access (Jet 3 and Jet 4) file's page structure, for the reader's libmdb backend.
//
// libmdb follows what the pages say: a page map or a data page it cannot follow ends a table
// early (with a warning on standard error, nothing more), a row offset out of place shifts the
// values of a row, and a chain of pages that points back into itself is walked again. A copy
// cut short, or with a damaged page, must be refused rather than read in part, so the reader
// checks each structure before libmdb is let at it: the table definition's chain of pages, the
// usage map and the pages it names, each data page's header and row offsets, each row's own
// layout, and the chain of a memo kept outside its row.
//
// The file is read through a handle of its own; nothing here touches libmdb's buffers. Every
// check answers false for damage; the caller names the table in its error.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace mx::foreigndb {

// Where the fields of a table definition are, as the format's constants give them.
struct JetLayout {
    bool jet4 = true;
    int pageSize = 4096;
    int rowCountAt = 12;   // a data page's row count
    int usageMapAt = 55;   // a definition's pointer to its usage map row
    int freeMapAt = 59;    // and to its free-space map row
};

// A column's place in the row layout.
struct JetRowColumn {
    int rowColumn = 0;   // its number among the row's columns (deleted ones counted)
    bool fixed = false;
    int fixedOffset = 0; // fixed columns: where its bytes start after the row's column count
    int fixedSize = 0;   // fixed columns: its size (0 for Yes/No)
};

class JetPages {
public:
    JetPages(const QString& path, const JetLayout& layout);

    quint32 pageCount() const { return m_pageCount; }

    // The definition starting at page: every page of its chain in the file, a definition page,
    // visited once.
    bool definitionChain(quint32 page);
    // The data pages the definition's usage map names, each checked as a data page of that
    // table (dataPage); false for a map that cannot be followed.
    bool mapPages(quint32 definitionPage, QList<quint32>* pages);
    // A data page of the table whose definition is at owner: its kind, its owner, its row count
    // and its row offsets (inside the page, after the header, each row before the previous).
    bool dataPage(const unsigned char* page, quint32 owner) const;
    // The row at start (size bytes) of a page already checked: its column count, its trailer
    // (null mask, variable offsets) and the ends of its variable data all in place.
    bool row(const unsigned char* page, int start, int size, const QList<JetRowColumn>& columns) const;
    // The memo whose 12-byte header is at header: inline within size bytes, or on pages of
    // long values whose chain stays inside the file and never comes back.
    bool memo(const unsigned char* header, int size);

private:
    const QByteArray& page(quint32 number);
    bool mapRow(quint32 pointer, QByteArray* row);
    // The row at index of a page (any owner); false when the index or offsets are out of place.
    bool rowOf(const QByteArray& page, int index, int* start, int* size) const;

    QFile m_file;
    JetLayout m_layout;
    quint32 m_pageCount = 0;
    quint32 m_cached = 0xFFFFFFFF;
    QByteArray m_page;
};

} // namespace mx::foreigndb
