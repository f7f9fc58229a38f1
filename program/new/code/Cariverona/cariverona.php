<?php
// cariverona: the payment request, sent on to the gateway with the order's amount and code.
define('MX_NO_SESSION', 1);
include("funcs<<1-IDlingua>>.php");
$mx_ncom = '';
$mx_ncto = '';
$mx_user = '';
$mx_pass = '';
$mx_segr = '';
mx_pagamento_richiesta('https://pos.cariverona.example/pagamento', array('ncom' => $mx_ncom, 'ncto' => $mx_ncto, 'user' => $mx_user, 'pass' => $mx_pass), $mx_segr);
?>
