<?php
class Catalog {
    public function show() {
        $this->items[0]->name;
        $item = new Item('x');
        $item->owner = $this->user;
    }
}
