// ***1.0.7***
// Cart and checkout script of the shop's pages (merged by the build for every language: the
// texts between double angle brackets come from the language module).
//
// The pages define, before they call anything here, the variables of the shop settings:
// valuta, valuta2, exch, SecVal, sepmigl, sepdec, PutDec, PutDec2, scimp, scperc (currency
// and amount discounts); impord1, impspese1, impord2, impspese2, impspese3, SpOk, IvaOk
// (shipping by order amount, 32 slots: slot = (payment position - 1) * 8 + zone - 1);
// imppeso1..9, impspp1..10, tipopeso (shipping by weight); aliquotaspese, ivacompresa,
// qminima, minimo, zonasel, obbl_rsoc, obbl_piva, obbl_tel, obbl_magg, checkcookies, sleft,
// sright, modoricerca, IDnegozio, IDlingua; the cart block of every page sets scl (customer
// discount in percent) and calls MostraCarrello.
//
// The cart lives in the cookie "MxCarrello" + shop code (the same for every language of the
// shop): rows separated by "^", each row made of eight or nine fields separated by "|", every
// field encoded with encodeURIComponent: cart text, unit price, VAT rate (fraction), quantity,
// options text, unit weight, option codes, price list and, when the product grants one, its
// quantity discount ("quantity:factor" tiers joined by ";", the second tier first, as the
// server's product page hands them over). Prices and weights use "." as the decimal point.
// The country and the payment method chosen live in the cookie "MxScelte" + shop code (see
// "the country and the payment method chosen" below).
//
// The data of a registered customer arrive in the cookie "Mxprime_cliente" as a query string
// (Nome=...&Cognome=...), which CaricaDati copies into the fields of the same names of the order
// form.

var mxListino = 0;

// --- numbers and cookies -------------------------------------------------------------------

function NumeroDa(testo) {
    var n = parseFloat(String(testo).replace(/\s/g, ""));
    return isNaN(n) ? 0 : n;
}

function Arrotonda(x) {
    return Math.round(x * 100 + (x >= 0 ? 1e-9 : -1e-9)) / 100;
}

function FormatoNumero(x, decimali) {
    var testo = Math.abs(x).toFixed(decimali);
    var parti = testo.split(".");
    var intero = parti[0].replace(/\B(?=(\d{3})+(?!\d))/g, sepmigl);
    var segno = (x < 0 && Number(testo) != 0) ? "-" : "";
    return segno + intero + (decimali > 0 ? sepdec + parti[1] : "");
}

function FormatoValuta(x) {
    return valuta + FormatoNumero(x, PutDec ? 2 : 0);
}

function FormatoValuta2(x) {
    if (!SecVal) return "";
    return valuta2 + FormatoNumero(x * exch, PutDec2 ? 2 : 0);
}

function LeggiCookie(nome) {
    var parti = document.cookie ? document.cookie.split(";") : [];
    for (var i = 0; i < parti.length; i++) {
        var p = parti[i].replace(/^\s+/, "");
        if (p.indexOf(nome + "=") == 0) return p.substring(nome.length + 1);
    }
    return "";
}

function ScriviCookie(nome, valore, giorni) {
    var scadenza = new Date();
    scadenza.setTime(scadenza.getTime() + giorni * 86400000);
    document.cookie = nome + "=" + valore + "; expires=" + scadenza.toUTCString() + "; path=/";
}

// The shop's code without the language's suffix: the cookies of the cart and of the customer's
// choices are the same in every language of the shop.
function CodiceNegozio() {
    var id = IDnegozio;
    if (IDlingua != "" && id.slice(-IDlingua.length) == IDlingua) id = id.slice(0, id.length - IDlingua.length);
    return id;
}

function NomeCarrello() {
    return "MxCarrello" + CodiceNegozio();
}

function Decodifica(testo) {
    try { return decodeURIComponent(testo); } catch (e) { return testo; }
}

// --- the cart ---------------------------------------------------------------------------------

function LeggiCarrello() {
    var righe = [];
    var testo = LeggiCookie(NomeCarrello());
    if (testo == "") return righe;
    var elenco = testo.split("^");
    for (var i = 0; i < elenco.length; i++) {
        var c = elenco[i].split("|");
        if (c.length < 8) continue;
        var riga = {
            testo: Decodifica(c[0]), prezzo: NumeroDa(Decodifica(c[1])), iva: NumeroDa(Decodifica(c[2])),
            qta: parseInt(Decodifica(c[3]), 10), opzioni: Decodifica(c[4]), peso: NumeroDa(Decodifica(c[5])),
            codici: Decodifica(c[6]), listino: parseInt(Decodifica(c[7]), 10) || 0,
            sconti: c.length > 8 ? Decodifica(c[8]) : ""
        };
        if (riga.qta > 0) righe.push(riga);
    }
    return righe;
}

function SalvaCarrello(righe) {
    var elenco = [];
    for (var i = 0; i < righe.length; i++) {
        var r = righe[i];
        var campi = [r.testo, r.prezzo, r.iva, r.qta, r.opzioni, r.peso, r.codici, r.listino];
        if (r.sconti) campi.push(r.sconti);
        elenco.push(campi.map(function (v) { return encodeURIComponent(String(v)); }).join("|"));
    }
    ScriviCookie(NomeCarrello(), elenco.join("^"), elenco.length ? 30 : -1);
}

// The value of an option element: "<<price>>=weight#code|cart text" (the price may come
// without its brackets), or "price=weight#text".
function LeggiOpzione(valore) {
    var m = /^(?:<<)?\s*(-?[0-9.]*)\s*(?:>>)?=(-?[0-9.]*)#([^|]*)(?:\|(.*))?$/.exec(valore);
    if (!m) return null;
    return { prezzo: NumeroDa(m[1]), peso: NumeroDa(m[2]), codice: m[3], testo: m[4] !== undefined ? m[4] : m[3] };
}

// The quantity discount of a cart line: the factor of the first of its tiers that its quantity
// reaches (the order script applies the same rule); 1 when it reaches none.
function FattoreQuantita(r) {
    var tiers = r.sconti ? String(r.sconti).split(";") : [];
    for (var i = 0; i < tiers.length; i++) {
        var t = tiers[i].split(":");
        var quanti = NumeroDa(t[0]), fattore = NumeroDa(t[1]);
        if (quanti > 0 && fattore >= 0 && fattore < 1 && r.qta >= quanti) return fattore;
    }
    return 1;
}

// The amount of a cart line: price times quantity, less its quantity discount to the cent.
function ImportoRiga(r) {
    var fattore = FattoreQuantita(r);
    return fattore == 1 ? r.prezzo * r.qta : Arrotonda(r.prezzo * r.qta * fattore);
}

function Acquista(testo, prezzo, iva, qta, op1, op2, op3, peso, sconti) {
    var quante = parseInt(qta, 10);
    if (!(quante > 0)) {
        alert("<<4-js_quantita_non_valida>>");
        return;
    }
    var riga = {
        testo: String(testo).replace(/%22/g, "\"").replace(/%25/g, "%"), prezzo: NumeroDa(prezzo),
        iva: NumeroDa(iva), qta: quante, opzioni: "", peso: NumeroDa(peso), codici: "", listino: mxListino,
        sconti: sconti ? String(sconti) : ""
    };
    var nomi = [op1, op2, op3], testi = [], codici = [];
    for (var i = 0; i < nomi.length; i++) {
        var campo = (nomi[i] && document.itemsform) ? document.itemsform.elements[nomi[i]] : null;
        if (!campo) continue;
        var valore = campo.options ? (campo.selectedIndex >= 0 ? campo.options[campo.selectedIndex].value : "") : campo.value;
        var opzione = LeggiOpzione(valore);
        if (!opzione) continue;
        riga.prezzo += opzione.prezzo;
        riga.peso += opzione.peso;
        testi.push(opzione.testo);
        codici.push(opzione.codice);
    }
    riga.opzioni = testi.join(", ");
    riga.codici = codici.join(",");
    var righe = LeggiCarrello(), unita = false;
    for (var j = 0; j < righe.length && !unita; j++) {
        var r = righe[j];
        if (r.testo == riga.testo && r.opzioni == riga.opzioni && r.prezzo == riga.prezzo) {
            r.qta += riga.qta;
            r.sconti = riga.sconti;
            unita = true;
        }
    }
    if (!unita) righe.push(riga);
    SalvaCarrello(righe);
    if (LeggiCarrello().length == 0) {
        alert("<<4-js_cookie_disabilitati>>");
        return;
    }
    if (confirm("<<4-js_aggiunto>>\n\n<<4-js_vai_carrello>>")) location.href = "cart.htm";
    else location.reload();
}

function MostraCarrello(listino) {
    mxListino = parseInt(listino, 10) || 0;
    var righe = LeggiCarrello(), pezzi = 0, totale = 0;
    for (var i = 0; i < righe.length; i++) {
        pezzi += righe[i].qta;
        totale += ImportoRiga(righe[i]);
    }
    if (pezzi == 0) document.write("<div class='riepilogo vuoto'><<4-carrello_vuoto>></div>");
    else document.write("<div class='riepilogo'>" + pezzi + " <<4-js_pezzi>><br><b>" + FormatoValuta(totale) + "</b></div>");
}

function Html(testo) {
    return String(testo).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

function CarrelloDettaglio(modificabile) {
    var righe = LeggiCarrello();
    if (righe.length == 0) {
        document.write("<p class='vuoto'><<4-carrello_vuoto>></p>");
        return;
    }
    var t = "<table class='carrello'><tr><th><<4-carrello_articolo>></th><th><<4-carrello_prezzo>></th>" +
        "<th><<4-quantita>></th><th><<4-carrello_importo>></th>" + (modificabile ? "<th></th>" : "") + "</tr>";
    for (var i = 0; i < righe.length; i++) {
        var r = righe[i];
        var quantita = modificabile
            ? "<input type='text' size='3' class='campo' value='" + r.qta + "' onChange='CambiaQuantita(" + i + ", this.value)'>"
            : String(r.qta);
        t += "<tr><td>" + Html(r.testo) + (r.opzioni ? "<br><small>" + Html(r.opzioni) + "</small>" : "") + "</td>" +
            "<td class='numero'>" + FormatoValuta(r.prezzo) + "</td><td class='numero'>" + quantita + "</td>" +
            "<td class='numero'>" + FormatoValuta(ImportoRiga(r)) + ScontoRiga(r) + "</td>" +
            (modificabile ? "<td><a href='javascript:RimuoviArticolo(" + i + ")'><<4-carrello_rimuovi>></a></td>" : "") +
            "</tr>";
    }
    document.write(t + "</table>");
}

// The quantity discount a cart line gets, as its amount cell shows it.
function ScontoRiga(r) {
    var fattore = FattoreQuantita(r);
    return fattore == 1 ? "" : "<br><small><<4-carrello_sconto>> -" + Math.round((1 - fattore) * 10000) / 100 + "%</small>";
}

function CambiaQuantita(indice, valore) {
    var righe = LeggiCarrello();
    var q = parseInt(valore, 10);
    if (!(q >= 0) || indice >= righe.length) {
        alert("<<4-js_quantita_non_valida>>");
        location.reload();
        return;
    }
    if (q == 0) righe.splice(indice, 1);
    else righe[indice].qta = q;
    SalvaCarrello(righe);
    location.reload();
}

function RimuoviArticolo(indice) {
    var righe = LeggiCarrello();
    righe.splice(indice, 1);
    SalvaCarrello(righe);
    location.reload();
}

function SvuotaCarrello(chiedi) {
    if (chiedi && !confirm("<<4-js_svuota>>")) return;
    SalvaCarrello([]);
}

// --- totals and shipping ----------------------------------------------------------------------

function CampoPagina(nome) {
    var campi = document.getElementsByName(nome);
    return campi.length ? campi[0] : null;
}

function SpeseImporto(s, importo) {
    if (impord1[s] > 0 && importo <= impord1[s]) return impspese1[s];
    if (impord2[s] > 0 && importo <= impord2[s]) return impspese2[s];
    return impspese3[s];
}

function SpesePeso(s, peso) {
    var limiti = [imppeso1, imppeso2, imppeso3, imppeso4, imppeso5, imppeso6, imppeso7, imppeso8, imppeso9];
    var costi = [impspp1, impspp2, impspp3, impspp4, impspp5, impspp6, impspp7, impspp8, impspp9];
    for (var j = 0; j < limiti.length; j++)
        if (limiti[j][s] > 0 && peso <= limiti[j][s]) return costi[j][s];
    return impspp10[s];
}

function CalcolaTotali() {
    var righe = LeggiCarrello();
    var c = { pezzi: 0, merce: 0, iva: 0, peso: 0 };
    for (var i = 0; i < righe.length; i++) {
        var imp = ImportoRiga(righe[i]);
        c.pezzi += righe[i].qta;
        c.merce += imp;
        c.iva += imp * righe[i].iva;
        c.peso += righe[i].peso * righe[i].qta;
    }
    // Amount discount: the step with the highest threshold that the goods reach.
    var fattore = 1, soglia = 0;
    for (var k = 0; k < scimp.length; k++)
        if (scimp[k] > 0 && c.merce >= scimp[k] && scimp[k] >= soglia) { soglia = scimp[k]; fattore = scperc[k]; }
    var cliente = (typeof scl == "number" && scl > 0 && scl < 100) ? (100 - scl) / 100 : 1;
    fattore = fattore * cliente;
    c.sconto = Arrotonda(c.merce * (1 - fattore));
    c.iva = c.iva * fattore;

    var paese = CampoPagina("LSStato"), pagamento = CampoPagina("Pagamento");
    var zona = paese ? parseInt(paese.value, 10) : ((zonasel - 1) % 8) + 1;
    var posizione = pagamento ? pagamento.selectedIndex + 1 : Math.floor((zonasel - 1) / 8) + 1;
    if (!(zona >= 1 && zona <= 8)) zona = 1;
    if (!(posizione >= 1 && posizione <= 4)) posizione = 1;
    var s = (posizione - 1) * 8 + zona - 1;
    c.zona = zona;
    c.posizione = posizione;
    c.consentito = SpOk.charAt(s) == "1";
    var ivaZona = IvaOk.charAt(zona - 1) != "0";
    if (!ivaZona || ivacompresa) c.iva = 0;
    c.iva = Arrotonda(c.iva);
    var netto = c.merce - c.sconto;
    c.spese = c.pezzi == 0 ? 0 : (tipopeso == 1 ? SpesePeso(s, c.peso) : SpeseImporto(s, netto));
    c.ivaspese = (!ivacompresa && ivaZona) ? Arrotonda(c.spese * aliquotaspese) : 0;
    c.totale = Arrotonda(netto + c.iva + c.spese + c.ivaspese);
    c.paese = paese && paese.selectedIndex >= 0 ? paese.options[paese.selectedIndex].text : "";
    c.metodo = pagamento && pagamento.selectedIndex >= 0 ? pagamento.options[pagamento.selectedIndex].text : "";
    return c;
}

function Avvisi(c) {
    var avvisi = [];
    if (!c.consentito && c.pezzi > 0) avvisi.push("<<4-js_pagamento_non_ammesso>>");
    if (qminima > 0 && c.pezzi > 0 && c.pezzi < qminima) avvisi.push("<<4-js_quantita_minima>> " + qminima);
    if (minimo > 0 && c.pezzi > 0 && c.merce - c.sconto < minimo) avvisi.push("<<4-js_importo_minimo>> " + FormatoValuta(minimo));
    return avvisi;
}

function RigaTotale(testo, importo, classe) {
    var secondaria = FormatoValuta2(importo);
    return "<tr" + (classe ? " class='" + classe + "'" : "") + "><td>" + testo + "</td><td class='numero'>" +
        FormatoValuta(importo) + (secondaria ? "<br><small>" + secondaria + "</small>" : "") + "</td></tr>";
}

// The onChange of the country and payment selects, and the first figures of the cart and order
// pages: the page's first call puts back the customer's remembered choices; every call keeps
// the choices shown.
function SpedPaese() {
    if (!mxScelteLette) {
        mxScelteLette = true;
        RipristinaScelte();
    }
    SalvaScelte();
    var c = CalcolaTotali();
    var box = document.getElementById("mxTotali");
    if (box) {
        var t = "<table class='totali'>" + RigaTotale("<<4-carrello_merce>>", c.merce);
        if (c.sconto > 0) t += RigaTotale("<<4-carrello_sconto>>", -c.sconto);
        if (c.iva > 0) t += RigaTotale("<<4-carrello_iva>>", c.iva);
        t += RigaTotale("<<4-carrello_spedizione>>", c.spese);
        if (c.ivaspese > 0) t += RigaTotale("<<4-carrello_iva_spedizione>>", c.ivaspese);
        t += RigaTotale("<<4-carrello_totale>>", c.totale, "totale") + "</table>";
        var avvisi = Avvisi(c);
        for (var i = 0; i < avvisi.length; i++) t += "<div class='avviso'>" + avvisi[i] + "</div>";
        box.innerHTML = t;
    }
    return c;
}

// The cart may go on to the order: not empty, payment allowed in the zone, minimums reached.
function ProseguiOrdine() {
    var c = CalcolaTotali();
    if (c.pezzi == 0) {
        alert("<<4-carrello_vuoto>>");
        return false;
    }
    var avvisi = Avvisi(c);
    if (avvisi.length) {
        alert(avvisi.join("\n"));
        return false;
    }
    return true;
}

// --- the country and the payment method chosen -----------------------------------------------
//
// The country and the payment method the customer chose in the cart page or in the order page
// are kept in the cookie "MxScelte" + shop code, shared by the shop's languages as the cart is,
// so that the other page opens with them and with the total he saw. Per select (LSStato, then
// Pagamento) the cookie keeps five fields: the language of the page it was chosen in
// (IDlingua), the chosen option's text, its value attribute ("" without one), its position
// (from 0) and the number of options; the ten fields are joined by "|", each encoded with
// encodeURIComponent. A remembered choice only picks one of the page's own options: the one of
// the same text (of the same value, among several); failing that, when it was chosen in another
// language (the payment methods have a name per language), the one at the same position when
// the list has as many options and that one has the same value. Otherwise, a choice the page
// no longer offers, the page keeps its preselected option. Whether the zone allows the method
// is the page's check, as for a choice made there.

var mxScelteLette = false;
var mxCampiScelte = ["LSStato", "Pagamento"];

function NomeScelte() {
    return "MxScelte" + CodiceNegozio();
}

function ValoreOpzione(o) {
    return o.getAttribute("value") || "";
}

// The remembered choices, one array of five texts per select of mxCampiScelte; null when none.
function LeggiScelte() {
    var c = LeggiCookie(NomeScelte()).split("|");
    if (c.length != mxCampiScelte.length * 5) return null;
    var scelte = [];
    for (var i = 0; i < mxCampiScelte.length; i++) scelte.push(c.slice(i * 5, i * 5 + 5).map(Decodifica));
    return scelte;
}

// Keeps the choices of the page's selects; a select the page lacks keeps its remembered one.
function SalvaScelte() {
    var vecchie = LeggiScelte(), campi = [], presenti = 0;
    for (var i = 0; i < mxCampiScelte.length; i++) {
        var campo = CampoPagina(mxCampiScelte[i]), scelta = ["", "", "", "", ""];
        if (campo && campo.selectedIndex >= 0) {
            var o = campo.options[campo.selectedIndex];
            scelta = [IDlingua, o.text, ValoreOpzione(o), campo.selectedIndex, campo.options.length];
            presenti++;
        } else if (vecchie) scelta = vecchie[i];
        campi = campi.concat(scelta);
    }
    if (presenti == 0) return;
    ScriviCookie(NomeScelte(), campi.map(function (v) { return encodeURIComponent(String(v)); }).join("|"), 30);
}

// The position of the option of campo that the remembered choice s picks; -1 when none.
function OpzioneScelta(campo, s) {
    if (s[4] == "") return -1;
    var uguale = -1;
    for (var i = 0; i < campo.options.length; i++) {
        if (campo.options[i].text != s[1]) continue;
        if (ValoreOpzione(campo.options[i]) == s[2]) return i;
        if (uguale < 0) uguale = i;
    }
    if (uguale >= 0 || s[0] == IDlingua) return uguale;
    var p = parseInt(s[3], 10);
    if (String(campo.options.length) == s[4] && p >= 0 && p < campo.options.length && ValoreOpzione(campo.options[p]) == s[2])
        return p;
    return -1;
}

// Puts the remembered choices into the page's selects. The browser is told to keep no state of
// these selects (autocomplete off): on its Back button it would put back, once this has run,
// the options chosen when the page was left, which the totals shown do not follow.
function RipristinaScelte() {
    var scelte = LeggiScelte();
    for (var i = 0; i < mxCampiScelte.length; i++) {
        var campo = CampoPagina(mxCampiScelte[i]);
        if (!campo) continue;
        campo.setAttribute("autocomplete", "off");
        var p = scelte ? OpzioneScelta(campo, scelte[i]) : -1;
        if (p >= 0) campo.selectedIndex = p;
    }
}

// A page the browser shows again from its memory (its Back button) still has the selects it
// had: it takes the choices made meanwhile in the other page.
if (typeof window == "object" && window.addEventListener)
    window.addEventListener("pageshow", function (e) {
        if (e.persisted && mxScelteLette) {
            RipristinaScelte();
            SpedPaese();
        }
    });

// --- the order form ---------------------------------------------------------------------------

function CaricaDati() {
    var f = document.Ordine;
    if (checkcookies && !navigator.cookieEnabled) alert("<<4-js_cookie_disabilitati>>");
    var dati = LeggiCookie("Mxprime_cliente");
    if (f && dati) {
        var coppie = dati.split("&");
        for (var i = 0; i < coppie.length; i++) {
            var kv = coppie[i].split("=");
            var campo = f.elements[Decodifica(kv[0])];
            if (campo && campo.type != "hidden" && campo.value == "") campo.value = Decodifica((kv[1] || "").replace(/\+/g, " "));
        }
    }
    SpedPaese();
}

function Obbligatorio(f, nome, etichetta) {
    var campo = f.elements[nome];
    if (campo && campo.value.replace(/\s/g, "") == "") {
        alert("<<4-js_campo_obbligatorio>> " + etichetta);
        campo.focus();
        return false;
    }
    return true;
}

// The cart's lines for the order script, which prices them again from the catalogue: the zone
// and the payment's position, then per cart line its quantity, unit price, cart text and
// options text, separated by tabs (a tab or line break in a text becomes a blank).
function RigheOrdine(righe, c) {
    var pulito = function (t) { return String(t).replace(/[\t\r\n]/g, " "); };
    var t = c.zona + "\t" + c.posizione;
    for (var i = 0; i < righe.length; i++) {
        var r = righe[i];
        t += "\n" + r.qta + "\t" + r.prezzo + "\t" + pulito(r.testo) + "\t" + pulito(r.opzioni);
    }
    return t;
}

function CodiceOrdine() {
    var d = new Date();
    var due = function (n) { return (n < 10 ? "0" : "") + n; };
    return d.getFullYear() + due(d.getMonth() + 1) + due(d.getDate()) + "-" + due(d.getHours()) + due(d.getMinutes()) +
        due(d.getSeconds()) + "-" + Math.floor(Math.random() * 9000 + 1000);
}

function ControllaOrdine() {
    var f = document.Ordine;
    if (!ProseguiOrdine()) return false;
    var c = CalcolaTotali();
    var richiesti = [["Nome", "<<4-ordine_nome>>"], ["Cognome", "<<4-ordine_cognome>>"],
        ["Indirizzo", "<<4-ordine_indirizzo>>"], ["CAP", "<<4-ordine_cap>>"], ["Citta", "<<4-ordine_citta>>"],
        ["email", "<<4-ordine_email>>"]];
    if (obbl_rsoc == 1) richiesti.push(["RagioneSociale", "<<4-ordine_rsoc>>"]);
    if (obbl_piva == 1) richiesti.push(["PartitaIVA", "<<4-ordine_piva>>"]);
    if (obbl_tel == 1) richiesti.push(["Telefono", "<<4-ordine_telefono>>"]);
    for (var i = 0; i < richiesti.length; i++)
        if (!Obbligatorio(f, richiesti[i][0], richiesti[i][1])) return false;
    if (!/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(f.email.value)) {
        alert("<<4-js_email_non_valida>>");
        f.email.focus();
        return false;
    }
    if (obbl_magg == 1 && f.Maggiorenne && !f.Maggiorenne.checked) {
        alert("<<4-js_maggiorenne>>");
        return false;
    }
    if (f.Privacy && !f.Privacy.checked) {
        alert("<<4-js_privacy>>");
        return false;
    }
    var righe = LeggiCarrello(), dettaglio = "", riepilogo = "";
    for (var j = 0; j < righe.length; j++) {
        var r = righe[j];
        dettaglio += "<<4-carrello_articolo>>: " + r.testo + (r.opzioni ? " (" + r.opzioni + ")" : "") +
            "   <<4-quantita>>: " + r.qta + "   <<4-carrello_prezzo>>: " + FormatoValuta(r.prezzo) +
            (FattoreQuantita(r) != 1 ? "   <<4-carrello_importo>>: " + FormatoValuta(ImportoRiga(r)) : "") + "\n";
    }
    riepilogo = dettaglio + "\n<<4-carrello_merce>>: " + FormatoValuta(c.merce) + "\n";
    if (c.sconto > 0) riepilogo += "<<4-carrello_sconto>>: -" + FormatoValuta(c.sconto) + "\n";
    if (c.iva > 0) riepilogo += "<<4-carrello_iva>>: " + FormatoValuta(c.iva) + "\n";
    riepilogo += "<<4-carrello_spedizione>>: " + FormatoValuta(c.spese) + "\n";
    if (c.ivaspese > 0) riepilogo += "<<4-carrello_iva_spedizione>>: " + FormatoValuta(c.ivaspese) + "\n";
    riepilogo += "<<4-carrello_totale>>: " + FormatoValuta(c.totale) + "\n" +
        "<<4-pagamento>>: " + c.metodo + "\n<<4-paese>>: " + c.paese + "\n";
    f.Dettaglio.value = dettaglio;
    f.Riepilogo.value = riepilogo;
    f.Totale_Ordine.value = c.totale.toFixed(2);
    f.Codice_Ordine.value = CodiceOrdine();
    f.Spese.value = (c.spese + c.ivaspese).toFixed(2);
    f.Paese.value = c.paese;
    f.Metodo.value = c.metodo;
    var campo = f.elements["Righe"];
    if (!campo) {
        campo = document.createElement("input");
        campo.type = "hidden";
        campo.name = "Righe";
        f.appendChild(campo);
    }
    campo.value = RigheOrdine(righe, c);
    return true;
}

// --- the other pages --------------------------------------------------------------------------

function SubmitSearchForm(pagina) {
    var f = document.ricerca;
    var parole = f.testo.value.toLowerCase().split(/\s+/), termini = [];
    for (var i = 0; i < parole.length; i++) {
        var p = parole[i].replace(/[#,]/g, ""); // the delimiters of the terms
        if (p != "") termini.push(sleft + p + sright);
    }
    if (termini.length == 0) {
        alert("<<4-js_ricerca_vuota>>");
        return false;
    }
    f.cerca.value = termini.join(" ");
    f.modo.value = modoricerca;
    f.pagina.value = pagina;
    return true;
}

function RepGoTo() {
    var menu = document.mxReparti.mxRepartiMenu;
    var indirizzo = menu.options[menu.selectedIndex].value;
    if (indirizzo != "" && indirizzo != "#") location.href = indirizzo;
}

function PopupImage(immagine, larghezza, altezza) {
    var w = window.open("", "mxfoto", "width=" + (larghezza + 20) + ",height=" + (altezza + 20) + ",resizable=yes,scrollbars=no");
    if (!w) return;
    w.document.open();
    w.document.write("<html><head><title></title></head><body style='margin:10px' onClick='window.close()'>" +
        "<img src='" + immagine + "' width='" + larghezza + "' height='" + altezza + "' alt=''></body></html>");
    w.document.close();
    w.focus();
}

// The order the thank-you page is for, as the shop keeps it: {codice, totale}, which the server
// writes into the page (mxOrdine); null when there is none.
function OrdineRegistrato() {
    return (typeof mxOrdine == "object" && mxOrdine && mxOrdine.codice) ? mxOrdine : null;
}

// The payment form of the thank-you page: the stored order's amount into the field named importo
// (when given) and its code into the field named codice; the amount is returned. Both come from
// the shop's record of the order the customer just sent, never from the browser: without it the
// form gets neither, and the amount returned is not a number.
function DatiPagamento(f, importo, codice) {
    var ordine = OrdineRegistrato();
    var totale = ordine ? NumeroDa(ordine.totale) : NaN;
    if (!f) return totale;
    if (importo && f.elements[importo]) f.elements[importo].value = ordine ? totale.toFixed(2) : "";
    if (codice && f.elements[codice]) f.elements[codice].value = ordine ? ordine.codice : "";
    return totale;
}

// The thank-you page: the gateway's form posts to its action page, through a button of its own;
// a page without the shop's order offers no payment.
function PreparaPagamento(azione) {
    var f = document.pgform;
    if (!f) return;
    if (!OrdineRegistrato()) {
        for (var j = 0; j < f.elements.length; j++)
            if (f.elements[j].type == "submit") f.elements[j].disabled = true;
        return;
    }
    // A gateway without a page of its own posts where its form says.
    if (azione != "") f.action = azione;
    else if (!f.getAttribute("action")) return;
    for (var i = 0; i < f.elements.length; i++)
        if (f.elements[i].type == "submit") return;
    var bottone = document.createElement("input");
    bottone.type = "submit";
    bottone.className = "bottone primario";
    bottone.value = "<<4-paga_ora>>";
    f.appendChild(bottone);
}
