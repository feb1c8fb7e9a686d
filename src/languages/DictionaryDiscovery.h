#pragma once

// Finds the installed spell-checker dictionaries and registers them with the
// spell checker's loader.
void scanDictionaries();
