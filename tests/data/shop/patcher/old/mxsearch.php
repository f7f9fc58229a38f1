<?php
		$fpagina[$artFound]=$rowArt["pagina"].".php?n=".$rowArt["sottopagina"]."#".$rowArt["contatore"];
		$fpagina[$artFound]=$rowArt["linkPage"].".php?n=".$rowArt["sottopagina"]."#".$rowArt["contatore"];
$home = "index.php";
?>
