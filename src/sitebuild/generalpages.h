#pragma once
// Pieces of the general pages of a language (generalpages.cpp) that stand on their own.
#include <QString>

namespace mx {

struct ShopState;

// What a pool page of the general-pages loop becomes. Names are compared exactly.
enum class GeneralPageKind {
    Page,            // merged into the site as a page of its own
    PaymentResult,   // "paymsg.htm": the pages payok and payerr
    ThankYou,        // "thankyou.htm": one page per active payment method
    DepartmentModel, // "modello*.htm": left to the department pages
};
GeneralPageKind generalPageKind(const QString& name);

// The gateway texts of one thank-you page: the description (code/<gateway>.xpg; "" when the
// name is blank, and "" after the warning "Impossibile trovare il file '<gateway>.xpg'" when it
// cannot be read) and the page the checkout form posts to.
struct ThankYouTexts {
    QString description;
    QString action;
};
ThankYouTexts thankYouTexts(const ShopState& shop, const QString& gateway, const QString& suffix);

} // namespace mx
