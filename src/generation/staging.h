#pragma once
// The rows of the staging database in the making, in pieces that threads can share: the tables
// read once (StagingSchema), rows converted for their columns where a merge makes them
// (StagingBatch, one per merge or per department), and one writer that owns the database
// connection and writes batches in the order it is given them (StagingWriter). StagingDatabase
// (expander_db.h) puts the same pieces together for a merge that writes at once.
#include "generation/expander_records.h"
#include "platform/db/database.h"
#include "platform/db/jettype.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace mx {

class SerialWorker;

// One staging table: its fields in table order.
struct StagingTable {
    QString name;
    QList<FieldDef> fields;
    QHash<QString, int> index; // lower-case field name -> position

    static StagingTable of(const TableDef& def);
};

// A row ready to write: the positions of the fields it sets (in table order) and their values,
// converted for their columns.
struct StagingRow {
    const StagingTable* table = nullptr;
    QList<int> columns;
    QList<Value> values;
};

// Turns the fields of a record into a row of a table: each field goes into the column of the
// same name (without regard to case); a field the table lacks, or whose value the column
// refuses (a type mismatch), is left out; later fields of a name overwrite earlier ones. The
// column of each field is worked out once for a run of rows with the same field names.
class StagingRowMaker {
public:
    StagingRow row(const StagingTable& table, const QList<TagRecord::Field>& leading, const TagRecord& rest);

private:
    struct Mapping {
        QStringList layout; // the field keys the columns were worked out for
        QList<int> columnOf;
    };
    std::map<const StagingTable*, Mapping> m_mappings;
};

// Writes rows through a connection: the rows of one table with the same fields that follow each
// other go through one prepared INSERT, bound anew for each row (with the type-check triggers
// on the tables, cheaper than one statement of many rows). Rows of several tables keep their
// order table by table. Throws DbError.
class StagingRowWriter {
public:
    void write(Database& db, std::vector<StagingRow> rows);

private:
    const QString& insertStatement(const StagingTable& t, const QList<int>& cols);
    struct InsertText {
        QList<int> columns;
        QString sql;
    };
    std::map<const StagingTable*, InsertText> m_insertTexts;
};

// The staging tables a build writes, read once from the staging database. Read-only afterwards,
// so merges on any thread look tables up in it.
class StagingSchema {
public:
    // Reads every table of the database.
    explicit StagingSchema(const Database& db);
    // The table of that name (without regard to case), or nullptr.
    const StagingTable* table(const QString& name) const;
    QString databasePath() const { return m_path; }

private:
    QString m_path;
    std::map<QString, std::unique_ptr<StagingTable>> m_tables; // by lower-case name
};

// The rows one worker makes (a department's sub-pages): each sub-page's rows, between begin()
// and commit(), form a group that is written all or none. Handed whole to a StagingWriter.
class StagingBatch final : public StagingTarget {
public:
    explicit StagingBatch(const StagingSchema& schema) : m_schema(schema) {}
    void checkTables(const QString& suffix) override;
    void addRow(const QString& table, const TagRecord& row) override;
    void addRowAfter(const QString& table, const QList<TagRecord::Field>& leading, const TagRecord& rest) override;
    void begin() override;
    void commit() override;
    void rollback() override;

    // The groups committed so far, taken out of the batch.
    std::vector<std::vector<StagingRow>> takeGroups() { return std::exchange(m_groups, {}); }

private:
    const StagingTable& table(const QString& name) const;

    const StagingSchema& m_schema;
    StagingRowMaker m_maker;
    std::vector<StagingRow> m_open; // the group being made
    bool m_inGroup = false;
    std::vector<std::vector<StagingRow>> m_groups;
};

// Runs write under the savepoint name of db: what it wrote stays only when it returns; when it
// throws, its statements are undone and its exception passes on.
void inSavepoint(Database& db, const QString& name, const std::function<void()>& write);

// Writes the groups handed to it, in that order, on a thread of its own with a connection of its
// own, all in one transaction (each group under a savepoint of its own: all or none). The first
// failure is kept: later groups are dropped and finish() throws it.
class StagingWriter {
public:
    // path: the staging database (opened on the writer's thread; a failure to open it is the
    // writer's first failure).
    explicit StagingWriter(const QString& path);
    // Stops the writer: what it did not write yet is dropped, the transaction rolled back.
    ~StagingWriter();
    StagingWriter(const StagingWriter&) = delete;
    StagingWriter& operator=(const StagingWriter&) = delete;

    void write(std::vector<std::vector<StagingRow>> groups);
    // Runs work on the writer's connection, after the groups written before it (the build's
    // own rows that are not a merge's).
    void run(std::function<void(Database&)> work);
    // Waits for everything handed over, then commits the transaction and closes the
    // connection. Throws the first failure (DbError); the rows are then rolled back.
    void finish();

private:
    struct Connection; // the writer thread's own: the database and what it worked out
    std::shared_ptr<Connection> m_connection;
    std::unique_ptr<SerialWorker> m_worker;
};

} // namespace mx
