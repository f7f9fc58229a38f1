<?php $lingua = ''; ?>
