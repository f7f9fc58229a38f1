<?php
        <input type="password" name="pw" maxlength="100">
	$Out = @readfile($name);
	$Out = "";