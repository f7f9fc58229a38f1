#pragma once
// One run of the site build (MakePages) without a window. The build window frmElabora
// (src/sitebuild/ui/frmelabora.h) owns one session and runs it from its timer; tests run whole
// builds of a fixture shop headless through the scripted user interaction.
//
// Threads (docs/architecture.md draws them). MakePages runs on the calling (GUI) thread: the
// set-up, then every language on a thread of its own (LanguageSession, languagesession.h), then
// the wrap-up. While the languages run, the calling thread shows the progress, lets the
// message loop run, and takes from each language, in the order of the languages, what it hands
// over (languagelog.h): upload-list entries and messages, written and shown in exactly the
// order a build of one language after the other would give them; and its ending. The first
// language that fails ends the build as a build of one language after the other would have
// ended there: the languages before it are finished first, those after it are stopped and
// what they did is not listed. The department pages of every language are merged by one pool
// of threads; the staging rows go to one writer thread; the pages are synced by the collector's
// thread as they are written.
//
// Error modes (on every thread). Report mode is the default: a step throws (DbError, BuildError,
// any std::exception) and the build shows the unexpected-error message. Ignore mode is
// session.ignoring([&]{ ... }): a failure inside is dropped and the build goes on, but the
// build's own stops (BuildStop: cancel, merge failure, work folder) always pass through.
// Stops that carry their own message (DepartmentCycleError, CheckoutSettingsError,
// CatalogueValueError) show it with the advice not to publish.
#include "sitebuild/buildview.h"
#include "generation/cartscripts_settings.h"
#include "generation/shipping.h"
#include "generation/tagfiles.h"
#include "sitebuild/buildmemo.h"
#include "platform/interaction.h"
#include "platform/pump.h"
#include "shop/scriptpatcher.h"
#include "shop/uploadlist.h"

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
class Database;
class RecordLayout;
class StagingSchema;
class StagingWriter;
class TaskPool;
class LanguageLog;
struct LanguageLogEvent;
class StagingPlan;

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
// handler shows ("Si è verificato un errore imprevisto:" + number + description). It keeps the
// file layer's last error of the thread that made it: a language's failure is told on the
// build's thread.
class BuildError : public std::runtime_error {
public:
    BuildError(int number, const QString& description);
    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    int systemError() const { return m_systemError; }
    const QString& systemReason() const { return m_systemReason; }

private:
    int m_number;
    QString m_description;
    int m_systemError;
    QString m_systemReason;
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
    int showcaseOptions = 0;                   // vetopzioni: showcase options (bit set)
    bool singleItemVet = false;                // single-item showcase
    float shopDiscount = 1.0f;                 // shop discount factor
    bool vatIncluded = false;                  // ivacompresa: prices shown with VAT
    int menuDepth = 1;                         // livelliaperti + 1
    bool percorsoNelTitolo = false;            // path-in-title flag
    float ivaSpese = 0.0f;                     // shipping VAT fraction
    QString tagDatabasePath;                   // CartellaNegozio + "/source.mdb"
    QString phpGlobals;                        // the PHP settings block
    // The option groups the products use, slot by slot and price list by price list, each
    // column's groups in the order the database gives them.
    QList<QList<qint64>> gruppiOpzioni;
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

// What every language reads of the build: made by the set-up on the calling thread, read-only
// while the languages run (except the services, which are safe to use from any thread).
struct BuildContext {
    const ShopState* shop = nullptr;           // the open shop (its database is the set-up's)
    QString programFolder;
    BuildSettings settings;
    SettingsRecord generale;                   // the settings record as the set-up read it
    TagTables customTags;                      // custom tags (index empty when they are off)
    std::array<std::optional<TagTables>, 4> modules; // language n's module at n - 1; empty: unreadable
    ScriptPatchOptions patchOptions;
    bool accentEntities = true;                // setting MacCodes
    bool xmlMenu = true;                       // setting XMLmenu is not "0"
    bool php41Vars = false;                    // setting PHP4.1VARS
    bool priceListOneRestricted = false;
    // The tag database's two tables as source.new lays them out; null when it cannot be read
    // (tagLayoutError then says why, and each language stops on it).
    std::shared_ptr<const RecordLayout> pageLayout, itemLayout;
    std::exception_ptr tagLayoutError;
    // Progress scale.
    float progressStep = 0;
    int totalDepartments = 0;
    int totalItems = 0;
    // Services.
    CancelFlag* cancel = nullptr;
    fs::SyncCollector* pages = nullptr;        // the build's pages, synced at the end
    TaskPool* merges = nullptr;                // the department pages' merges
    StagingWriter* staging = nullptr;          // the one writer of the staging database
    const StagingSchema* stagingSchema = nullptr;
    // The previous build's memo (null: none usable), and the decision on its staging database.
    const BuildMemo* memo = nullptr;
    StagingPlan* stagingPlan = nullptr;
    // Nothing was written to the shop database since the build before left it: its digests of
    // the products stand.
    bool catalogueUnchanged = false;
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

    // The whole build: set-up, languages, wrap-up. Shows its closing message (none after a
    // cancel), hides the view at every end but a cancel, and never throws.
    BuildEnd MakePages();

    CancelFlag& cancelFlag() { return m_cancel; }
    bool isCancelled() const { return m_cancel.isCancelled(); }
    // The text of a main-window control bound to a field of the settings record: Null as "",
    // numbers in the regional form ("12,5"), texts as they are.
    QString controlText(const QString& field) const;
    // The value of a check box bound to a Yes/No field: 0 clear (also Null), 1 ticked.
    int checkValue(const QString& field) const;
    float progressStep() const { return m_context.progressStep; }
    int totalDepartments() const { return m_context.totalDepartments; }
    int totalItems() const { return m_context.totalItems; }

private:
    void setUp();
    void runLanguages();
    void wrapUp();
    // Hands what a language released on to the list and the user, in order.
    void takeFrom(const QList<LanguageLogEvent>& events);
    // The caption of one language and the bar of all.
    void showProgress(int language, int itemsDone, int departmentsDone);
    void ignoring(const std::function<void()>& step);
    void show(const QString& text, MsgIcon icon);
    BuildEnd endWith(BuildEnd end);

    // What the build before left (buildmemo.h): read and removed at the start.
    void takeMemo();
    // This build's memo, written when the build completes.
    std::optional<BuildMemo> madeMemo();

    struct Running; // the languages' threads and the services they share
    ShopState& m_shop;
    DataSource& m_generale;
    BuildView* m_view;
    QString m_programFolder;
    BuildContext m_context;
    UploadList m_upload;
    CancelFlag m_cancel;
    std::unique_ptr<fs::SyncCollector> m_sync;
    std::unique_ptr<Running> m_running;
    std::unique_ptr<BuildMemo> m_memo;      // the build before's, when usable
    std::unique_ptr<StagingPlan> m_stagingPlan;
    QByteArray m_stagingInputs;             // digest of the staging rows that are no language's
    QByteArray m_catalogueBefore;           // the shop database as this build found it
    int m_barMax = 1;
    int m_shownValue = -1;
    QString m_shownCaption;
};

} // namespace mx
