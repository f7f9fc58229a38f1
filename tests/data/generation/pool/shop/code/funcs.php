<?php
// shop copy
if (!isset($Lingua)) {
	$Lingua = "";
}
$home = 'index.htm';
?>