<?php
echo '<a href="index.htm">';
?>