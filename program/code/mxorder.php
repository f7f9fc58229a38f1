<?php
// Receives the order form: checks the customer's fields, keeps the order in the table
// mx_ordini and sends the order e-mail (the shop's text, page tag "testo_email") to the shop
// and to the customer. Form fields: Nome, Cognome, RagioneSociale, PartitaIVA, Indirizzo, CAP,
// Citta, Provincia, Paese, Telefono, email, Note, Maggiorenne, Privacy, Metodo (payment),
// Spese (shipping), Riepilogo (the order summary for the mail), Dettaglio (the cart lines),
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
	"Metodo", "Spese", "Riepilogo", "Dettaglio", "Totale_Ordine", "Codice_Ordine");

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
foreach ($mx_altri as $f) { $mx_dati[$f] = mx_campo($f, $f == "Riepilogo" || $f == "Dettaglio" || $f == "Note"); }
if (!filter_var($mx_dati["email"], FILTER_VALIDATE_EMAIL)) { $mx_errori[] = "L'indirizzo e-mail non \xE8 valido."; }

function mx_pagina($titolo, $testo) {
	header('Content-Type: text/html; charset=windows-1252');
	echo "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"><title>"
		. htmlspecialchars($titolo, ENT_QUOTES, 'ISO-8859-1') . "</title></head><body>" . $testo . "</body></html>";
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

// The order is kept before any mail goes.
$link = mx_link();
mysqli_query($link, "CREATE TABLE IF NOT EXISTS mx_ordini (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, codice VARCHAR(40) NOT NULL, "
	. "data DATETIME NOT NULL, cliente INT NOT NULL DEFAULT 0, lingua VARCHAR(4) NOT NULL DEFAULT '', email VARCHAR(200) NOT NULL, "
	. "totale VARCHAR(40) NOT NULL DEFAULT '', dati LONGTEXT NOT NULL, dettaglio LONGTEXT NOT NULL, riepilogo LONGTEXT NOT NULL)");
$q = mysqli_prepare($link, "INSERT INTO mx_ordini (codice, data, cliente, lingua, email, totale, dati, dettaglio, riepilogo) "
	. "VALUES (?, NOW(), ?, ?, ?, ?, ?, ?, ?)");
$mx_righe = "";
foreach ($mx_dati as $f => $v) { if ($f != "Dettaglio" && $f != "Riepilogo") { $mx_righe .= $f . ": " . $v . "\r\n"; } }
if (!$q || !mysqli_stmt_bind_param($q, "sissssss", $codice, $cliente, $Lingua, $mx_dati["email"], $totale_lordo, $mx_righe,
		$mx_dati["Dettaglio"], $riepilogo) || !mysqli_stmt_execute($q)) {
	mx_pagina($mx_negozio, "<h3>L'ordine non \xE8 stato registrato</h3><p>Si \xE8 verificato un errore del server: riprovare pi\xF9 tardi.</p>");
}

// The mail: the shop's text, or the summary when the shop wrote none.
$info = "";
<<1-testo_email>>
if ($info == "") {
	$info = "Ordine " . $codice . "\r\n" . "Totale: " . $mail_valuta . $totale_lordo . "\r\n\r\n" . $riepilogo . "\r\n";
}
if ($mx_firma != "") { $info .= "\r\n" . $mx_firma . "\r\n"; }

// Header values never carry a line break: nothing can be added to the mail's headers.
function mx_intestazione($s) { return trim(preg_replace('/[\r\n]+/', ' ', $s)); }
$mx_oggetto = mx_intestazione("Ordine " . $codice . " - " . $mx_negozio);
$mx_mittente = filter_var($mx_email_ordini, FILTER_VALIDATE_EMAIL) ? $mx_email_ordini : "";
$mx_headers = "Content-Type: text/plain; charset=windows-1252\r\nContent-Transfer-Encoding: 8bit";
if ($mx_mittente != "") { $mx_headers .= "\r\nFrom: " . $mx_mittente . "\r\nReply-To: " . mx_intestazione($mx_dati["email"]); }
$mx_inviate = true;
if ($mx_mittente != "") { $mx_inviate = @mail($mx_mittente, $mx_oggetto, $info, $mx_headers) && $mx_inviate; }
$mx_inviate = @mail(mx_intestazione($mx_dati["email"]), $mx_oggetto, $info,
	"Content-Type: text/plain; charset=windows-1252\r\nContent-Transfer-Encoding: 8bit" . ($mx_mittente != "" ? "\r\nFrom: " . $mx_mittente : "")) && $mx_inviate;

$t = "<h3>Grazie per il suo ordine</h3><p>Il numero del suo ordine \xE8 <b>" . htmlspecialchars($codice, ENT_QUOTES, 'ISO-8859-1') . "</b>.</p>";
if (!$mx_inviate) {
	$t .= "<p>L'ordine \xE8 stato registrato, ma non \xE8 stato possibile inviare l'e-mail di conferma: il negozio la contatter\xE0.</p>";
}
mx_pagina($mx_negozio, $t . "<p><a href=\"index" . $Lingua . ".php\">Torna al negozio</a></p>");
