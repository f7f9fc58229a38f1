<?php
// s2sotp: the gateway's answer: payok or payerr, checked against the secret when there is one.
define('MX_NO_SESSION', 1);
include("funcs<<1-IDlingua>>.php");
$mx_mid = '';
$mx_pwd = isset($_REQUEST['pwd']) ? (string)$_REQUEST['pwd'] : '';
mx_pagamento_esito('', $mx_pwd != '' && mx_otp(2, $mx_pwd) != '');
?>
