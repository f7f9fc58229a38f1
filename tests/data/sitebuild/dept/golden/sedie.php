<?php
include("funcs.php");
$sp = $HTTP_GET_VARS['n'];
$Lingua = "";
$PageRoot = "sedie";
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
?>
<html>
<head><meta name="generator" content="Mercatix x.x.x.01.4D58">
<title>Sedie<BR><font size="1">>>&nbsp;</font><font face="Arial" size="1"><a href="poltrone.php?n=1">Poltrone</a></font></title></head>
<body>
<div class="lang"> <a href="sedie_l2.php?n=<?php echo $sp; ?>">english</a>  </div>
<div class="menu"><B>• </B><B><font color="#000000">Sedie</font></B><BR>
&nbsp;&nbsp;&nbsp; <a href="poltrone.php?n=1"><font color="#000000">Poltrone</font></a><BR>
</div>
<form name="mxReparti">
<select name="mxRepartiMenu" onChange="RepGoTo()">
<option selected value="#"> </option>
<option value="sedie.php?n=1">Sedie</option>
<option value="poltrone.php?n=1">&nbsp;&nbsp;&nbsp; Poltrone</option>
</select>
</form>
<h1>Sedie<BR><font size="1">>>&nbsp;</font><font face="Arial" size="1"><a href="poltrone.php?n=1">Poltrone</a></font></h1>
<img border="0" src="sedie.jpg" width="120" height="80">
<p>Sedie in legno e metallo</p>
<p>Note<BR>di prova</p>
<form name="itemsform">
<?php
$Contatore = 0;
$prod=$HTTP_GET_VARS['prod'];
if ($prod == 0 ) { echo"<table border=0>"; }
while ($rowArt = mysql_fetch_array($resultArt)) {
$Contatore = $Contatore + 1;
$artID = $rowArt['ID'];
if ($prod == 0) {
print ViewArt("beforecode");
}
if ($prod == 0 || $prod == $Contatore) {
?>
<a name=<?php echo $Contatore; ?>></a>
<div class="art"><?php echo ViewArt("immagine1"); ?><?php echo ViewArt("immagine2"); ?>
<b><?php echo ViewArt("titolo"); ?></b> <?php echo ViewArt("sottotitolo"); ?> <?php echo ViewArt("offerta"); ?>
<?php echo ViewArt("listino"); ?> <?php echo ViewArt("prezzo"); ?> <?php echo ViewArt("iva"); ?> <?php echo ViewArt("cambio"); ?>
<input name="qt<?php echo ViewArt("contatore"); ?>" value="1"><select name="<?php echo ViewArt("cart_opzione1"); ?>"></select>
<a href="<?php echo ViewArt("java_acquista"); ?>">Compra</a>
</div>
<?php
}
if ($prod == 0) {
print ViewArt("aftercode");
}
}
if ($prod == 0 ) { echo"</table>"; }
?>
</form>
<div class="nav">
<?php
if ($mp > 1) {
for ($np = 1; $np <= $mp; $np++) {
if ($np != $sp) {
?>
<A HREF="sedie.php?n=<?php echo $np; ?>"><?php echo $np; ?></A>
<?php
}
else {
?>
<B><?php echo $np; ?></B>
<?php
}
if ($np<>$mp) {print " - ";}
}
}
?>
</div>
<div class="list"><a href="sedie.php?n=1#1"><img border="0" src="s1t.jpg" width="50" height="75"><BR>S01<BR>Sedia Citt&agrave;</a><BR>&nbsp;<BR><a href="sedie.php?n=1#2"><BR>S02<BR>Sedia "Alta"</a><BR>&nbsp;<BR><a href="sedie.php?n=2#1"><BR><BR>Sgabello</a><BR>&nbsp;<BR><a href="sedie.php?n=2#2"><BR>S04<BR>Panca</a><BR>&nbsp;<BR><a href="sedie.php?n=3#1"><BR>S06<BR>Seggiola</a><BR>&nbsp;<BR></div>
</body>
</html>
<?php
mysql_free_result($resultArt);
?>

