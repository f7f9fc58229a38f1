<?php
// telepay: the payment request, sent on to the gateway with the order's amount and code.
define('MX_NO_SESSION', 1);
include("funcs<<1-IDlingua>>.php");
$mx_mid = '';
$mx_val = '978';
$mx_url = 'https://telepay.example/tl/index.html';
$mx_ss1 = '';
$mx_cod = '0';
mx_pagamento_richiesta($mx_url, array('mid' => $mx_mid, 'val' => $mx_val, 'cod' => $mx_cod), $mx_ss1);
?>
