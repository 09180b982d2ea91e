<?php
class Texts {
    public function show() {
        $list['x,y'] = 'a,b\c';
    }
}
