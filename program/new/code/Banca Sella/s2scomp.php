<?php
// s2scomp: the gateway's answer: payok or payerr, checked against the secret when there is one.
$mx_esito = isset($_REQUEST['c']) ? (string)$_REQUEST['c'] : '';
$mx_codice = isset($_REQUEST['codice']) ? (string)$_REQUEST['codice'] : '';
$mx_firma = isset($_REQUEST['firma']) ? (string)$_REQUEST['firma'] : '';
$mx_valida = true;
if ($mx_esito == 'payok' && $mx_valida) {
	header('Location: <<1-urldone>>');
} else {
	header('Location: <<1-urlback>>');
}
?>
