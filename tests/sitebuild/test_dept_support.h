/*
 * Gives the department-page tests a shop folder and a host that records what the build does.
 * DeptShop copies the built program's empty catalogue, tag and staging databases into a temporary
 * folder and loads the fixture catalogue. Its run() then makes a fresh tag database, indexes the
 * departments of one language and runs DepartmentPages with a RecordingHost. The host logs each
 * merge, upload and count, and still performs the merge with ElaboraRecords, so real pages are
 * written into the site folder. dumpTable and dumpRecords print in one shared format, so staging
 * rows and handed-over records can both be compared with golden text. run() sets the host's fields
 * before the build starts, because merge() relies on them.
 */
#pragma once
// Test support of the department pages: a fixture shop (catalogue of tests/data/sitebuild/dept,
// empty tag and staging databases of the built program folder, the pool of the fixture) and
// a host that merges with the real page expander and records what the build hands over.
#include "sitebuild/deptpages.h"
#include "sitebuild/test_item_support.h"
#include "catalogue/language.h"
#include "common/testutil.h"
#include "generation/expander.h"
#include "generation/expander_db.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/files.h"
#include "platform/scripted_interaction.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

namespace mx::test {

// Every row of table as "name=value" lines (CR LF written as \r\n), rows separated by "--".
inline QString dumpTable(Database& db, const QString& table, const QString& order = QString())
{
    // order is added as ORDER BY only when it is given, so callers that need stable text pass a
    // column.
    QString out;
    Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM ") + table
                                        + (order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order),
                                    RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext()) {
        out += QStringLiteral("-- ") + table + QLatin1Char('\n');
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const Value v = rs.value(i);
            // Null fields are skipped, so a null value and an absent column print alike.
            if (v.isNull())
                continue;
            QString text = describe(v);
            // Escapes CR and LF so each value stays on one line: "a\r\nb" prints as a\r\nb.
            text.replace(QStringLiteral("\r"), QStringLiteral("\\r")).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
            out += rs.fieldName(i) + QLatin1Char('=') + text + QLatin1Char('\n');
        }
    }
    return out;
}

// The records the build hands to a merge, in the form of dumpTable.
inline QString dumpRecords(const QString& table, const QList<TagRecord>& records)
{
    QString out;
    // A null field is skipped here in the same way as in dumpTable, so the two dumps stay
    // comparable.
    for (const TagRecord& r : records) {
        out += QStringLiteral("-- ") + table + QLatin1Char('\n');
        for (const auto& f : r.fields()) {
            if (f.value.isNull())
                continue;
            QString text = describe(f.value);
            text.replace(QStringLiteral("\r"), QStringLiteral("\\r")).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
            out += f.name + QLatin1Char('=') + text + QLatin1Char('\n');
        }
    }
    return out;
}

// Counts items and departments, can cancel at a chosen poll, and merges with the real expander.
class RecordingHost final : public DepartmentPagesHost {
public:
    ShopState* shop = nullptr;
    QString tagPath;
    QString suffix;
    Database* tagDb = nullptr;
    QStringList uploads;
    QString handOver;         // page record and item records at every first merge
    QStringList merges;       // "flag columns template -> output"
    int items = 0, departments = 0, polls = 0;
    int cancelAfterPolls = -1; // cancel at that poll (-1: never)

    // An empty type, not derived from std::exception, so only a catch aimed at it, such as
    // EXPECT_THROW, stops it.
    struct Cancelled {};
    void poll() override
    {
        // polls starts at 0 and only grows, so -1 never matches; a value of 4 throws on the fourth
        // call.
        if (++polls == cancelAfterPolls)
            throw Cancelled();
    }
    void testCancel() override {}
    void merge(const QString& templatePath, const QString& outputPath, int flag, int columns, const TagRecord& page,
               const QList<TagRecord>& items, const PageInMemory& io) override
    {
        // For example, "-1 2 modello1.htm -> sedie.php?n=1" means flag, column count, template and
        // output file.
        merges << QStringLiteral("%1 %2 %3 -> %4")
                      .arg(flag)
                      .arg(columns)
                      .arg(QFileInfo(templatePath).fileName(), QFileInfo(outputPath).fileName());
        // Only first merges (flag -1) add to handOver; second passes (flag 0) are logged in merges
        // only.
        if (flag == -1)
            handOver += QStringLiteral("== ") + QFileInfo(outputPath).fileName() + QLatin1Char('\n')
                        + dumpRecords(QStringLiteral("categoria"), {page})
                        + dumpRecords(QStringLiteral("articoli"), items);
        ExpanderEnv env;
        // Needs shop to have been set by DeptShop::run before the build calls merge.
        env.shop = shop;
        // A result of 0 counts as a failed merge and stops the build with runtime_error.
        if (ElaboraRecords(env, page, items, templatePath, outputPath, flag, suffix, columns, io) == 0)
            throw std::runtime_error("merge failed");
    }
    // Keeps only the file name, so sub-pages that share one file repeat it in the list.
    void addUploadEntry(const QString& path) override { uploads << QFileInfo(path).fileName(); }
    void itemDone() override { ++items; }
    void departmentDone() override { ++departments; }
    // Leaves the page record unchanged.
    void completePageRecord(ItemSink&, const QString&) override {}
};

// A shop folder made from the built program folder's empty databases and the fixture catalogue.
struct DeptShop {
    TempDir dir;
    ShopState shop = italianShop();
    QString pool = dataDir() + QStringLiteral("/sitebuild/dept/pool");

    // Failed copies are reported through EXPECT_TRUE but do not stop construction; the fixture SQL
    // then fills the catalogue copy.
    DeptShop()
    {
        const QString program = builtProgramDir() + QStringLiteral("/new");
        const QString root = dir.path();
        QDir().mkpath(root + QStringLiteral("/db"));
        QDir().mkpath(root + QStringLiteral("/online"));
        QDir().mkpath(root + QStringLiteral("/languages"));
        EXPECT_TRUE(copyFile(program + QStringLiteral("/catalog.mdb"), root + QStringLiteral("/catalog.mdb")));
        EXPECT_TRUE(copyFile(program + QStringLiteral("/source.new"), root + QStringLiteral("/source.new")));
        EXPECT_TRUE(copyFile(program + QStringLiteral("/new.mdb"), root + QStringLiteral("/db/sql.mdb")));
        shop.CartellaNegozio = root;
        shop.CartellaSito = root + QStringLiteral("/online");
        shop.NumeroLingue = 2;
        shop.NomiLingue = {QStringLiteral("italiano"), QStringLiteral("english"), QString(), QString()};
        shop.EstensionePagine = QStringLiteral(".php");
        shop.CostruzioneSelettiva = false;
        shop.DatabaseNegozio = std::make_shared<Database>(Database::open(root + QStringLiteral("/catalog.mdb")));
        shop.DatabaseNegozio->executeScript(QString::fromUtf8(readBytes(dataDir() + QStringLiteral("/sitebuild/dept/catalog.sql"))));
    }

    QString sitePage(const QString& name) const { return shop.CartellaSito + QLatin1Char('/') + name; }

    // Runs the department loop of language n with settings; the lists go on from lists.
    void run(int n, const ItemSettings& items, RecordingHost& host, ItemLists& lists, int menuDepth = 2,
             bool pathInTitle = true, const QString& poolPages = QString())
    {
        // The suffix names this language's tables and pages, for example sedie_l2.php for language
        // 2.
        const QString suffix = suffissoLingua(n);
        const QString tagPath = shop.CartellaNegozio + QStringLiteral("/source.mdb");
        // Copies the empty tag database again on every run, so a second language starts with no
        // rows left by the first.
        QFile::remove(tagPath);
        EXPECT_TRUE(copyFile(shop.CartellaNegozio + QStringLiteral("/source.new"), tagPath));
        // tagDb is a local; host.tagDb and in.tagDatabase point at it only until run() returns.
        Database tagDb = Database::open(tagPath);
        // Departments are read by level and then by their order, in the columns of this language.
        Recordset categorie = shop.DatabaseNegozio->openRecordset(
            SelectLingua(QStringLiteral("categorie"), suffix, QStringLiteral("ORDER BY livello, ordinamento")),
            RecordsetType::Snapshot);
        const DepartmentIndex index = DepartmentIndex::fromRecordset(categorie, suffix);
        const MenuSnippets snippets;

        DepartmentPagesInput in;
        in.shop = &shop;
        in.programFolder = dir.path();
        in.language = n;
        in.suffix = suffix;
        in.tagDatabase = &tagDb;
        in.categorie = &categorie;
        in.departments = &index;
        in.snippets = &snippets;
        in.highlight = QStringLiteral("<font color=\"#000000\">###</font>");
        // An empty poolPages selects the fixture's own pool.
        in.poolPages = poolPages.isEmpty() ? pool : poolPages;
        in.menuDepth = menuDepth;
        in.pathInTitle = pathInTitle;
        in.defaultColumns = QStringLiteral("3");
        in.items = items;

        host.shop = &shop;
        host.tagPath = tagPath;
        host.suffix = suffix;
        host.tagDb = &tagDb;
        DepartmentPages(in, host).run(lists);
    }
};

} // namespace mx::test
