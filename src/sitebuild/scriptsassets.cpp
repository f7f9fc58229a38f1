// The last step of every language: the program's back-office files into the script folder,
// the scripts of the language's script pool merged into the site or script folder, and the
// template's other files copied into the site with the language suffix in their names.
#include "sitebuild/languagesession.h"
#include "sitebuild/scriptsassets.h"

#include "generation/expander.h"
#include "generation/pool.h"
#include "generation/tagparse.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "shop/shopstate.h"

#include <QFileInfo>

namespace mx {

namespace {

bool endsWithNoCase(const QString& name, const QString& tail)
{
    return name.endsWith(tail, Qt::CaseInsensitive);
}

// The files without a language suffix (back office, Perl scripts) are merged by every language
// into the same file, which keeps the last language's result. The languages before the last
// merge into memory instead (they run side by side with the last), so a merge failure still
// stops the build there, while the real file is written once and, when its text did not change,
// keeps its date.
// serverScript: one of the program's own server scripts (ExpanderEnv::serverScript).
void mergeUnsuffixed(LanguageSession& session, const QString& templatePath, const QString& folder,
                     const QString& name, const QString& suffix, bool serverScript)
{
    const QString target = joinPath(folder, name);
    ExpanderEnv env = session.mergeEnv();
    env.serverScript = serverScript;
    const auto discarded = std::make_shared<QString>();
    const PageInMemory io = session.isLastLanguage() ? PageInMemory{} : PageInMemory{nullptr, discarded.get(), discarded, nullptr};
    if (ElaboraRecords(env, session.generalRecord().record(), {}, templatePath, target, 0, suffix, 1, io) == 0)
        throw MergeFailed();
}

// A file copied under the same name by every language: the last language's copy is the one
// that stays, so the others only list it.
bool copyUnsuffixed(LanguageSession& session, const QString& source, const QString& target)
{
    return !session.isLastLanguage() || copyUnlessSame(source, target);
}

void buildBackOffice(LanguageSession& session)
{
    const QString folder = joinPath(session.programFolder(), QStringLiteral("backoffice"));
    const QString scripts = session.shop().CartellaScript;
    for (const QString& name : listFiles(folder, QStringLiteral("*.*"))) {
        session.poll();
        const QString source = joinPath(folder, name);
        if (isBackOfficePage(name)) {
            // Back-office pages are merged without language suffix, whatever the language.
            mergeUnsuffixed(session, source, scripts, name, QString(), true);
        } else if (!copyUnsuffixed(session, source, joinPath(scripts, name))) {
            throw BuildError(75, joinPath(scripts, name));
        }
        session.addUploadEntry(joinPath(scripts, name));
    }
    // The scripts of the pool that the back office includes: it lives in a folder of its own on
    // the server, which may not reach the site's folder, so it gets a copy of its own.
    for (const QString& name : backOfficeSharedScripts()) {
        session.poll();
        mergeUnsuffixed(session, joinPath(session.pool().CartellaPoolScript, name), scripts, name, QString(), true);
        session.addUploadEntry(joinPath(scripts, name));
    }
}

void buildPoolScripts(LanguageSession& session)
{
    const ShopState& shop = session.shop();
    const QString pool = session.pool().CartellaPoolScript;
    const QString suffix = session.language().suffisso;
    for (const PoolScriptRule& rule : poolScriptRules()) {
        // The server scripts get the credentials; a client script, sent to every visitor, never.
        const bool serverScript = isServerScript(rule.pattern);
        for (const QString& name : listFiles(pool, rule.pattern)) {
            session.poll();
            if (rule.toScriptFolder) {
                if (isSkippedPerlScript(name))
                    continue;
                mergeUnsuffixed(session, joinPath(pool, name), shop.CartellaScript, name, suffix, serverScript);
                session.addUploadEntry(joinPath(shop.CartellaScript, name));
            } else {
                const QString output = joinPath(shop.CartellaSito, PutSuffisso(name, suffix));
                session.merge(joinPath(pool, name), output, 0, 1, {}, serverScript);
                session.addUploadEntry(output);
            }
        }
    }
}

// The template's side files beside the pages. A side file that cannot reach the site folder
// ends the build with the general error: the site would go out without it (a style sheet, a
// picture) while the build said it was complete.
void copyTemplateAssets(LanguageSession& session)
{
    const QString pool = session.pool().CartellaPoolPagine;
    const QString site = session.shop().CartellaSito;
    const QString suffix = session.language().suffisso;
    QStringList names;
    session.ignoring([&] { names = listFiles(pool); });
    for (const QString& name : names) {
        session.poll();
        if (!CanCopy(name))
            continue;
        const QString target = joinPath(site, PutSuffisso(name, suffix));
        // A name without "." is the same in every language: the last language's copy stays.
        const bool same = PutSuffisso(name, QStringLiteral("_l2")) == name;
        if (!(same ? copyUnsuffixed(session, joinPath(pool, name), target) : copyUnlessSame(joinPath(pool, name), target)))
            throw BuildError(75, QStringLiteral("Errore di accesso al percorso/file: ") + target);
        session.addUploadEntry(target);
    }
}

} // namespace

const QStringList& backOfficeSharedScripts()
{
    static const QStringList names{QStringLiteral("mxaccessi.php")};
    return names;
}

bool isBackOfficePage(const QString& name)
{
    return endsWithNoCase(name, QStringLiteral(".php")) || endsWithNoCase(name, QStringLiteral(".htm"));
}

bool isServerScript(const QString& pattern)
{
    return pattern != QLatin1String("*.js");
}

bool isSkippedPerlScript(const QString& name)
{
    return name == QStringLiteral("mxorder.pl") || name == QStringLiteral("mxsearch.pl");
}

const QList<PoolScriptRule>& poolScriptRules()
{
    static const QList<PoolScriptRule> rules{
        {QStringLiteral("*.js"), false},
        {QStringLiteral("*.pl"), true},
        {QStringLiteral("*.asp"), false},
        {QStringLiteral("*.php"), false},
    };
    return rules;
}

bool copyUnlessSame(const QString& source, const QString& target)
{
    const QFileInfo from(source), to(target);
    if (from.isFile() && to.isFile() && from.size() == to.size() && from.lastModified() == to.lastModified()) {
        bool readSource = false, readTarget = false;
        const QByteArray bytes = readFileBytes(source, &readSource);
        if (readSource && bytes == readFileBytes(target, &readTarget) && readTarget)
            return true;
    }
    (void)fs::remove(target);
    return copyFile(source, target);
}

void buildScriptsAndAssets(LanguageSession& session)
{
    buildBackOffice(session);
    buildPoolScripts(session);
    copyTemplateAssets(session);
}

} // namespace mx
