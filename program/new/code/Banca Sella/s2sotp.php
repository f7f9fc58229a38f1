<?php
// s2sotp: the gateway's answer: payok or payerr, checked against the secret when there is one.
$mx_mid = '';
$mx_esito = isset($_REQUEST['c']) ? (string)$_REQUEST['c'] : '';
$mx_codice = isset($_REQUEST['codice']) ? (string)$_REQUEST['codice'] : '';
$mx_firma = isset($_REQUEST['firma']) ? (string)$_REQUEST['firma'] : '';
include("funcs<<1-IDlingua>>.php");
// One password of the list the shop loaded (type 2), used once.
function mx_otp($tipo, $pwd) {
	$l = mx_link();
	if ($pwd === null) {
		$r = mysqli_query($l, "SELECT pwd FROM mx_OTP WHERE pwdtype = " . (int)$tipo . " AND pwd <> 'stop' LIMIT 1");
		$riga = $r ? mysqli_fetch_row($r) : null;
		if (!$riga) { return ''; }
		$pwd = $riga[0];
	}
	$q = mysqli_prepare($l, "DELETE FROM mx_OTP WHERE pwdtype = ? AND pwd = ?");
	mysqli_stmt_bind_param($q, "is", $tipo, $pwd);
	mysqli_stmt_execute($q);
	return mysqli_stmt_affected_rows($q) == 1 ? $pwd : '';
}
$mx_pwd = isset($_REQUEST['pwd']) ? (string)$_REQUEST['pwd'] : '';
$mx_valida = $mx_pwd != '' && mx_otp(2, $mx_pwd) != '';
if ($mx_esito == 'payok' && $mx_valida) {
	header('Location: <<1-urldone>>');
} else {
	header('Location: <<1-urlback>>');
}
?>
