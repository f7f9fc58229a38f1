<?php
$testo = $HTTP_GET_VARS["t"];
	$testo = urldecode($testo);
	if ($testo==".37.") { $testo="<<4-listino_obbligatorio>>"; }
echo $testo;
?>
