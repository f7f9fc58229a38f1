<?php
// Richiesta di pagamento del negozio Demo Shop
$mid = 'M123';
$ok = 'http://www.negozio.it/payok_l2.php';
$ko = 'http://www.negozio.it/payerr_l2.php';
?>
<form method="post" action="https://pagamenti.example/cripta"><input type="hidden" name="mid" value="<?php echo $mid; ?>"></form>
