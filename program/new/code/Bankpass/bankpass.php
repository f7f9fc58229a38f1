<?php
// bankpass: the payment request, sent on to the gateway with the order's amount and code.
$mx_mid = '';
$mx_val = '978';
$mx_url = 'https://pagamenti.bankpass.example/bankpass/master/main?PAGE=MASTER';
$mx_ss1 = '';
$mx_cod = '0';
$mx_con = 'I';
$mx_aut = 'I';
$mx_importo = isset($_POST['importo']) ? preg_replace('/[^0-9.]/', '', (string)$_POST['importo']) : '';
$mx_codice = isset($_POST['codice']) ? substr(preg_replace('/[^A-Za-z0-9_-]/', '', (string)$_POST['codice']), 0, 40) : '';
$mx_campi = array('mid' => $mx_mid, 'val' => $mx_val, 'cod' => $mx_cod, 'con' => $mx_con, 'aut' => $mx_aut);
// The request signed with the start secret, when there is one.
if ($mx_ss1 != '') { $mx_campi['mac'] = hash_hmac('sha256', $mx_codice . $mx_importo, $mx_ss1); }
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
