<?php
// s2scomp: the gateway's answer: payok or payerr, checked against the secret when there is one.
define('MX_NO_SESSION', 1);
include("funcs<<1-IDlingua>>.php");
mx_pagamento_esito('');
?>
