<?php

return [
    'hi' => 'Geändert: \'a\' "b" #c',
    'neu' => [
        'eintrag' => 'Neu',
    ],
];
