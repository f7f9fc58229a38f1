<?php
// shop copy
if (!isset($Lingua)) {
	$Lingua = "<<1-IDlingua>>";
}
$home = 'index<<1-IDlingua>>.php';
?>