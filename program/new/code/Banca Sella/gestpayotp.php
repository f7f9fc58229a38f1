<?php
// gestpayotp: the payment request, sent on to the gateway with the order's amount and code.
$mx_importo = isset($_POST['importo']) ? preg_replace('/[^0-9.]/', '', (string)$_POST['importo']) : '';
$mx_codice = isset($_POST['codice']) ? substr(preg_replace('/[^A-Za-z0-9_-]/', '', (string)$_POST['codice']), 0, 40) : '';
include("funcs<<1-IDlingua>>.php");
// One password of the list the shop loaded (type 1), used once.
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
$mx_url = 'https://ecomm.sella.example/gestpay/pagam.asp';
$mx_campi = array('shoplogin' => isset($_POST['shoplogin']) ? (string)$_POST['shoplogin'] : '',
	'currency' => isset($_POST['currency']) ? (string)$_POST['currency'] : '',
	'otp' => mx_otp(1, null));
function mx_campo($nome, $valore) {
	echo '<input type="hidden" name="' . $nome . '" value="' . htmlspecialchars((string)$valore, ENT_QUOTES, 'ISO-8859-1') . '">' . "\r\n";
}
header('Content-Type: text/html; charset=windows-1252');
?>
<html><head><meta http-equiv="Content-Type" content="text/html; charset=windows-1252"><title>Pagamento</title></head>
<body>
<form name="pagamento" method="post" action="<?php echo htmlspecialchars($mx_url, ENT_QUOTES, 'ISO-8859-1'); ?>">
<?php
foreach ($mx_campi as $nome => $valore) { mx_campo($nome, $valore); }
mx_campo('importo', $mx_importo);
mx_campo('codice', $mx_codice);
mx_campo('payok', '<<1-urldone>>');
mx_campo('payerr', '<<1-urlback>>');
?>
<input type="submit" value="Procedi al pagamento">
</form>
</body></html>
