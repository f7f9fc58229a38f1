#pragma once
// The tag database and the staging database read and written through the database layer, and
// ExpanderDatabases, which a build keeps for one language (see there).
#include "generation/expander_records.h"
#include "generation/staging.h"
#include "platform/db/database.h"
#include "platform/serialworker.h"

#include <QSet>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <memory>
#include <vector>

namespace mx {

struct PageOptions;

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
// commit() (one sub-page) are written at commit, many to a statement, all or none; each value is
// checked against its column's type first, and a value the column refuses is left out of the
// row. The first begin() opens one transaction that stays open over the following sub-pages
// until commitAll() (the language's one transaction); destroying the object rolls back what
// commitAll() did not commit.
class StagingDatabase final : public StagingTarget {
public:
    // background: the database work of each commit() runs on a thread of its own while the
    // caller goes on. An error of that work is thrown by the next call (or commitAll()); the
    // caller must not use the database itself meanwhile.
    explicit StagingDatabase(Database db, bool background = false);
    ~StagingDatabase() override;
    void checkTables(const QString& suffix) override;
    void addRow(const QString& table, const TagRecord& row) override;
    void addRowAfter(const QString& table, const QList<TagRecord::Field>& leading, const TagRecord& rest) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    // Commits the transaction of the sub-pages written so far. Throws DbError.
    void commitAll();

private:
    // What the writing uses: the connection, the tables read so far and the statements made;
    // held by every piece of work handed to the background thread, so it outlives them all.
    struct Shared;
    const StagingTable& table(const QString& name);
    // Runs work on the writer, or at once without one.
    void onWriter(std::function<void()> work);
    // Waits for the writer (throwing its error); a no-op without one.
    void drainWriter();
    void flush();

    std::shared_ptr<Shared> m_shared;
    StagingRowMaker m_maker;
    const StagingTable* m_lastTable = nullptr; // the table of the last row added, by its name as given
    QString m_lastTableName;
    std::vector<StagingRow> m_pending;
    bool m_batch = false;
    QSet<QString> m_checkedTables; // the staging tables found so far
    std::unique_ptr<SerialWorker> m_writer;
};

// A template as a merge starts from it: the text as read and decoded, and the text prepared for
// the first pass (prepareTemplate in expander.h).
struct PreparedTemplate {
    QString text;
    QString prepared;
};

// The staging database of a shop folder: <shop>/db/sql.mdb.
QString stagingDatabasePath(const QString& shopFolder);

// What a build keeps for one language while it merges that language's pages:
// - the tag database (opened shared on first use, kept while the path stays);
// - the staging database, with one transaction for all the language's sub-pages;
// - each template read, decoded and prepared once (checked against the file before each use, so
//   a template that the next CreaPool rewrites is read again);
// - the setting "PHP4.1VARS", read once.
// Lifecycle: make one per build language (or reuse it after close()); merge the pages through
// ExpanderEnv::databases; then call close(), which commits the language's staging rows and
// closes both databases. close() must come before the build replaces source.mdb or sql.mdb with
// a fresh copy, and before anything else reads the staging rows. A build that stops on an error
// may just destroy the object: the destructor rolls back the rows close() did not commit.
class ExpanderDatabases {
public:
    // backgroundStaging: the staging rows are written by a thread of their own (see
    // StagingDatabase); a build sets it, as nothing else uses the staging database meanwhile.
    explicit ExpanderDatabases(bool backgroundStaging = false);
    ~ExpanderDatabases();
    ExpanderDatabases(const ExpanderDatabases&) = delete;
    ExpanderDatabases& operator=(const ExpanderDatabases&) = delete;

    TagSource& tagSource(const QString& path);
    StagingTarget& staging(const QString& path);
    // The template of options.templatePath prepared for options (see prepareTemplate), or null
    // when the file cannot be read. The templates and the setting may be asked for from several
    // threads at once (the build's merges); the databases may not.
    std::shared_ptr<const PreparedTemplate> preparedTemplate(const PageOptions& options);
    bool php41Vars();

    // Commits the staging rows merged so far (the transaction goes on for later pages). Throws
    // DbError.
    void commit();
    // Commits the staging rows, then closes both databases and forgets the templates. Throws
    // DbError when the commit fails (the databases are closed all the same, the rows rolled back).
    void close();

private:
    struct CachedTemplate;
    void release() noexcept;

    QString m_tagPath, m_stagingPath;
    Database m_tagDb, m_stagingDb;
    std::unique_ptr<TagDatabaseSource> m_tag;
    std::unique_ptr<StagingDatabase> m_staging;
    std::mutex m_templatesLock; // guards the two below
    std::map<QString, std::unique_ptr<CachedTemplate>> m_templates;
    std::optional<bool> m_php41Vars;
    bool m_backgroundStaging = false;
};

} // namespace mx
