<?php
class Shop {
    public function cart() {
        $this->render('cart', ['items' => $items]);
    }
}
