<?php
$home = "index<<1-IDlingua>>.php";
	$Out = @readfile($name);
	$Out = "";
?>
<form method="post">
        <input type="password" name="pw" maxlength="100">
</form>
