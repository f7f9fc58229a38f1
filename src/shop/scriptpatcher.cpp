#include "shop/scriptpatcher.h"

#include "platform/codepage.h"
#include "platform/db/datasource.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/settings.h"
#include "platform/textfile.h"


namespace mx {

namespace {

const QString kMarker = QStringLiteral("***1.0.7***");

// When a patch is tried at all.
enum class Condition { None, SingleItemSearch, Registration };

struct Patch {
    const char* setting;  // switch of "AppIni"
    const char* file;     // only in this file; nullptr = every PHP file
    Condition condition;
    const char* trigger;  // nullptr: the old line is the trigger
    const char* oldLine;
    const char* newText;
};

// The PHP patches, in the order they are applied. New texts carry their own indentation.
const Patch kPhpPatches[] = {
    { "NoScUpUltPhp1", nullptr, Condition::None, nullptr,
      R"~(<input type="password" name="pw" maxlength="12">)~",
      R"~(        <input type="password" name="pw" maxlength="100">)~" },
    { "NoScUpUltPhp10", "lognew.php", Condition::None, nullptr,
      R"~($home = "index.php";)~",
      R"~($home = "index<<1-IDlingua>>.php";)~" },
    { "NoScUpUltPhp2", nullptr, Condition::None, nullptr,
      R"~($Out = implode ('', file ($name));)~",
      "\t" R"~($Out = @readfile($name);)~" "\r\n"
      "\t" R"~($Out = "";)~" },
    { "NoScUpUltPhp3", "funcs.php", Condition::None, R"~(if(!isset($Lingua)){)~",
      R"~($Lingua = "";)~",
      "\t" R"~($Lingua = "<<1-IDlingua>>";)~" },
    { "NoScUpUltPhp4", "mxsearch.php", Condition::SingleItemSearch, nullptr,
      R"~($fpagina[$artFound]=$rowArt["pagina"].".php?n=".$rowArt["sottopagina"]."#".$rowArt["contatore"];)~",
      "\t" R"~($fpagina[$artFound]=$rowArt["pagina"].".php?n=".$rowArt["sottopagina"]."&prod=".$rowArt["contatore"];)~" },
    { "NoScUpUltPhp4", "mxsearch.php", Condition::SingleItemSearch, nullptr,
      R"~($fpagina[$artFound]=$rowArt["linkPage"].".php?n=".$rowArt["sottopagina"]."#".$rowArt["contatore"];)~",
      "\t" R"~($fpagina[$artFound]=$rowArt["linkPage"].".php?n=".$rowArt["sottopagina"]."&prod=".$rowArt["contatore"];)~" },
    { "NoScUpUltPhp5", "funcs.php", Condition::Registration, nullptr,
      R"~(if ($cliente == 0 && $regpr) {)~",
      "\t" R"~(if ($GLOBALS['listino'] == 0 && $regpr) {)~" },
    { "NoScUpUltPhp6", "funcs.php", Condition::Registration, nullptr,
      R"~(global $subtitleincart;)~",
      "\t" R"~(global $subtitleincart;)~" "\r\n"
      "\t" R"~(if ($cliente > 0 && $listino==0 && $regobbl) {)~" "\r\n"
      "\t\t" R"~($Out = "javascript:self.location='login$Lingua.php?m=37&t=.37.';";)~" "\r\n"
      "\t\t" R"~($Out .= "\" onMouseOver=\"window.status=''; return true";)~" "\r\n"
      "\t\t" R"~(return $Out;)~" "\r\n"
      "\t" R"~(})~" "\r\n" },
    { "NoScUpUltPhp7", "output.php", Condition::Registration, nullptr,
      R"~($testo = urldecode($testo);)~",
      "\t" R"~($testo = urldecode($testo);)~" "\r\n"
      "\t" R"~(if ($testo==".37.") { $testo="<<4-listino_obbligatorio>>"; })~" },
    { "NoScUpUltPhp8", "mxorder.php", Condition::None, nullptr,
      R"~($alldisp = "";)~",
      R"~($alldisp = "";)~" "\r\n"
      R"~(if ($HTTP_POST_VARS["Dettaglio"] == "") { die("Ordine non valido"); })~" },
    { "NoScUpUltPhp9", nullptr, Condition::None, nullptr,
      R"~($email = Array("name"=>"<<4-ordine_email>>","required"=>"1","maxlength"=>"","minlength"=>"","maxvalue"=>"","minvalue"=>"","regexp"=>'^([a-zA-Z0-9_\-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([a-zA-Z0-9\-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$');)~",
      "\t" R"~($email = Array("name"=>"<<4-ordine_email>>","required"=>"1","maxlength"=>"","minlength"=>"","maxvalue"=>"","minvalue"=>"","regexp"=>'^([a-zA-Z0-9_\.-]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([a-zA-Z0-9\-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$');)~" },
};

struct JsPatch {
    const char* setting;  // switch of "AppIni"; for the VAT line the setting that must be "1"
    bool onlyWhenOne;     // the patch is off unless the setting is exactly "1"
    const char* skipWhen; // nullptr: never skipped; its compact form present skips the patch
    const char* oldLine;
    const char* newText;
};

#define MX_JS1_NEW R"~(DettagliOrd=DettagliOrd+"Articolo: " + thecode + " " + theitem + "   ";)~"
#define MX_JS2_NEW R"~(RiepilogoCliente=RiepilogoCliente+"<<4-carrello_articolo>>: " + thecode + " " + theitem + "   ";)~"

const JsPatch kJsPatches[] = {
    { "NoScUpUltJs1", false, MX_JS1_NEW,
      R"~(DettagliOrd=DettagliOrd+"Articolo: " + theitem + "   ";)~",
      "\t\t\t\t" MX_JS1_NEW },
    { "NoScUpUltJs2", false, MX_JS2_NEW,
      R"~(RiepilogoCliente=RiepilogoCliente+"<<4-carrello_articolo>>: " + theitem + "   ";)~",
      "\t\t\t\t" MX_JS2_NEW },
    { "NoScUpUltJs3", false, R"~(document.Ordine.TXivaspese.blur())~",
      R"~(document.writeln('<tr BGCOLOR="'+sfondocarrello+'"><td colspan=4><FONT COLOR="<<1-colore0>>" FACE="Arial,Helvetica" SIZE=-1>' + "<<4-carrello_iva_spedizione>>" + '</FONT></td><td align=right nowrap><INPUT type="text" name="TXivaspese" SIZE="'+lungtesto+'" value="'+valuta+testocasella+'" onFocus="document.Ordine.TXspese.blur()" class="txtplain"></td></tr>');)~",
      "\t\t\t" R"~(document.writeln('<tr BGCOLOR="'+sfondocarrello+'"><td colspan=4><FONT COLOR="<<1-colore0>>" FACE="Arial,Helvetica" SIZE=-1>' + "<<4-carrello_iva_spedizione>>" + '</FONT></td><td align=right nowrap><INPUT type="text" name="TXivaspese" SIZE="'+lungtesto+'" value="'+valuta+testocasella+'" onFocus="document.Ordine.TXivaspese.blur()" class="txtplain"></td></tr>');)~" },
    { "NoScUpUltJs4", false, nullptr,
      R"~(if (document.Ordine.Maggiorenne.checked == false && obbl_magg == 1) {)~",
      "\t\t" R"~(if (obbl_magg == 1 && document.Ordine.Maggiorenne.checked == false) {)~" },
    { "Js2NoIva", true,
      R"~(RiepilogoCliente.replace(newRegExp("<<4-carrello_iva>>:(\\s)*" + valuta + "[0-9]+(\\.|,)?[0-9]*(\\s)*(\\n)","g"),""))~",
      R"~(document.Ordine.Riepilogo.value=RiepilogoCliente;)~",
      "\t\t\t" R"~(if (ivadapagare != totiva && totiva == 0)  RiepilogoCliente = RiepilogoCliente.replace(new RegExp("<<4-carrello_iva>>:(\\s)*" + valuta + "[0-9]+(\\.|,)?[0-9]*(\\s)*(\\n)","g"),"<<4-carrello_iva>>:   " + valuta + alterError(0)+"\n");)~" "\r\n"
      "\t\t\t" R"~(if (ivadapagare != totiva && totiva == 0)  RiepilogoCliente = RiepilogoCliente.replace(new RegExp("<<4-sconto>> \\(<<4-carrello_iva>>\\):(\\s)*-(\\s)*" + valuta + "[0-9]+(\\.|,)?[0-9]*(\\s)*(\\n)","g"),"");)~" "\r\n"
      "\t\t\t" R"~(document.Ordine.Riepilogo.value=RiepilogoCliente;)~" },
};

#undef MX_JS1_NEW
#undef MX_JS2_NEW

QString latin(const char* s) { return QString::fromLatin1(s); }

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// A line without its blanks and tabs.
QString compactLine(QStringView line)
{
    QString s;
    s.reserve(line.size());
    for (const QChar c : line)
        if (!isBlank(c))
            s += c;
    return s;
}

// The whole text without blanks, tabs and CR LF pairs.
QString compactText(const QString& text)
{
    return compactLine(text).remove(QStringLiteral("\r\n"));
}

// piece equals compact once its blanks and tabs are skipped.
bool equalsCompact(QStringView piece, QStringView compact)
{
    qsizetype j = 0;
    for (const QChar c : piece) {
        if (isBlank(c))
            continue;
        if (j >= compact.size() || compact[j] != c)
            return false;
        ++j;
    }
    return j == compact.size();
}

bool switchedOff(const char* setting)
{
    return !GetSetting(QStringLiteral("AppIni"), QLatin1String(setting)).isEmpty();
}

// A JavaScript patch marked onlyWhenOne runs when its setting is exactly "1", the others unless
// their switch is set.
bool switchedOn(const JsPatch& patch)
{
    const QString value = GetSetting(QStringLiteral("AppIni"), latin(patch.setting));
    return patch.onlyWhenOne ? value == QLatin1String("1") : value.isEmpty();
}

bool conditionHolds(Condition c, const ScriptPatchOptions& o)
{
    switch (c) {
    case Condition::None:
        return true;
    case Condition::SingleItemSearch:
        return o.singleItemSearch > 0;
    case Condition::Registration:
        return o.regList > 0 && (o.regObbl > 0 || o.regPrices > 0);
    }
    return false;
}

// Reads a script; false when it cannot be read or carries the marker of current scripts.
bool readScript(const QString& path, QString* text)
{
    const auto read = readTextFile(path);
    if (!read)
        return false;
    *text = *read;
    return !text->contains(kMarker);
}

// Writes the patched text back. A safety copy path.tmpupd exists while the file is replaced;
// should the replacement fail, the copy is put back in its place. Scripts of the pool are
// scratch copies, so nothing here waits for the disk.
void writeScript(const QString& path, const QString& text)
{
    const QString safety = path + QStringLiteral(".tmpupd");
    (void)fs::remove(safety); // a stale copy that cannot go is replaced below or left
    QByteArray original;
    const bool haveSafety = fs::readFile(path, &original)
        && fs::writeAtomic(safety, original, fs::Durability::Scratch);
    if (!fs::writeAtomic(path, toCp1252(text), fs::Durability::Scratch) && haveSafety)
        (void)fs::rename(safety, path); // a failed restore leaves the untouched original in place
    (void)fs::remove(safety);
}

} // namespace

ScriptPatchOptions scriptPatchOptions(const DataSource& dataGenerale)
{
    // The boxes' own values: a Null field shows (and counts) as an undetermined box.
    const auto box = [&](const char* field) { return checkBoxValue(dataGenerale.field(latin(field))); };
    return { box("singleitem_search"), box("regobbl"), box("regprices"), box("reglist") };
}

qsizetype TrovaRiga(const QString& text, const QString& line, qsizetype start, qsizetype& end)
{
    const QString compact = compactLine(line);
    const QString crlf = QStringLiteral("\r\n");
    qsizetype pos = std::max<qsizetype>(start, 1) - 1;
    while (pos <= text.size()) {
        const qsizetype lineEnd = text.indexOf(crlf, pos);
        const QStringView piece = QStringView(text).mid(pos, (lineEnd < 0 ? text.size() : lineEnd) - pos);
        if (lineEnd < 0 && piece.isEmpty())
            return 0;
        if (equalsCompact(piece, compact)) {
            end = pos + 1 + piece.size() + 2;
            return pos + 1;
        }
        if (lineEnd < 0)
            return 0;
        pos = lineEnd + 2;
    }
    return 0;
}

QString SostituisciRiga(const QString& text, const QString& oldLine, const QString& newText)
{
    QString result = text;
    qsizetype end = 0;
    qsizetype p = TrovaRiga(result, oldLine, 1, end);
    while (p > 0) {
        result = result.left(p - 1) + newText + result.mid(end - 3);
        p = TrovaRiga(result, oldLine, p + newText.size(), end);
    }
    return result;
}

void AggiornaScriptPhp(const QString& path, const ScriptPatchOptions& options)
{
    QString text;
    if (!readScript(path, &text))
        return;
    const QString compact = compactText(text);
    // The switch is read last: only for a patch that would otherwise be applied.
    for (const Patch& patch : kPhpPatches) {
        if (patch.file && !path.contains(QLatin1Char('/') + latin(patch.file)))
            continue;
        if (!conditionHolds(patch.condition, options))
            continue;
        const QString oldLine = latin(patch.oldLine);
        if (!compact.contains(compactLine(patch.trigger ? latin(patch.trigger) : oldLine)))
            continue;
        if (switchedOff(patch.setting))
            continue;
        text = SostituisciRiga(text, oldLine, latin(patch.newText));
    }
    writeScript(path, text);
}

void AggiornaScriptJs(const QString& path)
{
    QString text;
    if (!readScript(path, &text))
        return;
    const QString compact = compactText(text);
    for (const JsPatch& patch : kJsPatches) {
        if (patch.skipWhen && compact.contains(compactLine(latin(patch.skipWhen))))
            continue;
        const QString oldLine = latin(patch.oldLine);
        if (!compact.contains(compactLine(oldLine)) || !switchedOn(patch))
            continue;
        text = SostituisciRiga(text, oldLine, latin(patch.newText));
    }
    writeScript(path, text);
}

void AggiornaScript(const QString& folder, const ScriptPatchOptions& options)
{
    if (switchedOff("NoScUpUlt"))
        return;
    AggiornaScriptJs(joinPath(folder, QStringLiteral("js2.js")));
    for (const char* name : { "lognew.php", "funcs.php", "mxsearch.php", "output.php", "mxorder.php",
                              "logcheck.php" })
        AggiornaScriptPhp(joinPath(folder, latin(name)), options);
}

} // namespace mx
