<?php
// The customers' page: the reason another page sent the customer here (m), the login and the
// registration of a new customer.
include("funcs<<1-IDlingua>>.php");
$Lingua = "<<1-IDlingua>>";
// The answers of a login and of a registration, in the page's language: an entry that the
// language module lacks has its Italian text. {minuti}: the minutes of a wait.
$mx_testi_login = explode("\n", str_replace("\r", "", substr(<<<'MX_TESTI_LOGIN_FINE_7R4'
=<<4-login_non_riuscito>>
<<4-registrazione_ricevuta>>
<<4-registrazione_non_inviata>>
<<4-registrazione_trattenuta>>
MX_TESTI_LOGIN_FINE_7R4, 1)));
function mx_testo_login($i) {
	global $mx_testi_login;
	// The refusal of a wrong login is also the one of an account that still waits for its mail's
	// link, and says so in words that fit both: the two are never told apart.
	$italiano = array("E-mail o password non corretti. Un nuovo account si apre solo dal collegamento del messaggio di registrazione: "
		. "chi si \xE8 appena registrato apra quel collegamento e vi acceda con la password scelta.",
		"Registrazione ricevuta: le abbiamo scritto all'indirizzo indicato. Per completare la registrazione apra il collegamento "
		. "del messaggio e vi acceda con il suo indirizzo e-mail e la password scelta.",
		"Registrazione non riuscita: non \xE8 stato possibile inviare il messaggio all'indirizzo indicato. Riprovare pi\xF9 tardi "
		. "o contattare il negozio.",
		"Registrazione non riuscita: per questo indirizzo e-mail, o da questa connessione, sono stati chiesti troppi messaggi "
		. "di registrazione nell'ultima ora e il messaggio non \xE8 stato inviato. Riprovare tra {minuti} min.");
	return htmlspecialchars(mx_testo_modulo(isset($mx_testi_login[$i]) ? $mx_testi_login[$i] : null, $italiano[$i]), ENT_QUOTES, 'ISO-8859-1');
}
$mx_messaggi = array(
	1 => mx_testo_login(0),
	2 => "Registrazione non riuscita: indicare nome, un indirizzo e-mail valido e una password di almeno 6 caratteri.",
	4 => mx_testo_login(1),
	5 => "Il servizio non \xE8 al momento disponibile: riprovare tra qualche minuto.",
	7 => mx_testo_login(2),
	11 => "Il reparto richiesto non \xE8 accessibile con il suo listino.",
	23 => "Per ordinare \xE8 necessario registrarsi o accedere.",
	37 => "Il suo listino non permette di ordinare: contattare il negozio.",
	53 => "Alcuni articoli del carrello non sono pi\xF9 disponibili.",
);
$mx_m = isset($HTTP_GET_VARS['m']) ? (int)$HTTP_GET_VARS['m'] : 0;
// The code of a registration's mail (the link it carries leads here): the login that uses it
// completes the registration.
$mx_c = isset($HTTP_GET_VARS['c']) && is_string($HTTP_GET_VARS['c']) ? preg_replace('/[^0-9a-f]/', '', substr($HTTP_GET_VARS['c'], 0, 64)) : "";
$mx_s = max(1, isset($HTTP_GET_VARS['s']) ? (int)$HTTP_GET_VARS['s'] : 1);
if ($mx_m == 6) {
	$mx_messaggi[6] = mx_attesa_testo($mx_s);
}
if ($mx_m == 8) {
	$mx_messaggi[8] = str_replace("{minuti}", (string)(int)ceil($mx_s / 60), mx_testo_login(3));
}
?>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=windows-1252">
<title><<1-negozio>></title>
</head>
<body>
<?php
include "output<<1-IDlingua>>.php";
if (isset($mx_messaggi[$mx_m])) { echo '<p class="mxmessaggio">' . $mx_messaggi[$mx_m] . '</p>'; }
include "lognew<<1-IDlingua>>.php";
if ($cliente == 0 && $mx_c !== "") {
?>
<h3>Conferma della registrazione</h3>
<p>Per completare la registrazione acceda con il suo indirizzo e-mail e la password scelta.</p>
<form method="post" action="logcheck<<1-IDlingua>>.php">
	<input type="hidden" name="c" value="<?php echo $mx_c; ?>">
	E-mail <input type="text" name="us" maxlength="100"><br>
	Password <input type="password" name="pw" maxlength="100"><br>
	<input type="submit" value="Accedi">
</form>
<?php
} elseif ($cliente == 0) {
?>
<h3>Nuovo cliente</h3>
<form method="post" action="logcheck<<1-IDlingua>>.php">
	<input type="hidden" name="registra" value="1">
	Nome <input type="text" name="nome" maxlength="100"><br>
	E-mail <input type="text" name="us" maxlength="100"><br>
	Password <input type="password" name="pw" maxlength="100"><br>
	<input type="submit" value="Registrati">
</form>
<?php
}
?>
<p><a href="<?php echo $home; ?>">Torna al negozio</a></p>
</body>
</html>
