<?php
// Français: une façade très élégante, déjà vue à la garçonnière.
$café = "crème brûlée pour l'été";
