<?php
$alldisp = "";
if ($HTTP_POST_VARS["Dettaglio"] == "") { die("Ordine non valido"); }
	$email = Array("name"=>"<<4-ordine_email>>","required"=>"1","maxlength"=>"","minlength"=>"","maxvalue"=>"","minvalue"=>"","regexp"=>'^([a-zA-Z0-9_\.-]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([a-zA-Z0-9\-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$');
?>
