<?php
echo '<a href="index<<1-IDlingua>>.php">';
?>