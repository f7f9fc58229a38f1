<?php
// Esito server to server per Negozio Demo: torna a http://www.negozio.it/payok.php
echo 'OK';
?>
