<?php
// café €
echo "ok";
