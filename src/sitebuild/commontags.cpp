// The common page tags that every page record of a language carries: shop texts, shipping,
// payment and order mail; search, cart, identity, logos, meta, colours, server access and
// PHP includes. Within a language every value but meta_keywords and php_vars is the same for
// every page record, so the list is computed at the first record of the language and reused.
#include "sitebuild/languagesession.h"
#include "platform/text.h"
#include "sitebuild/itemrecord.h"
#include "sitebuild/serveraccess.h"

#include "generation/cartscripts_settings.h"
#include "generation/ordermail.h"
#include "generation/pool.h"
#include "generation/shipping.h"
#include "generation/tagparse.h"
#include "generation/textfuncs.h"
#include "platform/db/datasource.h"
#include "platform/numbers.h"
#include "shop/shopstate.h"

namespace mx {

namespace {

// The cart script: eight lines joined by CR LF, none after the last.
QString cartScript()
{
    // join puts kCrLf only between the eight lines, so the script ends with "</script>" and no
    // trailing line break.
    return QStringList{
        QStringLiteral("<script language=\"JavaScript\">"),
        QStringLiteral("<!--"),
        QStringLiteral("document.cookie = \"Mxprime_disp=<?php echo $cartdisp; ?>\";"),
        QStringLiteral("document.cookie = \"Mxprime_cliente=<?php echo $ordercliente; ?>\";"),
        QStringLiteral("var scl = <?php echo $scontocliente; ?>;"),
        QStringLiteral("MostraCarrello(<?php echo $listino; ?>);"),
        QStringLiteral("//-->"),
        QStringLiteral("</script>"),
    }.join(kCrLf);
}

// Builds a three-line PHP block that includes the language's own variant of a script: name
// "output" with suffix S yields "<?php", include "outputS.php"; and "?>", joined by CR LF.
QString include(const QString& name, const QString& suffix)
{
    return QStringLiteral("<?php") + kCrLf + QStringLiteral("include \"") + name + suffix
        + QStringLiteral(".php\";") + kCrLf + QStringLiteral("?>");
}

// A logo picture element; empty without a file name.
QString logoTag(const QString& file, const Value& width, const Value& height)
{
    if (file.isEmpty())
        return QString();
    const QString mask = QStringLiteral("#####");
    return QStringLiteral("<img border=\"0\" src=\"") + file + QStringLiteral("\" width=\"")
        + Format(width.toDouble(), mask) + QStringLiteral("\" height=\"") + Format(height.toDouble(), mask)
        + QStringLiteral("\">");
}

// A number of the settings record in signed number text; Null stays Null.
Value signedNumber(const Value& v)
{
    if (v.isNull())
        return Value();
    if (v.type() == Value::Type::Currency)
        return Value(Str(v.toCurrency()));
    return Value(Str(v.toDouble()));
}

} // namespace

// Builds the ordered name/value list once per language; fillCommonPageTags caches it in
// m_commonTags and copies it into every page record, so a value that must differ between records
// has to be overridden there, not here.
QList<std::pair<QString, Value>> LanguageSession::computeCommonPageTags()
{
    const QString& suffix = m_lang.suffisso;
    // text() and html() read the language's generale record, control() reads through controlText,
    // and the m_build.generale.field calls read the settings record shared by every language.
    Recordset& g = m_generaleLingua;
    const auto text = [&](const char* field) { return g.value(QString::fromLatin1(field)).toString(); };
    // html() passes the field through TestoHTML with the build's accent-entity setting, so the
    // seven page texts and the payment and refusal texts are encoded, while text() values such as
    // keywords and the mail signature stay raw.
    const auto html = [&](const char* field) { return Value(TestoHTML(text(field), m_build.accentEntities)); };
    const auto control = [&](const char* field) { return controlText(QString::fromLatin1(field)); };
    // The site address is computed once and reused for urlback, urldone and perl_shopURL, so the
    // three share one base.
    const QString site = SiteURL(control("URL"), control("cartella"));

    QList<std::pair<QString, Value>> t;
    // Tags are appended in call order, and that order is the order in which fillCommonPageTags
    // sets them in each page record.
    const auto add = [&](const char* name, const Value& v) { t.append({QString::fromLatin1(name), v}); };
    // Each of these seven fields becomes a tag with the field's own name.
    for (const char* f : {"home1", "home2", "condizioni", "recesso", "datipers", "testo1", "testo2"})
        add(f, html(f));
    add("paesi", Value(MakePaesi(*m_shop.DatabaseNegozio)));
    add("pagamento", Value(MakePagamenti(*m_shop.DatabaseNegozio, suffix)));
    add("java_zona", Value(MakeTipoSel(*m_shop.DatabaseNegozio)));
    // The shipping VAT rate reaches both shipping tables only when prices include VAT, otherwise
    // they get 0; java_aliquotaspese still publishes the configured ivaSpese either way.
    const float rate = m_build.settings.vatIncluded ? m_build.settings.ivaSpese : 0.0f;
    // The flat and the weight-based shipping tables are built from the same shop database and the
    // same rate.
    const ShippingTables::Amounts shipping = m_shipping.MakeImporti(*m_shop.DatabaseNegozio, m_shop, rate);
    add("java_importi", Value(shipping.arrays));
    add("java_permessi", Value(shipping.permissions));
    add("java_iva", Value(shipping.totiva));
    add("java_iva_spese", Value(shipping.spediva));
    const ShippingTables::Weights weight = m_shipping.MakeImportiPeso(*m_shop.DatabaseNegozio, m_shop, rate);
    add("java_importi_peso", Value(weight.arrays));
    add("java_tipopeso", Value(weight.byWeight));
    add("java_aliquotaspese", Value(StrSingle(m_build.settings.ivaSpese)));
    // qminima and minimo go through signedNumber, so a Null field stays a Null tag value instead
    // of becoming a number text.
    add("java_qminima", signedNumber(m_build.generale.field(QStringLiteral("qminima"))));
    add("java_minimo", signedNumber(m_build.generale.field(QStringLiteral("minimo"))));
    add("CGIsearch", Value(PutSuffisso(control("CGIsearch"), suffix)));
    add("CGIordine", Value(PutSuffisso(control("CGIordine"), suffix)));
    add("email", Value(control("email")));
    add("username", Value(control("username")));
    // The FTP password has no use in any page: it stays out of the tag database.
    add("password", Value(QString()));
    const QString titolo = text("titolo");
    // negozio holds the title with every double quote turned into a single quote, while
    // perl_shopname below is built from the unchanged title.
    add("negozio", Value(QString(titolo).replace(QLatin1Char('"'), QLatin1Char('\''))));
    add("java_valuta", Value(JavaValuta(m_shop, settingsRecord())));
    add("email_ordini", Value(control("email_ordini")));
    add("perl_path", Value(control("perl")));
    add("java_ivacompresa", Value(m_build.settings.vatIncluded ? QStringLiteral("1") : QStringLiteral("0")));
    add("merchantid", Value(control("merchantid")));
    const QString ext = m_shop.EstensionePagine;
    // The payment return addresses are the site address followed by the language's variant of
    // payerr.htm and payok.htm, with the shop's page extension applied by PutExt.
    add("urlback", Value(site + PutExt(PutSuffisso(QStringLiteral("/payerr.htm"), suffix), ext)));
    add("urldone", Value(site + PutExt(PutSuffisso(QStringLiteral("/payok.htm"), suffix), ext)));
    add("testo_contrassegno", html("contrassegno"));
    add("testo_anticipato", html("anticipato"));
    add("foldercgi", Value(trimBlanks(control("folderCGI"))));
    add("perl_shopURL", Value(site));
    add("perl_cgiURL", Value(ScriptURL(control("URL"), control("cartellaCGI"))));
    add("perl_shopname", Value(MakePerl(titolo)));
    add("perl_email", Value(MakePerl(control("email_ordini"))));
    add("valuta", Value(m_shop.SimboloValuta1));
    const QString firma = text("firma_email");
    add("perl_mailend", Value(MakePerl(firma)));
    add("firma", Value(firma));
    add("testo_email", Value(CreaMail(text("testo_email"), true)));
    add("perl_testo_email", Value(CreaMail(text("testo_email"), false)));

    add("java_search", Value(QStringLiteral("return SubmitSearchForm(1)")));
    add("java_daticliente", Value(QStringLiteral("CaricaDati()")));
    add("java_campi", Value(m_build.settings.obbligatori));
    add("java_redirect", Value(m_build.settings.redirect));
    // Only an operatorericerca text of exactly "1" selects any-word search; every other text, the
    // empty one included, gives "all".
    add("java_ANDORsearch", Value(control("operatorericerca") == QLatin1String("1") ? QStringLiteral("any")
                                                                                   : QStringLiteral("all")));
    // A ricercaparole value of 1 delimits each search word with # on both sides; any other value
    // uses the comma-and-pattern form instead.
    add("java_sepsearch", Value(checkValue(QStringLiteral("ricercaparole")) == 1
                                    ? QStringLiteral("var sleft = \"#\"; var sright = \"#\";")
                                    : QStringLiteral("var sleft = \",#.*\"; var sright = \"\";")));
    add("java_carrello", Value(cartScript()));
    add("IDnegozio", Value(m_lang.idNegozio));
    add("IDlingua", Value(suffix));
    // The five search-result tags become the PHP placeholders $arg1 to $arg5 in this order:
    // ric_pagina is $arg1, ric_foto is $arg5.
    int arg = 0;
    for (const char* f : {"ric_pagina", "ric_codice", "ric_titolo", "ric_sottotitolo", "ric_foto"})
        add(f, Value(QStringLiteral("$arg%1").arg(++arg)));
    add("logo1", Value(logoTag(control("immagine0"), m_build.generale.field(QStringLiteral("imgX0")),
                               m_build.generale.field(QStringLiteral("imgY0")))));
    add("logo2", Value(logoTag(control("immagine1"), m_build.generale.field(QStringLiteral("imgX1")),
                               m_build.generale.field(QStringLiteral("imgY1")))));
    add("meta_keywords", Value(text("keywords")));
    add("meta_description", Value(text("content")));
    // colore0 to colore3 take the language's four colours by index.
    for (int i = 0; i < 4; ++i)
        t.append({QStringLiteral("colore%1").arg(i), Value(m_lang.colori[size_t(i)])});
    add("db_security", Value(m_build.settings.token));
    // One tag per server access field, named after the field, with its value passed through
    // serverAccessTag.
    for (const QString& f : serverAccessFields())
        t.append({f, Value(serverAccessTag(g.value(f)))});
    // php_vars is empty here; fillCommonPageTags replaces it with the department's variables for a
    // department page.
    add("php_vars", Value(QString()));
    add("php_globals", Value(m_build.settings.phpGlobals));
    add("compact_privacy_policy", Value(JsVirgolette(text("p3p"))));
    add("output", Value(include(QStringLiteral("output"), suffix)));
    add("login", Value(include(QStringLiteral("lognew"), suffix)));
    add("rifiuto", html("rifiutato"));
    return t;
}

// A non-null departmentId marks a department page, which changes two of the cached tags; any other
// page receives every cached value as it is.
void LanguageSession::fillCommonPageTags(ItemSink& pageRecord, const QString* departmentId)
{
    // The empty list doubles as the not-yet-computed flag; the computed list always holds the tags
    // added above, so once filled it is not recomputed here.
    if (m_commonTags.isEmpty())
        m_commonTags = computeCommonPageTags();
    for (const auto& [name, value] : m_commonTags) {
        // On a department page meta_keywords keeps the language's keywords and gets the fixed
        // suffix shown appended, so "shoes" becomes "shoes" followed by that suffix.
        if (departmentId && name == QLatin1String("meta_keywords"))
            pageRecord.set(name, Value(value.toString() + QStringLiteral(", mercatix")));
        else if (departmentId && name == QLatin1String("php_vars"))
            // A customer whose price list may not see the department is sent to the login page;
            // the page stops there, so its prices never leave the server.
            pageRecord.set(name, Value(QStringLiteral("SetVariables(\"") + phpString(*departmentId)
                                            + QStringLiteral("\");") + kCrLf
                                            + QStringLiteral("if ($inaccessibile[$listino]) { header(\"Location: "
                                                             "login$Lingua.php?m=11\"); exit; }")
                                            + kCrLf));
        else
            pageRecord.set(name, value);
    }
}

} // namespace mx
