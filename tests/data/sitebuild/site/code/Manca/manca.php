<?php echo "manca"; ?>
