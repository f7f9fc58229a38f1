<?php
// syspay: the payment request, sent on to the gateway with the order's amount and code.
define('MX_NO_SESSION', 1);
include("funcs<<1-IDlingua>>.php");
$mx_mid = '';
$mx_rec = '0';
$mx_url = 'https://www.syspay.example/gateway/home.asp';
$mx_dev = '';
mx_pagamento_richiesta($mx_url, array('mid' => $mx_mid, 'rec' => $mx_rec, 'dev' => $mx_dev), '');
?>
