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

// Where a login that succeeded leads: back to the page it came from, but never to the answer of
// an earlier try. The customers' page of this language loses its m (the answer) and s (its
// wait); its other values, the code of a registration's mail among them, stay.
function mx_ritorno_entrato($back, $login) {
	$q = strpos($back, "?");
	if ($q === false) { return $back; }
	$pagina = substr($back, 0, $q);
	if (substr($pagina, -strlen($login) - 1) !== "/" . $login && $pagina !== $login) { return $back; }
	$resto = array();
	foreach (explode("&", substr($back, $q + 1)) as $valore) {
		$nome = urldecode(explode("=", $valore, 2)[0]);
		if ($valore !== "" && $nome !== "m" && $nome !== "s") { $resto[] = $valore; }
	}
	return $pagina . ($resto ? "?" . implode("&", $resto) : "");
}

function mx_entra($row) {
	session_regenerate_id(true);
	$_SESSION['mx_cliente'] = (int)$row['ID'];
	$_SESSION['mx_listino'] = (int)$row['listino'];
	$_SESSION['mx_sconto'] = (float)$row['sconto'];
	$_SESSION['mx_nome'] = $row['nome'];
}

// A mail of the registrations to an address: the shop's name in the subject, the sender
// email_ordini when it is an address. True when the server's mail took it; otherwise the
// server's log says why (a host without outgoing mail: no new customer could ever log in).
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
	error_clear_last();
	if (@mail($email, $oggetto, str_replace("{negozio}", $negozio, $testo), $intestazioni)) { return true; }
	$errore = error_get_last();
	error_log("Registrazione dei clienti: il messaggio non \xE8 partito, la funzione mail() del server non \xE8 riuscita"
		. ($errore ? " (" . $errore['message'] . ")" : "") . ": il server deve poter inviare posta (sendmail_path).");
	return false;
}

// The mail to the owner of an address that someone tried to register again.
function mx_gia_registrato($email) {
	return mx_posta_registrazione($email, "Qualcuno ha chiesto di registrarsi al negozio {negozio} con questo indirizzo e-mail, che vi \xE8 gi\xE0 registrato.\r\n"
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
	return mx_posta_registrazione($email, "Per completare la registrazione al negozio {negozio} apra questo indirizzo e vi acceda con il suo "
		. "indirizzo e-mail e la password scelta:\r\n" . $indirizzo . "\r\n"
		. "Se non ha chiesto lei la registrazione, non deve fare nulla: senza questo passaggio l'account non viene attivato.\r\n");
}

// The mails of the registrations, one row each (made on first use): the account, the client's
// address (its digest), when, and, for a registration of an account that waits, what it chose:
// the digest of its link's code, the address as typed, the password's hash and the name. So
// each mail's link opens the account with the password of its own registration, whatever was
// registered before or after it; the notice to a registered address keeps none of these.
// completata: its link was followed.
function mx_registrazioni($link) {
	return mysqli_query($link, "CREATE TABLE IF NOT EXISTS mx_registrazioni (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
		. "cliente INT NOT NULL, ip CHAR(64) NOT NULL, quando BIGINT NOT NULL, conferma CHAR(64) NULL, email VARCHAR(100) NULL, "
		. "password VARCHAR(255) NULL, nome VARCHAR(100) NULL, completata TINYINT NOT NULL DEFAULT 0, "
		. "KEY (cliente, quando), KEY (ip, quando), KEY (conferma)) ENGINE=InnoDB");
}

// Keeps the row of a registration's mail before it is sent, when the limits let it go: at most
// 10 mails to one account in an hour, so that nobody's mailbox is flooded; and at most 50 from
// one client address in an hour of those whose link was not followed (a notice to a registered
// address never is), so that customers who share an address (an office, a provider's, a proxy)
// register freely while one address cannot mail all the world. Neither depends on whether the
// address was registered before: the answer tells nothing about it. Judged under a lock of the
// shop's database, so registrations sent at once are counted one after the other.
// Returns array("ok", row ID), array("attesa", seconds until a mail may go) or array("errore", 0).
function mx_registrazione_prenota($link, $cliente, $conferma, $email, $hash, $nome) {
	if (!mx_registrazioni($link)) { return array("errore", 0); }
	$blocco = "CONCAT('mx_registrazioni_', SHA1(DATABASE()))";
	$r = mysqli_query($link, "SELECT GET_LOCK(" . $blocco . ", 10), UNIX_TIMESTAMP()");
	$riga = $r ? mysqli_fetch_row($r) : null;
	if (!$riga || $riga[0] != 1) { return array("errore", 0); }
	$esito = mx_registrazione_contata($link, (int)$riga[1], $cliente, $conferma, $email, $hash, $nome);
	mysqli_query($link, "DO RELEASE_LOCK(" . $blocco . ")");
	return $esito;
}

// The limits' check and the row, for mx_registrazione_prenota under its lock; $adesso: the
// database's clock.
function mx_registrazione_contata($link, $adesso, $cliente, $conferma, $email, $hash, $nome) {
	$indirizzo = isset($_SERVER['REMOTE_ADDR']) ? (string)$_SERVER['REMOTE_ADDR'] : "";
	$ip = hash('sha256', $indirizzo);
	$limiti = array(
		array("cliente = ?", "i", $cliente, 10, "all'account n. " . $cliente),
		array("ip = ? AND completata = 0", "s", $ip, 50, "non seguiti dal collegamento, dall'indirizzo " . $indirizzo),
	);
	$dal = $adesso - 3600;
	foreach ($limiti as list($dove, $tipo, $valore, $massimo, $chi)) {
		// The oldest mail of the hour whose going would let one more go.
		$q = mysqli_prepare($link, "SELECT quando FROM mx_registrazioni WHERE " . $dove . " AND quando > ? ORDER BY quando DESC LIMIT 1 OFFSET " . ($massimo - 1));
		if (!$q || !mysqli_stmt_bind_param($q, $tipo . "i", $valore, $dal) || !mysqli_stmt_execute($q)) { return array("errore", 0); }
		$r = mysqli_fetch_row(mysqli_stmt_get_result($q));
		if ($r) {
			error_log("Registrazione dei clienti: messaggio non inviato, gi\xE0 " . $massimo . " messaggi di registrazione " . $chi . " nell'ultima ora.");
			return array("attesa", max(1, (int)$r[0] + 3600 - $adesso));
		}
	}
	// The rows of a day ago count no more; a registration still waiting for its link keeps its row.
	mysqli_query($link, "DELETE FROM mx_registrazioni WHERE quando < " . ($adesso - 86400) . " AND (conferma IS NULL OR completata = 1)");
	$q = mysqli_prepare($link, "INSERT INTO mx_registrazioni (cliente, ip, quando, conferma, email, password, nome) VALUES (?, ?, ?, ?, ?, ?, ?)");
	if (!$q || !mysqli_stmt_bind_param($q, "isissss", $cliente, $ip, $adesso, $conferma, $email, $hash, $nome) || !mysqli_stmt_execute($q)) {
		return array("errore", 0);
	}
	return array("ok", mysqli_insert_id($link));
}

// The registration of the waiting account $row whose mail carries $codice: array with ID (null
// for the account's own row), email, password, nome; null when there is none, false when the
// database cannot tell.
function mx_registrazione_cercata($link, $row, $codice) {
	$conferma = hash('sha256', $codice);
	if (!mx_registrazioni($link)) { return false; }
	$q = mysqli_prepare($link, "SELECT ID, email, password, nome FROM mx_registrazioni WHERE cliente = ? AND conferma = ? AND completata = 0");
	if (!$q || !mysqli_stmt_bind_param($q, "is", $row['ID'], $conferma) || !mysqli_stmt_execute($q)) { return false; }
	$r = mysqli_fetch_assoc(mysqli_stmt_get_result($q));
	if ($r) { return $r; }
	// An account that waited before the registrations had rows of their own: the code of its first.
	return hash_equals($row['conferma'], $conferma)
		? array('ID' => null, 'email' => $row['email'], 'password' => $row['password'], 'nome' => $row['nome']) : null;
}

// Opens waiting account $id with what registration $scelta chose; its other registrations' links
// open nothing any more. False when the database failed (nothing changed) or another link opened
// the account meanwhile.
function mx_registrazione_completa($link, $id, $scelta) {
	if (!mysqli_query($link, "START TRANSACTION")) { return false; }
	$q = mysqli_prepare($link, "UPDATE mx_clienti SET email = ?, password = ?, nome = ?, conferma = NULL WHERE ID = ? AND conferma IS NOT NULL");
	$ok = $q && mysqli_stmt_bind_param($q, "sssi", $scelta['email'], $scelta['password'], $scelta['nome'], $id) && mysqli_stmt_execute($q)
		&& mysqli_stmt_affected_rows($q) == 1;
	if ($ok && $scelta['ID'] !== null) {
		$q = mysqli_prepare($link, "UPDATE mx_registrazioni SET completata = 1 WHERE ID = ?");
		$ok = $q && mysqli_stmt_bind_param($q, "i", $scelta['ID']) && mysqli_stmt_execute($q);
	}
	if ($ok) {
		$q = mysqli_prepare($link, "UPDATE mx_registrazioni SET conferma = NULL, email = NULL, password = NULL, nome = NULL WHERE cliente = ?");
		$ok = $q && mysqli_stmt_bind_param($q, "i", $id) && mysqli_stmt_execute($q);
	}
	if ($ok && mysqli_query($link, "COMMIT")) { return true; }
	mysqli_query($link, "ROLLBACK");
	return false;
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
// is told by mail instead, and the account stays as it was; each registration of an address
// whose account still waits gets a mail with a link of its own, which opens the account with
// the password of that registration (mx_registrazioni). The answer says whether the mail went:
// m=4 when it did, m=7 when the server could not send it, m=8 with the wait when a limit held
// it back.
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
	$mx_cercato = $mx_nuovo ? array(array('ID' => mysqli_insert_id($link), 'conferma' => $conferma)) : mx_cliente_cercato($link, $mx_us);
	$row = $mx_cercato ? $mx_cercato[0] : null;
	$mx_avviso = $row && $row['conferma'] === null;
	$mx_prenotata = !$row ? array("errore", 0) : ($mx_avviso ? mx_registrazione_prenota($link, $row['ID'], null, null, null, null)
		: mx_registrazione_prenota($link, $row['ID'], $conferma, $mx_us, $hash, $mx_nome));
	if ($mx_prenotata[0] == "attesa") {
		header("Location: " . $mx_login . "?m=8&s=" . $mx_prenotata[1]);
		exit;
	}
	if ($mx_prenotata[0] != "ok") {
		header("Location: " . $mx_login . "?m=5");
		exit;
	}
	if (!($mx_avviso ? mx_gia_registrato($row['email']) : mx_conferma_registrazione($mx_us, $codice))) {
		// A mail that did not go counts for nothing, and its code, which nobody got, opens nothing.
		$q = mysqli_prepare($link, "DELETE FROM mx_registrazioni WHERE ID = ?");
		if ($q && mysqli_stmt_bind_param($q, "i", $mx_prenotata[1])) { mysqli_stmt_execute($q); }
		header("Location: " . $mx_login . "?m=7");
		exit;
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
// An account that waits opens only with the code of one of its registrations' mails, and the
// password that registration chose.
$mx_scelta = null;
if ($row && $row['conferma'] !== null && $mx_c !== "") {
	$mx_scelta = mx_registrazione_cercata($link, $row, $mx_c);
	if ($mx_scelta === false) {
		header("Location: " . $mx_rifiuto . "m=5");
		exit;
	}
	if ($mx_scelta) { $mx_hash = $mx_scelta['password']; }
}
$mx_esito = mx_accesso($link, "clienti", $mx_conto, function () use ($row, $mx_hash, $mx_pw, $mx_pw_ok, $mx_scelta) {
	// The password is checked whatever the account: no answer comes sooner for an unknown one.
	$giusta = $mx_pw_ok && password_verify($mx_pw, $mx_hash);
	if (!$row || !$giusta) { return false; }
	return $row['conferma'] === null || $mx_scelta !== null;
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
	if (!mx_registrazione_completa($link, $row['ID'], $mx_scelta)) {
		header("Location: " . $mx_rifiuto . "m=5");
		exit;
	}
	$row['nome'] = $mx_scelta['nome'];
}
mx_entra($row);
header("Location: " . mx_ritorno_entrato($mx_back, $mx_login));
