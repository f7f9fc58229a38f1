/*
 * Turns one template page and its tag records into one output page. prepareTemplate adds the
 * generator tag, modernises PHP names and normalises tags. expandPrepared runs the tag passes
 * through PassChain, then either builds a department page (which also writes staging rows) or puts
 * the PHP prologue in front. writePage or pageAsRead turns the result into code-page bytes. The
 * merge functions fill PageOptions from the environment and the output address, choose where the
 * template comes from, and write only pages whose sub-page number is below 2. The thread-local
 * buffers are overwritten by the next page merged on the same thread.
 */
#include "generation/expander.h"

#include "generation/deptpage.h"
#include "generation/expander_blocks.h"
#include "generation/expander_db.h"
#include "generation/expander_records.h"
#include "generation/tagfiles.h"
#include "generation/tagparse.h"
#include "generation/tagparse_pass.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/interaction.h"
#include "platform/numbers.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/textfile.h"
#include "shop/shopstate.h"

#include <algorithm>

namespace mx {

namespace {

const QLatin1String kPageNumber("?n=");

// Takes the larger of the two indexes, so either slash style counts. For example, "a/b\c.htm"
// gives 3. The result is -1 when neither separator occurs at or before `before`.
qsizetype lastSeparator(const QString& path, qsizetype before)
{
    return std::max(path.lastIndexOf(QLatin1Char('/'), before), path.lastIndexOf(QLatin1Char('\\'), before));
}

QString fileNameOf(const QString& path)
{
    // With no separator, lastSeparator gives -1, so the whole path is the name.
    return path.mid(lastSeparator(path, -1) + 1);
}

bool endsWithName(const QString& path, const char* name)
{
    // Matches only a whole file name, case-insensitively. "xorder.htm" fails because the character
    // before the name must be a slash or backslash. The bare name with no folder also fails,
    // because of the size check.
    const QLatin1String n(name);
    if (!path.endsWith(n, Qt::CaseInsensitive) || path.size() == n.size())
        return false;
    const QChar sep = path[path.size() - n.size() - 1];
    return sep == u'/' || sep == u'\\';
}

bool isHtmlPath(const QString& path)
{
    return path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

// The text without leading and trailing blanks (spaces only, not line ends).
QStringView trimSpaces(QStringView t)
{
    qsizetype a = 0, b = t.size();
    while (a < b && t[a] == u' ')
        ++a;
    while (b > a && t[b - 1] == u' ')
        --b;
    return t.mid(a, b - a);
}

// Buffers reused from page to page, so that a page costs no fresh allocation of its size: the
// two the tag passes alternate between, the assembled page and its bytes.
struct PageBuffers {
    QString pass[2];
    QString page;
    QByteArray bytes;
};

PageBuffers& buffers()
{
    // Each thread has its own set, so pages merged on different threads never share a buffer.
    thread_local PageBuffers b;
    return b;
}

// The tag passes over one page, each into the buffer the previous one did not write.
class PassChain {
public:
    // Only the address of `prepared` is kept, as are references to the template text and the
    // options, so all three must outlive the chain.
    PassChain(const QString& prepared, const QString& templateText, const PageOptions& o)
        : m_cur(&prepared), m_templateText(templateText), m_o(o)
    {
    }

    // Pass 1 over the prepared template (already normalised), the others over the text so far
    // normalised first.
    void run(int pass, const TagRecord* record)
    {
        // After the first write, m_next always names the buffer m_cur does not point to. The first
        // pass reads the prepared text, which lies outside the buffers.
        QString* target = &buffers().pass[m_next];
        const bool phpPage = m_o.phpPage;
        try {
            // Pass 1 skips NormalizzaTag because prepareTemplate already applied it.
            const QString normalised = pass == 1 ? *m_cur : NormalizzaTag(*m_cur);
            target->truncate(0);
            const bool expanded = expandTagsInto(normalised, pass, TagReplacerAt([&](const QString& name, int depth) {
                // Names are recorded only for passes given a record; here those are passes 1 and
                // 3.
                if (record && m_o.lookups)
                    m_o.lookups->insert(name.toLower());
                // A page, or a value, never gets the server's credentials.
                if ((pass == 1 || pass == 3) && (!m_o.serverScript || depth > 0) && isCredentialTag(name))
                    return QString();
                return tagReplacement(name, pass, record, m_o.tags, 0, phpPage);
            }), *target);
            if (!expanded) {
                // When NormalizzaTag handed back the same data, the current text is kept and
                // m_next does not toggle, so the next pass writes to the same target.
                if (normalised.constData() == m_cur->constData())
                    return; // nothing changed: the text stays where it is
                target->append(normalised);
            }
        } catch (TemplateError& e) {
            // The error is given the template path, the original template and the text this pass
            // read, so it can be placed in the template file before it is rethrown.
            e.locate(m_o.templatePath, m_templateText, *m_cur);
            throw;
        }
        m_cur = target;
        m_next ^= 1;
    }

    const QString& text() const { return *m_cur; }

private:
    const QString* m_cur;
    int m_next = 0;
    const QString& m_templateText;
    const PageOptions& m_o;
};

QString prologueFor(const PageOptions& o)
{
    QString p = pagePrologue(o.suffix);
    // Order and cart pages get their blocks right after the prologue; any other page gets the
    // prologue alone.
    if (endsWithName(o.templatePath, "order.htm"))
        p += orderPageBlocks(o.priceListOneRestricted);
    else if (endsWithName(o.templatePath, "cart.htm"))
        p += cartPageBlock();
    return p;
}

} // namespace

QString cutPageNumber(const QString& path)
{
    // For example, "dept.php?n=3" gives "dept.php". A path without "?n=" comes back whole.
    const qsizetype q = path.indexOf(kPageNumber);
    return q < 0 ? path : path.left(q);
}

PageAddress parsePageAddress(const QString& outputPath)
{
    PageAddress a;
    const qsizetype php = outputPath.indexOf(QLatin1String(".php"));
    if (php >= 0) {
        // The root is the text between the last separator before the first ".php" and that ".php".
        // For example, "out/rep12.php?n=2" gives root "rep12" and sub-page 2.
        const qsizetype from = lastSeparator(outputPath, php) + 1;
        a.pageRoot = outputPath.mid(from, php - from);
    }
    const qsizetype q = outputPath.indexOf(kPageNumber);
    if (q >= 0) {
        const double n = Val(outputPath.mid(q + kPageNumber.size()));
        // The clamp keeps the conversion to int defined when Val reads a huge number.
        a.subPage = int(std::clamp(n, -1e9, 1e9));
    }
    a.path = cutPageNumber(outputPath);
    return a;
}

QString prepareTemplate(const QString& templateText, const PageOptions& o)
{
    QString text = templateText;
    const QString generator = generatorTag(o.phpPage);
    // The tag goes only into HTML templates that lack it, just before the first "<TITLE>" in any
    // case, followed by CR LF. A template with no "<TITLE>" gets no tag.
    if (isHtmlPath(o.templatePath) && !text.contains(generator)) {
        const qsizetype title = text.indexOf(QLatin1String("<TITLE>"), 0, Qt::CaseInsensitive);
        if (title >= 0)
            text.insert(title, generator + kCrLf);
    }
    if (o.php41Vars)
        text = modernisePhpVars(text);
    return NormalizzaTag(text);
}

std::optional<QString> expandPage(const QString& templateText, const PageOptions& o,
                                  const TagRecord& page, const QList<TagRecord>& items,
                                  StagingTarget& staging)
{
    return expandPrepared(templateText, prepareTemplate(templateText, o), o, page, items, staging);
}

std::optional<QString> expandPrepared(const QString& templateText, const QString& prepared,
                                      const PageOptions& o, const TagRecord& page,
                                      const QList<TagRecord>& items, StagingTarget& staging,
                                      bool assemble)
{
    // The pass order is 1, 4, then 5 only when custom tags are indexed, then 3 only for a template
    // named results.htm. Pass 3 therefore always runs last.
    PassChain passes(prepared, templateText, o);
    passes.run(1, &page);
    passes.run(4, nullptr);
    if (o.tags && !o.tags->IndiceTagPersonali.isEmpty())
        passes.run(5, nullptr);
    if (endsWithName(o.templatePath, "results.htm"))
        passes.run(3, &page);
    const QString& text = passes.text();

    if (o.phpPage) {
        ItemBlock block;
        // Department mode requires an item block; a faulty one is reported and the merge ends with
        // nullopt.
        const MarkerError err = findItemBlock(text, &block);
        if (err != MarkerError::None) {
            MsgBox(markerMessage(err, o.templatePath), MsgIcon::Exclamation);
            return std::nullopt;
        }
        DepartmentPage dept;
        dept.suffix = o.suffix;
        dept.pageRoot = o.pageRoot;
        dept.subPage = o.subPage;
        dept.columns = o.columns;
        // php_vars is read straight from the page record rather than through a tag, so it is added
        // to the lookups here.
        if (o.lookups)
            o.lookups->insert(QStringLiteral("php_vars"));
        dept.phpVars = page.text(QStringLiteral("php_vars")).value_or(QString());
        try {
            return buildDepartmentPage(text, block, dept, items, &staging, assemble);
        } catch (TemplateError& e) {
            e.locate(o.templatePath, templateText, text);
            throw;
        }
    }

    // This test is looser than the results.htm test above: any path containing "RESULTS.HTM" in
    // any case skips the prologue.
    const bool results = o.templatePath.contains(QLatin1String("RESULTS.HTM"), Qt::CaseInsensitive);
    if (isHtmlPath(o.templatePath) && !results) {
        const QStringView trimmed = trimSpaces(text);
        // A page that already starts with PHP code after leading spaces is returned as the passes
        // left it.
        if (!trimmed.startsWith(QLatin1String("<?php"))) {
            // The prologue first, then the page: one buffer, no copy of the page to prepend.
            QString& out = buffers().page;
            out.truncate(0);
            out += prologueFor(o);
            // CR LF is added only when the page starts with a tag, so that tag does not share a
            // line with the prologue's "?>".
            if (trimmed.startsWith(u'<'))
                out += kCrLf;
            out += text;
            return out;
        }
    }
    return text;
}

PageWriteError::PageWriteError(const QString& path, int systemError)
    : std::runtime_error((QStringLiteral("Impossibile scrivere il file ") + path).toStdString())
    , m_path(path)
    , m_systemError(systemError)
{
}

QString pageAsRead(const QString& text)
{
    // These are the same bytes writePage would write, decoded back, so the result matches what
    // reading the written file returns.
    QByteArray& bytes = buffers().bytes;
    bytes.truncate(0);
    appendCp1252Html(text, bytes);
    bytes.append("\r\n");
    return fromCp1252(bytes);
}

bool writePage(const QString& path, const QString& text, bool selective, fs::SyncCollector* pages)
{
    QByteArray& bytes = buffers().bytes;
    bytes.truncate(0);
    appendCp1252Html(text, bytes);
    if (selective) {
        // A missing or unreadable file compares as empty. An empty file never equals the new
        // bytes, so it is always rewritten.
        bool ok = false;
        QByteArray old = readFileBytes(path, &ok);
        if (!ok)
            old.clear();
        // Trailing CR LF pairs are removed only while the old bytes stay longer than the new. For
        // example, "X\r\n\r\n" against "X" is chopped twice and then matches.
        while (old.endsWith("\r\n") && old.size() > bytes.size())
            old.chop(2);
        if (!old.isEmpty() && old == bytes)
            return false;
    }
    // The CR LF is appended after the comparison, so it never takes part in it.
    bytes.append("\r\n");
    if (!fs::writeAtomic(path, bytes, fs::Durability::Deferred, QDateTime(), pages))
        throw PageWriteError(path, fs::lastErrorCode());
    return true;
}

namespace {

// The merge over a source and a target, with the template taken from the kept-open databases
// when there are any (read and prepared once per language) or read here.
int merge(const ExpanderEnv& env, ExpanderDatabases* kept, TagSource& source, StagingTarget& staging,
          const QString& templatePath, const QString& outputPath, int phpPageFlag, const QString& suffix,
          int columns, const PageInMemory& io = {})
{
    const PageAddress address = parsePageAddress(outputPath);
    PageOptions o;
    o.templatePath = cutPageNumber(templatePath);
    o.phpPage = phpPageFlag != 0;
    o.suffix = suffix;
    o.columns = columns;
    o.pageRoot = address.pageRoot;
    o.subPage = address.subPage;
    // Priority order: the value the caller already read, then the kept databases' cached setting,
    // then a fresh read of the setting.
    o.php41Vars = env.php41Vars ? *env.php41Vars : kept ? kept->php41Vars() : readPhp41Vars();
    o.priceListOneRestricted = env.priceListOneRestricted;
    o.tags = env.tags;
    o.lookups = env.lookups;
    o.serverScript = env.serverScript;

    const TagRecord page = source.pageRecord();
    // Item records are read only in department mode; other pages use the page record alone.
    const QList<TagRecord> items = o.phpPage ? source.itemRecords() : QList<TagRecord>();
    // This runs before the template is looked up, so a missing staging table throws DbError even
    // when the template is absent.
    staging.checkTables(suffix);

    std::optional<PreparedTemplate> own;
    std::shared_ptr<const PreparedTemplate> cached;
    const PreparedTemplate* tpl = nullptr;
    // Sources in order: the caller's prepared template, the caller's text, the kept databases'
    // cache (keyed on file stamp and options), then the file itself.
    if (io.prepared) {
        tpl = io.prepared.get();
    } else if (io.templateText) {
        own = PreparedTemplate{*io.templateText, prepareTemplate(*io.templateText, o)};
        tpl = &*own;
    } else if (kept) {
        cached = kept->preparedTemplate(o);
        tpl = cached.get();
    } else if (const std::optional<QString> text = readTextFile(o.templatePath)) {
        own = PreparedTemplate{*text, prepareTemplate(*text, o)};
        tpl = &*own;
    }
    if (!tpl) {
        MsgBox(QStringLiteral("Il file ") + fileNameOf(o.templatePath) +
                   QStringLiteral(" non è presente nel template selezionato.") + QLatin1Char('\r') +
                   QStringLiteral("Selezionare un altro template per il sito o un altro modello per i reparti."),
               MsgIcon::Exclamation);
        return 0;
    }

    // Sub-pages from the second on only add their staging rows: their text is not written.
    const bool written = address.subPage < 2;
    const std::optional<QString> text = expandPrepared(tpl->text, tpl->prepared, o, page, items, staging, written);
    if (!text)
        return 0;
    // With an output string the page stays in memory and nothing is written. The selective build
    // applies only when the shop asks for it.
    if (written && io.output)
        *io.output = pageAsRead(*text);
    else if (written)
        writePage(address.path, *text, env.shop && env.shop->CostruzioneSelettiva, env.pages);
    return -1;
}

} // namespace

bool readPhp41Vars()
{
    return GetSetting(QStringLiteral("AppIni"), QStringLiteral("PHP4.1VARS")) == QLatin1String("1");
}

int ElaboraFile(const ExpanderEnv& env, TagSource& source, StagingTarget& staging,
                const QString& templatePath, const QString& outputPath, int phpPageFlag,
                const QString& suffix, int columns)
{
    return merge(env, env.databases, source, staging, templatePath, outputPath, phpPageFlag, suffix, columns);
}

namespace {

// The records of a sub-page handed over in memory.
class RecordsSource final : public TagSource {
public:
    RecordsSource(const TagRecord& page, const QList<TagRecord>& items) : m_page(page), m_items(items) {}
    TagRecord pageRecord() override { return m_page; }
    QList<TagRecord> itemRecords() override { return m_items; }

private:
    const TagRecord& m_page;
    const QList<TagRecord>& m_items;
};

// The merge with the databases env keeps, or with its own that it commits and closes.
template <typename SourceOf>
int mergeKeptOrOwn(const ExpanderEnv& env, SourceOf sourceOf, const QString& templatePath, const QString& outputPath,
                   int phpPageFlag, const QString& suffix, int columns, const PageInMemory& io = {})
{
    ExpanderDatabases own;
    // The chosen databases serve as both the tag source and, when env gives no staging target, the
    // staging database.
    ExpanderDatabases& dbs = env.databases ? *env.databases : own;
    TagSource& source = sourceOf(dbs);
    const QString shopFolder = env.shop ? env.shop->CartellaNegozio : QString();
    StagingTarget& staging = env.staging ? *env.staging : dbs.staging(stagingDatabasePath(shopFolder));
    const int r = merge(env, &dbs, source, staging, templatePath, outputPath, phpPageFlag, suffix, columns, io);
    // A merge that throws skips this close. The own databases' destructor then only releases them,
    // and the staging database rolls back the transaction it began, so that merge's rows are
    // dropped.
    if (!env.databases)
        own.close(); // writes this merge's staging rows
    return r;
}

} // namespace

int ElaboraFile(const ExpanderEnv& env, const QString& tagDatabasePath, const QString& templatePath,
                const QString& outputPath, int phpPageFlag, const QString& suffix, int columns)
{
    // The tag database opens through dbs, which reuses it while the path stays the same and it is
    // still open.
    return mergeKeptOrOwn(env, [&](ExpanderDatabases& dbs) -> TagSource& { return dbs.tagSource(tagDatabasePath); },
                          templatePath, outputPath, phpPageFlag, suffix, columns);
}

int ElaboraRecords(const ExpanderEnv& env, const TagRecord& page, const QList<TagRecord>& items,
                   const QString& templatePath, const QString& outputPath, int phpPageFlag, const QString& suffix,
                   int columns, const PageInMemory& io)
{
    // The source holds references to page and items, which live for the whole call.
    RecordsSource source(page, items);
    return mergeKeptOrOwn(env, [&](ExpanderDatabases&) -> TagSource& { return source; }, templatePath, outputPath,
                          phpPageFlag, suffix, columns, io);
}

} // namespace mx
