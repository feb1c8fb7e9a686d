<?php

return [
    'hi' => 'Hallo, :name',
    'n' => [
        'k' => 'It\'s',
    ],
];
