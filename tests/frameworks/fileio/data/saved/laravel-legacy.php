<?php
// Old style translations
declare(strict_types=1);

return array(
    /* The title */
    'title' => 'Geändert: \'a\' "b" #c',
    'multi' => <<<EOT
Erste Zeile
Zweite Zeile
EOT,
    'raw' => <<<'EOT'
Kosten: $price
EOT,
    'joined' => 'Hallo ' . 'Welt',
    'count' => 3, // a number

    'enabled' => true,
    'nothing' => null,
    'list' => array(
        'eins',
    ),
    'neu' => array(
        'eintrag' => 'Neu',
    ),
    // the end
);
