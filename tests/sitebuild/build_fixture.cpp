/*
 * Gives each site-build test a private program folder copied from the built one, plus a shop made
 * from its new folder, and points MERCATIX_PROGRAM_DIR and XDG_CONFIG_HOME there until TearDown
 * restores them. SetUp opens the shop catalog exclusively into m_state and binds m_generale to its
 * generale record. build runs a BuildSession over that state, and output then captures every site
 * and script file plus the staging database rows, with the db_security token masked.
 * expectSameOutput compares two such captures in both directions, so tests can set fields, switch
 * template or languages, build and compare.
 */
#include "build_fixture.h"

#include "catalogue/language.h"
#include "platform/codepage.h"
#include "platform/db/database.h"
#include "platform/files.h"
#include "shop/currency.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QImage>

namespace mx::test {

void BuildFixture::SetUp()
{
    m_program = m_root.file(QStringLiteral("program"));
    copyTree(builtProgramDir(), m_program);
    copyTree(dataDir() + QStringLiteral("/sitebuild/template"), m_program + QStringLiteral("/template"));
    copyTree(dataDir() + QStringLiteral("/sitebuild/languages"), m_program + QStringLiteral("/languages"));
    writeBytes(m_program + QStringLiteral("/languages/italiano.gif"), QByteArray("GIF89a-italiano"));
    // The previous values are kept for TearDown, so the environment changes do not leak into later
    // tests in the same process.
    m_oldProgramDir = qgetenv("MERCATIX_PROGRAM_DIR");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("MERCATIX_PROGRAM_DIR", m_program.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_root.file(QStringLiteral("config")).toLocal8Bit());

    m_shopDir = m_root.file(QStringLiteral("shop"));
    // The shop starts as a copy of the program's new folder, the empty shop, with its work folders
    // created.
    copyTree(m_program + QStringLiteral("/new"), m_shopDir);
    for (const char* sub : {"work", "online", "scripts", "db", "code"})
        QDir().mkpath(m_shopDir + QLatin1Char('/') + QLatin1String(sub));

    m_state.CartellaNegozio = m_shopDir;
    m_state.CartellaTemplate = QStringLiteral("template/mini");
    m_state.CartellaSito = m_shopDir + QStringLiteral("/online");
    m_state.CartellaScript = m_shopDir + QStringLiteral("/scripts");
    m_generale.setRecordSource(QStringLiteral("generale"));
    holdShop();
    // An ASSERT inside holdShop returns only from holdShop, so SetUp has to stop here itself when
    // the catalog did not open.
    if (HasFatalFailure())
        return;
    // The currencies and number formats come from the record, as the shop's load takes them:
    // the empty shop's EUR with decimals, Italian notation, no secondary currency.
    applyCurrencyFields(currencyFields(m_generale), m_state);
    setGenerale(QStringLiteral("URL"), Value(QStringLiteral("www.esempio.it")));
    m_user = std::make_unique<ScriptedInteraction>();
}

void BuildFixture::TearDown()
{
    m_user.reset();
    m_generale.close();
    m_state.DatabaseNegozio->close();
    const auto restore = [](const char* name, const QByteArray& old) {
        // An empty saved value is treated as "was not set" and the variable is removed.
        if (old.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, old);
    };
    restore("MERCATIX_PROGRAM_DIR", m_oldProgramDir);
    restore("XDG_CONFIG_HOME", m_oldConfig);
}

BuildEnd BuildFixture::build()
{
    BuildSession session(m_state, m_generale, &m_view, m_program);
    return session.MakePages();
}

void BuildFixture::fullBuild()
{
    // Removing build.memo and emptying both output folders makes the next build start from nothing
    // instead of updating earlier output.
    QFile::remove(shopFile(QStringLiteral("db/build.memo")));
    for (const QString& folder : { m_state.CartellaSito, m_state.CartellaScript }) {
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    ASSERT_EQ(build(), BuildEnd::Completed) << m_user->messageTexts().join(QLatin1Char('\n')).toStdString();
}

BuildOutput BuildFixture::output()
{
    // The db_security token is replaced in file names and contents, so two builds with different
    // tokens can produce identical captures.
    const QString t = shopDb().scalar(QStringLiteral("SELECT db_security FROM generale")).toString();
    const QByteArray tokenBytes = t.toLatin1();
    BuildOutput out;
    const auto add = [&](const QString& name, const QString& path) {
        QString key = name;
        key.replace(t, QStringLiteral("<token>"));
        out.files[key] = readBytes(path).replace(tokenBytes, "<token>");
    };
    for (const auto& [prefix, folder] : { std::pair { QStringLiteral("site/"), m_state.CartellaSito },
                                          std::pair { QStringLiteral("scripts/"), m_state.CartellaScript } }) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            add(prefix + QDir(folder).relativeFilePath(path), path);
        }
    }
    add(QStringLiteral("mxftp.dat"), shopFile(QStringLiteral("mxftp.dat")));
    // Each staging row becomes "table: cell|cell|NULL", and the rows are sorted, so captures
    // compare regardless of the order in which the rows were read.
    Database staging = Database::open(shopFile(QStringLiteral("db/sql.mdb")), OpenMode::Shared, true);
    for (const QString& table : staging.tableNames())
        for (const QList<Value>& row : staging.query(QStringLiteral("SELECT * FROM \"%1\"").arg(table))) {
            QStringList cells;
            for (const Value& v : row)
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out.staging << table + QStringLiteral(": ") + cells.join(QLatin1Char('|'));
        }
    out.staging.sort();
    return out;
}

void BuildFixture::expectSameOutput(const BuildOutput& a, const BuildOutput& b, const char* aName, const char* bName)
{
    // Files are checked both ways: missing or different after a, then present only after a.
    for (const auto& [name, bytes] : b.files) {
        const auto it = a.files.find(name);
        if (it == a.files.end())
            ADD_FAILURE() << "missing after " << aName << ": " << name.toStdString();
        else
            EXPECT_TRUE(it->second == bytes) << "differs: " << name.toStdString();
    }
    for (const auto& [name, bytes] : a.files)
        EXPECT_TRUE(b.files.count(name)) << "only after " << aName << ": " << name.toStdString();
    // The staging rows that only one of the two builds wrote.
    const QSet<QString> sa(a.staging.begin(), a.staging.end());
    const QSet<QString> sb(b.staging.begin(), b.staging.end());
    for (const QString& row : sa - sb)
        ADD_FAILURE() << "staging row only after " << aName << ": " << row.toStdString();
    for (const QString& row : sb - sa)
        ADD_FAILURE() << "staging row only after " << bName << ": " << row.toStdString();
    // The set differences ignore repeated rows, so the sizes are compared to catch a row written a
    // different number of times.
    EXPECT_EQ(a.staging.size(), b.staging.size());
}

void BuildFixture::setGenerale(const QString& field, const Value& value)
{
    // The ASSERTs stop only this helper on failure. The record is written back at once, so the
    // build reads the new value.
    ASSERT_TRUE(m_generale.setField(field, value)) << field.toStdString();
    ASSERT_TRUE(m_generale.updateRecord());
}

void BuildFixture::useShippedTemplate()
{
    // The shipped languages are copied over the test ones, to go with the shipped classico
    // template.
    copyTree(builtProgramDir() + QStringLiteral("/languages"), m_program + QStringLiteral("/languages"));
    m_state.CartellaTemplate = QStringLiteral("template/classico");
    useTwoLanguages();
}

void BuildFixture::holdShop()
{
    // The catalog is held exclusively for the whole test, so the fixture's record and the build
    // share one handle.
    m_state.DatabaseNegozio = std::make_shared<Database>(
        Database::open(m_shopDir + QStringLiteral("/catalog.mdb"), OpenMode::Exclusive));
    LeggiLingue(shopDb(), m_state);
    m_generale.setDatabase(*m_state.DatabaseNegozio);
    ASSERT_TRUE(m_generale.refresh());
}

void BuildFixture::useTwoLanguages()
{
    // The languages are read again after the change, so m_state matches the table.
    shopDb().execute(QStringLiteral("UPDATE lingue SET lingua2 = 'inglese'"));
    LeggiLingue(shopDb(), m_state);
}

QString BuildFixture::uploadList() const
{
    // mxftp.dat is stored in Windows-1252 and is decoded here for comparison as text.
    return fromCp1252(readBytes(shopFile(QStringLiteral("mxftp.dat"))));
}

} // namespace mx::test
