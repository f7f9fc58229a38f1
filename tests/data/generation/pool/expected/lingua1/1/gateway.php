<?php include "funcs.php"; ?>
<a href="index.htm">Home</a>