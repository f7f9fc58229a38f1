// The search form of the shipped cart script (program/code/js2.js), run by node: the terms it
// puts in the form's "cerca" field for what the customer typed. The server escapes every
// character, so a product code or a number keeps its hyphens and dots.
#include "sitebuild/test_cart_script_support.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The page defines the form and the variables of the search settings; then the script runs.
const char* const kHarness = R"JS(
var fs = require('fs');
var f = {testo: {value: process.argv[3]}, cerca: {value: ""}, modo: {value: ""}, pagina: {value: ""}};
global.document = {ricerca: f, cookie: ""};
global.window = global; global.navigator = {cookieEnabled: true};
global.alert = function () { console.log("ALERT"); };
global.sleft = process.argv[4]; global.sright = process.argv[5]; global.modoricerca = "all";
(0, eval)(fs.readFileSync(process.argv[2], 'latin1'));
if (SubmitSearchForm(1)) console.log(f.cerca.value + "|" + f.modo.value + "|" + f.pagina.value);
)JS";

QString searchTerms(const QString& typed, const QString& left, const QString& right)
{
    return mx::test::runCartScript(kHarness, {typed, left, right});
}

} // namespace

TEST(SearchFormScript, TermsKeepWhatTheCustomerTyped)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    ASSERT_FALSE(node.isEmpty()) << "node is needed";
    const struct {
        const char* typed;
        const char* left;
        const char* right;
        const char* terms;
    } cases[] = {
        { "AB-100", "#", "#", "#ab-100#|all|1" },
        { "  Caff\u00e8   3.5 ", "#", "#", "#caff\u00e8# #3.5#|all|1" },
        { "dell'olio", ",#.*", "", ",#.*dell'olio|all|1" },
        // The term delimiters of the server's search never come from the customer.
        { "a#b, c", "#", "#", "#ab# #c#|all|1" },
        { " #, ", "#", "#", "ALERT" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(searchTerms(QString::fromUtf8(c.typed), QString::fromLatin1(c.left), QString::fromLatin1(c.right)),
                  QString::fromUtf8(c.terms));
    }
}
