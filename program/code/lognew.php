<?php
// Included by every page of the shop (page tag "login"): the customer's login box, or the
// customer's name with the way out.
$home = "index.php";
if ($Lingua != "") { $home = "index" . $Lingua . ".php"; }
if ($cliente > 0) {
	$mx_nome = isset($_SESSION['mx_nome']) ? $_SESSION['mx_nome'] : "";
	echo '<div class="mxlogin">' . htmlspecialchars($mx_nome, ENT_QUOTES, 'ISO-8859-1')
		. ' - <a href="logcheck' . $Lingua . '.php?esci=1">Esci</a></div>';
} else {
	$mx_back = isset($_SERVER['REQUEST_URI']) ? $_SERVER['REQUEST_URI'] : $home;
?>
<div class="mxlogin">
<form method="post" action="logcheck<?php echo $Lingua; ?>.php">
	E-mail <input type="text" name="us" maxlength="100">
	Password
        <input type="password" name="pw" maxlength="12">
	<input type="hidden" name="back" value="<?php echo htmlspecialchars($mx_back, ENT_QUOTES, 'ISO-8859-1'); ?>">
<?php
	// On the page of a registration's mail (login.php with its code, $mx_c), the login here
	// completes the registration too.
	if (isset($mx_c) && is_string($mx_c) && preg_match('/^[0-9a-f]+$/', $mx_c)) {
?>
	<input type="hidden" name="c" value="<?php echo $mx_c; ?>">
<?php
	}
?>
	<input type="submit" value="Entra"> <a href="login<?php echo $Lingua; ?>.php">Registrati</a>
</form>
</div>
<?php
}
?>
