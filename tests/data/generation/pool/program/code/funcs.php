<?php
// program copy
$Lingua = "";
?>