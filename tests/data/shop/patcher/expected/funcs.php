<?php
if (!isset($Lingua)) {
	$Lingua = "<<1-IDlingua>>";
}
function Prezzo($cliente, $regpr) {
	if ($GLOBALS['listino'] == 0 && $regpr) {
		return "";
	}
}
function Link() {
	global $subtitleincart;
	if ($cliente > 0 && $listino==0 && $regobbl) {
		$Out = "javascript:self.location='login$Lingua.php?m=37&t=.37.';";
		$Out .= "\" onMouseOver=\"window.status=''; return true";
		return $Out;
	}

	return "x";
}
function Leggi($name) {
	$Out = @readfile($name);
	$Out = "";
}
	$email = Array("name"=>"<<4-ordine_email>>","required"=>"1","maxlength"=>"","minlength"=>"","maxvalue"=>"","minvalue"=>"","regexp"=>'^([a-zA-Z0-9_\.-]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([a-zA-Z0-9\-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$');
?>
