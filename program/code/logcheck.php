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

// A mail of the registrations to an address: the shop's name in the subject, the sender
// email_ordini when it is an address.
function mx_posta_registrazione($email, $testo) {
	$negozio = substr(<<<'MXTAG'
=<<1-negozio>>
MXTAG, 1);
	$mittente = trim(substr(<<<'MXTAG'
=<<1-email_ordini>>
MXTAG, 1));
	$intestazioni = "Content-Type: text/plain; charset=windows-1252\r\nContent-Transfer-Encoding: 8bit";
	if (filter_var($mittente, FILTER_VALIDATE_EMAIL)) { $intestazioni .= "\r\nFrom: " . $mittente; }
	$oggetto = trim(preg_replace('/[\r\n]+/', ' ', "Registrazione - " . $negozio));
	@mail($email, $oggetto, str_replace("{negozio}", $negozio, $testo), $intestazioni);
}

// The mail to the owner of an address that someone tried to register again.
function mx_gia_registrato($email) {
	mx_posta_registrazione($email, "Qualcuno ha chiesto di registrarsi al negozio {negozio} con questo indirizzo e-mail, che vi \xE8 gi\xE0 registrato.\r\n"
		. "Se \xE8 stato lei, pu\xF2 accedere con la password di sempre; altrimenti non deve fare nulla: "
		. "la registrazione non \xE8 stata ripetuta e il suo account non \xE8 cambiato.\r\n");
}

// The mail that completes a registration: the customers' page with the code that proves the mail
// was read, where the address's owner logs in with the password chosen.
function mx_conferma_registrazione($email, $codice) {
	global $mx_login;
	$indirizzo = substr(<<<'MXTAG'
=<<1-perl_shopURL>>
MXTAG, 1) . "/" . $mx_login . "?c=" . $codice;
	mx_posta_registrazione($email, "Per completare la registrazione al negozio {negozio} apra questo indirizzo e vi acceda con il suo "
		. "indirizzo e-mail e la password scelta:\r\n" . $indirizzo . "\r\n"
		. "Se non ha chiesto lei la registrazione, non deve fare nulla: senza questo passaggio l'account non viene attivato.\r\n");
}

// The customer an e-mail address finds, as the table compares addresses (its collation finds
// "vittima@..." also by "VITTIMA@..." or an accented spelling), with the key its logins are
// counted on and the hash the password is checked against: array(row or null, key, hash), false
// when the database cannot tell. The key is the address in the form the collation compares
// (its weight string): the customer's stored address when one is found, so every spelling that
// finds the account counts as one, and the text typed otherwise, which then gives the key the
// account will have - the count of an address is the same before and after it is registered. An
// address that finds nobody is checked against the password hash of the latest customer: the
// same work, and the same time, as for a customer.
function mx_cliente_cercato($link, $email) {
	$q = mysqli_prepare($link, "SELECT ID, email, password, nome, listino, sconto, conferma, HEX(WEIGHT_STRING(email)) AS chiave "
		. "FROM mx_clienti WHERE email = ?");
	if (!$q || !mysqli_stmt_bind_param($q, "s", $email) || !mysqli_stmt_execute($q)) { return false; }
	$row = mysqli_fetch_assoc(mysqli_stmt_get_result($q));
	if ($row) { return array($row, "email:" . $row['chiave'], $row['password']); }
	$q = mysqli_prepare($link, "SELECT HEX(WEIGHT_STRING(CONCAT(LEFT(email, 0), ?))), password FROM mx_clienti ORDER BY ID DESC LIMIT 1");
	if (!$q || !mysqli_stmt_bind_param($q, "s", $email) || !mysqli_stmt_execute($q)) { return false; }
	$altro = mysqli_fetch_row(mysqli_stmt_get_result($q));
	// No customer at all: the text in lower case, and a hash of the kind the accounts get.
	return $altro ? array(null, "email:" . $altro[0], $altro[1])
		: array(null, "testo:" . strtolower($email), '$2y$10$IQ41fMDm5xH6UFLGmgr4h.Gr1vEch1vawHDvx2O4Kk88xlLG/iwyi');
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

// A registration answers the same whether the address was new or not, and logs nobody in: an
// account is used only once its address's owner followed the link of the mail it sends, and
// logged in with the password chosen. So nothing after it, a login with the password given
// included, tells a customer's address from a new one. The owner of an address already in use
// is told by mail instead, and the account stays as it was; an address whose account still
// waits takes the newest registration (its password, name and code: the older mail's link no
// longer works). The mails of an account, and from an address, are counted as the logins are:
// registrations cannot flood anybody with mail.
if (!empty($mx_post['registra'])) {
	$mx_nome = isset($mx_post['nome']) && is_string($mx_post['nome']) ? trim($mx_post['nome']) : "";
	if ($mx_nome === "" || strlen($mx_nome) > 100 || strlen($mx_us) > 100 || !filter_var($mx_us, FILTER_VALIDATE_EMAIL) || strlen($mx_pw) < 6 || !$mx_pw_ok) {
		header("Location: " . $mx_login . "?m=2");
		exit;
	}
	$hash = password_hash($mx_pw, PASSWORD_DEFAULT);
	$codice = bin2hex(random_bytes(16));
	$conferma = hash('sha256', $codice);
	$q = mysqli_prepare($link, "INSERT IGNORE INTO mx_clienti (email, password, nome, conferma) VALUES (?, ?, ?, ?)");
	if (!$q || !mysqli_stmt_bind_param($q, "ssss", $mx_us, $hash, $mx_nome, $conferma) || !mysqli_stmt_execute($q)) {
		header("Location: " . $mx_login . "?m=5");
		exit;
	}
	$mx_nuovo = mysqli_stmt_affected_rows($q) == 1;
	$mx_cercato = $mx_nuovo ? array(array('ID' => mysqli_insert_id($link))) : mx_cliente_cercato($link, $mx_us);
	$row = $mx_cercato ? $mx_cercato[0] : null;
	if ($row && mx_accesso($link, "registrazione", "cliente:" . $row['ID'], function () { return false; })[0] == "errato") {
		if ($mx_nuovo) {
			mx_conferma_registrazione($mx_us, $codice);
		} elseif ($row['conferma'] === null) {
			mx_gia_registrato($row['email']);
		} else {
			$q = mysqli_prepare($link, "UPDATE mx_clienti SET email = ?, password = ?, nome = ?, conferma = ? WHERE ID = ? AND conferma IS NOT NULL");
			if ($q && mysqli_stmt_bind_param($q, "ssssi", $mx_us, $hash, $mx_nome, $conferma, $row['ID']) && mysqli_stmt_execute($q)
					&& mysqli_stmt_affected_rows($q) == 1) {
				mx_conferma_registrazione($mx_us, $codice);
			}
		}
	}
	header("Location: " . $mx_login . "?m=4");
	exit;
}

// The code of a registration's mail, posted by the login form it leads to; kept across a refusal.
$mx_c = isset($mx_post['c']) && is_string($mx_post['c']) ? preg_replace('/[^0-9a-f]/', '', substr($mx_post['c'], 0, 64)) : "";
$mx_rifiuto = $mx_login . "?" . ($mx_c !== "" ? "c=" . $mx_c . "&" : "");
$mx_cercato = mx_cliente_cercato($link, $mx_us);
if ($mx_cercato === false) {
	header("Location: " . $mx_rifiuto . "m=5");
	exit;
}
list($row, $mx_conto, $mx_hash) = $mx_cercato;
$mx_esito = mx_accesso($link, "clienti", $mx_conto, function () use ($row, $mx_hash, $mx_pw, $mx_pw_ok, $mx_c) {
	// The password is checked whatever the account: no answer comes sooner for an unknown one.
	$giusta = $mx_pw_ok && password_verify($mx_pw, $mx_hash);
	if (!$row || !$giusta) { return false; }
	// An account that waits for its mail opens only with the mail's code.
	return $row['conferma'] === null || ($mx_c !== "" && hash_equals($row['conferma'], hash('sha256', $mx_c)));
});
if ($mx_esito[0] == "attesa") {
	header("Location: " . $mx_rifiuto . "m=6&s=" . $mx_esito[1]);
	exit;
}
if ($mx_esito[0] == "errore") {
	header("Location: " . $mx_rifiuto . "m=5");
	exit;
}
if ($mx_esito[0] != "ok") {
	header("Location: " . $mx_rifiuto . "m=1");
	exit;
}
if ($row['conferma'] !== null) {
	$q = mysqli_prepare($link, "UPDATE mx_clienti SET conferma = NULL WHERE ID = ?");
	if (!$q || !mysqli_stmt_bind_param($q, "i", $row['ID']) || !mysqli_stmt_execute($q)) {
		header("Location: " . $mx_rifiuto . "m=5");
		exit;
	}
}
mx_entra($row);
header("Location: " . $mx_back);
