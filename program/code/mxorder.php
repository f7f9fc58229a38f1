<?php
// Receives the order form: checks the customer's fields, prices the cart again from the
// catalogue, keeps the order in the table mx_ordini and sends the order e-mail (the shop's text,
// page tag "testo_email") to the shop and to the customer. Form fields: Nome, Cognome,
// RagioneSociale, PartitaIVA, Indirizzo, CAP, Citta, Provincia, Paese, Telefono, email, Note,
// Maggiorenne, Privacy, Metodo (payment), Spese (shipping), Riepilogo (the order summary for the
// mail), Dettaglio (the cart lines as text), Righe (the cart lines for the check, below),
// Totale_Ordine and, when the page made one, Codice_Ordine.
// What the owner and the customer are shown (lines, summary, payment method, shipping, total)
// is what this script works out from the checked lines and the shop's own tables; the posted
// Dettaglio, Riepilogo, Metodo, Spese and Totale_Ordine are only compared with it, and a
// difference is noted with the order, never taken as its content.
$Lingua = "<<1-IDlingua>>";
include("funcs<<1-IDlingua>>.php");
$alldisp = "";
if (!isset($HTTP_POST_VARS["Dettaglio"]) || !is_string($HTTP_POST_VARS["Dettaglio"]) || trim($HTTP_POST_VARS["Dettaglio"]) == "") {
	die("Ordine non valido");
}

// Texts of the shop, taken literally.
$mx_email_ordini = trim(substr(<<<'MXTAG'
=<<1-email_ordini>>
MXTAG, 1));
$mx_negozio = substr(<<<'MXTAG'
=<<1-negozio>>
MXTAG, 1);
$mx_firma = substr(<<<'MX_FIRMA_FINE_7Q2'
=<<1-firma>>
MX_FIRMA_FINE_7Q2, 1);

// The fields: name in the form, then what the check asks (required, length, pattern).
$nome = Array("name"=>"Nome","required"=>"1","maxlength"=>"100","minlength"=>"","maxvalue"=>"","minvalue"=>"","regexp"=>'');
$cognome = Array("name"=>"Cognome","required"=>"1","maxlength"=>"100","minlength"=>"","maxvalue"=>"","minvalue"=>"","regexp"=>'');
$indirizzo = Array("name"=>"Indirizzo","required"=>"1","maxlength"=>"200","minlength"=>"","maxvalue"=>"","minvalue"=>"","regexp"=>'');
$citta = Array("name"=>"Citta","required"=>"1","maxlength"=>"100","minlength"=>"","maxvalue"=>"","minvalue"=>"","regexp"=>'');
	$email = Array("name"=>"<<4-ordine_email>>","required"=>"1","maxlength"=>"","minlength"=>"","maxvalue"=>"","minvalue"=>"","regexp"=>'^([a-zA-Z0-9_\-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([a-zA-Z0-9\-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$');
$mx_campi = array("Nome" => $nome, "Cognome" => $cognome, "Indirizzo" => $indirizzo, "Citta" => $citta, "email" => $email);
$mx_altri = array("RagioneSociale", "PartitaIVA", "CAP", "Provincia", "Paese", "Telefono", "Note", "Maggiorenne", "Privacy",
	"Metodo", "Spese", "Riepilogo", "Dettaglio", "Totale_Ordine", "Codice_Ordine", "Righe");

// A posted field as text without control characters (line breaks only where asked).
function mx_campo($name, $lines = false) {
	global $HTTP_POST_VARS;
	$v = isset($HTTP_POST_VARS[$name]) && is_string($HTTP_POST_VARS[$name]) ? trim($HTTP_POST_VARS[$name]) : "";
	return preg_replace($lines ? '/[\x00-\x09\x0B\x0C\x0E-\x1F]/' : '/[\x00-\x1F]/', '', $v);
}

$mx_errori = array();
$mx_dati = array();
foreach ($mx_campi as $f => $rule) {
	$v = mx_campo($f);
	$mx_dati[$f] = $v;
	if ($rule["required"] == "1" && $v == "") { $mx_errori[] = "Manca il campo " . $rule["name"] . "."; continue; }
	if ($rule["maxlength"] != "" && strlen($v) > (int)$rule["maxlength"]) { $mx_errori[] = "Il campo " . $rule["name"] . " \xE8 troppo lungo."; }
	if ($rule["regexp"] != "" && $v != "" && !preg_match('/' . str_replace('/', '\/', $rule["regexp"]) . '/', $v)) {
		$mx_errori[] = "Il campo " . $rule["name"] . " non \xE8 valido.";
	}
}
foreach ($mx_altri as $f) { $mx_dati[$f] = mx_campo($f, $f == "Riepilogo" || $f == "Dettaglio" || $f == "Note" || $f == "Righe"); }
$mx_righe_post = isset($HTTP_POST_VARS["Righe"]) && is_string($HTTP_POST_VARS["Righe"]) ? $HTTP_POST_VARS["Righe"] : "";
if (!filter_var($mx_dati["email"], FILTER_VALIDATE_EMAIL)) { $mx_errori[] = "L'indirizzo e-mail non \xE8 valido."; }

// The page the customer sees, in the template's style: its style sheet beside the shop's pages
// and its colours (a colour that is not a plain colour value is left out).
$mx_colori = array(substr(<<<'MXTAG'
=<<1-colore0>>
MXTAG, 1), substr(<<<'MXTAG'
=<<1-colore2>>
MXTAG, 1), substr(<<<'MXTAG'
=<<1-colore3>>
MXTAG, 1));
function mx_pagina($titolo, $testo) {
	global $mx_colori;
	$c = array();
	foreach ($mx_colori as $i => $v) { $c[$i] = preg_match('/^#?[A-Za-z0-9]{1,20}$/', trim($v)) ? trim($v) : "transparent"; }
	$nome = htmlspecialchars($titolo, ENT_QUOTES, 'ISO-8859-1');
	header('Content-Type: text/html; charset=windows-1252');
	echo "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
		. "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" . $nome . "</title>"
		. "<link rel=\"stylesheet\" type=\"text/css\" href=\"mrcx_stile.css\"><style type=\"text/css\">body { background: " . $c[2]
		. "; } #testata { background: " . $c[0] . "; } a, h3 { color: " . $c[0] . "; } .riquadro { background: " . $c[1] . "; }</style>"
		. "</head><body><div id=\"pagina\"><div id=\"testata\"><div id=\"logo\"><span class=\"nome\">" . $nome . "</span></div></div>"
		. "<div id=\"corpo\"><div id=\"contenuto\" class=\"riquadro\">" . $testo . "</div></div></div></body></html>";
	exit;
}

if ($mx_errori) {
	$t = "<h3>L'ordine non \xE8 stato inviato</h3><ul>";
	foreach ($mx_errori as $e) { $t .= "<li>" . htmlspecialchars($e, ENT_QUOTES, 'ISO-8859-1') . "</li>"; }
	mx_pagina($mx_negozio, $t . "</ul><p><a href=\"javascript:history.back()\">Torna al modulo d'ordine</a></p>");
}

$codice = $mx_dati["Codice_Ordine"] != "" ? substr(preg_replace('/[^A-Za-z0-9_-]/', '', $mx_dati["Codice_Ordine"]), 0, 40) : "";
if ($codice == "") { $codice = date("YmdHis") . "-" . mt_rand(1000, 9999); }
$mail_valuta = isset($valuta[0]) ? $valuta[0] : "";

// --- The order against the catalogue --------------------------------------------------------
// The order form posts the cart's lines (field Righe): the first line holds the zone and the
// payment's position, each further line one cart line: quantity, unit price, cart text and
// options text, separated by tabs. Each line is priced again from the catalogue in MySQL for
// the customer's price list, and the goods, discount, VAT, shipping and total are worked out as
// the cart page works them out, with the shop's tables merged here. What the browser sent and
// the catalogue does not confirm (or an order without its lines) is noted in the stored order
// and in the shop's mail; the customer's mail then names no amount.
$mx_js = <<<'MX_JS_FINE_4K1'
=<<1-java_valuta>>
<<1-java_importi>>
<<1-java_permessi>>
<<1-java_importi_peso>>
var tipopeso = <<1-java_tipopeso>>;
var aliquotaspese = <<1-java_aliquotaspese>>;
var ivacompresa = <<1-java_ivacompresa>>;
var zonasel = <<1-java_zona>>;
var qminima = <<1-java_qminima>>;
var minimo = <<1-java_minimo>>;
MX_JS_FINE_4K1;

// A number array, a quoted text and a number of the cart pages' settings.
function mx_js_array($nome) {
	global $mx_js;
	if (!preg_match('/\b' . $nome . '\s*=\s*new Array\(([^)]*)\)/', $mx_js, $m)) { return array(); }
	return array_map('floatval', explode(',', $m[1]));
}
function mx_js_testo($nome) {
	global $mx_js;
	return preg_match('/\b' . $nome . '\s*=\s*\'([^\']*)\'/', $mx_js, $m) ? $m[1] : "";
}
function mx_js_numero($nome) {
	global $mx_js;
	return preg_match('/\b' . $nome . '\s*=\s*(-?[0-9.]+)/', $mx_js, $m) ? (float)$m[1] : 0;
}
function mx_arrotonda($x) { return round($x * 100 + ($x >= 0 ? 1e-9 : -1e-9)) / 100; }
function mx_el($a, $i) { return isset($a[$i]) ? $a[$i] : 0; }

// The options the page of a language offers in slot k of the current product, each as the cart
// reads it: array(prezzo, peso, testo).
function mx_scelte($k, $lingua) {
	$o = mx_opzioni($k, $lingua);
	if ($o === null) { return null; }
	$scelte = array();
	foreach ($o[1] as $el) {
		if (!preg_match('/value\s*=\s*"([^"]*)"/i', $el, $v)) { continue; }
		$valore = html_entity_decode($v[1], ENT_QUOTES, 'ISO-8859-1');
		if (!preg_match('/^(?:<<)?\s*(-?[0-9.]*)\s*(?:>>)?=(-?[0-9.]*)#([^|]*)(?:\|(.*))?$/s', $valore, $m)) { continue; }
		$scelte[] = array((float)$m[1], (float)$m[2], isset($m[4]) ? $m[4] : $m[3]);
	}
	return $scelte;
}

// The options of slots 1 to 3 whose texts (in the language of the page the line came from),
// joined by ", ", give $testi: array(prezzo, peso), or null when no choice of the page gives them.
function mx_opzioni_scelte($testi, $lingua) {
	$combinazioni = array(array(0, 0, array()));
	for ($k = 1; $k <= 3; $k++) {
		$scelte = mx_scelte($k, $lingua);
		if ($scelte === null) { continue; }
		$nuove = array();
		foreach ($combinazioni as $c) {
			foreach ($scelte as $s) {
				$nuove[] = array($c[0] + $s[0], $c[1] + $s[1], array_merge($c[2], array($s[2])));
				if (count($nuove) > 5000) { return null; }
			}
		}
		$combinazioni = $nuove;
	}
	foreach ($combinazioni as $c) {
		if (implode(", ", $c[2]) === $testi) { return array($c[0], $c[1]); }
	}
	return null;
}

// The languages whose pages a cart line may come from (the cart is one for the whole shop): the
// order's own first, then the others whose products the server holds.
function mx_lingue_catalogo() {
	global $Lingua;
	static $lingue = null;
	if ($lingue === null) {
		$lingue = array($Lingua);
		$r = mysql_query("SHOW TABLES LIKE 'articoli%'");
		while ($row = mysql_fetch_row($r)) {
			if (preg_match('/^articoli(_l[2-4])?$/', $row[0], $m) && !in_array(isset($m[1]) ? $m[1] : "", $lingue, true)) {
				$lingue[] = isset($m[1]) ? $m[1] : "";
			}
		}
		mysql_free_result($r);
	}
	return $lingue;
}

// One cart line priced from the catalogue, found by its cart text in the products of whichever
// language's pages it came from: array(prezzo, iva, peso, quantity-discount tiers); a text
// saying why not; or array("senza_prezzo" => true) for a product that has no price on the
// customer's price list, which is not sold on it.
function mx_riga_catalogo($testo, $opzioni) {
	global $rowArt, $listino, $inaccessibile;
	// The cart text as the build wrote it into the buy action (cart_articolo).
	$scritto = str_replace(array("\\", "'", "%", "\""), array("\\\\", "\\'", "%25", "%22"), $testo);
	$trovato = false;
	foreach (mx_lingue_catalogo() as $lingua) {
		$r = mysql_query("SELECT * FROM articoli$lingua INNER JOIN dettaglio USING (ID) WHERE cart_articolo='" . mx_sql($scritto) . "'");
		while ($row = mysql_fetch_array($r)) {
			$rowArt = $row;
			SetVariables($rowArt["catID"]);
			if ($inaccessibile[$listino]) { continue; }
			if (mx_senza_prezzo()) { $trovato = array("senza_prezzo" => true); continue; }
			$op = mx_opzioni_scelte($opzioni, $lingua);
			if ($op === null) { $trovato = "le opzioni \"" . $opzioni . "\" non sono tra quelle dell'articolo"; continue; }
			$base = $listino > 0 ? (float)number_format(mx_prezzo_listino(), 2, '.', '') : (float)$rowArt["cart_prezzo"];
			mysql_free_result($r);
			return array($base + $op[0], (float)$rowArt["cart_iva"], (float)$rowArt["cart_peso"] + $op[1], mx_sconti_quantita());
		}
		mysql_free_result($r);
	}
	return $trovato ? $trovato : "l'articolo non \xE8 nel catalogo (o non \xE8 ordinabile con il listino del cliente)";
}

// The amount of a checked line: price times quantity, less its quantity discount to the cent
// (the cart's ImportoRiga).
function mx_importo_riga($r) {
	$f = mx_fattore_quantita($r["sconti"], $r["qta"]);
	return $f == 1 ? $r["prezzo"] * $r["qta"] : mx_arrotonda($r["prezzo"] * $r["qta"] * $f);
}

// The cart's totals as the cart page works them out (CalcolaTotali of js2.js).
function mx_totali($righe, $zona, $posizione) {
	global $scontocliente;
	$c = array("pezzi" => 0, "merce" => 0, "iva" => 0, "peso" => 0);
	foreach ($righe as $r) {
		$imp = mx_importo_riga($r);
		$c["pezzi"] += $r["qta"];
		$c["merce"] += $imp;
		$c["iva"] += $imp * $r["iva"];
		$c["peso"] += $r["peso"] * $r["qta"];
	}
	$scimp = mx_js_array("scimp");
	$scperc = mx_js_array("scperc");
	$fattore = 1;
	$soglia = 0;
	for ($k = 0; $k < count($scimp); $k++) {
		if ($scimp[$k] > 0 && $c["merce"] >= $scimp[$k] && $scimp[$k] >= $soglia) { $soglia = $scimp[$k]; $fattore = mx_el($scperc, $k); }
	}
	$cliente = ($scontocliente > 0 && $scontocliente < 100) ? (100 - $scontocliente) / 100 : 1;
	$fattore = $fattore * $cliente;
	$c["sconto"] = mx_arrotonda($c["merce"] * (1 - $fattore));
	$c["iva"] = $c["iva"] * $fattore;
	if (!($zona >= 1 && $zona <= 8)) { $zona = 1; }
	if (!($posizione >= 1 && $posizione <= 4)) { $posizione = 1; }
	$s = ($posizione - 1) * 8 + $zona - 1;
	$ivaok = mx_js_testo("IvaOk");
	$ivaZona = substr($ivaok, $zona - 1, 1) !== "0";
	$ivacompresa = mx_js_numero("ivacompresa");
	if (!$ivaZona || $ivacompresa) { $c["iva"] = 0; }
	$c["iva"] = mx_arrotonda($c["iva"]);
	$netto = $c["merce"] - $c["sconto"];
	if ($c["pezzi"] == 0) {
		$spese = 0;
	} elseif (mx_js_numero("tipopeso") == 1) {
		$spese = mx_el(mx_js_array("impspp10"), $s);
		for ($j = 1; $j <= 9; $j++) {
			$limite = mx_el(mx_js_array("imppeso" . $j), $s);
			if ($limite > 0 && $c["peso"] <= $limite) { $spese = mx_el(mx_js_array("impspp" . $j), $s); break; }
		}
	} else {
		$ord1 = mx_el(mx_js_array("impord1"), $s);
		$ord2 = mx_el(mx_js_array("impord2"), $s);
		if ($ord1 > 0 && $netto <= $ord1) { $spese = mx_el(mx_js_array("impspese1"), $s); }
		elseif ($ord2 > 0 && $netto <= $ord2) { $spese = mx_el(mx_js_array("impspese2"), $s); }
		else { $spese = mx_el(mx_js_array("impspese3"), $s); }
	}
	$c["spese"] = $spese;
	$c["ivaspese"] = (!$ivacompresa && $ivaZona) ? mx_arrotonda($spese * mx_js_numero("aliquotaspese")) : 0;
	$c["totale"] = mx_arrotonda($netto + $c["iva"] + $spese + $c["ivaspese"]);
	$c["consentito"] = substr(mx_js_testo("SpOk"), $s, 1) == "1";
	return $c;
}

// The shop's texts of the cart and order pages, in the order's language.
$mx_testi = explode("\n", str_replace("\r", "", substr(<<<'MX_TESTI_FINE_8Q3'
=<<4-carrello_articolo>>
<<4-quantita>>
<<4-carrello_prezzo>>
<<4-carrello_importo>>
<<4-carrello_merce>>
<<4-carrello_sconto>>
<<4-carrello_iva>>
<<4-carrello_spedizione>>
<<4-carrello_iva_spedizione>>
<<4-carrello_totale>>
<<4-pagamento>>
<<4-paese>>
<<4-js_quantita_minima>>
<<4-js_importo_minimo>>
<<4-grazie>>
<<4-torna_home>>
<<4-torna_carrello>>
<<4-ordine_non_inviato>>
<<4-ordine_numero>>
<<4-ordine_diverso>>
<<4-ordine_senza_mail>>
<<4-prezzo_non_disponibile>>
MX_TESTI_FINE_8Q3, 1)));
// Texts 0 to 11 name the parts of the summary exactly as the cart page does; the page texts
// from 12 on have the Italian text in place of one that the language module lacks.
function mx_testo($i) {
	global $mx_testi;
	$italiano = array(12 => "La quantit\xE0 minima per ordinare \xE8", "L'importo minimo per ordinare \xE8", "Grazie per il tuo ordine",
		"Torna alla pagina principale", "Torna al carrello", "L'ordine non \xE8 stato inviato", "Numero d'ordine",
		"Il tuo ordine \xE8 stato registrato, ma non corrisponde a quello che hai confermato: il negozio ti contatter\xE0 per confermarlo. "
		. "Ecco l'ordine come \xE8 stato registrato:",
		"Il tuo ordine \xE8 stato registrato, ma non \xE8 stato possibile inviare l'e-mail di conferma: il negozio ti contatter\xE0.",
		"Non disponibile con il tuo listino");
	$t = isset($mx_testi[$i]) ? $mx_testi[$i] : "";
	return isset($italiano[$i]) ? mx_testo_modulo($t, $italiano[$i]) : $t;
}

// A quoted text of the cart pages' settings.
function mx_js_stringa($nome) {
	global $mx_js;
	return preg_match('/\bvar ' . $nome . '\s*=\s*"([^"]*)"/', $mx_js, $m) ? $m[1] : "";
}

// An amount as the cart page writes it (FormatoValuta of js2.js).
function mx_valuta_js($x) {
	$dec = mx_js_numero("PutDec") ? 2 : 0;
	$testo = number_format(abs($x), $dec, '.', '');
	$parti = explode('.', $testo);
	$intero = strrev(implode(strrev(mx_js_stringa("sepmigl")), str_split(strrev($parti[0]), 3)));
	$segno = ($x < 0 && (float)$testo != 0) ? "-" : "";
	return mx_js_stringa("valuta") . $segno . $intero . ($dec > 0 ? mx_js_stringa("sepdec") . $parti[1] : "");
}

// The shop's payment methods in the order of the order page's list (the k-th is position k).
function mx_metodi() {
	$elenco = substr(<<<'MX_PAGAMENTI_FINE_5R2'
=<<1-pagamento>>
MX_PAGAMENTI_FINE_5R2, 1);
	preg_match_all('#<option[^>]*>(.*?)</option>#is', $elenco, $m);
	return array_map(function ($t) { return trim(html_entity_decode(strip_tags($t), ENT_QUOTES, 'ISO-8859-1')); }, $m[1]);
}

// The zone of a country of the order page's list (its option's value), by the name the page
// posts; null for a name the list does not hold.
function mx_zona_paese($paese) {
	$elenco = substr(<<<'MX_PAESI_FINE_6T4'
=<<1-paesi>>
MX_PAESI_FINE_6T4, 1);
	$norma = function ($t) { return trim(preg_replace('/\s+/', ' ', $t)); };
	preg_match_all('#<option([^>]*)>(.*?)</option>#is', $elenco, $m, PREG_SET_ORDER);
	foreach ($m as $o) {
		if ($norma(html_entity_decode(strip_tags($o[2]), ENT_QUOTES, 'ISO-8859-1')) === $norma($paese)
				&& preg_match('/\bvalue\s*=\s*"?\s*([0-9]+)/i', $o[1], $v)) {
			return (int)$v[1];
		}
	}
	return null;
}

// A posted text compared with the server's: line ends and blanks at the ends of lines do not count.
function mx_stesso_testo($a, $b) {
	$norma = function ($s) { return trim(preg_replace('/[ \t]*\r?\n[ \t]*/', "\n", str_replace("\r\n", "\n", $s))); };
	return $norma($a) === $norma($b);
}

// The order as the server works it out from the posted lines and country: what of them the
// catalogue does not confirm (note), the checked lines, the detail and summary texts, the
// payment method, the shipping and the total (plain numbers, "" when not worked out), the
// payment's position and whether the method is allowed in the zone; and why the order cannot be
// taken at all, as the cart page tells it (refused: a product not sold on the customer's price
// list, an order under the shop's minimums). The zone, and with it the shipping and whether
// VAT applies, is the country's in the shop's table of countries; the zone the page posted is
// only compared with it.
function mx_ordine($testo_righe, $paese) {
	$o = array("note" => array(), "rifiuti" => array(), "righe" => array(), "dettaglio" => "", "riepilogo" => "", "metodo" => "",
		"spese" => "", "totale" => "", "posizione" => 0, "t" => null);
	$linee = preg_split('/\r?\n/', trim($testo_righe, "\r\n"));
	$testa = explode("\t", array_shift($linee));
	if ($testo_righe === "" || count($testa) != 2 || !$linee) {
		$o["note"][] = "Le righe dell'ordine non sono state inviate: prezzi e totale non sono verificabili.";
		return $o;
	}
	foreach ($linee as $i => $l) {
		$campi = explode("\t", $l);
		if (count($campi) != 4 || !ctype_digit($campi[0]) || (int)$campi[0] < 1) {
			$o["note"][] = "Riga " . ($i + 1) . ": non leggibile.";
			continue;
		}
		$qta = (int)$campi[0];
		$inviato = (float)$campi[1];
		$c = mx_riga_catalogo($campi[2], $campi[3]);
		if (isset($c["senza_prezzo"])) {
			$o["rifiuti"][] = mx_testo(21) . ": " . $campi[2];
			continue;
		}
		if (!is_array($c)) {
			$o["note"][] = "Riga " . ($i + 1) . " (" . $campi[2] . "): " . $c . ".";
			continue;
		}
		if (abs($c[0] - $inviato) > 0.005) {
			$o["note"][] = "Riga " . ($i + 1) . " (" . $campi[2] . "): prezzo " . number_format($inviato, 2, ',', '.')
				. " invece di " . number_format($c[0], 2, ',', '.') . ".";
		}
		$o["righe"][] = array("qta" => $qta, "prezzo" => $c[0], "iva" => $c[1], "peso" => $c[2], "sconti" => $c[3],
			"testo" => $campi[2], "opzioni" => $campi[3]);
	}
	// The lines the owner sees: the checked ones, written as the cart page writes them.
	foreach ($o["righe"] as $r) {
		$o["dettaglio"] .= mx_testo(0) . ": " . $r["testo"] . ($r["opzioni"] != "" ? " (" . $r["opzioni"] . ")" : "")
			. "   " . mx_testo(1) . ": " . $r["qta"] . "   " . mx_testo(2) . ": " . mx_valuta_js($r["prezzo"])
			. (mx_fattore_quantita($r["sconti"], $r["qta"]) != 1 ? "   " . mx_testo(3) . ": " . mx_valuta_js(mx_importo_riga($r)) : "")
			. "\r\n";
	}
	$o["posizione"] = ctype_digit($testa[1]) ? (int)$testa[1] : 0;
	$zona = mx_zona_paese($paese);
	if ($zona === null) {
		$preselto = (int)mx_js_numero("zonasel");
		$zona = $preselto >= 1 ? ($preselto - 1) % 8 + 1 : 1;
		$o["note"][] = "Il paese di destinazione \"" . $paese . "\" non \xE8 tra quelli del negozio: spese calcolate per la zona "
			. $zona . " (quella del paese preselezionato).";
	} elseif (trim($testa[0]) !== (string)$zona) {
		$o["note"][] = "Zona di spedizione secondo il browser: \"" . $testa[0] . "\" invece di " . $zona . " (" . $paese . ").";
	}
	$t = mx_totali($o["righe"], $zona, (int)$testa[1]);
	$o["t"] = $t;
	// The shop's minimums, as the cart page checks them.
	$qminima = mx_js_numero("qminima");
	$minimo = mx_js_numero("minimo");
	if ($qminima > 0 && $t["pezzi"] > 0 && $t["pezzi"] < $qminima) { $o["rifiuti"][] = mx_testo(12) . " " . $qminima; }
	if ($minimo > 0 && $t["pezzi"] > 0 && $t["merce"] - $t["sconto"] < $minimo) { $o["rifiuti"][] = mx_testo(13) . " " . mx_valuta_js($minimo); }
	$metodi = mx_metodi();
	$o["metodo"] = isset($metodi[$o["posizione"] - 1]) ? $metodi[$o["posizione"] - 1] : "";
	if ($o["metodo"] == "") { $o["note"][] = "Il metodo di pagamento indicato non \xE8 tra quelli del negozio."; }
	elseif (!$t["consentito"]) { $o["note"][] = "Il metodo di pagamento non \xE8 ammesso nella zona di spedizione."; }
	$o["spese"] = number_format($t["spese"] + $t["ivaspese"], 2, '.', '');
	$o["totale"] = number_format($t["totale"], 2, '.', '');
	$r = $o["dettaglio"] . "\r\n" . mx_testo(4) . ": " . mx_valuta_js($t["merce"]) . "\r\n";
	if ($t["sconto"] > 0) { $r .= mx_testo(5) . ": -" . mx_valuta_js($t["sconto"]) . "\r\n"; }
	if ($t["iva"] > 0) { $r .= mx_testo(6) . ": " . mx_valuta_js($t["iva"]) . "\r\n"; }
	$r .= mx_testo(7) . ": " . mx_valuta_js($t["spese"]) . "\r\n";
	if ($t["ivaspese"] > 0) { $r .= mx_testo(8) . ": " . mx_valuta_js($t["ivaspese"]) . "\r\n"; }
	$r .= mx_testo(9) . ": " . mx_valuta_js($t["totale"]) . "\r\n" . mx_testo(10) . ": " . $o["metodo"] . "\r\n"
		. mx_testo(11) . ": " . $paese . "\r\n";
	$o["riepilogo"] = $r;
	return $o;
}

// What the browser posted beside the lines, compared with the server's order: each difference.
function mx_differenze($o, $dati) {
	$d = array();
	if ($o["t"] === null) {
		foreach (array("Totale_Ordine" => "Totale", "Metodo" => "Metodo di pagamento", "Spese" => "Spese di spedizione") as $f => $nome) {
			if ($dati[$f] != "") { $d[] = $nome . " secondo il browser (non verificato): \"" . $dati[$f] . "\"."; }
		}
		if ($dati["Dettaglio"] != "") { $d[] = "Dettaglio inviato dal browser (non verificato):\r\n" . $dati["Dettaglio"]; }
		return $d;
	}
	$inviato = (float)str_replace(',', '.', $dati["Totale_Ordine"]);
	if (abs($inviato - (float)$o["totale"]) > 0.005) {
		$d[] = "Totale " . $dati["Totale_Ordine"] . " invece di " . number_format((float)$o["totale"], 2, ',', '.') . ".";
	}
	if ($dati["Metodo"] !== $o["metodo"]) {
		$d[] = "Metodo di pagamento secondo il browser: \"" . $dati["Metodo"] . "\" invece di \"" . $o["metodo"] . "\".";
	}
	if (abs((float)str_replace(',', '.', $dati["Spese"]) - (float)$o["spese"]) > 0.005 || !preg_match('/^-?[0-9]+([.,][0-9]*)?$/', $dati["Spese"])) {
		$d[] = "Spese di spedizione secondo il browser: \"" . $dati["Spese"] . "\" invece di " . number_format((float)$o["spese"], 2, ',', '.') . ".";
	}
	if (!mx_stesso_testo($dati["Dettaglio"], $o["dettaglio"])) {
		$d[] = "Dettaglio inviato dal browser, diverso dalle righe verificate:\r\n" . $dati["Dettaglio"];
	}
	if (!mx_stesso_testo($dati["Riepilogo"], $o["riepilogo"])) {
		$d[] = "Riepilogo inviato dal browser, diverso da quello verificato:\r\n" . $dati["Riepilogo"];
	}
	return $d;
}

$mx_ordine = mx_ordine($mx_righe_post, $mx_dati["Paese"]);
// An order the cart page would not have sent is not taken: the customer is told why, as the
// cart page tells it, and goes back to the cart.
if ($mx_ordine["rifiuti"]) {
	$t = "<h3>" . htmlspecialchars(mx_testo(17), ENT_QUOTES, 'ISO-8859-1') . "</h3><ul>";
	foreach ($mx_ordine["rifiuti"] as $e) { $t .= "<li>" . htmlspecialchars($e, ENT_QUOTES, 'ISO-8859-1') . "</li>"; }
	mx_pagina($mx_negozio, $t . "</ul><p><a href=\"cart" . $Lingua . ".php\">" . htmlspecialchars(mx_testo(16), ENT_QUOTES, 'ISO-8859-1')
		. "</a></p>");
}
$mx_posizione = $mx_ordine["posizione"];
$mx_note = array_merge($mx_ordine["note"], mx_differenze($mx_ordine, $mx_dati));
$mx_verifica = $mx_note ? "L'ordine non corrisponde al catalogo del negozio:\r\n" . implode("\r\n", $mx_note)
	. ($mx_ordine["totale"] !== "" ? "\r\nTotale secondo il catalogo: " . number_format((float)$mx_ordine["totale"], 2, ',', '.') : "") : "";
// The mail and the pages name the server's figures.
$riepilogo = $mx_ordine["riepilogo"];
if ($mx_ordine["totale"] !== "") {
	$totale_lordo = mx_cifra((float)$mx_ordine["totale"]);
} else {
	$mail_valuta = "";
	$totale_lordo = "non verificato";
}

// The order is kept before any mail goes. Its code is its own: the code is the table's unique
// key, and an order whose code the shop already holds (another order sent with it, also at the
// same moment) gets a new one, which its customer is shown. A table that is still without its
// key (another request is adding it and has not finished within the wait, or the change failed)
// is looked at for the code first. The customer's fields are one line each (none holds a line
// break); the note, which may, is kept apart.
$link = mx_link();
$mx_chiave = mx_tabella_ordini();
$q = mysqli_prepare($link, "INSERT INTO mx_ordini (codice, data, cliente, lingua, email, totale, dati, dettaglio, riepilogo, verifica, note) "
	. "VALUES (?, NOW(), ?, ?, ?, ?, ?, ?, ?, ?, ?)");
$mx_righe = "";
foreach ($mx_dati as $f => $v) {
	if (in_array($f, array("Dettaglio", "Riepilogo", "Righe", "Note", "Metodo", "Spese", "Totale_Ordine", "Codice_Ordine"))) { continue; }
	$mx_righe .= $f . ": " . $v . "\r\n";
}
$mx_righe .= "Metodo: " . $mx_ordine["metodo"] . "\r\n" . "Spese: " . $mx_ordine["spese"] . "\r\n";
$mx_registrato = false;
for ($mx_prova = 0; $q && !$mx_registrato && $mx_prova < 5; $mx_prova++) {
	if ($mx_prova > 0 || (!$mx_chiave && mx_codice_preso($link, $codice))) { $codice = date("YmdHis") . "-" . bin2hex(random_bytes(4)); }
	$mx_registrato = mysqli_stmt_bind_param($q, "sissssssss", $codice, $cliente, $Lingua, $mx_dati["email"], $mx_ordine["totale"], $mx_righe,
		$mx_ordine["dettaglio"], $riepilogo, $mx_verifica, $mx_dati["Note"]) && mysqli_stmt_execute($q);
	if (!$mx_registrato && mysqli_stmt_errno($q) != 1062) { break; }
}
if (!$mx_registrato) {
	mx_pagina($mx_negozio, "<h3>L'ordine non \xE8 stato registrato</h3><p>Si \xE8 verificato un errore del server: riprovare pi\xF9 tardi.</p>");
}
// The order is the shop's now: the thank-you page takes its code and amount from the shop's
// record of this session's order, and the cart is emptied (as the thank-you page empties it),
// so that the same order does not go twice.
$_SESSION['mx_ordine'] = $codice;
setcookie("MxCarrello" . mx_id_negozio(), "", time() - 86400, "/");

// The mail: the shop's text, or the summary when the shop wrote none.
$info = "";
<<1-testo_email>>
if ($info == "") {
	$info = "Ordine " . $codice . "\r\n" . "Totale: " . $mail_valuta . $totale_lordo . "\r\n\r\n" . $riepilogo . "\r\n";
}
if ($mx_firma != "") { $info .= "\r\n" . $mx_firma . "\r\n"; }
// The shop reads what the catalogue does not confirm first; the customer then gets no amount.
// The customer's note goes to the shop only, after the check.
$mx_info_negozio = ($mx_verifica != "" ? "ATTENZIONE: " . $mx_verifica . "\r\n\r\n" : "")
	. ($mx_dati["Note"] != "" ? "Note del cliente:\r\n" . $mx_dati["Note"] . "\r\n\r\n" : "") . $info;
$mx_info_cliente = $info;
if ($mx_verifica != "") {
	$mx_info_cliente = "Abbiamo ricevuto il suo ordine n. " . $codice . ".\r\n"
		. "Il negozio la contatter\xE0 per confermare gli importi dell'ordine.\r\n";
	if ($mx_firma != "") { $mx_info_cliente .= "\r\n" . $mx_firma . "\r\n"; }
}

// Header values never carry a line break: nothing can be added to the mail's headers.
function mx_intestazione($s) { return trim(preg_replace('/[\r\n]+/', ' ', $s)); }
$mx_oggetto = mx_intestazione("Ordine " . $codice . " - " . $mx_negozio);
$mx_mittente = filter_var($mx_email_ordini, FILTER_VALIDATE_EMAIL) ? $mx_email_ordini : "";
$mx_headers = "Content-Type: text/plain; charset=windows-1252\r\nContent-Transfer-Encoding: 8bit";
if ($mx_mittente != "") { $mx_headers .= "\r\nFrom: " . $mx_mittente . "\r\nReply-To: " . mx_intestazione($mx_dati["email"]); }
$mx_inviate = true;
if ($mx_mittente != "") { $mx_inviate = @mail($mx_mittente, $mx_oggetto, $mx_info_negozio, $mx_headers) && $mx_inviate; }
$mx_inviate = @mail(mx_intestazione($mx_dati["email"]), $mx_oggetto, $mx_info_cliente,
	"Content-Type: text/plain; charset=windows-1252\r\nContent-Transfer-Encoding: 8bit" . ($mx_mittente != "" ? "\r\nFrom: " . $mx_mittente : "")) && $mx_inviate;

// An order the catalogue confirms, with its mails sent, goes on to the thank-you page of its
// payment method: the k-th method of the order page's list has the page thankyou<k>, which shows
// the method's text and the gateway's payment form, filled with the code and the amount of the
// order as kept. Any other order ends here, on this page, in the order's language: its number;
// when the order as kept differs from what the customer confirmed, that it does and the order as
// kept (lines and total; no payment is offered for it until the shop confirms it); when the
// mail could not go, that it did not.
$mx_grazie = "thankyou" . $mx_posizione . $Lingua . ".php";
if ($mx_verifica == "" && $mx_inviate && $mx_posizione >= 1 && $mx_posizione <= 4 && preg_match('/^(_l[2-4])?$/', $Lingua)
		&& is_file(dirname(__FILE__) . "/" . $mx_grazie)) {
	header("Location: " . $mx_grazie, true, 303);
	exit;
}
function mx_paragrafo($testo) { return "<p>" . nl2br(htmlspecialchars(trim($testo), ENT_QUOTES, 'ISO-8859-1')) . "</p>"; }
$t = "<h3>" . htmlspecialchars(mx_testo(14), ENT_QUOTES, 'ISO-8859-1') . "</h3><p>" . htmlspecialchars(mx_testo(18), ENT_QUOTES, 'ISO-8859-1')
	. ": <b>" . htmlspecialchars($codice, ENT_QUOTES, 'ISO-8859-1') . "</b></p>";
if ($mx_verifica != "") {
	$t .= mx_paragrafo(mx_testo(19)) . "<div class=\"riepilogo\">" . mx_paragrafo($riepilogo) . "</div>";
}
if (!$mx_inviate) {
	$t .= mx_paragrafo(mx_testo(20));
}
mx_pagina($mx_negozio, $t . "<p><a href=\"index" . $Lingua . ".php\">" . htmlspecialchars(mx_testo(15), ENT_QUOTES, 'ISO-8859-1') . "</a></p>");
