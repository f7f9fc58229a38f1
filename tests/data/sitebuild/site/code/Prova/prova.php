<?php echo "lingua <<1-IDlingua>>"; ?>
