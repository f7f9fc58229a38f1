#pragma once
// Small markup makers of the pages: sub-page addresses, links, picture tags with the picture's
// size, colours and the link to the same page in another language.
//
// Quote convention: the literals write "|" where the page needs a double quote; each function
// says which part of its result has "|" turned into a double quote.
#include <QString>

namespace mx {

struct ShopState;

// Address of sub-page numero of a department page: Testo + Lingua + ".php?n=" + numero as a
// whole number ("" for 0, a minus sign kept).
QString PageFile(const QString& Testo, int numero, const QString& Lingua);

// The address cut just after the "php" of its first ".php?n="; unchanged without one.
QString NoASPQuery(const QString& sTesto);

// Testo inside "<a href=|link|>" (with " target=|_blank|" when esterno), quotes turned in that
// opening tag only; Testo alone when Testo or link is empty.
QString PutLink(const QString& Testo, const QString& link, bool esterno);
// Testo inside "<a href=|#| onClick=|link|>", quotes turned in that opening tag only; Testo
// alone when Testo or link is empty.
QString PutOnClick(const QString& Testo, const QString& link);

// "#RRGGBB" of a colour number 0x00BBGGRR (red in the lowest byte).
QString HTMLColor(qint32 codicecolore);

// Size in pixels of the picture file at path; false when it cannot be read as a picture.
bool pictureSize(const QString& path, int* width, int* height);

// "<img src=|nImm| height=|h| width=|w|>" (quotes turned) for the picture nImm of the shop's
// template folder under programFolder (cartellaTemplate is relative to it, as the open-shop
// state holds it); "<img src=|nImm|>" when it cannot be read. Never fails.
QString CreaTagImg(const QString& nImm, const QString& programFolder, const QString& cartellaTemplate);
QString CreaTagImg(const QString& nImm, const ShopState& shop); // the program folder in use

// The link from page Pagina (a page name or address of the language being built) to the same
// page in language nl (1..4): ".htm" turned into the shop's page extension, the suffix of the
// built language dropped and that of nl put in, a sub-page number replaced by
// "<?php echo $sp; ?>"; around the flag picture languages/<module>.gif of programFolder
// (referenced in the site as "mrcx_<module>.gif", with its height and width) or, without a
// readable flag, around the module's name. Every "|" of the result becomes a double quote.
QString CreaTagLingua(const QString& Pagina, int nl, const ShopState& shop, const QString& programFolder);
QString CreaTagLingua(const QString& Pagina, int nl, const ShopState& shop);

} // namespace mx
