<?php
	<input type="password"  name="pw"   maxlength="12">
$Out = implode ('', file ($name));