#pragma once
// The tag database and the staging database read and written through the database layer.
// ExpanderDatabases keeps both open across merges (a build opens them once per language);
// close it before the build replaces either file.
#include "generation/expander_records.h"
#include "platform/db/database.h"

#include <map>
#include <memory>
#include <vector>

namespace mx {

// The tag database: categoria holds the page record (its first record), articoli the item
// records (read in the order of contatore + 0).
class TagDatabaseSource final : public TagSource {
public:
    explicit TagDatabaseSource(Database db);
    TagRecord pageRecord() override;
    QList<TagRecord> itemRecords() override;

private:
    Database m_db;
};

// The staging database sql.mdb of the shop's db folder. The rows added between begin() and
// commit() are written at commit, many to a statement; each value is checked against its
// column's type first, and a value the column refuses is left out of the row.
class StagingDatabase final : public StagingTarget {
public:
    explicit StagingDatabase(Database db);
    ~StagingDatabase() override;
    void checkTables(const QString& suffix) override;
    void addRow(const QString& table, const TagRecord& row) override;
    void begin() override;
    void commit() override;
    void rollback() override;

private:
    struct Table;
    struct Row {
        QList<int> columns; // indexes of the table's fields, in table order
        QList<Value> values;
    };
    Table& table(const QString& name);
    void flush();

    Database m_db;
    std::map<QString, std::unique_ptr<Table>> m_tables; // by lower-case name
    std::vector<std::pair<Table*, Row>> m_pending;
    bool m_batch = false;
    bool m_ownTransaction = false;
};

// The staging database of a shop folder: <shop>/db/sql.mdb.
QString stagingDatabasePath(const QString& shopFolder);

class ExpanderDatabases {
public:
    ExpanderDatabases();
    ~ExpanderDatabases();
    ExpanderDatabases(const ExpanderDatabases&) = delete;
    ExpanderDatabases& operator=(const ExpanderDatabases&) = delete;

    // The tag database at path, opened shared on first use and kept while the path stays.
    TagSource& tagSource(const QString& path);
    // The staging database at path, likewise.
    StagingTarget& staging(const QString& path);
    void close();

private:
    QString m_tagPath, m_stagingPath;
    Database m_tagDb, m_stagingDb;
    std::unique_ptr<TagDatabaseSource> m_tag;
    std::unique_ptr<StagingDatabase> m_staging;
};

} // namespace mx
