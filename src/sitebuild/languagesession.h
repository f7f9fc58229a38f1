#pragma once
// One language of a build, run on a thread of its own (buildsession.h tells how the languages
// meet the build). The phases of a language read and use it:
//   1. the language preparation (languageprep.cpp);
//   2. buildDepartmentPages(session)       - the department loop       (deptpages_session.cpp)
//   3. addGeneralPageRecord(session)       - general page record       (showcasetable_record.cpp)
//      then fillCommonPageTags(session.generalRecord(), nullptr)
//   4. buildGeneralPages(session)          - general, payment, thank-you pages (generalpages.cpp)
//   5. buildScriptsAndAssets(session)      - back office, scripts, assets      (scriptsassets.cpp)
// The phases run in report mode: any exception they let out ends the language (and the build,
// when no earlier language ended it) through the general error handler, so they need no
// handling of their own except where ignore mode is asked for (session.ignoring()).
// Polls: session.poll() ends the language silently when the build was cancelled (it throws
// BuildCancelled); session.testCancel() the same. Merges: session.merge(...) calls the page
// expander with the page record of the general pages and turns a failed merge into the
// merge-failure stop. Page records: complete them with fillCommonPageTags, which writes the
// common page tags (computed once per language).
//
// What a language owns: its own connection to the shop database (its shop() is the open shop
// with that connection), its working pool (the shop's tmp/1 and tmp/2 for language 1,
// tmp/l<n>/1 and tmp/l<n>/2 for the others), its module and custom tags, its categories set,
// its page record of the general pages (in memory: source.mdb gets the last language's at the
// end of the build), and its log. The files without a language suffix (back office, Perl
// scripts, template assets without an extension) are written by the last language only; the
// others merge them in memory, so a failure still stops the build where it would.
#include "sitebuild/buildmemo.h"
#include "sitebuild/buildsession.h"
#include "sitebuild/languagelog.h"
#include "sitebuild/recordbuffer.h"
#include "generation/expander.h"
#include "generation/expander_db.h"
#include "generation/navigation.h"
#include "generation/pool.h"
#include "platform/db/recordset.h"
#include "shop/shopstate.h"

#include <atomic>

namespace mx {

class ItemSink;

// The colour numbers of the template swatches as the languages read them: a swatch that a
// language cannot read keeps the colour of the same swatch of the language before it, so each
// language waits for the swatches of the ones before it.
class SwatchBoard {
public:
    using Swatches = std::array<std::optional<unsigned>, 5>; // unreadable: none
    explicit SwatchBoard(int languages);
    // Language n's own swatches (once; also when it failed before reading them: none).
    void publish(int language, const Swatches& own);
    // The colour numbers of language n: its own swatches, else those of the nearest language
    // before it that read one, else the swatch boxes' background. Waits for the languages
    // before it; nullopt when the build stopped meanwhile (stopped() became true).
    std::optional<std::array<unsigned, 5>> colours(int language, const std::function<bool()>& stopped);

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::optional<Swatches>> m_own;
};

// Whether the staging database of the build before stays (buildmemo.h): only when every
// language would write the rows it holds. Each language says so once it knows the digests of
// its departments' item inputs, and waits for the others; without a usable memo nobody waits.
class StagingPlan {
public:
    // possible: the build before left a memo whose staging database is still the one on disk,
    // and the rows that are no language's (the seeds) are the same.
    StagingPlan(int languages, bool possible);
    bool possible() const { return m_possible; }
    // Language n's rows would be those of the build before (same): waits for every language
    // and returns whether the database stays. Throws BuildCancelled when stopped() becomes true
    // meanwhile.
    bool decide(int language, bool same, const std::function<bool()>& stopped);
    // A language that ends without deciding (it failed): it counts as a change.
    void withdraw(int language);
    // The decision, once every language decided.
    bool kept() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    const bool m_possible;
    std::vector<int> m_said; // per language: -1 not yet, 0 changed, 1 same
};

// The counters of a language's progress, read by the build thread.
struct LanguageProgress {
    std::atomic<int> items{0};
    std::atomic<int> departments{0};
};

// How a language meets the build thread at its checkpoints when a test's pump hook is set
// (pumpHooked()): the call returns once the build thread has done what the checkpoint asks.
enum class Checkpoint { Pump, Progress };
using CheckpointCall = std::function<void(int language, Checkpoint what)>;

class LanguageSession {
public:
    // stop: set by the build thread when this language's work is no longer wanted (an earlier
    // language ended the build). meet: empty unless the build runs in step with a test's hook.
    LanguageSession(const BuildContext& build, int language, LanguageLog& log, LanguageProgress& progress,
                    SwatchBoard& swatches, const std::atomic<bool>& stop, CheckpointCall meet);
    ~LanguageSession();
    LanguageSession(const LanguageSession&) = delete;
    LanguageSession& operator=(const LanguageSession&) = delete;

    // The whole language; its ending goes to the log. Never throws.
    void run();

    // The page record of the general pages as the language left it (after run(); nullopt when
    // it made none).
    std::optional<TagRecord> generalRecordStored() const;

    // --- state read by the phases ---------------------------------------------------------
    const BuildContext& build() const { return m_build; }
    const ShopState& shop() const { return m_shop; }
    const QString& programFolder() const { return m_build.programFolder; }
    const BuildSettings& settings() const { return m_build.settings; }
    LanguageState& language() { return m_lang; }
    bool isLastLanguage() const { return m_lang.numero >= m_shop.NumeroLingue; }
    const Pool& pool() const { return m_pool; }             // CartellaPoolPagine/Script
    TagTables& tags() { return m_tags; }                    // language module, custom tags
    Recordset& categorie() { return m_categorie; }          // categories set (read-only)
    Recordset& generaleLingua() { return m_generaleLingua; } // language settings record
    const MenuSnippets& menuSnippets() const { return m_menuSnippets; }
    // The departments of this language in memory (the categories set, in its order).
    const DepartmentIndex& departments() const { return m_departments; }
    // The settings record as the set-up read it.
    const SettingsRecord& settingsRecord() const { return m_build.generale; }
    QString controlText(const QString& field) const;
    int checkValue(const QString& field) const;
    // The page record of the general pages (made by addGeneralPageRecord).
    RecordBuffer& generalRecord();
    const std::shared_ptr<const RecordLayout>& pageLayout() const { return m_build.pageLayout; }
    const std::shared_ptr<const RecordLayout>& itemLayout() const { return m_build.itemLayout; }
    LanguageLog& log() { return m_log; }
    // The memo: whether the build keeps one (the selective build), the previous build's memo
    // of this language (null: none usable), this build's (sized by the department loop), the
    // digest of the language's option names and of its module and custom tags.
    bool remembers() const { return m_build.shop->CostruzioneSelettiva; }
    const LanguageMemo* previousMemo() const;
    LanguageMemo& memo() { return m_memo; }
    QByteArray tagsDigest();

    // --- services for the phases --------------------------------------------------------
    // A checkpoint: the cancel poll (throws BuildCancelled), also when the build no longer
    // wants this language's work.
    void poll();
    void testCancel();
    // Runs step in ignore mode (see buildsession.h).
    void ignoring(const std::function<void()>& step);
    // Adds "#" + path to the upload list, in order.
    void addUploadEntry(const QString& path);
    // Adds text as it is (SetPG's "#path#path" result).
    void addUploadText(const QString& text);
    // The messages this thread held so far, into the log in their place.
    void passMessages();
    // The page expander with the page record of the general pages; a failed merge (result 0)
    // throws MergeFailed. inMemory: the page is not written (io.output receives it).
    // serverScript: one of the program's own server scripts (ExpanderEnv::serverScript).
    void merge(const QString& templatePath, const QString& outputPath, int phpPageFlag, int columns,
               const PageInMemory& io = {}, bool serverScript = false);
    // What merge() gives the page expander: the pages go to the build's collector, the
    // templates are read once per language, the staging tables are the build's (the general
    // pages write no rows).
    ExpanderEnv mergeEnv();
    // Progress after an item record and after a department.
    void itemDone();
    void departmentDone();

    // Writes the common page tags into a page record. departmentId: the key of the current
    // department for a department sub-page, nullptr for the general pages.
    void fillCommonPageTags(ItemSink& pageRecord, const QString* departmentId);

private:
    void prepare();      // languageprep.cpp
    void runPhases();
    void finishLanguage();
    void meet(Checkpoint what);
    QList<std::pair<QString, Value>> computeCommonPageTags(); // commontags.cpp

    const BuildContext& m_build;
    LanguageLog& m_log;
    LanguageProgress& m_progress;
    SwatchBoard& m_swatches;
    const std::atomic<bool>& m_stop;
    CheckpointCall m_meet;
    ShopState m_shop;
    LanguageState m_lang;
    Pool m_pool;
    TagTables m_tags;
    MenuSnippets m_menuSnippets;
    DepartmentIndex m_departments;
    Recordset m_categorie;
    Recordset m_generaleLingua;
    ExpanderDatabases m_templates; // the templates read for this language, and PHP4.1VARS
    std::unique_ptr<StagingBatch> m_generalStaging; // the general pages' merges write no rows
    std::optional<RecordBuffer> m_generalRecord;
    std::unique_ptr<HeldMessages> m_held; // this thread's messages, passed into the log in order
    QList<std::pair<QString, Value>> m_commonTags;
    ShippingTables m_shipping; // the shipping tables, computed at the first page record
    LanguageMemo m_memo;
    QByteArray m_tagsDigest;
};

// The root of language n's working pool: the shop's tmp for language 1, tmp/l<n> for the others.
QString languagePoolRoot(const ShopState& shop, int language);

// --- the phases that other files implement (see the head of this file) ----------------------

// The department loop of the language (department pages, sub-pages, item records, both
// merges, upload entries, progress), over session.categorie() from its first record to its end.
void buildDepartmentPages(LanguageSession& session);
// Makes the general pages' record (session.generalRecord()) and writes its own fields
// (showcase table, department menu). The caller completes it with fillCommonPageTags.
void addGeneralPageRecord(LanguageSession& session);
// The general pages, payment result and thank-you pages of the language (generalpages.cpp).
void buildGeneralPages(LanguageSession& session);
// Back-office files, pool scripts and template assets of the language (scriptsassets.cpp).
void buildScriptsAndAssets(LanguageSession& session);

} // namespace mx
