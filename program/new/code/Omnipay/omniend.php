<?php
// omniend: the gateway's answer: payok or payerr, checked against the secret when there is one.
define('MX_NO_SESSION', 1);
include("funcs<<1-IDlingua>>.php");
$mx_sto = '';
$mx_key = '';
mx_pagamento_esito($mx_key);
?>
