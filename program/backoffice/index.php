<?php
// The shop's back office: after a login with the back-office user name and password of the
// shop settings, it shows the orders received, newest first, and what the last database load
// put into MySQL for every language.
// Merged by the build into the script folder; the tags are the page record's values.
error_reporting(E_ALL & ~E_NOTICE & ~E_WARNING & ~E_DEPRECATED);

// The back office has a session of its own, apart from the customers' sessions of the shop (a
// customer's logout never ends it): named after the shop, its cookie only for this folder,
// HttpOnly and SameSite=Lax.
function bo_id_negozio() {
	$id = "<<1-IDnegozio>>";
	$sfx = "<<1-IDlingua>>";
	if ($sfx !== "" && substr($id, -strlen($sfx)) === $sfx) { $id = substr($id, 0, -strlen($sfx)); }
	return preg_replace('/[^A-Za-z0-9]/', '', $id);
}
$bo_cartella = rtrim(str_replace('\\', '/', dirname($_SERVER['SCRIPT_NAME'])), '/') . '/';
session_name("MXBO" . bo_id_negozio());
session_set_cookie_params(array('lifetime' => 0, 'path' => $bo_cartella, 'httponly' => true, 'samesite' => 'Lax'));
session_start();
header('Content-Type: text/html; charset=windows-1252');

// The build quotes every apostrophe and double quote of these values with a backslash. Each
// value sits in a nowdoc string, taken literally whatever it holds, after a "=" that keeps it
// from ever reading as the string's end; here the "=" and that quoting go.
function bo_tag($s) { return str_replace(array("\\'", "\\\""), array("'", "\""), substr($s, 1)); }
$bo = array(
'user' => bo_tag(<<<'MXTAG'
=<<1-bo_username>>
MXTAG),
'password' => bo_tag(<<<'MXTAG'
=<<1-bo_password>>
MXTAG),
'db_host' => bo_tag(<<<'MXTAG'
=<<1-db_hostname>>
MXTAG),
'db_user' => bo_tag(<<<'MXTAG'
=<<1-db_username>>
MXTAG),
'db_password' => bo_tag(<<<'MXTAG'
=<<1-db_password>>
MXTAG),
'db_name' => bo_tag(<<<'MXTAG'
=<<1-db_dbname>>
MXTAG),
);

function bo_h($s) { return htmlspecialchars((string)$s, ENT_QUOTES, 'ISO-8859-1'); }

function bo_page($body) {
	echo "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
		. "<title>Back office</title></head><body>" . $body . "</body></html>";
	exit;
}

// Both texts are compared in constant time; no login without a password in the settings.
function bo_check($user, $password) {
	global $bo;
	if ($bo['password'] === "" || $bo['user'] === "") { return false; }
	$u = hash_equals(hash('sha256', $bo['user']), hash('sha256', (string)$user));
	$p = hash_equals(hash('sha256', $bo['password']), hash('sha256', (string)$password));
	return $u && $p;
}

if (isset($_GET['esci'])) {
	$_SESSION = array();
	session_destroy();
	header("Location: index.php");
	exit;
}
// The shop database, opened on first use; a page that cannot reach it says so.
function bo_link() {
	global $bo;
	static $link = null;
	if ($link) { return $link; }
	mysqli_report(MYSQLI_REPORT_OFF);
	$host = $bo['db_host'];
	$port = null;
	$socket = null;
	if (($c = strrpos($host, ':')) !== false) {
		$rest = substr($host, $c + 1);
		if (ctype_digit($rest)) { $port = (int)$rest; } else { $socket = $rest; }
		$host = substr($host, 0, $c);
	}
	$link = @mysqli_connect($host === '' ? 'localhost' : $host, $bo['db_user'], $bo['db_password'], $bo['db_name'], $port, $socket);
	if (!$link) { bo_page("<p>Connessione al database non riuscita: " . bo_h(mysqli_connect_error()) . "</p>"); }
	mysqli_set_charset($link, 'latin1');
	return $link;
}

// The limit of the logins, the same as for the shop's customers: the count of mxaccessi.php,
// which the build puts beside this page (the shop's own copy lies in the site's folder, which
// this one may not reach). The back office is one account, whatever name is typed.
require_once(dirname(__FILE__) . "/mxaccessi.php");

if (isset($_POST['utente'], $_POST['password']) && is_string($_POST['utente']) && is_string($_POST['password'])) {
	$bo_esito = mx_accesso(bo_link(), "backoffice", "", function () { return bo_check($_POST['utente'], $_POST['password']); });
	if ($bo_esito[0] == "ok") {
		session_regenerate_id(true);
		$_SESSION['bo_ok'] = hash('sha256', $bo['user'] . "\n" . $bo['password']);
		header("Location: index.php");
		exit;
	}
	$bo_errore = $bo_esito[0] == "attesa" ? mx_attesa_testo($bo_esito[1])
		: ($bo_esito[0] == "errore" ? "Il database non risponde: riprovare tra qualche minuto." : "Nome utente o password non corretti.");
}
if (!isset($_SESSION['bo_ok']) || !hash_equals(hash('sha256', $bo['user'] . "\n" . $bo['password']), (string)$_SESSION['bo_ok'])
	|| $bo['password'] === "") {
	$t = "<h3>Back office del negozio</h3>";
	if ($bo['password'] === "") { $t .= "<p>Il back office non \xE8 configurato: indicare nome utente e password nelle impostazioni del negozio.</p>"; }
	if (isset($bo_errore)) { $t .= "<p>" . bo_h($bo_errore) . "</p>"; }
	bo_page($t . "<form method=\"post\" action=\"index.php\">Nome utente <input type=\"text\" name=\"utente\"> "
		. "Password <input type=\"password\" name=\"password\"> <input type=\"submit\" value=\"Entra\"></form>");
}

$link = bo_link();

// The orders the order script kept, newest first. Their customer's fields, shipping and payment
// method are the "Campo: valore" lines it stored in dati, the customer's fields first: the first
// line of a field counts (orders kept by earlier versions hold the note among these lines, where
// a line of it must not pose as a field written before it).
function bo_campi($dati) {
	$f = array();
	foreach (preg_split('/\r\n|\n/', (string)$dati) as $line) {
		$c = strpos($line, ": ");
		if ($c !== false && !isset($f[substr($line, 0, $c)])) { $f[substr($line, 0, $c)] = substr($line, $c + 2); }
	}
	return $f;
}
// The shop's currency and number format (the shop's pages show amounts so).
<<1-php_globals>>
// An amount the order script kept (a plain number, "77.60") as the shop shows it; any other text as it is.
function bo_importo($s) {
	global $valuta, $visdec, $notazione;
	if (!preg_match('/^-?[0-9]+(\.[0-9]+)?$/', trim((string)$s))) { return (string)$s; }
	$dec = isset($visdec[0]) ? (int)$visdec[0] : 2;
	return (isset($valuta[0]) ? $valuta[0] : "") . (!empty($notazione) ? number_format((float)$s, $dec, '.', ',') : number_format((float)$s, $dec, ',', '.'));
}
function bo_righe($s) { return str_replace(array("\r\n", "\n", "\r"), "<br>", bo_h(trim((string)$s))); }
$t = "<h3>Ordini ricevuti</h3>";
$r = mysqli_query($link, "SHOW TABLES LIKE 'mx_ordini'");
$r = $r && mysqli_num_rows($r) > 0
	? mysqli_query($link, "SELECT * FROM mx_ordini ORDER BY ID DESC") : false;
if (!$r || mysqli_num_rows($r) == 0) {
	$t .= "<p>Non \xE8 ancora arrivato nessun ordine.</p>";
} else {
	$t .= "<table border=\"1\" cellpadding=\"4\"><tr><th>Data</th><th>Ordine</th><th>Cliente</th><th>Articoli</th>"
		. "<th>Spedizione</th><th>Pagamento</th><th>Totale</th><th>Note del cliente</th></tr>";
	while ($row = mysqli_fetch_assoc($r)) {
		$f = bo_campi($row['dati']);
		$v = function ($k) use ($f) { return isset($f[$k]) ? $f[$k] : ""; };
		$cliente = array(trim($v("Nome") . " " . $v("Cognome")), $v("RagioneSociale"), $v("PartitaIVA"), $v("Indirizzo"),
			trim($v("CAP") . " " . $v("Citta") . " " . $v("Provincia")), $v("Paese"), $v("Telefono"), $row['email']);
		$t .= "<tr class=\"ordine\"><td>" . bo_h($row['data']) . "</td><td>" . bo_h($row['codice']) . "</td><td>"
			. bo_righe(implode("\n", array_filter($cliente, 'strlen'))) . "</td><td>" . bo_righe($row['dettaglio']) . "</td><td>"
			. bo_h(bo_importo($v("Spese"))) . "</td><td>" . bo_h($v("Metodo")) . "</td><td>" . bo_h(bo_importo($row['totale']))
			. (isset($row['verifica']) && $row['verifica'] != "" ? "<br>" . bo_righe($row['verifica']) : "") . "</td><td>"
			. (isset($row['note']) ? bo_righe($row['note']) : "") . "</td></tr>";
	}
	$t .= "</table>";
}

// The last load of every language.
$t .= "<h3>Ultimo caricamento del catalogo</h3>";
$r = mysqli_query($link, "SELECT lingua, data, modo, istruzioni, tabelle FROM mx_caricamenti ORDER BY lingua");
if (!$r || mysqli_num_rows($r) == 0) {
	$t .= "<p>Il catalogo non \xE8 ancora stato caricato.</p>";
} else {
	$t .= "<table border=\"1\" cellpadding=\"4\"><tr><th>Lingua</th><th>Data</th><th>Caricamento</th><th>Istruzioni</th><th>Tabelle (righe)</th></tr>";
	$n = array("" => 1, "_l2" => 2, "_l3" => 3, "_l4" => 4);
	while ($row = mysqli_fetch_assoc($r)) {
		$tables = array();
		foreach (preg_split('/\s+/', $row['tabelle'], -1, PREG_SPLIT_NO_EMPTY) as $tb) {
			$q = mysqli_query($link, "SELECT COUNT(*) FROM `" . str_replace("`", "``", $tb) . "`");
			$count = $q ? mysqli_fetch_row($q) : array("?");
			$tables[] = bo_h($tb) . " (" . bo_h($count[0]) . ")";
		}
		$t .= "<tr><td>" . (isset($n[$row['lingua']]) ? $n[$row['lingua']] : bo_h($row['lingua'])) . "</td><td>" . bo_h($row['data'])
			. "</td><td>" . ($row['modo'] == "completo" ? "completo" : "solo modifiche") . "</td><td>" . bo_h($row['istruzioni'])
			. "</td><td>" . implode(", ", $tables) . "</td></tr>";
	}
	$t .= "</table>";
}
bo_page($t . "<p><a href=\"index.php?esci=1\">Esci</a></p>");
