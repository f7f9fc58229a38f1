// A language of the build on its own thread: its run, its checkpoints, its merges and what it
// hands over to the build thread.
#include "sitebuild/languagesession.h"

#include "sitebuild/buildsetup.h"
#include "catalogue/language.h"
#include "generation/expander_blocks.h"
#include "generation/staging.h"
#include "platform/db/database.h"
#include "platform/taskpool.h"

namespace mx {

// The board starts with one empty slot per language, and language n uses slot n-1. A negative
// count gives an empty board.
SwatchBoard::SwatchBoard(int languages) : m_own(size_t(std::max(languages, 0))) {}

void SwatchBoard::publish(int language, const Swatches& own)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto& slot = m_own[size_t(language - 1)];
        // Only a language's first publish counts. run() always publishes an empty set at its end,
        // and that leaves a set published earlier in place while still freeing the languages that
        // wait.
        if (!slot)
            slot = own;
    }
    m_changed.notify_all();
}

// The loop takes languages 1 to n in order, waiting for each one, and each readable swatch
// overwrites the colour held so far. If language 1 reads swatch 2 as 0x112233 and language 2
// cannot read it, language 2 gets 0x112233.
std::optional<std::array<unsigned, 5>> SwatchBoard::colours(int language, const std::function<bool()>& stopped)
{
    // The background colours of the swatch boxes, before any swatch was read.
    std::array<unsigned, 5> colours{0x000000u, 0x808080u, 0xC0C0C0u, 0xE0E0E0u, 0x000000u};
    std::unique_lock<std::mutex> guard(m_lock);
    for (int n = 1; n <= language; ++n) {
        while (!m_own[size_t(n - 1)]) {
            if (stopped())
                return std::nullopt;
            // The wait is bounded at 20 ms, so stopped() is checked again even when no language
            // publishes.
            waitAWhile(m_changed, guard, std::chrono::milliseconds(20));
        }
        for (size_t i = 0; i < 5; ++i)
            if (const auto c = (*m_own[size_t(n - 1)])[i])
                colours[i] = *c;
    }
    return colours;
}

StagingPlan::StagingPlan(int languages, bool possible) : m_possible(possible), m_said(size_t(std::max(languages, 0)), -1)
{
}

bool StagingPlan::decide(int language, bool same, const std::function<bool()>& stopped)
{
    if (!m_possible)
        return false;
    std::unique_lock<std::mutex> guard(m_lock);
    // A language's answer is written before the wait, so the others see it while this one waits.
    m_said[size_t(language - 1)] = same ? 1 : 0;
    m_changed.notify_all();
    for (;;) {
        bool all = true, changed = false;
        for (const int s : m_said) {
            all = all && s >= 0;
            changed = changed || s == 0;
        }
        // A single 0 from any language returns false without waiting for the rest. True needs
        // every language at 1.
        if (changed) // one change decides at once
            return false;
        if (all)
            return true;
        // Cancellation throws rather than returning, so the caller never takes an undecided plan
        // as a decision.
        if (stopped())
            throw BuildCancelled();
        waitAWhile(m_changed, guard, std::chrono::milliseconds(20));
    }
}

void StagingPlan::withdraw(int language)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Only an undecided language becomes a change. A language that already answered keeps its
        // answer.
        if (m_said[size_t(language - 1)] < 0)
            m_said[size_t(language - 1)] = 0;
    }
    m_changed.notify_all();
}

// The result is false while any language is still -1, as well as when one said 0 or no memo was
// possible.
bool StagingPlan::kept() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_possible)
        return false;
    for (const int s : m_said)
        if (s != 1)
            return false;
    return true;
}

// m_shop starts from the build's shop state. runPhases later gives it the language's own database
// connection.
LanguageSession::LanguageSession(const BuildContext& build, int language, LanguageLog& log,
                                 LanguageProgress& progress, SwatchBoard& swatches, const std::atomic<bool>& stop,
                                 CheckpointCall meet)
    : m_build(build), m_log(log), m_progress(progress), m_swatches(swatches), m_stop(stop), m_meet(std::move(meet)),
      m_shop(*build.shop)
{
    m_lang.numero = language;
}

LanguageSession::~LanguageSession() = default;

QString LanguageSession::controlText(const QString& field) const
{
    return boundControlText(m_build.generale.field(field));
}

int LanguageSession::checkValue(const QString& field) const
{
    return boundCheckValue(m_build.generale.field(field));
}

const LanguageMemo* LanguageSession::previousMemo() const
{
    const BuildMemo* memo = m_build.memo;
    // No memo comes back unless the build is selective, a memo exists, and it covers this language
    // number.
    if (!memo || !remembers() || m_lang.numero > memo->languages)
        return nullptr;
    return &memo->language[size_t(m_lang.numero - 1)];
}

QByteArray LanguageSession::tagsDigest()
{
    // The digest is computed once and cached. Each list's length goes in before its texts, so a
    // text moving from one list to the other changes the digest.
    if (m_tagsDigest.isEmpty()) {
        Digest d;
        d.add(m_tags.IndiceTagLingua).add(qint64(m_tags.TestiTagLingua.size()));
        for (const QString& t : m_tags.TestiTagLingua)
            d.add(t);
        d.add(m_tags.IndiceTagPersonali).add(qint64(m_tags.TestiTagPersonali.size()));
        for (const QString& t : m_tags.TestiTagPersonali)
            d.add(t);
        m_tagsDigest = d.result();
    }
    return m_tagsDigest;
}

RecordBuffer& LanguageSession::generalRecord()
{
    // The record is made on first use with the build's page layout. Until then
    // generalRecordStored() returns nullopt.
    if (!m_generalRecord)
        m_generalRecord.emplace(m_build.pageLayout);
    return *m_generalRecord;
}

std::optional<TagRecord> LanguageSession::generalRecordStored() const
{
    if (!m_generalRecord)
        return std::nullopt;
    return m_generalRecord->record();
}

void LanguageSession::meet(Checkpoint what)
{
    // Without a test hook, checkpoints do nothing.
    if (m_meet)
        m_meet(m_lang.numero, what);
}

void LanguageSession::poll()
{
    meet(Checkpoint::Pump);
    testCancel();
}

void LanguageSession::testCancel()
{
    // Any of three things cancels: the build was cancelled, the build thread no longer wants this
    // language, or the log already holds a failure.
    if (m_build.cancel->isCancelled() || m_stop || m_log.failed())
        throw BuildCancelled();
}

void LanguageSession::ignoring(const std::function<void()>& step)
{
    try {
        step();
    } catch (const BuildStop&) {
        throw;
    } catch (...) {
    }
}

void LanguageSession::passMessages()
{
    if (!m_held)
        return;
    const QList<Message> messages = m_held->take();
    // An empty batch of messages adds no piece to the log.
    if (messages.isEmpty())
        return;
    LanguageLog::Piece piece;
    for (const Message& m : messages)
        piece.events.append({LanguageLog::Event::Kind::Message, QString(), m});
    m_log.append(std::move(piece));
}

void LanguageSession::addUploadEntry(const QString& path)
{
    // Held messages go to the log first so they keep their place before the entry.
    passMessages();
    LanguageLog::Piece piece;
    piece.events.append({LanguageLog::Event::Kind::Entry, path, {}});
    m_log.append(std::move(piece));
}

void LanguageSession::addUploadText(const QString& text)
{
    // Empty text adds nothing and leaves held messages where they are.
    if (text.isEmpty())
        return;
    passMessages();
    LanguageLog::Piece piece;
    piece.events.append({LanguageLog::Event::Kind::Text, text, {}});
    m_log.append(std::move(piece));
}

ExpanderEnv LanguageSession::mergeEnv()
{
    // One staging batch is made per language and reused by all its merges.
    if (!m_generalStaging)
        m_generalStaging = std::make_unique<StagingBatch>(*m_build.stagingSchema);
    ExpanderEnv env;
    env.shop = &m_shop;
    env.tags = &m_tags;
    env.priceListOneRestricted = m_build.priceListOneRestricted;
    env.databases = &m_templates;
    env.staging = m_generalStaging.get();
    env.pages = m_build.pages;
    env.php41Vars = m_build.php41Vars;
    return env;
}

void LanguageSession::merge(const QString& templatePath, const QString& outputPath, int phpPageFlag, int columns,
                            const PageInMemory& io, bool serverScript)
{
    ExpanderEnv env = mergeEnv();
    env.serverScript = serverScript;
    // The general record is the only record passed, with an empty list beside it. An expander
    // result of 0 becomes MergeFailed.
    if (ElaboraRecords(env, generalRecord().record(), {}, templatePath, outputPath,
                       phpPageFlag, m_lang.suffisso, columns, io)
        == 0)
        throw MergeFailed();
}

void LanguageSession::itemDone()
{
    ++m_progress.items;
    meet(Checkpoint::Progress);
}

void LanguageSession::departmentDone()
{
    ++m_progress.departments;
    meet(Checkpoint::Progress);
}

void LanguageSession::run()
{
    m_held = std::make_unique<HeldMessages>();
    std::exception_ptr failure;
    try {
        runPhases();
    } catch (...) {
        // The failure is kept rather than rethrown, so the steps below run on every ending and
        // run() never throws.
        failure = std::current_exception();
    }
    // A language that stopped before its swatches were read, or before it knew its staging
    // rows, lets the later ones go on.
    m_swatches.publish(m_lang.numero, {});
    if (m_build.stagingPlan)
        m_build.stagingPlan->withdraw(m_lang.numero);
    // The merges handed over finish first: their pages, rows and messages come before the end.
    m_log.waitReleased();
    passMessages();
    m_held.reset();
    m_log.finish(failure);
}

void LanguageSession::runPhases()
{
    m_lang.suffisso = suffissoLingua(m_lang.numero);
    // The private connection opens the same database file the build's shop uses. It must be in
    // place before prepare() and the phases read through m_shop.
    m_shop.DatabaseNegozio =
        std::make_shared<Database>(Database::openPrivate(m_build.shop->DatabaseNegozio->path(), true));
    prepare();
    buildDepartmentPages(*this);
    addGeneralPageRecord(*this);
    fillCommonPageTags(generalRecord(), nullptr);
    buildGeneralPages(*this);
    buildScriptsAndAssets(*this);
    finishLanguage();
}

void LanguageSession::finishLanguage()
{
    // The language's record sets are closed before the upload entries are added. The entries are
    // added in ignore mode, so only a stop can end the language here.
    m_categorie.close();
    m_generaleLingua.close();
    const QString site = m_shop.CartellaSito;
    ignoring([&] { addUploadEntry(site + QStringLiteral("/db") + m_lang.suffisso + QStringLiteral(".sql")); });
    ignoring([&] { addUploadEntry(site + QStringLiteral("/dbdel") + m_lang.suffisso + QStringLiteral(".sql")); });
}

} // namespace mx
