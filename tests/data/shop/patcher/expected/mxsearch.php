<?php
	$fpagina[$artFound]=$rowArt["pagina"].".php?n=".$rowArt["sottopagina"]."&prod=".$rowArt["contatore"];
	$fpagina[$artFound]=$rowArt["linkPage"].".php?n=".$rowArt["sottopagina"]."&prod=".$rowArt["contatore"];
$home = "index.php";
?>
