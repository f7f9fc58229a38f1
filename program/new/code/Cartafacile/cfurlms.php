<?php
// cfurlms: the gateway's answer: payok or payerr, checked against the secret when there is one.
define('MX_NO_SESSION', 1);
include("funcs<<1-IDlingua>>.php");
$mx_ss2 = '';
mx_pagamento_esito($mx_ss2);
?>
