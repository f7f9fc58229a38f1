#pragma once
// The department pages of one build language: for every department of the categories set its
// page file (pagina + language suffix + ".php") with its sub-pages, the page record and the
// item records of each sub-page in the tag database, the first merge of every sub-page, the
// second merge that puts the department item list in place of <<1-elenco>>, and one
// upload-list entry per sub-page.
//
// DepartmentPages does the work over explicit inputs and a host that stands for the build
// (polls, merges, upload list, progress, common page tags); buildDepartmentPages(session)
// runs it inside a build.
#include "sitebuild/itemrecord.h"
#include "generation/expander.h"
#include "generation/expander_records.h"
#include "generation/navigation.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace mx {

class Database;
class LanguageProducts;
class RecordLayout;
class Recordset;
class TagRecord;
struct ShopState;

// A department's page as the loop is about to make it: what decides whether the page of the
// build before can stay (buildmemo.h).
struct DepartmentPageInputs {
    int position = 0;      // in the categories set, from 0
    QString key;           // the department's ID
    QByteArray itemKey;    // digest of the item body's inputs
    QByteArray productsKey; // digest of its products as stored (part of itemKey)
    int products = 0;      // their number
    QString modelPath;     // the template
    int columns = 1;
    QString pagina;        // page name (the staging rows' page)
    int subPages = 1;
    bool hasItems = false;
    QString pageFile;      // the page file (pagina + suffix + ".php" in the site folder)
    TagRecord page;        // the page record of every sub-page (elenco still the tag)
    bool listed = false;   // the second merge puts the department list in elenco
};

// What to make of a department.
struct DepartmentReuse {
    bool makeItems = true; // make the item records; else shopList and showcase are what they add
    bool merge = true;     // merge the page; else its file stays as the build before left it
    bool stage = false;    // without a merge: the item records' staging rows still go to the build
    QString shopList;
    QStringList showcase;
};

// A department as made, for the memo of the next build.
struct DepartmentMade {
    DepartmentPageInputs inputs;
    QString shopList;          // what its items added to the shop-wide list
    QStringList showcase;      // and to the showcase
    QString departmentList;    // the department list (when the items were made)
    bool itemsMade = true;
    bool merged = true;
};

// A department's products as the build before found them, in a catalogue not changed since.
struct KnownProducts {
    QByteArray key; // the digest of its products as stored
    int count = 0;
};

// What the department loop asks of the build around it.
class DepartmentPagesHost {
public:
    virtual ~DepartmentPagesHost() = default;
    // Message-loop pass and cancel poll; the cancel poll alone.
    virtual void poll() = 0;
    virtual void testCancel() = 0;
    // The page expander over the page record and the item records of a sub-page (the item
    // records only for the first merge); io keeps the page in memory between the two merges.
    // A failed merge ends the build.
    virtual void merge(const QString& templatePath, const QString& outputPath, int phpPageFlag, int columns,
                       const TagRecord& page, const QList<TagRecord>& items, const PageInMemory& io) = 0;
    virtual void addUploadEntry(const QString& path) = 0;
    virtual void itemDone() = 0;
    virtual void departmentDone() = 0;
    // Writes the common page tags into the page record.
    virtual void completePageRecord(ItemSink& pageRecord, const QString& departmentId) = 0;

    // A build that keeps a memo of its departments (buildmemo.h). The loop then works out the
    // digest of every department's item inputs before the first department (itemKeys), asks
    // each department what to make (reuse), hands the staging rows of a department made without
    // a merge over (stage) and tells what it made (made). By default nothing is kept and every
    // department is made whole.
    virtual bool remembers() const { return false; }
    virtual void itemKeys(const QList<QByteArray>&) {}
    // The department's products as the build before read them, when nothing of the catalogue
    // changed since (they are then not read again), else nullopt.
    virtual std::optional<KnownProducts> knownProducts(int /*position*/, const QString& /*key*/) { return std::nullopt; }
    virtual DepartmentReuse reuse(const DepartmentPageInputs&) { return {}; }
    virtual void stage(const QString& /*pageRoot*/, int /*subPage*/, int /*columns*/, const QList<TagRecord>&) {}
    virtual void made(const DepartmentMade&) {}
};

struct DepartmentPagesInput {
    const ShopState* shop = nullptr; // CartellaSito, NumeroLingue, NomiLingue, DatabaseNegozio
    QString programFolder;          // language flags of the language links
    int language = 1;               // 1..4
    QString suffix;                 // "", "_l2", "_l3", "_l4"
    // The tag database's page record and item record: their layouts, or the database to read
    // them from when they are not given.
    std::shared_ptr<const RecordLayout> pageLayout, itemLayout;
    Database* tagDatabase = nullptr;
    Recordset* categorie = nullptr; // the categories set of the language
    const DepartmentIndex* departments = nullptr; // the same departments in memory
    const MenuSnippets* snippets = nullptr;
    QString highlight;              // title highlight format of the menus
    QString poolPages;              // CartellaPoolPagine
    QString poolScripts;            // CartellaPoolScript
    int menuDepth = 1;
    bool pathInTitle = false;
    QString defaultColumns;         // text of cboAffiancati
    ItemSettings items;
};

class DepartmentPages {
public:
    DepartmentPages(const DepartmentPagesInput& input, DepartmentPagesHost& host);

    // Every department of the categories set, from its first record to its end; lists
    // receives the shop-wide item list and the showcase cells of the language.
    void run(ItemLists& lists);

    // The names (without extension, lower case) of the general pages of the page pool and of
    // the PHP scripts of the script pool, which a department page must not take; checked by
    // run() before the first department.
    static QStringList generalPageNames(const QString& poolPages, const QString& poolScripts = QString());
    // Refuses a pagina that is not one plain file-name part, that two departments share, or
    // that a general page of the language takes (CatalogueValueError).
    static void checkPageNames(const Recordset& categorie, const QString& suffix, const QStringList& generalPages);

    // The sub-page navigator of a department page.
    static QString navigator(const QString& pagina, const QString& suffix);
    // The model page of a department: template + ".htm" when it is a "modello*.htm" name,
    // otherwise "modello1.htm".
    static QString modelPage(const Value& templateField);
    // The columns of a department: its affiancati when numeric, otherwise the default; any
    // value outside 1..6 becomes 1.
    static int columns(const Value& affiancati, const QString& defaultColumns);
    // Items per sub-page from maxarticoli (Null or below 1: 200), and the sub-page count.
    static int itemsPerPage(const Value& maxarticoli);
    static int subPageCount(int itemCount, int perPage);
    // The department picture tag (Null field: nullopt, the field is not written).
    static std::optional<QString> pictureTag(const Value& name, const Value& width, const Value& height);

private:
    // position: the department's place in the categories set, from 0.
    void buildDepartment(ItemLists& lists, int position);
    // The digests of the item body's inputs of every department (buildmemo.h) into m_itemKeys,
    // and their numbers of products into m_itemCounts.
    void itemKeys(const Recordset& categorie, const QStringList& keys);
    QString visibleList(const QString& key, const QString& parentKey);

    const DepartmentPagesInput& m_in;
    DepartmentPagesHost& m_host;
    // The tag database's page record and item record, made in memory.
    std::shared_ptr<const RecordLayout> m_pageLayout, m_itemLayout;
    std::optional<QString> m_dropDown; // the department drop-down of the language
    LanguageProducts* m_products = nullptr; // while run() runs
    QByteArray m_settingsDigest;            // the item settings and layout, for the item keys
    QList<QByteArray> m_itemKeys;           // worked out before the first department
    QList<int> m_itemCounts;                // the products of each department, counted then
    QList<QByteArray> m_productsKeys;       // and the digests of its products
};

class LanguageSession;
// The item settings of the language being built.
ItemSettings itemSettings(LanguageSession& session);

} // namespace mx
