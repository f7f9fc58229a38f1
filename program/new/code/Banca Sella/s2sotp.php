<?php
// s2sotp: the gateway's answer: payok or payerr, proven by the answer password of the order's payment.
define('MX_NO_SESSION', 1);
include("funcs<<1-IDlingua>>.php");
$mx_mid = '';
$mx_pwd = isset($_REQUEST['pwd']) && is_string($_REQUEST['pwd']) ? $_REQUEST['pwd'] : '';
mx_pagamento_esito('', mx_otp_risposta(mx_codice_inviato(), $mx_pwd));
?>
