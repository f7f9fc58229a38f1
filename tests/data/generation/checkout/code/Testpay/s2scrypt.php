<?php
// Esito server to server per <<1-negozio>>: torna a <<1-urldone>>
echo 'OK';
?>