#pragma once

// Finds the installed spell-checker dictionaries and hands the complete set to
// the spell checker's loader, replacing what it knew. Reads the folder "dict"
// of the resources folder, then "dict" under the writable application-data
// folder, where downloaded dictionaries go; a code found in both takes the
// latter. GUI thread only; reports nothing to the user.
void scanDictionaries();
