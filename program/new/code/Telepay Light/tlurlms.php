<?php
// tlurlms: the gateway's answer: payok or payerr, checked against the secret when there is one.
$mx_ss2 = '';
$mx_esito = isset($_REQUEST['c']) ? (string)$_REQUEST['c'] : '';
$mx_codice = isset($_REQUEST['codice']) ? (string)$_REQUEST['codice'] : '';
$mx_firma = isset($_REQUEST['firma']) ? (string)$_REQUEST['firma'] : '';
$mx_valida = $mx_ss2 == '' || hash_equals(hash_hmac('sha256', $mx_codice . $mx_esito, $mx_ss2), $mx_firma);
if ($mx_esito == 'payok' && $mx_valida) {
	header('Location: <<1-urldone>>');
} else {
	header('Location: <<1-urlback>>');
}
?>
