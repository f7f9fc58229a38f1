// Golden cases of the page expander over real tag and staging databases: each folder of
// tests/data/generation/expander holds a template page, the tag database as SQL, and the page,
// staging rows or message expected (see the README there). Every page written is also checked
// with php -l.
#include "common/testutil.h"
#include "generation/expander.h"
#include "generation/expander_db.h"
#include "generation/tagfiles.h"
#include "platform/db/database.h"
#include "platform/scripted_interaction.h"
#include "platform/settings.h"
#include "shop/shopstate.h"
#include "test_expander_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::readBytes;
using mx::test::TempDir;
using mx::test::writeBytes;

namespace {

// Every golden case folder lives under this root, beside the staging.sql that all the cases share.
QString goldenRoot() { return test::dataDir() + QStringLiteral("/generation/expander"); }

// Gives the case names in name order. Only folders that hold a case.ini are taken, so other
// folders under the root are skipped.
std::vector<std::string> goldenCases()
{
    std::vector<std::string> names;
    const QDir root(goldenRoot());
    for (const QString& d : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo::exists(root.filePath(d + QStringLiteral("/case.ini"))))
            names.push_back(d.toStdString());
    return names;
}

// Reads one "key=value" per line and trims both sides, so "columns = 3" gives key "columns" and
// value "3". A line with no '=', or with '=' as its first byte, is ignored. A repeated key keeps
// its last value.
QMap<QString, QString> readCase(const QString& path)
{
    QMap<QString, QString> values;
    for (const QByteArray& line : readBytes(path).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)).trimmed(), QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    return values;
}

// Creates a new database at path and fills it by running the SQL script read from sqlFile.
Database makeDatabase(const QString& path, const QString& sqlFile)
{
    Database db = Database::create(path);
    db.executeScript(QString::fromUtf8(readBytes(sqlFile)));
    return db;
}

// Every row of every table, one line each: "table: field=value; ...".
QByteArray stagingDump(const QString& path)
{
    Database db = Database::open(path);
    QByteArray out;
    for (const QString& table : db.tableNames()) {
        QStringList fields;
        for (const FieldDef& f : db.tableDef(table).fields)
            fields << f.name;
        // Rows are read in rowid order, so the dump follows insertion order and stays the same
        // from run to run. A cell past the table's field list gets an empty name from
        // fields.value(i).
        for (const QList<Value>& row : db.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table))) {
            QStringList cells;
            for (int i = 0; i < row.size(); ++i)
                cells << fields.value(i) + QLatin1Char('=') + describe(row[i]);
            out += (table + QStringLiteral(": ") + cells.join(QStringLiteral("; "))).toUtf8() + '\n';
        }
    }
    return out;
}

// What one expander run left behind: the value ElaboraFile returned, the last message shown to the
// user, whether a page was written, that page's bytes, and the staging dump.
struct Outcome {
    int result = 0;
    QString message;
    bool written = false;
    QByteArray page;
    QByteArray staging;
};

// columns > 0 stands for the case's own number of columns.
Outcome runCase(const QString& caseDir, const QString& work, int columns = 0)
{
    // A positive columns argument replaces the case's own "columns" key before anything else reads
    // it.
    QMap<QString, QString> c = readCase(caseDir + QStringLiteral("/case.ini"));
    if (columns > 0)
        c[QStringLiteral("columns")] = QString::number(columns);
    const QString shopDir = work + QStringLiteral("/shop");
    const QString programDir = work + QStringLiteral("/program");
    // Builds the shop layout inside work. "/../program/languages" resolves to
    // work/program/languages, which is where the language module is copied.
    for (const char* sub : {"/db", "/tmp/1", "/site", "/../program/languages"})
        QDir().mkpath(shopDir + QLatin1String(sub));
    // Both databases are closed again once filled, because ElaboraFile and stagingDump open them
    // by path.
    makeDatabase(stagingDatabasePath(shopDir), goldenRoot() + QStringLiteral("/staging.sql")).close();
    const QString tagDb = shopDir + QStringLiteral("/source.mdb");
    makeDatabase(tagDb, caseDir + QStringLiteral("/tagdb.sql")).close();

    // inplace: the template is the output page itself (the second merge of a department page).
    const QString output = shopDir + QStringLiteral("/site/") + c[QStringLiteral("output")];
    // In place means the template read is the output file itself, so the template is written over
    // the output path.
    const bool inplace = c.value(QStringLiteral("inplace")) == QLatin1String("1");
    const QString templatePath = inplace ? output : shopDir + QStringLiteral("/tmp/1/") + c[QStringLiteral("template")];
    // The template bytes go to cutPageNumber(templatePath), the same form of the path that the
    // message below is cleaned of.
    writeBytes(cutPageNumber(templatePath), readBytes(caseDir + QLatin1Char('/') + c[QStringLiteral("template")]));

    ShopState shop;
    shop.CartellaNegozio = shopDir;
    shop.CostruzioneSelettiva = c.value(QStringLiteral("selective")) == QLatin1String("1");
    TagTables tags;
    // A language module is copied into the program's languages folder and loaded under its base
    // name, so "x.lng" loads as "x".
    if (const QString module = c.value(QStringLiteral("module")); !module.isEmpty()) {
        writeBytes(programDir + QStringLiteral("/languages/") + module, readBytes(caseDir + QLatin1Char('/') + module));
        tags.CaricaLngFile(QFileInfo(module).completeBaseName(), programDir);
    }
    if (const QString custom = c.value(QStringLiteral("custom")); !custom.isEmpty())
        writeBytes(shopDir + QStringLiteral("/shoptag.tag"), readBytes(caseDir + QLatin1Char('/') + custom));
    // Runs after the module and shoptag.tag are in place, so the tag tables are loaded with the
    // case's files present.
    tags.CaricaTagFile(shop, programDir);
    // When the case sets no php41 key, the setting is saved as an empty value.
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("PHP4.1VARS"), c.value(QStringLiteral("php41")));

    ExpanderEnv env;
    env.shop = &shop;
    env.tags = &tags;
    env.priceListOneRestricted = c.value(QStringLiteral("restricted")) == QLatin1String("1");
    ScriptedInteraction user;
    Outcome o;
    // A missing "flag" or "columns" key converts to 0.
    o.result = ElaboraFile(env, tagDb, templatePath, output, c[QStringLiteral("flag")].toInt(),
                           c.value(QStringLiteral("suffix")), c[QStringLiteral("columns")].toInt());
    // The temporary template path is replaced by {TEMPLATE}, so the expected message does not
    // depend on the temporary folder.
    o.message = user.lastMessage().text.replace(cutPageNumber(templatePath), QStringLiteral("{TEMPLATE}"));
    const QString written = cutPageNumber(output);
    o.written = QFileInfo::exists(written);
    if (o.written)
        o.page = readBytes(written);
    o.staging = stagingDump(stagingDatabasePath(shopDir));
    return o;
}

// The expected file's content; "" when it does not exist. With MX_UPDATE_GOLDEN set the
// file is first rewritten from actual (removed when actual is empty).
QByteArray expected(const QString& path, const QByteArray& actual, bool exists)
{
    // In update mode the expected file is removed, then written back only when exists is true. A
    // case with no message, page or staging rows therefore ends with no file, and the function
    // returns "".
    if (qEnvironmentVariableIsSet("MX_UPDATE_GOLDEN")) {
        QFile::remove(path);
        if (exists)
            writeBytes(path, actual);
    }
    return QFileInfo::exists(path) ? readBytes(path) : QByteArray();
}

// Parameterised on the name of the case folder.
class ExpanderGolden : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(ExpanderGolden, PageStagingAndMessage)
{
    const QString caseDir = goldenRoot() + QLatin1Char('/') + QString::fromStdString(GetParam());
    TempDir work;
    const Outcome o = runCase(caseDir, work.path());

    const QByteArray message = expected(caseDir + QStringLiteral("/expected_message.txt"), o.message.toUtf8(),
                                        !o.message.isEmpty());
    EXPECT_EQ(o.message.toUtf8(), message);
    // The expander returns -1 when it shows no message and 0 when it reports one. The expected
    // message file decides which result is required.
    EXPECT_EQ(o.result, message.isEmpty() ? -1 : 0);

    const QString pagePath = caseDir + QStringLiteral("/expected.out");
    const QByteArray page = expected(pagePath, o.page, o.written);
    // A page must be written exactly when the case has an expected.out.
    EXPECT_EQ(o.written, QFileInfo::exists(pagePath));
    EXPECT_EQ(o.page, page);

    EXPECT_EQ(o.staging, expected(caseDir + QStringLiteral("/expected_staging.txt"), o.staging, !o.staging.isEmpty()));

    // Only a page that was written is checked with php -l.
    if (o.written)
        EXPECT_PHP_SYNTAX_OK(o.page);
}

// Each test is named after its case folder, so folder names must be valid gtest test names.
INSTANTIATE_TEST_SUITE_P(Cases, ExpanderGolden, ::testing::ValuesIn(goldenCases()),
                         [](const auto& info) { return info.param; });

// The department page of the golden case dept_columns (five items in three columns) with one and
// two columns: the page differs only in the table the loop echoes around the items, and the
// staging rows only in the codes around each item.
TEST(ExpanderColumns, ColumnsChangeOnlyTheTableAndTheCellCodes)
{
    // The three-column page and staging of dept_columns serve as the reference for the other
    // column counts.
    const QString caseDir = goldenRoot() + QStringLiteral("/dept_columns");
    const QByteArray threeColumns = readBytes(caseDir + QStringLiteral("/expected.out"));
    const QByteArray threeStaging = readBytes(caseDir + QStringLiteral("/expected_staging.txt"));
    const QByteArray tableOpen = "if ($prod == 0 ) { echo\"<table border=0>\"; }\r\n";
    const QByteArray tableClose = "if ($prod == 0 ) { echo\"</table>\"; }\r\n";
    ASSERT_TRUE(threeColumns.contains(tableOpen) && threeColumns.contains(tableClose));
    QByteArray oneColumn = threeColumns;
    // With one column, the expected page is the three-column page with the two lines that open and
    // close the table removed.
    oneColumn.replace(tableOpen, "").replace(tableClose, "");

    const QByteArray cell = "<table border=0 width=100%><tr><td valign=top>";
    const QByteArray end = "</td></tr></table></td>";
    const struct {
        int columns;
        QByteArray page;
        QList<std::pair<QByteArray, QByteArray>> codes; // before and after each of the five items
    } cases[] = {
        {1, oneColumn, {{"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}}},
        {2, threeColumns,
         {{"<tr><td valign=top width=50%>" + cell, end},
          {"<td valign=top width=50%>" + cell, end + "</tr>"},
          {"<tr><td valign=top width=50%>" + cell, end},
          {"<td valign=top width=50%>" + cell, end + "</tr>"},
          {"<tr><td valign=top width=50%>" + cell, end + "</tr>"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        TempDir work;
        // The same case folder is run, with only the column count overridden.
        const Outcome o = runCase(caseDir, work.path(), c.columns);
        EXPECT_EQ(o.result, -1);
        EXPECT_EQ(o.page, c.page);
        QByteArray staging;
        int item = 0;
        // The expected staging is rebuilt from the three-column dump. Rows of other tables are
        // kept as they are. Each dettaglio row gets this case's beforecode and aftercode, and
        // keeps everything from "; ID=" on, so each of those rows must begin with those two
        // fields.
        for (const QByteArray& line : threeStaging.split('\n')) {
            if (line.isEmpty())
                continue;
            if (!line.startsWith("dettaglio:")) {
                staging += line + '\n';
                continue;
            }
            const qsizetype id = line.indexOf("; ID=");
            // Codes are taken in row order, one for each of the five dettaglio rows.
            const auto& [before, after] = c.codes[item++];
            staging += "dettaglio: beforecode=Text \"" + before + "\"; aftercode=Text \"" + after + "\"" + line.mid(id) + '\n';
        }
        EXPECT_EQ(o.staging, staging);
    }
}
