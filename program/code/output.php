<?php
// Included by every page of the shop (page tag "output"): shows the message that another page
// passed in the address ("t"), as plain text.
$testo = isset($HTTP_GET_VARS["t"]) && is_string($HTTP_GET_VARS["t"]) ? $HTTP_GET_VARS["t"] : "";
$testo = urldecode($testo);
if ($testo != "") {
	echo '<div class="mxmessaggio">' . htmlspecialchars($testo, ENT_QUOTES, 'ISO-8859-1') . '</div>';
}
?>
