<?php
// Receives the order form: checks the customer's fields, prices the cart again from the
// catalogue, keeps the order in the table mx_ordini and sends the order e-mail (the shop's text,
// page tag "testo_email") to the shop and to the customer. Form fields: Nome, Cognome,
// RagioneSociale, PartitaIVA, Indirizzo, CAP, Citta, Provincia, Paese, Telefono, email, Note,
// Maggiorenne, Privacy, Metodo (payment), Spese (shipping), Riepilogo (the order summary for the
// mail), Dettaglio (the cart lines as text), Righe (the cart lines for the check, below),
// Totale_Ordine and, when the page made one, Codice_Ordine.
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
$totale_lordo = $mx_dati["Totale_Ordine"];
$riepilogo = $mx_dati["Riepilogo"];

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

// The options the page offers in slot k of the current product, each as the cart reads it:
// array(prezzo, peso, testo).
function mx_scelte($k) {
	$o = mx_opzioni($k);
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

// The options of slots 1 to 3 whose texts, joined by ", ", give $testi: array(prezzo, peso), or
// null when no choice of the page gives them.
function mx_opzioni_scelte($testi) {
	$combinazioni = array(array(0, 0, array()));
	for ($k = 1; $k <= 3; $k++) {
		$scelte = mx_scelte($k);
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

// One cart line priced from the catalogue: array(prezzo, iva, peso), or a text saying why not.
function mx_riga_catalogo($testo, $opzioni) {
	global $rowArt, $Lingua, $listino, $inaccessibile;
	// The cart text as the build wrote it into the buy action (cart_articolo).
	$scritto = str_replace(array("\\", "'", "%", "\""), array("\\\\", "\\'", "%25", "%22"), $testo);
	$r = mysql_query("SELECT * FROM articoli$Lingua INNER JOIN dettaglio USING (ID) WHERE cart_articolo='" . mx_sql($scritto) . "'");
	$trovato = false;
	while ($row = mysql_fetch_array($r)) {
		$rowArt = $row;
		SetVariables($rowArt["catID"]);
		if ($inaccessibile[$listino]) { continue; }
		$op = mx_opzioni_scelte($opzioni);
		if ($op === null) { $trovato = "le opzioni \"" . $opzioni . "\" non sono tra quelle dell'articolo"; continue; }
		$base = $listino > 0 ? (float)number_format(mx_prezzo_listino(), 2, '.', '') : (float)$rowArt["cart_prezzo"];
		mysql_free_result($r);
		return array($base + $op[0], (float)$rowArt["cart_iva"], (float)$rowArt["cart_peso"] + $op[1]);
	}
	mysql_free_result($r);
	return $trovato ? $trovato : "l'articolo non \xE8 nel catalogo (o non \xE8 ordinabile con il listino del cliente)";
}

// The cart's totals as the cart page works them out (CalcolaTotali of js2.js).
function mx_totali($righe, $zona, $posizione) {
	global $scontocliente;
	$c = array("pezzi" => 0, "merce" => 0, "iva" => 0, "peso" => 0);
	foreach ($righe as $r) {
		$imp = $r["prezzo"] * $r["qta"];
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

// What of the order the catalogue does not confirm (empty: everything), and the total it gives.
// The position the order names for its payment method (1..4, 0 when unreadable) goes into posizione.
function mx_verifica($testo_righe, $totale_inviato, &$totale_catalogo, &$posizione) {
	$totale_catalogo = null;
	$posizione = 0;
	$linee = preg_split('/\r?\n/', trim($testo_righe, "\r\n"));
	$testa = explode("\t", array_shift($linee));
	if ($testo_righe === "" || count($testa) != 2 || !$linee) {
		return array("Le righe dell'ordine non sono state inviate: prezzi e totale non sono verificabili.");
	}
	$note = array();
	$righe = array();
	foreach ($linee as $i => $l) {
		$campi = explode("\t", $l);
		if (count($campi) != 4 || !ctype_digit($campi[0]) || (int)$campi[0] < 1) {
			$note[] = "Riga " . ($i + 1) . ": non leggibile.";
			continue;
		}
		$qta = (int)$campi[0];
		$inviato = (float)$campi[1];
		$c = mx_riga_catalogo($campi[2], $campi[3]);
		if (!is_array($c)) {
			$note[] = "Riga " . ($i + 1) . " (" . $campi[2] . "): " . $c . ".";
			continue;
		}
		if (abs($c[0] - $inviato) > 0.005) {
			$note[] = "Riga " . ($i + 1) . " (" . $campi[2] . "): prezzo " . number_format($inviato, 2, ',', '.')
				. " invece di " . number_format($c[0], 2, ',', '.') . ".";
		}
		$righe[] = array("qta" => $qta, "prezzo" => $c[0], "iva" => $c[1], "peso" => $c[2]);
	}
	if ($note) { return $note; }
	$posizione = ctype_digit($testa[1]) ? (int)$testa[1] : 0;
	$t = mx_totali($righe, (int)$testa[0], (int)$testa[1]);
	$totale_catalogo = $t["totale"];
	if (!$t["consentito"]) { $note[] = "Il metodo di pagamento non \xE8 ammesso nella zona di spedizione."; }
	if (abs((float)str_replace(',', '.', $totale_inviato) - $t["totale"]) > 0.005) {
		$note[] = "Totale " . $totale_inviato . " invece di " . number_format($t["totale"], 2, ',', '.') . ".";
	}
	return $note;
}

$mx_note = mx_verifica($mx_righe_post, $totale_lordo, $mx_totale_catalogo, $mx_posizione);
$mx_verifica = $mx_note ? "L'ordine non corrisponde al catalogo del negozio:\r\n" . implode("\r\n", $mx_note)
	. ($mx_totale_catalogo !== null ? "\r\nTotale secondo il catalogo: " . number_format($mx_totale_catalogo, 2, ',', '.') : "") : "";

// The order is kept before any mail goes.
$link = mx_link();
mysqli_query($link, "CREATE TABLE IF NOT EXISTS mx_ordini (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, codice VARCHAR(40) NOT NULL, "
	. "data DATETIME NOT NULL, cliente INT NOT NULL DEFAULT 0, lingua VARCHAR(4) NOT NULL DEFAULT '', email VARCHAR(200) NOT NULL, "
	. "totale VARCHAR(40) NOT NULL DEFAULT '', dati LONGTEXT NOT NULL, dettaglio LONGTEXT NOT NULL, riepilogo LONGTEXT NOT NULL, "
	. "verifica LONGTEXT NULL)");
// Tables made by earlier versions get the column of the check.
$mx_c = mysqli_query($link, "SHOW COLUMNS FROM mx_ordini LIKE 'verifica'");
if ($mx_c && mysqli_num_rows($mx_c) == 0) { mysqli_query($link, "ALTER TABLE mx_ordini ADD COLUMN verifica LONGTEXT NULL"); }
$q = mysqli_prepare($link, "INSERT INTO mx_ordini (codice, data, cliente, lingua, email, totale, dati, dettaglio, riepilogo, verifica) "
	. "VALUES (?, NOW(), ?, ?, ?, ?, ?, ?, ?, ?)");
$mx_righe = "";
foreach ($mx_dati as $f => $v) { if ($f != "Dettaglio" && $f != "Riepilogo" && $f != "Righe") { $mx_righe .= $f . ": " . $v . "\r\n"; } }
if (!$q || !mysqli_stmt_bind_param($q, "sisssssss", $codice, $cliente, $Lingua, $mx_dati["email"], $totale_lordo, $mx_righe,
		$mx_dati["Dettaglio"], $riepilogo, $mx_verifica) || !mysqli_stmt_execute($q)) {
	mx_pagina($mx_negozio, "<h3>L'ordine non \xE8 stato registrato</h3><p>Si \xE8 verificato un errore del server: riprovare pi\xF9 tardi.</p>");
}

// The mail: the shop's text, or the summary when the shop wrote none.
$info = "";
<<1-testo_email>>
if ($info == "") {
	$info = "Ordine " . $codice . "\r\n" . "Totale: " . $mail_valuta . $totale_lordo . "\r\n\r\n" . $riepilogo . "\r\n";
}
if ($mx_firma != "") { $info .= "\r\n" . $mx_firma . "\r\n"; }
// The shop reads what the catalogue does not confirm first; the customer then gets no amount.
$mx_info_negozio = $mx_verifica != "" ? "ATTENZIONE: " . $mx_verifica . "\r\n\r\n" . $info : $info;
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
// the method's text and the gateway's payment form. Any other order ends here, on this page.
$mx_grazie = "thankyou" . $mx_posizione . $Lingua . ".php";
if ($mx_verifica == "" && $mx_inviate && $mx_posizione >= 1 && $mx_posizione <= 4 && preg_match('/^(_l[2-4])?$/', $Lingua)
		&& is_file(dirname(__FILE__) . "/" . $mx_grazie)) {
	header("Location: " . $mx_grazie, true, 303);
	exit;
}
$t = "<h3>Grazie per il suo ordine</h3><p>Il numero del suo ordine \xE8 <b>" . htmlspecialchars($codice, ENT_QUOTES, 'ISO-8859-1') . "</b>.</p>";
if (!$mx_inviate) {
	$t .= "<p>L'ordine \xE8 stato registrato, ma non \xE8 stato possibile inviare l'e-mail di conferma: il negozio la contatter\xE0.</p>";
}
mx_pagina($mx_negozio, $t . "<p><a href=\"index" . $Lingua . ".php\">Torna al negozio</a></p>");
