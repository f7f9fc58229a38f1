/*
 * Builds the fixed texts the expander adds to pages. These are a generator meta tag carrying the
 * program version, a PHP prologue that includes the language's function library, PHP blocks for
 * the order and cart pages, and a rename of the old PHP request variables. Each function returns
 * its text from scratch, and the PHP blocks are lines joined by CR LF.
 */
#include "generation/expander_blocks.h"

#include "generation/textfuncs.h"
#include "platform/text.h"

#include <QStringList>

namespace mx {

namespace {

// The lines are joined by CR LF with none after the last, so callers add their own leading CR LF.
QString joinLines(std::initializer_list<const char*> lines)
{
    QStringList l;
    for (const char* s : lines)
        l << QLatin1String(s);
    return l.join(kCrLf);
}

// The generator code is kept scrambled in the binary and unscrambled when the tag is made.
constexpr unsigned kScrambledCode = 0x1B0Eu;
constexpr unsigned kCodeKey = 0x5656u;

} // namespace

ProgramVersion programVersion()
{
    return {0, 1, 0};
}

QString generatorTag(bool phpPage)
{
    const ProgramVersion v = programVersion();
    // On department pages the three version numbers become "x", so the tag stays the same across
    // versions.
    auto part = [phpPage](int n) { return phpPage ? QStringLiteral("x") : QString::number(n); };
    // The last part is the XOR of the two constants, in upper-case hexadecimal.
    const QString version = QStringList{part(v.major), part(v.minor), part(v.revision),
                                        QStringLiteral("01"),
                                        QString::number(kScrambledCode ^ kCodeKey, 16).toUpper()}
                                .join(QLatin1Char('.'));
    return QStringLiteral("<meta name=\"generator\" content=\"Mercatix ") + version +
           QStringLiteral("\">");
}

QString pagePrologue(const QString& suffix)
{
    // The suffix passes through phpString once, and that same text names both the included file
    // and $Lingua.
    const QString s = phpString(suffix);
    return QStringLiteral("<?php") + kCrLf + QStringLiteral("include(\"funcs") + s +
           QStringLiteral(".php\");") + kCrLf + QStringLiteral("$Lingua = \"") + s +
           QStringLiteral("\";") + kCrLf + QStringLiteral("?>");
}

QString orderPageBlocks(bool priceListOneRestricted)
{
    // Block order: the registration check, the optional price-list-1 check, then the cart check.
    // Each block is preceded by CR LF so it starts on a new line after the previous "?>".
    QString t = kCrLf + joinLines({"<?php",
                                                  "if ($cliente==0 && $regobbl) {",
                                                  "header(\"Location: login$Lingua.php?m=23\");",
                                                  "}",
                                                  "?>"});
    if (priceListOneRestricted)
        t += kCrLf +
             joinLines({"<?php",
                        "if ($cliente > 0 && $listino==0 && $regobbl) {",
                        "header(\"Location: login$Lingua.php?m=37&t=.37.\");",
                        "}",
                        "?>"});
    t += kCrLf + joinLines({"<?php",
                                           "$cartdisp = CheckDispCart();",
                                           "if (is_integer(strpos($cartdisp, \"0\"))) {",
                                           "header(\"Location: login$Lingua.php?m=53\");",
                                           "}",
                                           "$ordercliente = LoadDatiCliente();",
                                           "?>"});
    return t;
}

QString cartPageBlock()
{
    return kCrLf + joinLines({"<?php",
                                             "$cartdisp = CheckDispCart();",
                                             "$ordercliente = \"\";",
                                             "?>"});
}

bool priceListOneRestricted(int regobbl, int regprices, int reglist)
{
    // For example, reglist 1, regobbl 0 and regprices 1 gives true. With reglist 0 the result is
    // false whatever the other two are.
    return reglist > 0 && (regobbl > 0 || regprices > 0);
}

QString modernisePhpVars(const QString& text)
{
    static const char* const pairs[][2] = {
        {"$HTTP_GET_VARS", "$_GET"},         {"$HTTP_POST_VARS", "$_POST"},
        {"$HTTP_COOKIE_VARS", "$_COOKIE"},   {"$HTTP_SERVER_VARS", "$_SERVER"},
        {"$HTTP_POST_FILES", "$_FILES"},     {"$HTTP_ENV_VARS", "$_ENV"},
    };
    QString t = text;
    // Text without "$HTTP_" comes back unchanged without running the six replacements.
    if (!t.contains(QLatin1String("$HTTP_")))
        return t;
    for (const auto& p : pairs)
        t.replace(QLatin1String(p[0]), QLatin1String(p[1]));
    return t;
}

} // namespace mx
