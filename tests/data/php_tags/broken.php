<?php
class Before {}

function broken( {
