<?php
// Richiesta di pagamento del negozio <<1-negozio>>
$mid = '<<1-merchantid>>';
$ok = '<<1-urldone>>';
$ko = '<<1-urlback>>';
?>
<form method="post" action="https://pagamenti.example/cripta"><input type="hidden" name="mid" value="<?php echo $mid; ?>"></form>