<?php
$alldisp = "";
if ($HTTP_POST_VARS["Dettaglio"] == "") { die("Ordine non valido"); }
header("Location: index.htm");
?>