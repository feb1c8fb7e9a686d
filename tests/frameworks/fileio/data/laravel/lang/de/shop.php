<?php

return [

    // Checkout
    'title' => 'Kasse',
    'total' => 'Summe: :amount',
    'quote' => 'It\'s "fine"',
    'items' => [
        'one' => 'ein Artikel',
        'other' => ':count Artikel',
    ],
    'empty' => [],

    'last' => 'Ende',
];
