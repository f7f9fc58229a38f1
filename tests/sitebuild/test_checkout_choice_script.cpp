// The country and payment method of the cart and order pages (program/code/js2.js, run by node
// in a stand-in of the pages): a page opens with the choice the customer made in the other
// page, in either language, when it still offers it; otherwise with its preselected options.
#include "sitebuild/test_cart_script_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Each walk with a cookie jar of its own, its pages one after the other: each page's selects
// are built from its lists ("Text=value" options, "*" after the preselected one, no "=" for an
// option without a value), the script runs, SpedPaese is called as the page's load calls it and the shown
// choice is printed ("country=zone/method", " !" when the totals warn that the zone does not
// allow the method); then the page's choice (an option's text or "text=value" per select,
// empty for none) is made as by a click, which calls SpedPaese. The shop offers the first
// method in zone 1 only and every other one everywhere; its cart holds one line. A page "back"
// is the page before the last one shown again from the browser's memory (its Back button), as
// it was left, with the event the browser sends then. A line "--" ends each walk.
const char* const kChoiceHarness = R"JS(
var fs = require('fs');
var src = fs.readFileSync(process.argv[2], 'latin1'), giri = JSON.parse(process.argv[3]);
var jar = {}, accetta = true, campi = {}, box = {innerHTML: ""}, pageshow = null, viste = [];
global.window = global; global.navigator = {cookieEnabled: true}; global.alert = function () {};
global.addEventListener = function (evento, f) { if (evento == "pageshow") pageshow = f; };
global.document = {
    get cookie() { return Object.keys(jar).map(function (k) { return k + "=" + jar[k]; }).join("; "); },
    set cookie(v) {
        if (!accetta) return;
        var nv = v.split(";")[0], i = nv.indexOf("="), scade = /expires=([^;]*)/.exec(v);
        if (scade && new Date(scade[1]) < new Date()) delete jar[nv.slice(0, i)];
        else jar[nv.slice(0, i)] = nv.slice(i + 1);
    },
    getElementsByName: function (n) { return campi[n] ? [campi[n]] : []; },
    getElementById: function (id) { return id == "mxTotali" ? box : null; }
};
function Select(lista) {
    var s = {options: [], selectedIndex: 0, setAttribute: function (a, v) { this[a] = v; },
             get value() { var o = this.options[this.selectedIndex]; return o.valore === null ? o.text : o.valore; }};
    lista.split(",").forEach(function (voce, i) {
        if (voce.slice(-1) == "*") { s.selectedIndex = i; voce = voce.slice(0, -1); }
        var p = voce.indexOf("=");
        s.options.push({text: p < 0 ? voce : voce.slice(0, p), valore: p < 0 ? null : voce.slice(p + 1),
                        getAttribute: function (a) { return a == "value" ? this.valore : null; }});
    });
    return s;
}
function Voce(o) { return o.text + (o.valore === null ? "" : "=" + o.valore); }
function Mostra(s) { return s ? Voce(s.options[s.selectedIndex]) : ""; }
function Scegli(s, voce) {
    for (var i = 0; i < s.options.length; i++)
        if (s.options[i].text == voce || Voce(s.options[i]) == voce) { s.selectedIndex = i; return; }
    throw new Error("no option " + voce);
}
var zeri = new Array(32).fill(0), cinque = new Array(32).fill(5);
var negozio = {valuta: "EUR ", valuta2: "", exch: 1, SecVal: 0, sepmigl: ".", sepdec: ",", PutDec: 1, PutDec2: 1,
    scimp: [0], scperc: [1], impord1: zeri, impord2: zeri, impspese1: cinque, impspese2: cinque, impspese3: cinque,
    SpOk: "10000000" + "11111111" + "11111111", IvaOk: "11111111", tipopeso: 0, aliquotaspese: 0, ivacompresa: 1,
    qminima: 0, minimo: 0, zonasel: 1, checkcookies: 0};
function Pagina(p) {
    accetta = !p.senzaCookie;
    if (p.cookie !== undefined) jar.MxScelteN1 = p.cookie;
    box.innerHTML = "";
    if (p.indietro) {
        var prima = viste[viste.length - 2];
        viste.push(prima);
        campi = prima.campi;
        Object.assign(global, negozio, prima.lingua);
        mxScelteLette = true;
        if (pageshow) pageshow({persisted: true});
    } else {
        var lingua = {IDnegozio: "N1" + p.lingua, IDlingua: p.lingua};
        Object.assign(global, negozio, lingua);
        campi = {};
        if (p.paesi) campi.LSStato = Select(p.paesi);
        if (p.metodi) campi.Pagamento = Select(p.metodi);
        viste.push({campi: campi, lingua: lingua});
        (0, eval)(src);
        SpedPaese();
    }
    console.log(Mostra(campi.LSStato) + "/" + Mostra(campi.Pagamento) + (box.innerHTML.indexOf("avviso") >= 0 ? " !" : ""));
    if (!p.scegli) return;
    var scelta = p.scegli.split("/");
    if (scelta[0]) Scegli(campi.LSStato, scelta[0]);
    if (scelta[1]) Scegli(campi.Pagamento, scelta[1]);
    SpedPaese();
}
giri.forEach(function (pagine) {
    jar = {MxCarrelloN1: "Vaso|10|0|1||0||0"};
    viste = [];
    pagine.forEach(Pagina);
    console.log("--");
});
)JS";

struct Page {
    const char* lingua = "";
    const char* paesi = "";
    const char* metodi = "";
    const char* scegli = ""; // the customer's choice once the page is shown
    const char* shown = "";  // what the page opens with
    const char* cookie = nullptr; // the choices' cookie as the page finds it
    bool noCookies = false;       // the browser keeps no cookie
    bool back = false;            // the page before the last one, shown again by the Back button
};

using Walk = std::vector<Page>;

// What the pages of each walk open with, a line per page, then "--".
QString walk(const std::vector<Walk>& walks)
{
    QJsonArray all;
    for (const Walk& pages : walks) {
        QJsonArray list;
        for (const Page& p : pages) {
            QJsonObject o{{QStringLiteral("lingua"), QLatin1String(p.lingua)}, {QStringLiteral("paesi"), QLatin1String(p.paesi)},
                          {QStringLiteral("metodi"), QLatin1String(p.metodi)}, {QStringLiteral("scegli"), QLatin1String(p.scegli)},
                          {QStringLiteral("senzaCookie"), p.noCookies}, {QStringLiteral("indietro"), p.back}};
            if (p.cookie)
                o.insert(QStringLiteral("cookie"), QLatin1String(p.cookie));
            list.append(o);
        }
        all.append(list);
    }
    return mx::test::runCartScript(kChoiceHarness, {QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact))});
}

const char* const kPaesi = "Italia=1*,France=2,Germania=2,Svizzera=3";
const char* const kMetodi = "Contrassegno*,Bonifico bancario anticipato";
const char* const kMethods = "Cash on delivery*,Bank transfer in advance";

} // namespace

TEST(CheckoutChoiceScript, PagesOpenWithTheCustomersCountryAndMethodWhenStillOffered)
{
    const struct {
        const char* what;
        Walk pages;
    } cases[] = {
        {"the other page of the same language",
         {{"", kPaesi, kMetodi, "France/Bonifico bancario anticipato", "Italia=1/Contrassegno"},
          {"", kPaesi, kMetodi, "", "France=2/Bonifico bancario anticipato"}}},
        {"the Back button shows the page before with the choice made since",
         {{"", kPaesi, kMetodi, "France/Bonifico bancario anticipato", "Italia=1/Contrassegno"},
          {"_l2", kPaesi, kMethods, "Italia/Cash on delivery", "France=2/Bank transfer in advance"},
          {.shown = "Italia=1/Contrassegno", .back = true}}},
        {"a page of another language takes the method at its position, and gives it back",
         {{"", kPaesi, kMetodi, "France/Bonifico bancario anticipato", "Italia=1/Contrassegno"},
          {"_l2", kPaesi, kMethods, "Svizzera/", "France=2/Bank transfer in advance"},
          {"", kPaesi, kMetodi, "", "Svizzera=3/Bonifico bancario anticipato"}}},
        {"a country named otherwise in another language: by its position and zone",
         {{"", "Italia=1*,Francia=2", kMetodi, "Francia/Bonifico bancario anticipato", "Italia=1/Contrassegno"},
          {"_l2", "Italy=1*,France=2", kMethods, "", "France=2/Bank transfer in advance"},
          {"_l3", "Italie=1*,Suisse=3", kMethods, "", "Italie=1/Bank transfer in advance"}}},
        {"a method the rebuilt page no longer offers: the preselected one, which the zone forbids",
         {{"", kPaesi, kMetodi, "Germania/Bonifico bancario anticipato", "Italia=1/Contrassegno"},
          {"", kPaesi, "Contrassegno*,PayPal", "", "Germania=2/Contrassegno !"}}},
        {"another language with another number of methods: the preselected one",
         {{"", kPaesi, kMetodi, "/Bonifico bancario anticipato", "Italia=1/Contrassegno"},
          {"_l2", kPaesi, "Cash on delivery*,Bank transfer in advance,PayPal", "", "Italia=1/Cash on delivery"}}},
        {"a country no longer offered, then one moved to another zone",
         {{"", kPaesi, kMetodi, "Svizzera/Bonifico bancario anticipato", "Italia=1/Contrassegno"},
          {"", "Italia=1*,France=2", kMetodi, "France/", "Italia=1/Bonifico bancario anticipato"},
          {"", "Italia=1*,France=3", kMetodi, "", "France=3/Bonifico bancario anticipato"}}},
        {"two countries of one name: the one of the same zone, wherever it stands",
         {{"", "Italia=1*,Isole=2,Isole=3", kMetodi, "Isole=3/Bonifico bancario anticipato", "Italia=1/Contrassegno"},
          {"", "Isole=2,Italia=1*,Isole=3", kMetodi, "", "Isole=3/Bonifico bancario anticipato"}}},
        {"a page without the payment list keeps the method for the next one",
         {{"", kPaesi, kMetodi, "/Bonifico bancario anticipato", "Italia=1/Contrassegno"},
          {"", kPaesi, "", "France/", "Italia=1/"},
          {"", kPaesi, kMetodi, "", "France=2/Bonifico bancario anticipato"}}},
        {"no cookies: the preselected ones",
         {{"", kPaesi, kMetodi, "France/Bonifico bancario anticipato", "Italia=1/Contrassegno", nullptr, true},
          {"", kPaesi, kMetodi, "", "Italia=1/Contrassegno", nullptr, true}}},
        {"a forged or broken cookie picks no option of its own",
         {{"", kPaesi, kMetodi, "", "Italia=1/Contrassegno", "%E0%A4|Nessuno|9|7|4|_l9|%3Cb%3E|1|5|2"},
          {"", kPaesi, kMetodi, "", "Italia=1/Contrassegno", "_l9|Foo|7|1|4|_l9||%3Cb%3E|1|2"},
          {"", kPaesi, kMetodi, "", "Italia=1/Contrassegno", "France|2"}}},
    };
    std::vector<Walk> walks;
    for (const auto& c : cases)
        walks.push_back(c.pages);
    const QStringList got = walk(walks).split(QStringLiteral("--"));
    ASSERT_EQ(got.size(), qsizetype(std::size(cases)) + 1) << got.join(QStringLiteral("--")).toStdString();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        QStringList shown;
        for (const Page& p : cases[i].pages)
            shown << QLatin1String(p.shown);
        EXPECT_EQ(got[i].trimmed(), shown.join(QLatin1Char('\n')));
    }
}
