<?php
class Pages {
    public function home() {
        view(strtoupper('home'), $vars);
    }
}
