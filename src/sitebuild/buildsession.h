#pragma once
// One run of the site build (MakePages) without a window: the values that the set-up computes
// once per build, the values that the language preparation makes at the head of each language,
// the upload list, the progress scale, the cancel flag and the error modes. The build window
// frmElabora (src/sitebuild/ui/frmelabora.h) owns one session and runs it from its timer; tests
// run whole builds of a fixture shop headless through the scripted user interaction.
//
// Meeting point of the build's phases. The driver (buildsession.cpp) calls, per language:
//   1. the language preparation (languageprep.cpp);
//   2. buildDepartmentPages(session)       - the department loop       (deptpages.cpp)
//   3. addGeneralPageRecord(session)       - general page record       (showcasetable.cpp)
//      then fillCommonPageTags(session, generalRecord, nullptr), which stores the record
//   4. buildGeneralPages(session)          - general, payment, thank-you pages (generalpages.cpp)
//   5. buildScriptsAndAssets(session)      - back office, scripts, assets      (scriptsassets.cpp)
// Each of these lives in the file named beside it. The phases run in report mode: any exception they let out ends
// the build through the general error handler (see Error modes below), so they need no
// handling of their own except where a Part asks for ignore mode (use session.ignoring()).
//
// Error modes. Report mode is the default: a step throws (DbError, BuildError, any
// std::exception) and MakePages shows the unexpected-error message. Ignore mode is
// session.ignoring([&]{ ... }): a failure inside is dropped and the build goes on, but the
// build's own stops (BuildStop: cancel, merge failure, work folder) always pass through.
// Polls: session.poll() lets the message loop run once and then ends the build silently when
// the cancel flag is set (it throws BuildCancelled); session.testCancel() only tests.
// Merges: session.merge(...) calls the page expander and turns a failed merge into the
// merge-failure stop. Page records: complete them with fillCommonPageTags, which writes the
// common page tags (computed once per language) and stores the record.
// Stops that carry their own message (DepartmentCycleError, CheckoutSettingsError) show it
// with the advice not to publish.
#include "sitebuild/buildview.h"
#include "sitebuild/uploadlist.h"
#include "generation/expander.h"
#include "generation/navigation.h"
#include "generation/shipping.h"
#include "generation/pool.h"
#include "generation/tagfiles.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/pump.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace mx {

struct ShopState;
namespace fs {
class SyncCollector;
}
class DataSource;
class ExpanderDatabases;
class ItemSink;
class TagRecord;
class SettingsRecord;

// How a build ended (MakePages' result; the window only needs to know that it ended).
enum class BuildEnd {
    Completed,          // "Creazione del negozio terminata. ..."
    MissingModules,     // language modules not found (set-up step 8)
    MissingWorkFolder,  // a work folder cannot take a new file (language preparation)
    MergeFailure,       // a merge of a template page failed
    UnexpectedError,    // the general error handler
    RefusedFolder,      // a work folder lies in a folder the build must not empty
    Cancelled,          // the user cancelled: no message
};

// The build's own stops. They pass through ignore mode and are turned into the endings above.
class BuildStop : public std::exception {
public:
    const char* what() const noexcept override { return "build stop"; }
};
class BuildCancelled final : public BuildStop {};
class MergeFailed final : public BuildStop {};
// A work folder that does not exist or cannot take a file; the reason of the failure (the file
// layer's last error of this thread) is kept for the message.
class WorkFolderMissing final : public BuildStop {
public:
    explicit WorkFolderMissing(QString folder);
    QString folder;
    int error = 0;  // errno of the failed write (0: the folder does not exist)
    QString reason; // its description
};

// A failure of the build itself with the error number and description that the general error
// handler shows ("Si è verificato un errore imprevisto:" + number + description).
class BuildError : public std::runtime_error {
public:
    BuildError(int number, const QString& description);
    int number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

// Values computed once per build by the set-up (read by every later phase).
struct BuildSettings {
    std::array<QString, 10> suffissiListino;   // "", "1".."9": price lists 1..10
    QString token;                             // the build token, 20 letters a-z
    QString obbligatori;                       // MakeObbligatori: tag java_campi
    QString redirect;                          // MakeRedirect: tag java_redirect
    int colonneVetrina = 3;                    // showcase columns 1..10
    int vetSize = 0;                           // showcase font size
    QString vetAlign;                          // showcase alignment
    QString vetAlignStyle;                     // showcase alignment style
    int vetOpzioni = 0;                        // showcase options (bit set)
    bool singleItemVet = false;                // single-item showcase
    float fattoreSconto = 1.0f;                // shop discount factor
    bool ivaCompresa = false;                  // prices shown with VAT
    int profonditaMenu = 1;                    // menu depth (livelliaperti + 1)
    bool percorsoNelTitolo = false;            // path-in-title flag
    float ivaSpese = 0.0f;                     // shipping VAT fraction
    QString tagDatabasePath;                   // CartellaNegozio + "/source.mdb"
    QString phpGlobals;                        // the PHP settings block
    // The option groups the products use, slot by slot and price list by price list, each
    // column's groups in the order the database gives them; read by the first language.
    std::optional<QList<QList<qint64>>> gruppiOpzioni;
};

// Values of the language being built, remade at the head of each language.
struct LanguageState {
    int numero = 1;                            // 1..NumeroLingue
    QString suffisso;                          // "", "_l2", "_l3", "_l4"
    QString idNegozio;                         // shop ID: HashURL of the suffix
    QString vetrina;                           // showcase snippet (mrcx_vet.ini), "" when none
    QStringList celleVetrina{QString()};       // showcase cell list: one empty element
    int numeroCelle = 0;                       // showcase cell count
    QString elencoNegozio = QStringLiteral("<BR>"); // shop-wide item list
    std::array<QString, 2> testiPagamento;     // pay_ok, pay_ko of the module
    std::array<QString, 5> colori;             // site colours "#RRGGBB"
    QString formatoEvidenziato;                // highlight format: <font color="c4">###</font>
    int repartiFatti = 0;                      // departments done
    int articoliFatti = 0;                     // items done
};

class BuildSession {
public:
    // shop: the open-shop state; dataGenerale: the main window's settings data source (its
    // current record is the record of shop settings); view: the progress display (null: none).
    BuildSession(ShopState& shop, DataSource& dataGenerale, BuildView* view = nullptr,
                 QString programFolder = {});
    ~BuildSession();
    BuildSession(const BuildSession&) = delete;
    BuildSession& operator=(const BuildSession&) = delete;

    // The whole build: set-up, language loop, wrap-up. Shows its closing message (none after a
    // cancel), hides the view at every end but a cancel, and never throws.
    BuildEnd MakePages();

    // --- state read by the phases -------------------------------------------------------
    ShopState& shop() { return m_shop; }
    DataSource& dataGenerale() { return m_generale; }
    const QString& programFolder() const { return m_programFolder; }
    const BuildSettings& settings() const { return m_settings; }
    BuildSettings& settings() { return m_settings; }
    LanguageState& language() { return m_lang; }
    const Pool& pool() const { return m_pool; }             // CartellaPoolPagine/Script
    TagTables& tags() { return m_tags; }                    // language module, custom tags
    Database& tagDatabase() { return m_tagDb; }             // source.mdb of this language
    Recordset& categorie() { return m_categorie; }          // categories set (read-only)
    Recordset& generaleLingua() { return m_generaleLingua; } // language settings record
    // The menu snippets of the template's mrcx_menu.ini in this language's pool.
    const MenuSnippets& menuSnippets() const { return m_menuSnippets; }
    // The departments of this language in memory (the categories set, in its order), for
    // menus, breadcrumbs and sub-department lists.
    const DepartmentIndex& departments() const { return m_departments; }
    // The shipping tables, computed at the first page record of the build.
    ShippingTables& shippingTables() { return m_shipping; }
    // The settings record as the checkout scripts read it (dataGenerale's current record).
    SettingsRecord settingsRecord() const;
    // The text of a main-window control bound to a field of the settings record: Null as "",
    // numbers in the regional form ("12,5"), texts as they are.
    QString controlText(const QString& field) const;
    // The value of a check box bound to a Yes/No field: 0 clear (also Null), 1 ticked.
    int checkValue(const QString& field) const;

    // --- services for the phases --------------------------------------------------------
    // Message-loop pass, then the cancel poll (throws BuildCancelled).
    void poll();
    // The cancel poll without a message-loop pass.
    void testCancel();
    CancelFlag& cancelFlag() { return m_cancel; }
    bool isCancelled() const { return m_cancel.isCancelled(); }
    // Runs step in ignore mode (see the head of this file).
    void ignoring(const std::function<void()>& step);
    // Adds "#" + path to the upload list (report mode: a write failure throws).
    void addUploadEntry(const QString& path);
    // Adds text as it is (SetPG's "#path#path" result).
    void addUploadText(const QString& text);
    // ElaboraFile over the tag database of this language; a failed merge (result 0) throws
    // MergeFailed, which ends the build with the merge-failure stop.
    // serverScript: one of the program's own server scripts (ExpanderEnv::serverScript).
    void merge(const QString& templatePath, const QString& outputPath, int phpPageFlag, int columns,
               bool serverScript = false);
    // Readies the language's kept databases for merges run off this thread (the staging
    // database opened, the PHP setting read) and returns the merges' environment.
    ExpanderEnv prepareMerges();
    // What merge() gives the page expander (the databases it keeps open for the language), for
    // the merges that call it themselves (gateway pages, pages merged without language suffix).
    ExpanderEnv mergeEnv();
    // Progress after an item record and after a department (AggiornaProg).
    void itemDone();
    void departmentDone();
    float progressStep() const { return m_step; }
    int totalDepartments() const { return m_totalDepartments; }
    int totalItems() const { return m_totalItems; }

    // Writes the common page tags into the pending page record (an added record of table
    // categoria of the tag database) and stores it. departmentId: the key of the current
    // department for a department sub-page, nullptr for the general pages.
    void fillCommonPageTags(Recordset& pageRecord, const QString* departmentId);
    // The same into a page record made in memory (which the caller hands to the merge).
    void fillCommonPageTags(ItemSink& pageRecord, const QString* departmentId);

private:
    void setUp();
    void prepareLanguage(int n);
    void finishLanguage();
    void wrapUp();
    void showProgress();
    QList<std::pair<QString, Value>> computeCommonPageTags();
    // Closes the databases of the language. commit: the staging rows of its pages are committed
    // (a failure throws); otherwise they are dropped (a stopped build).
    void closeLanguageDatabases(bool commit);
    BuildEnd endWith(BuildEnd end);

    ShopState& m_shop;
    DataSource& m_generale;
    BuildView* m_view;
    QString m_programFolder;
    BuildSettings m_settings;
    LanguageState m_lang;
    Pool m_pool;
    TagTables m_tags;
    MenuSnippets m_menuSnippets;
    DepartmentIndex m_departments;
    ShippingTables m_shipping;
    UploadList m_upload;
    std::unique_ptr<ExpanderDatabases> m_expanderDbs;
    std::unique_ptr<fs::SyncCollector> m_sync; // the pages of this build, synced at the end
    Database m_tagDb;
    Recordset m_categorie;
    Recordset m_generaleLingua;
    CancelFlag m_cancel;
    ThrottledPump m_pump; // poll() comes at every item
    // Colour numbers of the five swatches (kept across the languages of a build), starting
    // with the background colours of the swatch boxes.
    static constexpr std::array<unsigned, 5> kSwatchBackground{0x000000u, 0x808080u, 0xC0C0C0u, 0xE0E0E0u, 0x000000u};
    std::array<unsigned, 5> m_swatches = kSwatchBackground;
    // The common page tags of this language, computed at its first page record.
    QList<std::pair<QString, Value>> m_commonTags;
    int m_barMax = 1;
    float m_value = 0;
    float m_step = 0;
    int m_totalDepartments = 0;
    int m_totalItems = 0;
};

// --- the phases that other files implement (see the head of this file) ----------------------

// The department loop of the language being built (department pages, sub-pages, item records,
// both merges, upload entries, progress), over session.categorie() from its first record to
// its end. Placeholder in deptpages.cpp until the department pages are written.
void buildDepartmentPages(BuildSession& session);
// Empties table categoria of the tag database, adds the general pages' record and writes its
// own fields (showcase table, department menu). Returns the record set with the pending
// record, which the driver completes and stores with fillCommonPageTags. Placeholder in
// showcasetable.cpp.
Recordset addGeneralPageRecord(BuildSession& session);
// The general pages, payment result and thank-you pages of the language (generalpages.cpp).
void buildGeneralPages(BuildSession& session);
// Back-office files, pool scripts and template assets of the language (scriptsassets.cpp).
// The template-asset copy runs in ignore mode.
void buildScriptsAndAssets(BuildSession& session);

} // namespace mx
