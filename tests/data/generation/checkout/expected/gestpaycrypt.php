<?php
// Richiesta di pagamento del negozio Negozio Demo
$mid = 'M123';
$ok = 'http://www.negozio.it/payok.php';
$ko = 'http://www.negozio.it/payerr.php';
?>
<form method="post" action="https://pagamenti.example/cripta"><input type="hidden" name="mid" value="<?php echo $mid; ?>"></form>
