<?php

return [

    // Checkout
    'title' => 'Geändert: \'a\' "b" #c',
    'total' => 'Summe: :amount',
    'quote' => 'It\'s "fine"',
    'items' => [
        'one' => 'ein Artikel',
        'other' => ':count Artikel',
    ],
    'empty' => [],
    'neu' => [
        'eintrag' => 'Neu',
    ],
];
