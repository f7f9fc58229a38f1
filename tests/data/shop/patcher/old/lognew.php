<?php
$home = "index.php";
$Out = implode ('', file ($name));
?>
<form method="post">
	<input type="password" name="pw" maxlength="12">
</form>
