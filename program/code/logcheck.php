<?php
// Login, registration and logout of the shop's customers (forms of lognew.php and login.php).
// Answers with a redirect: back to the page the customer came from, or to the customers' page
// with the reason of a refusal.
include("funcs<<1-IDlingua>>.php");
$Lingua = "<<1-IDlingua>>";
$home = "index" . $Lingua . ".php";
$mx_login = "login" . $Lingua . ".php";

// Only an address of this site: a path that starts with one "/", or a plain page name. No
// control character either: a browser drops a tab, and "/<tab>/host" would lead off the site.
function mx_ritorno($back, $home) {
	if (!is_string($back) || $back === "" || preg_match('/[\x00-\x1F\x7F\\\\]/', $back)) { return $home; }
	if (preg_match('#^/(?!/)#', $back) || preg_match('#^[A-Za-z0-9_.-]+(\?[^:]*)?$#', $back)) { return $back; }
	return $home;
}

function mx_entra($row) {
	session_regenerate_id(true);
	$_SESSION['mx_cliente'] = (int)$row['ID'];
	$_SESSION['mx_listino'] = (int)$row['listino'];
	$_SESSION['mx_sconto'] = (float)$row['sconto'];
	$_SESSION['mx_nome'] = $row['nome'];
}

$mx_post = $HTTP_POST_VARS;
if (isset($HTTP_GET_VARS['esci'])) {
	$_SESSION = array();
	session_destroy();
	header("Location: " . $home);
	exit;
}
$mx_us = isset($mx_post['us']) && is_string($mx_post['us']) ? trim($mx_post['us']) : "";
$mx_pw = isset($mx_post['pw']) && is_string($mx_post['pw']) ? $mx_post['pw'] : "";
// A NUL can be no part of a password (PHP's hashing refuses it): such a password is wrong.
$mx_pw_ok = strpos($mx_pw, "\0") === false;
$mx_back = mx_ritorno(isset($mx_post['back']) ? $mx_post['back'] : "", $home);
mx_clienti();
$link = mx_link();

if (!empty($mx_post['registra'])) {
	$mx_nome = isset($mx_post['nome']) && is_string($mx_post['nome']) ? trim($mx_post['nome']) : "";
	if ($mx_nome === "" || strlen($mx_nome) > 100 || !filter_var($mx_us, FILTER_VALIDATE_EMAIL) || strlen($mx_pw) < 6 || !$mx_pw_ok) {
		header("Location: " . $mx_login . "?m=2");
		exit;
	}
	$hash = password_hash($mx_pw, PASSWORD_DEFAULT);
	$q = mysqli_prepare($link, "INSERT INTO mx_clienti (email, password, nome) VALUES (?, ?, ?)");
	mysqli_stmt_bind_param($q, "sss", $mx_us, $hash, $mx_nome);
	if (!mysqli_stmt_execute($q)) {
		header("Location: " . $mx_login . "?m=3");
		exit;
	}
}

$q = mysqli_prepare($link, "SELECT ID, password, nome, listino, sconto FROM mx_clienti WHERE email = ?");
mysqli_stmt_bind_param($q, "s", $mx_us);
mysqli_stmt_execute($q);
$row = mysqli_fetch_assoc(mysqli_stmt_get_result($q));
if (!$row || !$mx_pw_ok || !password_verify($mx_pw, $row['password'])) {
	header("Location: " . $mx_login . "?m=1");
	exit;
}
mx_entra($row);
header("Location: " . $mx_back);
