<?php
// bankpass: the payment request, sent on to the gateway with the order's amount and code.
define('MX_NO_SESSION', 1);
include("funcs<<1-IDlingua>>.php");
$mx_mid = '';
$mx_val = '978';
$mx_url = 'https://pagamenti.bankpass.example/bankpass/master/main?PAGE=MASTER';
$mx_ss1 = '';
$mx_cod = '0';
$mx_con = 'I';
$mx_aut = 'I';
mx_pagamento_richiesta($mx_url, array('mid' => $mx_mid, 'val' => $mx_val, 'cod' => $mx_cod, 'con' => $mx_con, 'aut' => $mx_aut), $mx_ss1);
?>
