<?php
// Esito server to server per Demo Shop: torna a http://www.negozio.it/payok_l2.php
echo 'OK';
?>
