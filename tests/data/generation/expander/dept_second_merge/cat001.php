<?php
include("funcs.php");
$sp = $HTTP_GET_VARS['n'];
$Lingua = "";
$PageRoot = "cat001";
$sql = "SELECT * FROM articoli$Lingua WHERE pagina='$PageRoot' ORDER BY sottopagina DESC";
$resultArt = mysql_query($sql);
if (mysql_num_rows($resultArt) == 0) {
$mp = 1;
} else {
$rowArt = mysql_fetch_array($resultArt);
$mp = $rowArt['sottopagina'];
}
if ($sp < 1 || $sp > $mp) {$sp = 1;}
mysql_free_result($resultArt);
$sql = "SELECT *, articoli$Lingua.pagina as 'linkPage' FROM articoli$Lingua INNER JOIN dettaglio USING (ID) INNER JOIN ordinamento USING (ID) WHERE articoli$Lingua.pagina='$PageRoot' AND articoli$Lingua.sottopagina=$sp ORDER BY contatore + 0 ASC";
$resultArt = mysql_query($sql);
?>
<?php
$colore = "rosso";
?>
<html>
<head><meta name="generator" content="Mercatix x.x.x.01.4D58">
<title>Vasi</title></head>
<body>
<h1>Vasi</h1>
<?php
$Contatore = 0;
$prod=$HTTP_GET_VARS['prod'];
while ($rowArt = mysql_fetch_array($resultArt)) {
$Contatore = $Contatore + 1;
$artID = $rowArt['ID'];
if ($prod == 0) {
print ViewArt("beforecode");
}
if ($prod == 0 || $prod == $Contatore) {
?>
<a name=<?php echo $Contatore; ?>></a>
<div class="art">
<b><?php echo ViewArt("titolo"); ?></b> (Vasi) n. <?php echo $Contatore; ?>
<span><?php echo ViewArt("prezzo"); ?></span> Compra
</div>
<?php
}
if ($prod == 0) {
print ViewArt("aftercode");
}
}
?>
<p><<1-elenco>></p>
</body>
</html>
<?php
mysql_free_result($resultArt);
?>
