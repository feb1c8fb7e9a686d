// Entries of an existing translation file that a save writes again although
// the project gave no text for them: what the file holds on purpose (an
// empty text, a null, an empty list or map), which the project cannot tell
// from a text nobody has written yet.

import { KeyMap } from "./json.mjs";

// The entries to write: the saved ones in their order, each followed by the
// file's kept entries that come after it in the file (up to the next saved
// one), in file order; kept entries before every saved one come first.
// keyOfSaved and keyOfFile give the key that identifies an entry on both
// sides; keep returns what to write for a file entry that no saved entry
// has, or null to leave it out.
export function withKeptEntries(saved, keyOfSaved, fileEntries, keyOfFile, keep) {
    const savedKeys = new KeyMap();
    for (let i = 0; i < saved.length; ++i)
        savedKeys.set(keyOfSaved(saved[i]), true);
    const result = [];
    const after = new KeyMap();
    let last = null;
    for (let i = 0; i < fileEntries.length; ++i) {
        const key = keyOfFile(fileEntries[i]);
        if (savedKeys.has(key)) {
            last = key;
            continue;
        }
        const kept = keep(fileEntries[i]);
        if (kept === null)
            continue;
        if (last === null) {
            result.push(kept);
        } else {
            const list = after.get(last);
            if (list === undefined)
                after.set(last, [kept]);
            else
                list.push(kept);
        }
    }
    for (let i = 0; i < saved.length; ++i) {
        result.push(saved[i]);
        const key = keyOfSaved(saved[i]);
        const list = after.get(key);
        if (list) {
            Array.prototype.push.apply(result, list);
            after.set(key, null);
        }
    }
    return result;
}
