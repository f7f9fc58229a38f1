<?php
// Login, registration and logout of the shop's customers (forms of lognew.php and login.php).
// Answers with a redirect: back to the page the customer came from, or to the customers' page
// with the reason of a refusal.
include("funcs<<1-IDlingua>>.php");
$Lingua = "<<1-IDlingua>>";
$home = "index" . $Lingua . ".php";
$mx_login = "login" . $Lingua . ".php";

// Only an address of this site: a path that starts with one "/", or a plain page name. No
// control character either: a browser drops a tab, and "/<tab>/host" would lead off the site.
function mx_ritorno($back, $home) {
	if (!is_string($back) || $back === "" || preg_match('/[\x00-\x1F\x7F\\\\]/', $back)) { return $home; }
	if (preg_match('#^/(?!/)#', $back) || preg_match('#^[A-Za-z0-9_.-]+(\?[^:]*)?$#', $back)) { return $back; }
	return $home;
}

function mx_entra($row) {
	session_regenerate_id(true);
	$_SESSION['mx_cliente'] = (int)$row['ID'];
	$_SESSION['mx_listino'] = (int)$row['listino'];
	$_SESSION['mx_sconto'] = (float)$row['sconto'];
	$_SESSION['mx_nome'] = $row['nome'];
}

// The mail to the owner of an address that someone tried to register again.
function mx_gia_registrato($email) {
	$negozio = substr(<<<'MXTAG'
=<<1-negozio>>
MXTAG, 1);
	$mittente = trim(substr(<<<'MXTAG'
=<<1-email_ordini>>
MXTAG, 1));
	$testo = "Qualcuno ha chiesto di registrarsi al negozio " . $negozio . " con questo indirizzo e-mail, che vi \xE8 gi\xE0 registrato.\r\n"
		. "Se \xE8 stato lei, pu\xF2 accedere con la password di sempre; altrimenti non deve fare nulla: "
		. "la registrazione non \xE8 stata ripetuta e il suo account non \xE8 cambiato.\r\n";
	$intestazioni = "Content-Type: text/plain; charset=windows-1252\r\nContent-Transfer-Encoding: 8bit";
	if (filter_var($mittente, FILTER_VALIDATE_EMAIL)) { $intestazioni .= "\r\nFrom: " . $mittente; }
	$oggetto = trim(preg_replace('/[\r\n]+/', ' ', "Registrazione - " . $negozio));
	@mail($email, $oggetto, $testo, $intestazioni);
}

$mx_post = $HTTP_POST_VARS;
if (isset($HTTP_GET_VARS['esci'])) {
	$_SESSION = array();
	session_destroy();
	header("Location: " . $home);
	exit;
}
$mx_us = isset($mx_post['us']) && is_string($mx_post['us']) ? trim($mx_post['us']) : "";
$mx_pw = isset($mx_post['pw']) && is_string($mx_post['pw']) ? $mx_post['pw'] : "";
// A NUL can be no part of a password (PHP's hashing refuses it): such a password is wrong.
$mx_pw_ok = strpos($mx_pw, "\0") === false;
$mx_back = mx_ritorno(isset($mx_post['back']) ? $mx_post['back'] : "", $home);
mx_clienti();
$link = mx_link();

// A registration answers the same whether the address was new or not, so that nobody learns
// which addresses are customers of the shop: the owner of an address already registered is told
// by mail instead.
if (!empty($mx_post['registra'])) {
	$mx_nome = isset($mx_post['nome']) && is_string($mx_post['nome']) ? trim($mx_post['nome']) : "";
	if ($mx_nome === "" || strlen($mx_nome) > 100 || strlen($mx_us) > 100 || !filter_var($mx_us, FILTER_VALIDATE_EMAIL) || strlen($mx_pw) < 6 || !$mx_pw_ok) {
		header("Location: " . $mx_login . "?m=2");
		exit;
	}
	$hash = password_hash($mx_pw, PASSWORD_DEFAULT);
	$q = mysqli_prepare($link, "INSERT IGNORE INTO mx_clienti (email, password, nome) VALUES (?, ?, ?)");
	if (!$q || !mysqli_stmt_bind_param($q, "sss", $mx_us, $hash, $mx_nome) || !mysqli_stmt_execute($q)) {
		header("Location: " . $mx_login . "?m=5");
		exit;
	}
	// The mails of an address are limited as the logins are: repeated registrations cannot
	// flood its owner.
	if (mysqli_stmt_affected_rows($q) == 0 && mx_accesso($link, "registrazione", $mx_us, function () { return false; })[0] == "errato") {
		mx_gia_registrato($mx_us);
	}
	header("Location: " . $mx_login . "?m=4");
	exit;
}

$q = mysqli_prepare($link, "SELECT ID, password, nome, listino, sconto FROM mx_clienti WHERE email = ?");
mysqli_stmt_bind_param($q, "s", $mx_us);
mysqli_stmt_execute($q);
$row = mysqli_fetch_assoc(mysqli_stmt_get_result($q));
$mx_esito = mx_accesso($link, "clienti", $mx_us, function () use ($row, $mx_pw, $mx_pw_ok) {
	return $row && $mx_pw_ok && password_verify($mx_pw, $row['password']);
});
if ($mx_esito[0] == "attesa") {
	header("Location: " . $mx_login . "?m=6&s=" . $mx_esito[1]);
	exit;
}
if ($mx_esito[0] == "errore") {
	header("Location: " . $mx_login . "?m=5");
	exit;
}
if ($mx_esito[0] != "ok") {
	header("Location: " . $mx_login . "?m=1");
	exit;
}
mx_entra($row);
header("Location: " . $mx_back);
