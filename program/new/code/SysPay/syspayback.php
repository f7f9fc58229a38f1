<?php
// syspayback: gateway page template, expanded by the build with the tag language.
?>
