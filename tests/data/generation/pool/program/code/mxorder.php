<?php
$alldisp = "";
header("Location: index.htm");
?>