// The general pages of a language: every page of the pool that is not a department model,
// merged with the page record of the general pages; the two payment result pages made from
// paymsg.htm; one thank-you page per active payment method made from thankyou.htm, each with
// its gateway's description and followed by the gateway's own PHP pages.
#include "sitebuild/languagesession.h"
#include "sitebuild/generalpages.h"

#include "catalogue/language.h"
#include "generation/expander.h"
#include "generation/gatewaypages.h"
#include "generation/links.h"
#include "generation/pool.h"
#include "generation/tagparse.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/interaction.h"
#include "shop/shopstate.h"


namespace mx {

namespace {

const QString kThankYou = QStringLiteral("thankyou.htm");
const QString kPayMsg = QStringLiteral("paymsg.htm");
const QString kResults = QStringLiteral("results.htm");

// Lets edit change the page record of the general pages.
template<typename Edit>
void editPageRecord(LanguageSession& session, Edit edit)
{
    edit(session.generalRecord());
}

void writeLanguageLinks(LanguageSession& session, RecordBuffer& page, const QString& pageName)
{
    const ShopState& shop = session.shop();
    const int current = session.language().numero;
    const bool none = pageName == kResults || pageName == kThankYou;
    for (int k = 1; k <= 4; ++k) {
        const bool link = !none && k <= shop.NumeroLingue && k != current;
        page.set(QStringLiteral("lingua") + QString::number(k),
                      Value(link ? CreaTagLingua(pageName, k, shop, session.programFolder()) : QString()));
    }
}

// The site folder's page of a pool page name that already carries the language suffix.
QString outputPath(LanguageSession& session, const QString& name)
{
    const ShopState& shop = session.shop();
    return joinPath(shop.CartellaSito, PutExt(name, shop.EstensionePagine));
}

// The two pages of paymsg.htm: payok (text pay_ok), then payerr (text pay_ko).
void buildPaymentPages(LanguageSession& session, const QString& templatePath)
{
    const LanguageState& lang = session.language();
    const QString names[2] = {QStringLiteral("payok.htm"), QStringLiteral("payerr.htm")};
    for (int i = 0; i < 2; ++i) {
        const QString name = PutSuffisso(names[i], lang.suffisso);
        editPageRecord(session, [&](RecordBuffer& page) {
            page.set(QStringLiteral("paymsg"), Value(lang.testiPagamento[size_t(i)]));
            writeLanguageLinks(session, page, name);
        });
        const QString output = outputPath(session, name);
        session.merge(templatePath, output, 0, 1);
        session.addUploadEntry(output);
    }
}

// One thank-you page per active payment method, numbered without gaps, each followed by the
// pages of its gateway.
void buildThankYouPages(LanguageSession& session, const QString& templatePath)
{
    const ShopState& shop = session.shop();
    const LanguageState& lang = session.language();
    Recordset payment =
        shop.DatabaseNegozio->openRecordset(SelectLingua(QStringLiteral("pagamento"), lang.suffisso),
                                            RecordsetType::Snapshot);
    payment.moveFirst();
    int k = 0;
    for (int n = 1; n <= 4; ++n) {
        const QString digit = QString::number(n);
        if (!payment.value(QStringLiteral("attivo") + digit).toBool())
            continue;
        ++k;
        const QString g = payment.value(QStringLiteral("metodo") + digit).toString();
        const QString method = payment.value(QStringLiteral("nome") + digit).toString();
        const QString name = PutSuffisso(QStringLiteral("thankyou") + QString::number(k) + QStringLiteral(".htm"),
                                         lang.suffisso);
        editPageRecord(session, [&](RecordBuffer& page) {
            const ThankYouTexts texts = thankYouTexts(shop, g, lang.suffisso);
            page.set(QStringLiteral("thankyou"), Value(texts.description));
            page.set(QStringLiteral("java_PGAction"), Value(texts.action));
            page.set(QStringLiteral("metodo_pagamento"), Value(method));
            writeLanguageLinks(session, page, name);
        });
        // The gateway description brings tags of its own: a second merge expands them. The
        // first merge's page, the intermediate "thankyou.tmp" of the site folder, stays in
        // memory as the file would read back: the languages merge theirs side by side.
        const QString intermediate = joinPath(shop.CartellaSito, QStringLiteral("thankyou.tmp"));
        const QString output = outputPath(session, name);
        const auto firstPage = std::make_shared<QString>();
        session.merge(templatePath, intermediate, 0, 1, PageInMemory{nullptr, firstPage.get(), firstPage, nullptr});
        session.merge(intermediate, output, 0, 1, PageInMemory{firstPage.get(), nullptr, firstPage, nullptr});
        session.addUploadEntry(output);
        session.addUploadText(SetPG(session.mergeEnv(), session.generalRecord().record(), g, lang.suffisso));
    }
    payment.close();
}

} // namespace

ThankYouTexts thankYouTexts(const ShopState& shop, const QString& gateway, const QString& suffix)
{
    ThankYouTexts texts;
    const QString description = ReadXpg(shop, gateway);
    if (description == xpgErrorMarker())
        MsgBox(QStringLiteral("Impossibile trovare il file '") + gateway + QStringLiteral(".xpg'"), MsgIcon::Exclamation);
    else
        texts.description = description;
    texts.action = ReadXpgAction(shop, gateway, suffix);
    return texts;
}

GeneralPageKind generalPageKind(const QString& name)
{
    if (name == kThankYou)
        return GeneralPageKind::ThankYou;
    if (name == kPayMsg)
        return GeneralPageKind::PaymentResult;
    if (name.startsWith(QStringLiteral("modello")) && name.endsWith(QStringLiteral(".htm")))
        return GeneralPageKind::DepartmentModel;
    return GeneralPageKind::Page;
}

void buildGeneralPages(LanguageSession& session)
{
    const QString pool = session.pool().CartellaPoolPagine;
    // The listing is taken once: nothing written here goes into the pool.
    const QStringList names = listFiles(pool, QStringLiteral("*.*htm*"));
    for (const QString& name : names) {
        session.poll();
        editPageRecord(session, [&](RecordBuffer& page) { writeLanguageLinks(session, page, name); });
        const QString templatePath = joinPath(pool, name);
        switch (generalPageKind(name)) {
        case GeneralPageKind::ThankYou:
            buildThankYouPages(session, templatePath);
            break;
        case GeneralPageKind::PaymentResult:
            buildPaymentPages(session, templatePath);
            break;
        case GeneralPageKind::DepartmentModel:
            break;
        case GeneralPageKind::Page: {
            const QString output = outputPath(session, PutSuffisso(name, session.language().suffisso));
            session.merge(templatePath, output, 0, 1);
            session.addUploadEntry(output);
            break;
        }
        }
    }
}

} // namespace mx
