#pragma once
// The page expander: merges one template page with the page record (and, for department
// pages, the item records) of the tag database into one output page.
//
// The merge runs in small stages that can be used alone: the page address (parsePageAddress),
// the text stages (expandPage: generator tag, modern PHP names, the tag passes, the department
// mode or the page prologue) and the writing of the page (writePage). ElaboraFile runs them in
// order over a tag source and a staging target, or over the databases at the given paths.
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace mx {

struct ShopState;
namespace fs {
class SyncCollector;
}
class TagTables;
class TagSource;
class StagingTarget;
class ExpanderDatabases;
struct PreparedTemplate;
class TagRecord;

// What a merge takes from around it.
struct ExpanderEnv {
    const ShopState* shop = nullptr;     // CartellaNegozio (staging database), CostruzioneSelettiva
    const TagTables* tags = nullptr;     // language module and custom tags (null: none loaded)
    bool priceListOneRestricted = false; // the price-list-1 block of the order page (see
                                         // priceListOneRestricted in expander_blocks.h)
    // Databases kept open across merges (once per build language); null: every call opens
    // and closes its own.
    ExpanderDatabases* databases = nullptr;
    // Where the department mode writes its staging rows; null: the staging database of the
    // shop folder (through databases when given).
    StagingTarget* staging = nullptr;
    // Records the pages written, which its owner syncs later; null: each page is synced as it
    // is written.
    fs::SyncCollector* pages = nullptr;
    // The setting "PHP4.1VARS" when the caller read it already (through databases, or here).
    std::optional<bool> php41Vars;
    // Receives the names (lower case) of the page record's fields the merge looks up; null:
    // none kept. With the template, the options and the language module and custom tags, their
    // values are everything the merge's text depends on.
    QSet<QString>* lookups = nullptr;
    // One of the program's own server scripts is merged (funcs.php, updatedb.php, the back
    // office): the only merges where the tags of the server's credentials expand.
    bool serverScript = false;
};

// What the output path tells: the path to write (without "?n=..."), the page root (the file
// name before the first ".php", "" without ".php") and the sub-page number (the number that
// starts the text after "?n=", 0 without "?n=").
struct PageAddress {
    QString path;
    QString pageRoot;
    int subPage = 0;
};
PageAddress parsePageAddress(const QString& outputPath);
// path without "?n=" and what follows.
QString cutPageNumber(const QString& path);

// Everything the text stages need to know about one merge.
struct PageOptions {
    QString templatePath;  // without "?n="
    bool phpPage = false;  // department mode
    QString suffix;        // language suffix
    int columns = 1;
    QString pageRoot;
    int subPage = 0;
    bool php41Vars = false;              // setting "PHP4.1VARS" is "1"
    bool priceListOneRestricted = false;
    const TagTables* tags = nullptr;
    QSet<QString>* lookups = nullptr; // see ExpanderEnv
    // The credential tags (isCredentialTag) expand, where the script itself writes them; in
    // every other merge they expand to nothing.
    bool serverScript = false;
};

// The text stages from the template as read to the page to write. Returns nullopt after
// showing the message of a faulty item block (department mode). Throws TemplateError (already
// located in the template file) for a faulty tag, DbError from the databases.
// items: the item records (used in department mode only).
std::optional<QString> expandPage(const QString& templateText, const PageOptions& options,
                                  const TagRecord& page, const QList<TagRecord>& items,
                                  StagingTarget& staging);

// The template text as the first tag pass starts from it: the generator tag inserted (HTML
// templates), the old PHP names modernised (php41Vars) and the escaped tag brackets normalised.
// It depends only on the template, options.templatePath, options.phpPage and options.php41Vars,
// so a build prepares each template once per language (ExpanderDatabases keeps them).
QString prepareTemplate(const QString& templateText, const PageOptions& options);

// expandPage from a prepared template (prepared = prepareTemplate(templateText, options)).
// With assemble false (a department sub-page from the second on, whose text is not written)
// the staging rows are written and every error is raised as usual, but the page text is not
// put together: the result is then an empty text.
std::optional<QString> expandPrepared(const QString& templateText, const QString& prepared,
                                      const PageOptions& options, const TagRecord& page,
                                      const QList<TagRecord>& items, StagingTarget& staging,
                                      bool assemble = true);

// Whether the setting "PHP4.1VARS" (section "AppIni") is "1".
bool readPhp41Vars();

// The failure to write an output page, with the system's error code (ENOSPC: a full disk).
class PageWriteError : public std::runtime_error {
public:
    explicit PageWriteError(const QString& path, int systemError = 0);
    const QString& path() const { return m_path; }
    int systemError() const { return m_systemError; }

private:
    QString m_path;
    int m_systemError;
};

// Writes the page text followed by CR LF (as code-page bytes, characters outside the code page
// as character references), atomically: a temporary file renamed over the page. With pages (the
// build's collector) the page is recorded there without a sync of its own, and the build syncs
// all its pages at the end; without a collector the page is synced at once. With selective, an
// existing file that holds the same text (followed by any number of CR LF) is left untouched;
// an empty one is always rewritten. Returns true when the file was written. Throws
// PageWriteError when it cannot be written (the page at path is then as it was).
bool writePage(const QString& path, const QString& text, bool selective, fs::SyncCollector* pages = nullptr);

// The merge. Result -1 when the page was produced (or left unchanged by the selective build,
// or not written because it is a sub-page from the second on), 0 after a message (missing
// template, faulty item block). A tag opening with no ">>" after it and a value that expands
// itself without end throw TemplateError, placed in the template file; database errors throw
// DbError; a page that cannot be written throws PageWriteError.
int ElaboraFile(const ExpanderEnv& env, TagSource& source, StagingTarget& staging,
                const QString& templatePath, const QString& outputPath, int phpPageFlag,
                const QString& suffix, int columns);
// The same over the tag database at tagDatabasePath and the staging database of the shop
// folder (env.shop->CartellaNegozio + "/db/sql.mdb"). With env.databases the databases, the
// prepared templates and the staging transaction of the language are those it keeps (see
// ExpanderDatabases); without, the call opens, commits and closes its own.
int ElaboraFile(const ExpanderEnv& env, const QString& tagDatabasePath, const QString& templatePath,
                const QString& outputPath, int phpPageFlag, const QString& suffix, int columns);
// A page that stays in memory between two merges. templateText: the merge takes it as its
// template instead of reading templatePath. output: the merge puts its page there, as the
// written file would read back (pageAsRead), instead of writing it. prepared: the template of
// templatePath as the caller prepared it already (prepareTemplate, for this merge's options).
struct PageInMemory {
    const QString* templateText = nullptr;
    QString* output = nullptr;
    std::shared_ptr<const void> hold; // keeps them alive for a merge that runs later
    std::shared_ptr<const PreparedTemplate> prepared;
};
// The text of a page as writePage writes it and a template read gives it back (characters
// outside Windows-1252 as HTML references, the closing CR LF).
QString pageAsRead(const QString& text);

// The same over a page record and item records made in memory (as the tag database would
// hold them) instead of the tag database.
int ElaboraRecords(const ExpanderEnv& env, const TagRecord& page, const QList<TagRecord>& items,
                   const QString& templatePath, const QString& outputPath, int phpPageFlag, const QString& suffix,
                   int columns, const PageInMemory& io = {});

} // namespace mx
