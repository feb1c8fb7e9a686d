#pragma once

#include <QString>

// Number-to-text forms shared by the number editors and the text project form.
// Enough significant digits that a value read back is the value written
// (17 for double, 8 for float); the 'g' format keeps short values short.
QString formatDouble(double value);
QString formatFloat(float value);
