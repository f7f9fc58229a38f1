<?php
// The shop's PHP library: the connection to the catalogue database, the old MySQL API and the
// request arrays that the generated pages use (provided over mysqli where PHP lacks them), and
// the functions that the department, search, cart and order pages call.
// Merged by the build for every language (funcs.php, funcs_l2.php, ...): the tags between
// double angle brackets are the page record's values.
if (!defined('MX_FUNCS')) {
define('MX_FUNCS', 1);
error_reporting(E_ALL & ~E_NOTICE & ~E_WARNING & ~E_DEPRECATED);

if (!isset($Lingua)) {
	$Lingua = "";
}

// The build quotes every apostrophe and double quote of these values with a backslash. Each
// value sits in a nowdoc string, taken literally whatever it holds, after a "=" that keeps it
// from ever reading as the string's end; here the "=" and that quoting go.
function mx_tag($s) { return str_replace(array("\\'", "\\\""), array("'", "\""), substr($s, 1)); }
$mx_db = array(
'host' => mx_tag(<<<'MXTAG'
=<<1-db_hostname>>
MXTAG),
'user' => mx_tag(<<<'MXTAG'
=<<1-db_username>>
MXTAG),
'password' => mx_tag(<<<'MXTAG'
=<<1-db_password>>
MXTAG),
'name' => mx_tag(<<<'MXTAG'
=<<1-db_dbname>>
MXTAG),
);

// The shop's price display and discount settings.
<<1-php_globals>>

// --- Request values -------------------------------------------------------------------------
// Page and product numbers are whole numbers, whatever the request holds.
foreach (array('n', 'prod') as $mx_k) {
	$_GET[$mx_k] = isset($_GET[$mx_k]) && is_scalar($_GET[$mx_k]) ? (int)$_GET[$mx_k] : 0;
}
$HTTP_GET_VARS = $_GET;
$HTTP_POST_VARS = $_POST;
$HTTP_COOKIE_VARS = $_COOKIE;
$HTTP_SERVER_VARS = $_SERVER;
$HTTP_ENV_VARS = $_ENV;
$HTTP_POST_FILES = $_FILES;

// --- The connection -------------------------------------------------------------------------
// Opens the catalogue database (latin1, backslash escapes on). host may be "name:port" or
// "name:/socket". Returns the link, or false with the reason in $mx_db_error.
function mx_connect() {
	global $mx_db, $mx_db_error;
	mysqli_report(MYSQLI_REPORT_OFF);
	$host = $mx_db['host'];
	$port = null;
	$socket = null;
	$colon = strrpos($host, ':');
	if ($colon !== false) {
		$rest = substr($host, $colon + 1);
		if (ctype_digit($rest)) { $port = (int)$rest; } else { $socket = $rest; }
		$host = substr($host, 0, $colon);
	}
	if ($host === '') { $host = 'localhost'; }
	$link = @mysqli_connect($host, $mx_db['user'], $mx_db['password'], $mx_db['name'], $port, $socket);
	if (!$link) {
		$mx_db_error = mysqli_connect_error();
		return false;
	}
	mysqli_set_charset($link, 'latin1');
	mysqli_query($link, "SET SESSION sql_mode = ''");
	return $link;
}

// The page's link, opened on first use; a page that cannot reach the catalogue says so.
function mx_link() {
	global $mx_link;
	if (!$mx_link) {
		$mx_link = mx_connect();
		if (!$mx_link) {
			if (!headers_sent()) { header('HTTP/1.0 503 Service Unavailable'); }
			die("Il catalogo del negozio non \xE8 al momento disponibile. Riprovare tra qualche minuto.");
		}
	}
	return $mx_link;
}

// Text for a MySQL string literal.
function mx_sql($s) { return mysqli_real_escape_string(mx_link(), (string)$s); }

// --- The old MySQL API, over mysqli ----------------------------------------------------------
if (!function_exists('mysql_query')) {
	define('MYSQL_ASSOC', MYSQLI_ASSOC);
	define('MYSQL_NUM', MYSQLI_NUM);
	define('MYSQL_BOTH', MYSQLI_BOTH);
	function mysql_connect($host = '', $user = '', $password = '') { return mx_link(); }
	function mysql_pconnect($host = '', $user = '', $password = '') { return mx_link(); }
	function mysql_select_db($name, $link = null) { return mysqli_select_db($link ? $link : mx_link(), $name); }
	function mysql_query($sql, $link = null) { return mysqli_query($link ? $link : mx_link(), $sql); }
	function mysql_fetch_array($r, $type = MYSQLI_BOTH) { return $r instanceof mysqli_result ? mysqli_fetch_array($r, $type) : false; }
	function mysql_fetch_assoc($r) { return $r instanceof mysqli_result ? mysqli_fetch_assoc($r) : false; }
	function mysql_fetch_row($r) { return $r instanceof mysqli_result ? mysqli_fetch_row($r) : false; }
	function mysql_num_rows($r) { return $r instanceof mysqli_result ? mysqli_num_rows($r) : 0; }
	function mysql_free_result($r) { if ($r instanceof mysqli_result) { mysqli_free_result($r); } return true; }
	function mysql_result($r, $row, $field = 0) {
		if (!($r instanceof mysqli_result) || !mysqli_data_seek($r, $row)) { return false; }
		$a = mysqli_fetch_array($r, MYSQLI_BOTH);
		return isset($a[$field]) ? $a[$field] : false;
	}
	function mysql_error($link = null) { return mysqli_error($link ? $link : mx_link()); }
	function mysql_errno($link = null) { return mysqli_errno($link ? $link : mx_link()); }
	function mysql_insert_id($link = null) { return mysqli_insert_id($link ? $link : mx_link()); }
	function mysql_affected_rows($link = null) { return mysqli_affected_rows($link ? $link : mx_link()); }
	function mysql_real_escape_string($s, $link = null) { return mysqli_real_escape_string($link ? $link : mx_link(), (string)$s); }
	function mysql_escape_string($s) { return mysqli_real_escape_string(mx_link(), (string)$s); }
	function mysql_close($link = null) { return true; }
}

// --- The customer -----------------------------------------------------------------------------
// A logged-in customer (logcheck.php) is kept in the session: number, price list (0 = list 1)
// and personal discount. Nobody logged in: customer 0, price list 0.
// Each shop's customers have sessions of their own, even among shops of one web server: the
// session is named after the shop (its identifier, the same in every language), its cookie
// goes only to the shop's folder and never to scripts (HttpOnly, SameSite=Lax), and a session
// counts only in the shop that opened it (the server may keep the sessions of every shop in one
// place, where a cookie of another shop could name one).
function mx_id_negozio() {
	$id = "<<1-IDnegozio>>";
	$sfx = "<<1-IDlingua>>";
	if ($sfx !== "" && substr($id, -strlen($sfx)) === $sfx) { $id = substr($id, 0, -strlen($sfx)); }
	return preg_replace('/[^A-Za-z0-9]/', '', $id);
}
function mx_cartella_web() {
	$d = isset($_SERVER['SCRIPT_NAME']) ? str_replace('\\', '/', dirname($_SERVER['SCRIPT_NAME'])) : '/';
	return rtrim($d, '/') . '/';
}
function mx_sessione($prefisso) {
	if (session_status() != PHP_SESSION_NONE || headers_sent()) { return; }
	$negozio = mx_id_negozio() . "|" . mx_cartella_web();
	session_name($prefisso . mx_id_negozio());
	session_set_cookie_params(array('lifetime' => 0, 'path' => mx_cartella_web(), 'httponly' => true, 'samesite' => 'Lax'));
	session_start();
	if (!isset($_SESSION['mx_negozio']) || $_SESSION['mx_negozio'] !== $negozio) {
		$_SESSION = array('mx_negozio' => $negozio);
	}
}
if (!defined('MX_NO_SESSION')) {
	mx_sessione("MXS");
}
$cliente = isset($_SESSION['mx_cliente']) ? (int)$_SESSION['mx_cliente'] : 0;
$listino = isset($_SESSION['mx_listino']) ? (int)$_SESSION['mx_listino'] : 0;
if ($listino < 0 || $listino > 9) { $listino = 0; }
$scontocliente = isset($_SESSION['mx_sconto']) ? (float)$_SESSION['mx_sconto'] : 0;
if (!isset($regobbl)) { $regobbl = 0; }
if (!isset($regpr)) { $regpr = 0; }
$inaccessibile = array_fill(0, 10, 0);
$scontorep = array_fill(0, 10, 1);
$ivarep = 0;

// The customers' table, made on first use. conferma: the digest (SHA-256) of the code that the
// mail of a registration carries, while the account waits for it; NULL for an account in use
// (the customers of earlier versions, which had no such column, among them).
function mx_clienti() {
	mysql_query("CREATE TABLE IF NOT EXISTS mx_clienti (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
		. "email VARCHAR(100) NOT NULL, password VARCHAR(255) NOT NULL, nome VARCHAR(100) NOT NULL DEFAULT '', "
		. "listino TINYINT NOT NULL DEFAULT 0, sconto FLOAT NOT NULL DEFAULT 0, conferma CHAR(64) NULL, UNIQUE KEY (email))");
	$c = mysql_query("SHOW COLUMNS FROM mx_clienti LIKE 'conferma'");
	if ($c && mysql_num_rows($c) == 0) { mysql_query("ALTER TABLE mx_clienti ADD COLUMN conferma CHAR(64) NULL"); }
}

// --- Logins -----------------------------------------------------------------------------------
// The count of logins and other tries (mx_accesso, mx_attesa_testo), shared with the back office.
require_once(dirname(__FILE__) . "/mxaccessi<<1-IDlingua>>.php");

// --- Texts of the language module -----------------------------------------------------------
// The texts the library writes into the pages, in the language of this copy, one a line; a
// module that lacks one leaves its tag, and the Italian text stands in for it.
$mx_testi_pagina = explode("\n", str_replace("\r", "", substr(<<<'MX_TESTI_PAGINA_FINE_2W9'
=<<4-prezzo_non_disponibile>>
<<4-ordine_numero>>
MX_TESTI_PAGINA_FINE_2W9, 1)));
function mx_testo_modulo($testo, $italiano) {
	return ($testo === null || trim($testo) === "" || preg_match('/^<{2}\d-/', $testo)) ? $italiano : $testo;
}
function mx_testo_pagina($i) {
	global $mx_testi_pagina;
	$italiano = array("Non disponibile con il tuo listino", "Numero d'ordine");
	return mx_testo_modulo(isset($mx_testi_pagina[$i]) ? $mx_testi_pagina[$i] : null, $italiano[$i]);
}

// --- Prices -----------------------------------------------------------------------------------
// The column suffix of price list k (0..9): "" for list 1, "1".."9" for lists 2 to 10.
function mx_sfx($k) { return $k > 0 ? (string)$k : ""; }

// An amount as the shop shows it: currency symbol and the shop's separators (k: 0 main
// currency, 1 second currency).
function mx_importo($n, $k = 0) {
	global $valuta;
	return (isset($valuta[$k]) ? $valuta[$k] : "") . mx_cifra($n, $k);
}

// The amount n in currency k's notation and decimals, without its symbol.
function mx_cifra($n, $k = 0) {
	global $visdec, $notazione;
	$dec = isset($visdec[$k]) ? (int)$visdec[$k] : 2;
	if (!empty($notazione)) { return number_format((float)$n, $dec, '.', ','); }
	return number_format((float)$n, $dec, ',', '.');
}

// The price of the current product ($rowArt) for the customer's price list, as a number: the
// list's price, times the department's multiplier of that list (SetVariables), with the VAT
// when the shop shows prices with VAT. The customer's own discount is not in it: the cart
// takes it off the goods once (the cart block's scl), and so does the order script.
function mx_prezzo_listino() {
	global $rowArt, $listino, $scontorep, $ivarep, $ivacompresa;
	$col = 'importo' . mx_sfx($listino);
	$p = isset($rowArt[$col]) ? (float)$rowArt[$col] : 0;
	if (isset($scontorep[$listino]) && $scontorep[$listino] > 0) { $p *= $scontorep[$listino]; }
	$p = round($p, 2);
	if (!empty($ivacompresa) && $ivarep > 0) { $p += round($p * $ivarep, 2); }
	return $p;
}

// Whether the current product ($rowArt) has no price on the customer's price list: on lists 2
// to 10 the build writes 0 for a price the product was not given (list price and selling price
// both 0). Such a product is not sold on that list: its page says so, and the cart and the
// order script take none.
function mx_senza_prezzo() {
	global $rowArt, $listino;
	if ($listino <= 0) { return false; }
	$s = mx_sfx($listino);
	return (float)(isset($rowArt['implistino' . $s]) ? $rowArt['implistino' . $s] : 0) == 0
		&& (float)(isset($rowArt['importo' . $s]) ? $rowArt['importo' . $s] : 0) == 0;
}

// The quantity discount of the current product ($rowArt) for the customer's price list, when
// the product grants one for that list: its tiers, array(quantity, factor), the second tier
// before the first; none without one.
function mx_sconti_quantita() {
	global $rowArt, $listino;
	$tiers = array();
	if (empty($rowArt['scq' . mx_sfx($listino)])) { return $tiers; }
	foreach (array(1, 0) as $k) {
		$q = isset($rowArt['scqart' . $k]) ? (float)$rowArt['scqart' . $k] : 0;
		$f = isset($rowArt['scqperc' . $k]) ? (float)$rowArt['scqperc' . $k] : 1;
		if ($q > 0 && $f >= 0 && $f < 1) { $tiers[] = array($q, $f); }
	}
	return $tiers;
}

// The factor of a quantity: that of the first tier it reaches; 1 when it reaches none.
function mx_fattore_quantita($tiers, $qta) {
	foreach ($tiers as $t) { if ($qta >= $t[0]) { return $t[1]; } }
	return 1;
}

// The tiers as the cart keeps them: "quantity:factor" pairs joined by ";".
function mx_testo_sconti($tiers) {
	$t = array();
	foreach ($tiers as $s) { $t[] = rtrim(rtrim(sprintf('%.6F', $s[0]), '0'), '.') . ':' . rtrim(rtrim(sprintf('%.6F', $s[1]), '0'), '.'); }
	return implode(';', $t);
}

// --- The department pages ---------------------------------------------------------------------
// The value of a column of the current product for the page; prices follow the price list of
// the customer (the build wrote the texts of price list 1).
function ViewArt($col) {
	global $rowArt, $listino;
	if ($col == "java_acquista") { return ArtAcquista(); }
	if (preg_match('/^opzione([1-4])$/', $col, $m)) { return ArtOpzione((int)$m[1]); }
	if ($listino > 0) {
		$senza = mx_senza_prezzo();
		if ($col == "prezzo") { return $senza ? htmlspecialchars(mx_testo_pagina(0), ENT_QUOTES, 'ISO-8859-1') : mx_importo(mx_prezzo_listino()); }
		if ($col == "cart_prezzo") { return $senza ? "" : number_format(mx_prezzo_listino(), 2, '.', ''); }
		if ($col == "listino" || $col == "offerta" || ($senza && $col == "cambio")) { return ""; }
	}
	return isset($rowArt[$col]) ? $rowArt[$col] : "";
}

// The buy action of the current product.
function ArtAcquista() {
	global $rowArt, $cliente, $listino, $regobbl, $Lingua;
	global $subtitleincart;

	$Out = isset($rowArt["java_acquista"]) ? $rowArt["java_acquista"] : "";
	// A product without a price on the customer's list: the button says so instead of adding it.
	$inizio = strpos($Out, "Acquista(");
	$fine = strrpos($Out, "')");
	if (mx_senza_prezzo() && $inizio !== false && $fine !== false && $fine > $inizio) {
		$avviso = htmlspecialchars(str_replace(array("\\", "'", "\r", "\n"), array("\\\\", "\\'", " ", " "), mx_testo_pagina(0)), ENT_QUOTES, 'ISO-8859-1');
		return substr($Out, 0, $inizio) . "alert('" . $avviso . "')" . substr($Out, $fine + 2);
	}
	if ($listino > 0 && isset($rowArt["cart_prezzo"])) {
		$Out = str_replace("','" . $rowArt["cart_prezzo"] . "','", "','" . number_format(mx_prezzo_listino(), 2, '.', '') . "','", $Out);
	}
	// The quantity discount of the customer's list goes to the cart with the product, as one
	// more argument of the call.
	$sconti = mx_testo_sconti(mx_sconti_quantita());
	$fine = strrpos($Out, "')");
	if ($sconti != "" && $fine !== false) { $Out = substr($Out, 0, $fine) . "','" . $sconti . substr($Out, $fine); }
	return $Out;
}

// The option group of slot k (1..4) of the current product for the customer's price list:
// array(the group's name, its option elements in order, the build's placeholders become the
// amounts: the build wrote the currency symbol before "<<importo>>"), or null when the slot has none. The page's list and the order's check read it.
// In the page's language, or in the language given (the order's check of a cart line that
// came from another language's pages).
function mx_opzioni($k, $lingua = null) {
	global $rowArt, $listino, $Lingua;
	if ($lingua === null || !preg_match('/^(_l[2-4])?$/', $lingua)) { $lingua = $Lingua; }
	$col = 'opzione' . $k . ($listino > 0 ? '_' . $listino : '');
	$id = isset($rowArt[$col]) ? (int)$rowArt[$col] : 0;
	if ($id <= 1) { return null; }
	$r = mysql_query("SELECT * FROM opzioni$lingua WHERE ID=" . $id);
	$row = mysql_fetch_array($r);
	mysql_free_result($r);
	if (!$row) { return null; }
	$els = array();
	foreach (explode("</option>", $row["opzione"]) as $el) {
		if (trim($el) == "") { continue; }
		$p = preg_match('/<<(-?[0-9]*\.?[0-9]*)>>/', $el, $m) ? (float)$m[1] : 0;
		$el = str_replace("<<" . $m[1] . ">>", number_format($p, 2, '.', ''), $el);
		$el = str_replace("<<importo>>", mx_cifra(abs($p)), $el);
		$els[] = $el . "</option>";
	}
	return array($row["nomeopzione"], $els);
}

// The drop-down list of option slot k (1..4) of the current product.
function ArtOpzione($k) {
	global $rowArt;
	$o = mx_opzioni($k);
	if ($o === null) { return ""; }
	$name = isset($rowArt['cart_opzione' . $k]) ? $rowArt['cart_opzione' . $k] : 'op' . $k;
	return htmlspecialchars($o[0], ENT_QUOTES, 'ISO-8859-1') . ' <select name="' . $name . '">' . implode("", $o[1]) . '</select>';
}

// The department's settings: the price lists barred from it, its discounts and VAT rate.
function SetVariables($catid) {
	global $inaccessibile, $scontorep, $ivarep;
	$inaccessibile = array_fill(0, 10, 0);
	$scontorep = array_fill(0, 10, 1);
	$ivarep = 0;
	$r = mysql_query("SELECT * FROM categorie WHERE ID='" . mx_sql($catid) . "'");
	if ($row = mysql_fetch_array($r)) {
		for ($k = 0; $k < 10; $k++) {
			$inaccessibile[$k] = (int)$row['inaccessibile' . mx_sfx($k)];
			$scontorep[$k] = (float)$row['sconto' . mx_sfx($k)];
		}
		$ivarep = (float)$row['iva'];
	}
	mysql_free_result($r);
}

// The offer text of the current product.
function ViewOfferta() {
	return ViewArt("offerta");
}

// The current product of a showcase cell or a list.
function mx_articolo($aid) {
	global $rowArt, $Lingua;
	$r = mysql_query("SELECT * FROM articoli$Lingua INNER JOIN dettaglio USING (ID) WHERE articoli$Lingua.ID=" . (int)$aid);
	$rowArt = mysql_fetch_array($r);
	mysql_free_result($r);
	if (!$rowArt) { return false; }
	SetVariables($rowArt["catID"]);
	return true;
}

// The shown price of the current product ($rowArt, its department's settings read); for price
// lists restricted to registered customers, the invitation to log in.
function mx_prezzo_mostrato() {
	global $cliente, $regpr, $Lingua;
	if ($cliente == 0 && $regpr) {
		return '<a href="login' . $Lingua . '.php">Accedi per vedere i prezzi</a>';
	}
	return ViewArt("prezzo");
}

// The shown price of a product.
function ArtPrice($aid) {
	if (!mx_articolo($aid)) { return ""; }
	return mx_prezzo_mostrato();
}

// The price of a product in the second currency.
function ArtCambio($aid) {
	global $cambio, $listino;
	if (!mx_articolo($aid)) { return ""; }
	if ($listino > 0 && mx_senza_prezzo()) { return ""; }
	if ($listino > 0 && !empty($cambio)) { return mx_importo(mx_prezzo_listino() * $cambio, 1); }
	return ViewArt("cambio");
}

// --- The catalogue page -----------------------------------------------------------------------
// Writes every product the customer may see, department by department: the departments in the
// order and depth of the XML department menu of the language (shopmenu.xml, which holds every
// department that is not hidden), each with its products in the order of its pages, their code,
// their title linked to their place on the department page and their price for the customer's
// price list. A department barred to that price list, or without products, is left out.
// Returns false, writing nothing, when the site has no department menu file (the build writes
// none when the XML menu is turned off).
function ElencoCatalogo() {
	global $rowArt, $Lingua, $listino, $inaccessibile;
	$menu = @file_get_contents(dirname(__FILE__) . "/shopmenu" . $Lingua . ".xml");
	if ($menu === false) { return false; }
	// A department is its title line and its link line, indented by 4 blanks per level and 2.
	preg_match_all('#^( *)<title>(.*)</title>\r?\n *<link>(.*)</link>\r?$#m', $menu, $reparti, PREG_SET_ORDER);
	foreach ($reparti as $rep) {
		$livello = max(1, (int)((strlen($rep[1]) - 2) / 4));
		$link = html_entity_decode($rep[3], ENT_QUOTES, 'ISO-8859-1');
		$radice = substr($link, 0, (int)strpos($link, ".php"));
		$sql = "SELECT *, articoli$Lingua.pagina AS linkPage FROM articoli$Lingua INNER JOIN dettaglio USING (ID) "
			. "INNER JOIN ordinamento USING (ID) WHERE articoli$Lingua.pagina='" . mx_sql($radice) . "' "
			. "ORDER BY sottopagina, contatore + 0";
		$resultArt = mysql_query($sql);
		$righe = "";
		while ($rowArt = mysql_fetch_array($resultArt)) {
			if ($righe == "") {
				SetVariables($rowArt["catID"]);
				if ($inaccessibile[$listino]) { break; }
			}
			$dove = $rowArt["linkPage"] . ".php?n=" . $rowArt["sottopagina"] . "#" . $rowArt["contatore"];
			$righe .= '<tr><td class="codice">' . htmlspecialchars($rowArt["codice"], ENT_QUOTES, 'ISO-8859-1') . '</td>'
				. '<td class="titolo"><a href="' . htmlspecialchars($dove, ENT_QUOTES, 'ISO-8859-1') . '">'
				. htmlspecialchars($rowArt["plain_titolo"], ENT_QUOTES, 'ISO-8859-1') . '</a></td>'
				. '<td class="prezzo">' . mx_prezzo_mostrato() . "</td></tr>\r\n";
		}
		mysql_free_result($resultArt);
		if ($righe == "") { continue; }
		echo '<h2 class="livello' . $livello . '"><a href="' . htmlspecialchars($link, ENT_QUOTES, 'ISO-8859-1') . '">'
			. $rep[2] . "</a></h2>\r\n" . '<table class="catalogo">' . "\r\n" . $righe . "</table>\r\n";
	}
	return true;
}

// --- Cart and order page ----------------------------------------------------------------------
// What the cart cannot sell: one digit per cart line, "0" for a product no longer available.
// The catalogue keeps no stock, so nothing is refused.
function CheckDispCart() {
	return "";
}

// The logged-in customer's data for the order form: name and e-mail address, URL-encoded and
// joined by "|"; empty when nobody is logged in.
function LoadDatiCliente() {
	global $cliente;
	if ($cliente == 0) { return ""; }
	mx_clienti();
	$r = mysql_query("SELECT nome, email FROM mx_clienti WHERE ID=" . (int)$cliente);
	$row = mysql_fetch_array($r);
	mysql_free_result($r);
	return $row ? rawurlencode($row["nome"]) . "|" . rawurlencode($row["email"]) : "";
}

// Sends a file of the site as it is (a page fragment, a text).
function IncludiFile($name) {
	$Out = implode ('', file ($name));
	echo $Out;
}

// --- Orders and the payment gateways' pages ---------------------------------------------------
// The orders the order script keeps: the customer's fields (one "Campo: valore" line each), the
// note apart, the lines, summary and total the server worked out, what the browser posted that
// the catalogue does not confirm (verifica), and the request password of the order's payment.
// One code, one order: the code is the table's unique key. True when the table has it (a table
// of an earlier version gets it here, waiting up to $attesa seconds for a request that is adding
// it; see mx_aggiungi_chiave_codice).
function mx_tabella_ordini($attesa = 30) {
	$l = mx_link();
	mysqli_query($l, "CREATE TABLE IF NOT EXISTS mx_ordini (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, codice VARCHAR(40) NOT NULL, "
		. "data DATETIME NOT NULL, cliente INT NOT NULL DEFAULT 0, lingua VARCHAR(4) NOT NULL DEFAULT '', email VARCHAR(200) NOT NULL, "
		. "totale VARCHAR(40) NOT NULL DEFAULT '', dati LONGTEXT NOT NULL, dettaglio LONGTEXT NOT NULL, riepilogo LONGTEXT NOT NULL, "
		. "verifica LONGTEXT NULL, note LONGTEXT NULL, otp VARCHAR(255) NULL, otp_risposta VARCHAR(255) NULL, UNIQUE KEY codice (codice)) ENGINE=InnoDB");
	// Tables made by earlier versions get the later columns and the key.
	// otp_risposta: the answer password that proved the answer of the order's payment.
	foreach (array("verifica" => "LONGTEXT NULL", "note" => "LONGTEXT NULL", "otp" => "VARCHAR(255) NULL", "otp_risposta" => "VARCHAR(255) NULL") as $col => $type) {
		$c = mysqli_query($l, "SHOW COLUMNS FROM mx_ordini LIKE '" . $col . "'");
		if ($c && mysqli_num_rows($c) == 0) { mysqli_query($l, "ALTER TABLE mx_ordini ADD COLUMN " . $col . " " . $type); }
	}
	return mx_chiave_codice($l) || mx_aggiungi_chiave_codice($l, $attesa);
}

// Whether the orders' table has its unique key on the code.
function mx_chiave_codice($l) {
	$r = mysqli_query($l, "SHOW INDEX FROM mx_ordini WHERE Key_name = 'codice' AND Non_unique = 0");
	return $r && mysqli_num_rows($r) > 0;
}

// Whether an order holds the code; also when the table cannot be read, so that a code is never
// taken for free unseen.
function mx_codice_preso($l, $codice) {
	$q = mysqli_prepare($l, "SELECT COUNT(*) FROM mx_ordini WHERE codice = ?");
	$r = $q && mysqli_stmt_bind_param($q, "s", $codice) && mysqli_stmt_execute($q) ? mysqli_stmt_get_result($q) : false;
	$c = $r ? mysqli_fetch_row($r) : null;
	return !$c || $c[0] > 0;
}

// The key on the code for a table that an earlier version made without it, where orders sent
// at once may share a code: the first of them keeps it, each other one gets the code followed
// by its own number, and its note says so (so that it is no longer taken as confirmed: its
// customer was shown the first one's payment). One request does it, under a lock of the server
// named after the database (the shops of one server have a lock each). An order waits for it,
// up to 30 s, and is then stored with the key in place; a page that only reads orders waits
// for nothing (without the key it reads them all the same). A request that dies midway
// leaves a table the next order finishes: each step holds on its own (a renamed order has a
// code of its own), and the key comes last, in one change with the removal of the plain index
// that made the search fast. False when the key is still missing (the wait ran out, or a change
// failed): the order script then looks for its order's code itself.
function mx_aggiungi_chiave_codice($l, $attesa) {
	$nome = "CONCAT('mx_ordini_', MD5(DATABASE()))";
	$lock = mysqli_query($l, "SELECT GET_LOCK(" . $nome . ", " . (int)$attesa . ")");
	$riga = $lock ? mysqli_fetch_row($lock) : null;
	if (!$riga || $riga[0] != 1) { return false; }
	$fatto = mx_chiave_codice($l) || mx_codici_unici($l);
	mysqli_query($l, "SELECT RELEASE_LOCK(" . $nome . ")");
	return $fatto;
}

// Under the orders' lock: a code of its own for each order whose code an earlier order holds,
// then the key. A plain index on the code (codice_doppi) comes first, so that the shared codes
// are found by grouping the index and each new code is looked for in it: a few rows read, not
// the whole table for every order.
function mx_codici_unici($l) {
	$indice = mysqli_query($l, "SHOW INDEX FROM mx_ordini WHERE Key_name = 'codice_doppi'");
	if (!$indice || (mysqli_num_rows($indice) == 0 && !mysqli_query($l, "ALTER TABLE mx_ordini ADD INDEX codice_doppi (codice)"))) {
		return false;
	}
	$doppi = mysqli_query($l, "SELECT o.ID, o.codice FROM mx_ordini o JOIN (SELECT codice, MIN(ID) AS primo FROM mx_ordini "
		. "GROUP BY codice HAVING COUNT(*) > 1) d ON o.codice = d.codice AND o.ID > d.primo ORDER BY o.ID");
	$cambia = mysqli_prepare($l, "UPDATE mx_ordini SET codice = ?, verifica = CONCAT(IF(verifica IS NULL OR verifica = '', '', "
		. "CONCAT(verifica, '\r\n')), ?) WHERE ID = ?");
	if (!$doppi || !$cambia) { return false; }
	while ($o = mysqli_fetch_assoc($doppi)) {
		$coda = "-" . $o['ID'];
		for ($n = 0; mx_codice_preso($l, $nuovo = substr($o['codice'], 0, 40 - strlen($coda)) . $coda); $n++) {
			if ($n == 10) { return false; }
			$coda = "-" . $o['ID'] . "-" . bin2hex(random_bytes(2));
		}
		$nota = "Codice dell'ordine cambiato da " . $o['codice'] . " a " . $nuovo . ": un ordine precedente aveva lo stesso codice.";
		$id = (int)$o['ID'];
		if (!mysqli_stmt_bind_param($cambia, "ssi", $nuovo, $nota, $id) || !mysqli_stmt_execute($cambia)) { return false; }
	}
	return (bool)mysqli_query($l, "ALTER TABLE mx_ordini DROP INDEX codice_doppi, ADD UNIQUE KEY codice (codice)");
}

// Whether the shop has kept any order; its table then has every column (checked once a request,
// never inside a transaction, which a change of the table would end).
function mx_ordini_presenti() {
	static $presenti = null;
	if ($presenti === null) {
		$r = mysqli_query(mx_link(), "SHOW TABLES LIKE 'mx_ordini'");
		$presenti = $r && mysqli_num_rows($r) > 0;
		if ($presenti) { mx_tabella_ordini(0); }
	}
	return $presenti;
}

// The stored order of a code that the catalogue confirmed (nothing noted), as an array with its
// total as a plain number; null for any other code. lock: read it for update, within a transaction.
function mx_ordine_confermato($codice, $lock = false) {
	$codice = (string)$codice;
	if ($codice === '' || strlen($codice) > 40) { return null; }
	$l = mx_link();
	if (!mx_ordini_presenti()) { return null; }
	$q = mysqli_prepare($l, "SELECT ID, codice, totale, otp FROM mx_ordini WHERE codice = ? AND (verifica IS NULL OR verifica = '') "
		. "ORDER BY ID LIMIT 1" . ($lock ? " FOR UPDATE" : ""));
	if (!$q || !mysqli_stmt_bind_param($q, "s", $codice) || !mysqli_stmt_execute($q)) { return null; }
	$row = mysqli_fetch_assoc(mysqli_stmt_get_result($q));
	if (!$row || !preg_match('/^[0-9]+\.[0-9]{2}$/', $row['totale'])) { return null; }
	return $row;
}

// The order this visitor's session sent last, when the shop holds it confirmed (nothing noted);
// null otherwise.
function mx_ordine_sessione() {
	return isset($_SESSION['mx_ordine']) && is_string($_SESSION['mx_ordine']) ? mx_ordine_confermato($_SESSION['mx_ordine']) : null;
}

// The thank-you page's order, from the shop's own record: its number for the customer, and for
// the page's payment form its code and stored amount (mxOrdine, which the cart script's
// DatiPagamento writes into the form; null when this session sent no order the shop confirmed,
// and then the form gets neither).
function OrdinePagamento() {
	$ordine = mx_ordine_sessione();
	$dati = $ordine === null ? "null" : json_encode(array("codice" => $ordine['codice'], "totale" => $ordine['totale']),
		JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT);
	$t = $ordine === null ? "" : "<p class=\"ordine\">" . htmlspecialchars(mx_testo_pagina(1), ENT_QUOTES, 'ISO-8859-1') . ": <b>"
		. htmlspecialchars($ordine['codice'], ENT_QUOTES, 'ISO-8859-1') . "</b></p>\r\n";
	return $t . "<script type=\"text/javascript\">\r\nvar mxOrdine = " . $dati . ";\r\n</script>";
}

// The code of the order the thank-you page posts.
function mx_codice_inviato() {
	return isset($_REQUEST['codice']) && is_string($_REQUEST['codice']) ? substr(preg_replace('/[^A-Za-z0-9_-]/', '', $_REQUEST['codice']), 0, 40) : '';
}

// A page of the payment pages that says why it goes no further.
function mx_pagamento_pagina($stato, $testo) {
	if (!headers_sent()) {
		header('HTTP/1.0 ' . $stato);
		header('Content-Type: text/html; charset=windows-1252');
	}
	echo "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"><title>Pagamento</title></head><body>\r\n<p>"
		. htmlspecialchars($testo, ENT_QUOTES, 'ISO-8859-1') . "</p>\r\n</body></html>";
}

// The signature of the values of a request or an answer: an HMAC-SHA256 with the secret over
// the values joined by "|", which no code, amount or outcome holds (a code is letters, digits,
// "_" and "-"), so that the signed text reads one way only.
function mx_firma($segreto, $valori) {
	return hash_hmac('sha256', implode("|", $valori), $segreto);
}

// The request towards a gateway: a form posting the gateway's fields, the code and the amount of
// the stored, confirmed order (whatever amount the browser posts), and the shop's return pages;
// signed with the start secret when there is one. An order the shop does not hold, or holds
// with something noted, gets no form.
function mx_pagamento_richiesta($url, $campi, $segreto = '') {
	$ordine = mx_ordine_confermato(mx_codice_inviato());
	if ($ordine === null) {
		mx_pagamento_pagina('404 Not Found', "Il pagamento non pu\xF2 essere avviato: l'ordine indicato non \xE8 tra gli ordini confermati del negozio.");
		return;
	}
	$codice = $ordine['codice'];
	$importo = $ordine['totale'];
	$campi['importo'] = $importo;
	$campi['codice'] = $codice;
	$campi['payok'] = mx_tag(<<<'MXTAG'
=<<1-urldone>>
MXTAG);
	$campi['payerr'] = mx_tag(<<<'MXTAG'
=<<1-urlback>>
MXTAG);
	if ($segreto != '') { $campi['mac'] = mx_firma($segreto, array($codice, $importo)); }
	header('Content-Type: text/html; charset=windows-1252');
	echo "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"><title>Pagamento</title></head><body>\r\n"
		. "<form name=\"pagamento\" method=\"post\" action=\"" . htmlspecialchars($url, ENT_QUOTES, 'ISO-8859-1') . "\">\r\n";
	foreach ($campi as $nome => $valore) {
		echo "<input type=\"hidden\" name=\"" . htmlspecialchars($nome, ENT_QUOTES, 'ISO-8859-1') . "\" value=\""
			. htmlspecialchars((string)$valore, ENT_QUOTES, 'ISO-8859-1') . "\">\r\n";
	}
	echo "<input type=\"submit\" value=\"Procedi al pagamento\">\r\n</form>\r\n</body></html>";
}

// The gateway's answer: "payok" for a stored, confirmed order goes on to the shop's payok page
// only when it is proven: signed with the answer secret (the signature covers the order's code,
// its stored amount and the outcome), or, on a page without a secret, by the page's own proof
// (an answer password: confermato true). Anything else goes to payerr; a payok that nothing
// proves is told as not confirmed.
function mx_pagamento_esito($segreto = '', $confermato = null) {
	$esito = isset($_REQUEST['c']) && is_string($_REQUEST['c']) ? $_REQUEST['c'] : '';
	$firma = isset($_REQUEST['firma']) && is_string($_REQUEST['firma']) ? $_REQUEST['firma'] : '';
	$ok = mx_tag(<<<'MXTAG'
=<<1-urldone>>
MXTAG);
	$err = mx_tag(<<<'MXTAG'
=<<1-urlback>>
MXTAG);
	if ($esito != 'payok' || $confermato === false) {
		header('Location: ' . $err);
		return;
	}
	$ordine = mx_ordine_confermato(mx_codice_inviato());
	if ($ordine === null) {
		header('Location: ' . $err);
		return;
	}
	if ($segreto != '') {
		$valida = hash_equals(mx_firma($segreto, array($ordine['codice'], $ordine['totale'], $esito)), $firma);
		header('Location: ' . ($valida ? $ok : $err));
		return;
	}
	if ($confermato === true) {
		header('Location: ' . $ok);
		return;
	}
	mx_pagamento_pagina('200 OK', "L'esito del pagamento dell'ordine " . $ordine['codice'] . " non \xE8 confermato: "
		. "il negozio verificher\xE0 il pagamento con la banca e la contatter\xE0.");
}

// The request password of a stored, confirmed order: taken from the list the shop loaded into
// mx_OTP (type 1) once per order, in one transaction, and kept with the order, so that a reload
// of the page shows the same one. So that nobody empties the list for the customers after him,
// an address holds at most ten payments that took a password and whose answer has not come
// back within a day (mx_otp_sospesi); customers who share an address (an office, a provider, a
// proxy) and pay never meet that limit. '' when none can be given now (the list empty, the
// address at its limit, the database failing); null for a code that is no stored, confirmed
// order.
function mx_otp_ordine($codice) {
	$l = mx_link();
	$ordine = mx_ordine_confermato($codice);
	if ($ordine === null) { return null; }
	if ((string)$ordine['otp'] !== '') { return $ordine['otp']; }
	$t = mysqli_query($l, "SHOW TABLES LIKE 'mx_OTP'");
	if (!$t || mysqli_num_rows($t) == 0 || !mx_otp_sospesi($l)) { return ''; }
	$indirizzo = hash('sha256', isset($_SERVER['REMOTE_ADDR']) ? (string)$_SERVER['REMOTE_ADDR'] : '');
	for ($tentativo = 0; $tentativo < 3; $tentativo++) {
		if (!mysqli_begin_transaction($l)) { return ''; }
		$ordine = mx_ordine_confermato($codice, true);
		if ($ordine === null) { mysqli_rollback($l); return null; }
		if ((string)$ordine['otp'] !== '') { mysqli_commit($l); return $ordine['otp']; }
		// Every order waits here for the one taking a password before it, so that the count
		// below (read locked, so the latest one) holds that one's payment.
		$r = mysqli_query($l, "SELECT pwd FROM mx_OTP WHERE pwdtype = 1 AND pwd <> 'stop' LIMIT 1 FOR UPDATE");
		$riga = $r ? mysqli_fetch_row($r) : null;
		if (!$riga) { mysqli_rollback($l); return ''; }
		$c = mysqli_prepare($l, "SELECT COUNT(*) FROM mx_otp_sospesi WHERE indirizzo = ? AND preso > UNIX_TIMESTAMP() - 86400 FOR UPDATE");
		$n = $c && mysqli_stmt_bind_param($c, "s", $indirizzo) && mysqli_stmt_execute($c) ? mysqli_fetch_row(mysqli_stmt_get_result($c)) : null;
		if (!$n || (int)$n[0] >= 10) { mysqli_rollback($l); return ''; }
		$q = mysqli_prepare($l, "DELETE FROM mx_OTP WHERE pwdtype = 1 AND pwd = ?");
		$u = mysqli_prepare($l, "UPDATE mx_ordini SET otp = ? WHERE ID = ?");
		$s = mysqli_prepare($l, "REPLACE INTO mx_otp_sospesi (ordine, indirizzo, preso) VALUES (?, ?, UNIX_TIMESTAMP())");
		if ($q && $u && $s && mysqli_stmt_bind_param($q, "s", $riga[0]) && mysqli_stmt_execute($q) && mysqli_stmt_affected_rows($q) == 1
				&& mysqli_stmt_bind_param($u, "si", $riga[0], $ordine['ID']) && mysqli_stmt_execute($u)
				&& mysqli_stmt_bind_param($s, "is", $ordine['ID'], $indirizzo) && mysqli_stmt_execute($s) && mysqli_commit($l)) {
			// Payments left a day without an answer are over.
			mysqli_query($l, "DELETE FROM mx_otp_sospesi WHERE preso <= UNIX_TIMESTAMP() - 86400");
			return $riga[0];
		}
		mysqli_rollback($l);
	}
	return '';
}

// The payments that took a request password and whose answer has not come back: the order, the
// SHA-256 of the client address it took its password from, and when (a Unix time). The answer
// of a payment frees its row (mx_otp_risposta); rows of a day ago count no more. Made on first
// use, outside any transaction (which a CREATE would end). Whether the table is there.
function mx_otp_sospesi($l) {
	static $fatto = false;
	if (!$fatto) {
		$fatto = (bool)mysqli_query($l, "CREATE TABLE IF NOT EXISTS mx_otp_sospesi (ordine INT NOT NULL PRIMARY KEY, "
			. "indirizzo CHAR(64) NOT NULL, preso BIGINT NOT NULL, KEY (indirizzo, preso), KEY (preso)) ENGINE=InnoDB");
	}
	return $fatto;
}

// The page of a confirmed order whose payment form can carry no request password now: card
// payment is not available at the moment (the text of the page's language module; the Italian
// one when the module has none).
function mx_carta_non_disponibile() {
	$testo = trim(substr(<<<'MXTAG'
=<<4-pagamento_non_disponibile>>
MXTAG, 1));
	if ($testo === '' || strpos($testo, '<<') !== false) {
		$testo = "Il pagamento con carta non \xE8 al momento disponibile. L'ordine \xE8 stato registrato: puoi riprovare pi\xF9 tardi o contattarci.";
	}
	mx_pagamento_pagina('503 Service Unavailable', html_entity_decode($testo, ENT_QUOTES, 'ISO-8859-1'));
}

// Whether an answer password proves the answer to the payment of the order of a code: the order
// must be stored, confirmed and have taken its request password. The bank sends one answer to
// two addresses, to the shop's server and with the customer's return, in either order and
// maybe at once: an order already answered is proven every time by the password it keeps in
// its otp_risposta, and by no other, and nothing is used up. For an order not yet answered, a
// wrong password counts against its client address, as failed logins do (mx_accesso, scope
// risposta), and from an address that waits after too many wrong ones every try is refused
// before any password is looked up; otherwise the password is looked for, and used up with
// that order alone (mx_otp_prendi_risposta), in the transaction of the count. The bank's server
// sends no wrong answers, so its right one is never held up; a count kept on the order would
// let anybody who knows its code bar its payment's answer.
// true: proven; false: not proven (a wrong password, another order's, or an address that waits);
// null: the database cannot tell.
function mx_otp_risposta($codice, $pwd) {
	$pwd = (string)$pwd;
	if ($pwd === '' || strlen($pwd) > 255) { return false; }
	$l = mx_link();
	$ordine = mx_ordine_confermato($codice);
	if ($ordine === null || (string)$ordine['otp'] === '') { return false; }
	$gia = mx_otp_gia_risposta($l, $ordine['ID'], $pwd, false);
	if ($gia !== '') { return $gia; }
	$sospesi = mx_otp_sospesi($l);
	// A failed statement (a deadlock among them) is tried again: nothing of it was kept.
	for ($tentativo = 0; $tentativo < 3; $tentativo++) {
		$esito = mx_accesso($l, "risposta", null, function () use ($l, $ordine, $pwd, $sospesi) {
			return mx_otp_prendi_risposta($l, $ordine['ID'], $pwd, $sospesi);
		});
		if ($esito[0] != "errore") { return $esito[0] == "ok"; }
	}
	return null;
}

// What the answer kept with the order of an ID says of the password given: true when it is that
// password, false when it is another (or there is no such order), '' while the order has had no
// answer, null when the database cannot tell. Read locked (FOR UPDATE) with $lock.
function mx_otp_gia_risposta($l, $id, $pwd, $lock) {
	$q = mysqli_prepare($l, "SELECT otp_risposta FROM mx_ordini WHERE ID = ?" . ($lock ? " FOR UPDATE" : ""));
	if (!$q || !mysqli_stmt_bind_param($q, "i", $id) || !mysqli_stmt_execute($q)) { return null; }
	$riga = mysqli_fetch_row(mysqli_stmt_get_result($q));
	if (!$riga) { return false; }
	return (string)$riga[0] === '' ? '' : hash_equals((string)$riga[0], $pwd);
}

// The answer password given for the order of an ID, inside the transaction of the count
// (mx_accesso). The order's row is locked first, so that the answers of one order are judged
// one after the other: an answer kept meanwhile proves the order when it is this password (the
// same answer arriving twice at once) and refuses any other. Else the password is taken from
// the list, kept in the order's otp_risposta, and the payment's row of mx_otp_sospesi (when the
// table is there) freed. true: proven; false: not in the list, or the order answered with
// another; null: the database failed, and nothing done here may be kept.
function mx_otp_prendi_risposta($l, $id, $pwd, $sospesi) {
	$gia = mx_otp_gia_risposta($l, $id, $pwd, true);
	if ($gia !== '') { return $gia; }
	$d = mysqli_prepare($l, "DELETE FROM mx_OTP WHERE pwdtype = 2 AND pwd = ?");
	if (!$d || !mysqli_stmt_bind_param($d, "s", $pwd) || !mysqli_stmt_execute($d)) { return null; }
	if (mysqli_stmt_affected_rows($d) != 1) { return false; }
	$u = mysqli_prepare($l, "UPDATE mx_ordini SET otp_risposta = ? WHERE ID = ?");
	if (!$u || !mysqli_stmt_bind_param($u, "si", $pwd, $id) || !mysqli_stmt_execute($u) || mysqli_stmt_affected_rows($u) != 1) { return null; }
	if ($sospesi) {
		$s = mysqli_prepare($l, "DELETE FROM mx_otp_sospesi WHERE ordine = ?");
		if (!$s || !mysqli_stmt_bind_param($s, "i", $id) || !mysqli_stmt_execute($s)) { return null; }
	}
	return true;
}

// One password of the one-time lists the shop loaded into mx_OTP (type 1 requests, 2 answers),
// for the Banca Sella pages, those of earlier versions among them: the request password of the
// order the page posts (mx_otp_ordine), where a confirmed order that can be given none ends the
// page with mx_carta_non_disponibile instead of a form without one; the answer password given,
// when it proves the answer for the order the page posts (mx_otp_risposta). '' otherwise.
function mx_otp($tipo, $pwd = null) {
	if ($pwd !== null) { return (int)$tipo == 2 && mx_otp_risposta(mx_codice_inviato(), $pwd) === true ? (string)$pwd : ''; }
	if ((int)$tipo != 1) { return ''; }
	$otp = mx_otp_ordine(mx_codice_inviato());
	if ($otp === '') {
		mx_carta_non_disponibile();
		exit;
	}
	return (string)$otp;
}

}
