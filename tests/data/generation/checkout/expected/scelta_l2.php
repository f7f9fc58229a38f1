<?php $lingua = '_l2'; ?>
