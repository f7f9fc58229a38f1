#pragma once
// The fixed texts the page expander adds to pages: the generator meta tag, the PHP prologue
// of general pages with the blocks of the order and cart pages, and the modern names of the
// old PHP request variables.
#include <QString>
#include "platform/text.h"

namespace mx {

// The program version the generator tag names.
struct ProgramVersion {
    int major, minor, revision;
};
ProgramVersion programVersion();

// <meta name="generator" content="Mercatix M.m.r.01.CODE">; on department pages (phpPage)
// the three version numbers are written as "x".
QString generatorTag(bool phpPage);

// The PHP block put before every general HTML page (four lines joined by CR LF, no CR LF
// after the last): it includes the shop library of the language and sets $Lingua.
QString pagePrologue(const QString& suffix);

// The blocks that follow the prologue of the order page, each introduced by CR LF: the
// registration check, the price-list-1 check when priceListOneRestricted, and the cart
// availability check.
QString orderPageBlocks(bool priceListOneRestricted);
// The block that follows the prologue of the cart page, introduced by CR LF.
QString cartPageBlock();

// Whether the price-list-1 block goes into the order page: the restrictions are extended to
// the users of price list 1 (reglist) and registration is required to order (regobbl) or
// prices are shown to registered users only (regprices). A box counts when its value is
// above 0.
bool priceListOneRestricted(int regobbl, int regprices, int reglist);

// The old PHP request variable names ($HTTP_GET_VARS, ...) replaced by the modern ones
// ($_GET, ...), case-sensitively, everywhere.
QString modernisePhpVars(const QString& text);

} // namespace mx
