<?php
$testo = $HTTP_GET_VARS["t"];
	$testo = urldecode($testo);
echo $testo;
?>
