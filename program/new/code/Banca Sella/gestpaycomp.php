<?php
// gestpaycomp: the payment request, sent on to the gateway with the order's amount and code.
define('MX_NO_SESSION', 1);
include("funcs<<1-IDlingua>>.php");
mx_pagamento_richiesta('https://ecomm.sella.example/gestpay/pagam.asp', array(
	'shoplogin' => isset($_POST['shoplogin']) ? (string)$_POST['shoplogin'] : '',
	'currency' => isset($_POST['currency']) ? (string)$_POST['currency'] : '',
	'tid' => isset($_POST['tid']) ? (string)$_POST['tid'] : ''));
?>
