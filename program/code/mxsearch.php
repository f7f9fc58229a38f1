<?php
// The product search of the shop: the search form sends "cerca" (the words, each written
// "#word#" for a whole word or ",#.*word" for a part of a word), "modo" ("any": at least one
// word, otherwise every word) and "testo" (what the customer typed). The answer is
// the page results<suffix>.htm of the site, whose block between <MX_START> and <MX_END> is
// repeated for every product found with $arg1 (address of the product on its department
// page), $arg2 (code), $arg3 (title), $arg4 (subtitle) and $arg5 (small picture).
$Lingua = "<<1-IDlingua>>";
include("funcs<<1-IDlingua>>.php");

function mx_param($name) {
	global $HTTP_GET_VARS, $HTTP_POST_VARS;
	if (isset($HTTP_POST_VARS[$name]) && is_string($HTTP_POST_VARS[$name])) { return $HTTP_POST_VARS[$name]; }
	if (isset($HTTP_GET_VARS[$name]) && is_string($HTTP_GET_VARS[$name])) { return $HTTP_GET_VARS[$name]; }
	return "";
}

// The condition of one word on the searched columns.
function mx_condizione($word, $whole) {
	$cols = array("a.plain_titolo", "a.plain_sottotitolo", "a.descrizione", "d.codice");
	if ($whole) {
		$re = "'(^|[^[:alnum:]])" . mx_sql(preg_quote($word)) . "([^[:alnum:]]|$)'";
		$test = " REGEXP " . $re;
	} else {
		$test = " LIKE '%" . mx_sql(addcslashes($word, "%_\\")) . "%'";
	}
	$parts = array();
	foreach ($cols as $c) { $parts[] = $c . $test; }
	return "(" . implode(" OR ", $parts) . ")";
}

$mx_testo = trim(mx_param("testo"));
$mx_any = mx_param("modo") == "any";
$mx_terms = preg_split('/\s+/', trim(mx_param("cerca")), -1, PREG_SPLIT_NO_EMPTY);
if (!$mx_terms) { $mx_terms = preg_split('/\s+/', $mx_testo, -1, PREG_SPLIT_NO_EMPTY); }
$mx_words = array();
foreach (array_slice($mx_terms, 0, 10) as $t) {
	if (preg_match('/^#(.+)#$/', $t, $m)) { $mx_words[] = array($m[1], true); }
	elseif (preg_match('/^,#\.\*(.+)$/', $t, $m)) { $mx_words[] = array($m[1], false); }
	else { $mx_words[] = array($t, false); }
}

$mx_page = @file_get_contents(dirname(__FILE__) . "/results" . $Lingua . ".htm");
if ($mx_page === false) {
	$mx_page = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"></head><body>"
		. "<MX_START><p><a href=\"\$arg1\">\$arg2 \$arg3</a> \$arg4</p><MX_END></body></html>";
}
$mx_s = stripos($mx_page, "<MX_START>");
$mx_e = stripos($mx_page, "<MX_END>");
if ($mx_s === false || $mx_e === false || $mx_e < $mx_s) {
	$mx_before = $mx_page;
	$mx_block = "<p><a href=\"\$arg1\">\$arg2 \$arg3</a> \$arg4</p>";
	$mx_after = "";
} else {
	$mx_before = substr($mx_page, 0, $mx_s);
	$mx_block = substr($mx_page, $mx_s + 10, $mx_e - $mx_s - 10);
	$mx_after = substr($mx_page, $mx_e + 8);
}

$artFound = 0;
$mx_list = "";
if ($mx_words) {
	$conds = array();
	foreach ($mx_words as $w) { $conds[] = mx_condizione($w[0], $w[1]); }
	$sql = "SELECT a.*, d.codice, o.contatore, a.pagina AS linkPage FROM articoli$Lingua a "
		. "INNER JOIN dettaglio d USING (ID) INNER JOIN ordinamento o USING (ID) "
		. "LEFT JOIN categorie c ON c.ID = d.catID "
		. "WHERE (" . implode($mx_any ? " OR " : " AND ", $conds) . ") "
		. "AND (c.ID IS NULL OR (NOT c.nascosto AND NOT c.inaccessibile" . mx_sfx($listino) . ")) "
		. "ORDER BY a.plain_titolo LIMIT 200";
	$resultArt = mysql_query($sql);
	while ($rowArt = mysql_fetch_array($resultArt)) {
		$artFound++;
		if ($rowArt["linkPage"] == "") {
			$fpagina[$artFound]=$rowArt["pagina"].".php?n=".$rowArt["sottopagina"]."#".$rowArt["contatore"];
		} else {
			$fpagina[$artFound]=$rowArt["linkPage"].".php?n=".$rowArt["sottopagina"]."#".$rowArt["contatore"];
		}
		$arg1 = htmlspecialchars($fpagina[$artFound], ENT_QUOTES, 'ISO-8859-1');
		$arg2 = htmlspecialchars($rowArt["codice"], ENT_QUOTES, 'ISO-8859-1');
		$arg3 = $rowArt["titolo"];
		$arg4 = $rowArt["sottotitolo"];
		$arg5 = $rowArt["immagine3"];
		$mx_list .= str_replace(array('$arg1', '$arg2', '$arg3', '$arg4', '$arg5'), array($arg1, $arg2, $arg3, $arg4, $arg5), $mx_block);
	}
	mysql_free_result($resultArt);
}
if ($artFound == 0) {
	$mx_list = '<p class="mxmessaggio">Nessun articolo trovato per &quot;' . htmlspecialchars($mx_testo, ENT_QUOTES, 'ISO-8859-1') . '&quot;.</p>';
}
header('Content-Type: text/html; charset=windows-1252');
echo $mx_before . $mx_list . $mx_after;
