// Java .properties files, read and written by the rules of
// java.util.Properties (load and store). The program decodes and encodes the
// file with the project's "encoding"; the \uXXXX escapes are ours.
//
// Saving keeps each unchanged entry's lines as they were, the comment and
// blank lines before an entry with it, each entry's separator and the file's
// line ends (a file of CR-only line ends keeps them). The earlier lines of a
// key given twice stay where they are while the key is written: Java reads
// the last. A file written in ASCII whose other characters are all \uXXXX
// escapes gets escapes for what a save writes, also in UTF-8.

import { fileError } from "./lib/file-errors.mjs";
import { detectFormatOfKeys, excludeDirs, makeInfo } from "./lib/json-frameworks.mjs";

const formats = ["flat", "plain"];
const delimiter = ".";

const latin1 = "ISO-8859-1";
const utf8 = "UTF-8";

export const info = makeInfo({
    name: "prop-files",
    description: "Java .properties files",
    formats: formats,
    "file-extensions": ["properties"],
    "exclude-dirs": excludeDirs(["target", "build", ".gradle"]),
    "source-scanner-rx": "\\bget(?:String|Message|Text)\\(\\s*%QUOTEDID%|\\b(?:key|code)=%QUOTEDID%",
    "sources-to-scan": ["*.java", "*.kt", "*.jsp", "*.html"]
});

// Java reads .properties files as ISO-8859-1 unless told otherwise; the
// program reads the key as the files' text encoding.
info.configuration.push({
    name: "encoding",
    displayName: "Encoding",
    description: "The text encoding of the .properties files",
    type: "enum",
    values: { "ISO-8859-1": "ISO-8859-1 (Latin-1, Java's default)", "UTF-8": "UTF-8" },
    default: latin1
});

// --- reading ---------------------------------------------------------------

// Character codes rather than one-character strings: charAt makes a string
// per call, and a file of many keys reads every character of every key.
const space = 0x20;
const tab = 0x09;
const formFeed = 0x0c;
const backslashCode = 0x5c;
const equalsCode = 0x3d;
const colonCode = 0x3a;

function isWhiteCode(c) {
    return c === space || c === tab || c === formFeed;
}

function skipWhite(text, from) {
    let i = from;
    while (i < text.length && isWhiteCode(text.charCodeAt(i)))
        ++i;
    return i;
}

function endsWithOddBackslashes(text) {
    let count = 0;
    for (let i = text.length - 1; i >= 0 && text.charCodeAt(i) === backslashCode; --i)
        ++count;
    return count % 2 === 1;
}

function MalformedEscape() {
    this.message = "Malformed \\uxxxx encoding";
}

// The text of an escaped key or value: \t \n \r \f, \uXXXX (surrogate pairs
// come out joined, as they are UTF-16 units), and any other \x as x.
function unescape(text) {
    // Most keys and values hold no escape, and building a string a character
    // at a time is slow in the program's script engine.
    if (text.indexOf("\\") < 0)
        return text;
    let result = "";
    for (let i = 0; i < text.length; ++i) {
        const c = text.charAt(i);
        if (c !== "\\") {
            result += c;
            continue;
        }
        ++i;
        if (i >= text.length)
            break;
        const next = text.charAt(i);
        if (next === "u") {
            const hex = text.substr(i + 1, 4);
            if (!/^[0-9a-fA-F]{4}$/.test(hex))
                throw new MalformedEscape();
            result += String.fromCharCode(parseInt(hex, 16));
            i += 4;
        } else if (next === "t") {
            result += "\t";
        } else if (next === "n") {
            result += "\n";
        } else if (next === "r") {
            result += "\r";
        } else if (next === "f") {
            result += "\f";
        } else {
            result += next;
        }
    }
    return result;
}

// A string-keyed index with get and put for the keys of one file. An object
// used as a map costs the script engine a new hidden class for every key,
// and its Map takes time linear in its size per call: with tens of thousands
// of keys either dominates a load and a save. Open addressing in two plain
// arrays allocates nothing per key.
// expected, when given, is about the number of keys to come; the index
// grows past it as needed.
function KeyIndex(expected) {
    let capacity = 1024;
    while (expected !== undefined && capacity < 2 * expected)
        capacity *= 2;
    this.allocate(capacity);
}

KeyIndex.prototype.allocate = function (capacity) {
    this.size = 0;
    this.mask = capacity - 1;
    this.keys = [];
    this.values = [];
    for (let i = 0; i < capacity; ++i) {
        this.keys.push(null);
        this.values.push(undefined);
    }
};

function hashKey(key) {
    let hash = key.length;
    for (let i = 0; i < key.length; ++i)
        hash = ((hash << 5) - hash + key.charCodeAt(i)) | 0;
    return hash;
}

KeyIndex.prototype.get = function (key) {
    const keys = this.keys;
    for (let slot = hashKey(key) & this.mask;; slot = (slot + 1) & this.mask) {
        const k = keys[slot];
        if (k === key)
            return this.values[slot];
        if (k === null)
            return undefined;
    }
};

// Sets the value of key; returns the value it had, undefined for a new key.
KeyIndex.prototype.put = function (key, value) {
    const keys = this.keys;
    let slot = hashKey(key) & this.mask;
    for (;; slot = (slot + 1) & this.mask) {
        const k = keys[slot];
        if (k === key) {
            const previous = this.values[slot];
            this.values[slot] = value;
            return previous;
        }
        if (k === null)
            break;
    }
    keys[slot] = key;
    this.values[slot] = value;
    // At most half full, so a probe ends soon.
    if (2 * ++this.size > this.mask)
        this.grow();
    return undefined;
};

KeyIndex.prototype.grow = function () {
    const keys = this.keys;
    const values = this.values;
    this.allocate(2 * keys.length);
    for (let i = 0; i < keys.length; ++i) {
        if (keys[i] !== null)
            this.put(keys[i], values[i]);
    }
};

// Splits one logical line (leading blanks removed) as Properties.load does:
// the key ends at the first unescaped "=", ":" or blank; blanks and one "="
// or ":" after it separate it from the value.
function splitEntry(logical) {
    let keyEnd = 0;
    let valueStart = logical.length;
    let hasSeparator = false;
    let backslash = false;
    for (; keyEnd < logical.length; ++keyEnd) {
        const c = logical.charCodeAt(keyEnd);
        if (backslash) {
            backslash = false;
            continue;
        }
        if (c === equalsCode || c === colonCode) {
            valueStart = keyEnd + 1;
            hasSeparator = true;
            break;
        }
        if (c === space || c === tab || c === formFeed) {
            valueStart = keyEnd + 1;
            break;
        }
        backslash = c === backslashCode;
    }
    while (valueStart < logical.length) {
        const c = logical.charCodeAt(valueStart);
        if (!isWhiteCode(c)) {
            if (!hasSeparator && (c === equalsCode || c === colonCode))
                hasSeparator = true;
            else
                break;
        }
        ++valueStart;
    }
    return {
        rawKey: logical.slice(0, keyEnd),
        separator: logical.slice(keyEnd, valueStart),
        rawValue: logical.slice(valueStart)
    };
}

const noLines = [];

const repeatedKey = "a key is given twice; its last value is read, as Java reads it";

// Reads a file's text: { entries, byKey, trailer, errors, repeatedLines,
// finalNewline, lineEnd }. Each entry has key, value, line (1-based), lines
// (its physical lines), leading (the comment and blank lines before it),
// prefix (its indent and key as written) and separator. A later entry of a
// key replaces an earlier one, which goes into the superseded list of the
// next entry that stays; byKey (a KeyIndex) finds the entry that stays for a
// key. repeatedLines are the lines of the entries that give a key again.
function readProperties(text) {
    const lines = text.split(/\r\n|\r|\n/);
    const result = { entries: [], trailer: [], errors: [], repeatedLines: [], finalNewline: true,
                     lineEnd: text.indexOf("\r") >= 0 && text.indexOf("\n") < 0 ? "\r" : "\n" };
    if (lines.length > 0 && lines[lines.length - 1] === "")
        lines.pop();
    else
        result.finalNewline = false;

    const byKey = new KeyIndex(lines.length);
    result.byKey = byKey;
    let replaced = false;
    // Most entries have no comment before them and share this empty list,
    // which nothing changes.
    let pending = noLines;
    for (let n = 0; n < lines.length; ++n) {
        const first = lines[n];
        const start = skipWhite(first, 0);
        const firstCode = first.charCodeAt(start);
        if (start === first.length || firstCode === 0x23 || firstCode === 0x21) {
            if (pending === noLines)
                pending = [];
            pending.push(first);
            continue;
        }
        const physical = [first];
        let logical = start === 0 ? first : first.slice(start);
        let continued = endsWithOddBackslashes(logical);
        while (continued && n + 1 < lines.length) {
            ++n;
            physical.push(lines[n]);
            logical = logical.slice(0, logical.length - 1) + lines[n].slice(skipWhite(lines[n], 0));
            continued = endsWithOddBackslashes(logical);
        }
        if (continued)
            logical = logical.slice(0, logical.length - 1);
        const parts = splitEntry(logical);
        const line = n - physical.length + 2;
        let entry;
        try {
            entry = {
                key: unescape(parts.rawKey),
                value: unescape(parts.rawValue),
                line: line,
                lines: physical,
                leading: pending,
                prefix: start === 0 ? parts.rawKey : first.slice(0, start) + parts.rawKey,
                separator: parts.separator
            };
        } catch (error) {
            if (!(error instanceof MalformedEscape))
                throw error;
            result.errors.push({ message: error.message, line: line });
            pending = noLines;
            continue;
        }
        pending = noLines;
        // Dropped after the loop: splicing each one out would make a file
        // of many repeated keys quadratic.
        const earlier = byKey.put(entry.key, entry);
        if (earlier !== undefined) {
            earlier.replaced = true;
            replaced = true;
            result.repeatedLines.push(line);
        }
        result.entries.push(entry);
    }
    if (replaced) {
        // The last entry of the file is never superseded, so every earlier
        // one has a kept entry after it to travel with.
        let superseded = [];
        result.entries = result.entries.filter(function (entry) {
            if (entry.replaced) {
                superseded.push(entry);
                return false;
            }
            if (superseded.length > 0) {
                entry.superseded = superseded;
                superseded = [];
            }
            return true;
        });
    }
    result.trailer = pending;
    return result;
}

// plain when a key reads as text, splits into a blank segment or nests in
// another key, else flat.
function detectFormat(entries) {
    return detectFormatOfList(entries.map(function (entry) { return entry.key; }));
}

function detectFormatOfList(keys) {
    return detectFormatOfKeys(keys, false, delimiter) === "plain" ? "plain" : "flat";
}

// The program's native reader and writer of these files (fileioNative), or
// null where the engine offers none. It reads and writes every file exactly
// as the script below does, without a script object per line; where a save
// is the script's to decide it gives null.
function nativeProperties() {
    return typeof fileioNative !== "undefined" ? fileioNative : null;
}

// --- writing ---------------------------------------------------------------

const plainKey = /^[^\u0000-\u0020!#:=\\\u007f-\uffff]*$/;
const plainValue = /^(?:[^\u0000-\u0020\\\u007f-\uffff][^\u0000-\u001f\\\u007f-\uffff]*)?$/;

function hex4(code) {
    const digits = code.toString(16).toUpperCase();
    return "\\u" + "0000".slice(digits.length) + digits;
}

// Escapes a key (every blank, and = : # !) or a value (a leading blank) as
// Properties.store does. Characters the file's encoding lacks become \uXXXX,
// never a replacement character; with rawLatin1 false, so do U+0080-U+00FF.
function escapeText(text, isKey, encoding, rawLatin1) {
    // Printable ASCII needs no escape but for the characters named above.
    if ((isKey ? plainKey : plainValue).test(text))
        return text;
    let result = "";
    for (let i = 0; i < text.length; ++i) {
        const c = text.charAt(i);
        const code = text.charCodeAt(i);
        if (c === "\\") {
            result += "\\\\";
        } else if (c === " ") {
            result += isKey || i === 0 ? "\\ " : " ";
        } else if (isKey && (c === "=" || c === ":" || c === "#" || c === "!")) {
            result += "\\" + c;
        } else if (c === "\t") {
            result += "\\t";
        } else if (c === "\n") {
            result += "\\n";
        } else if (c === "\r") {
            result += "\\r";
        } else if (c === "\f") {
            result += "\\f";
        } else if (code < 0x20 || (code >= 0x7f && code <= 0x9f)) {
            result += hex4(code);
        } else if (code > 0x7f && encoding !== utf8 && (code > 0xff || !rawLatin1)) {
            result += hex4(code);
        } else {
            result += c;
        }
    }
    return result;
}

function hasNonAscii(text) {
    return /[^\u0000-\u007f]/.test(text);
}

// Whether a text read as ISO-8859-1 is UTF-8 after all: its bytes form
// valid multi-byte UTF-8 sequences, and nothing else above ASCII.
export function readsAsUtf8(text) {
    let multiByte = false;
    for (let i = 0; i < text.length; ++i) {
        const c = text.charCodeAt(i);
        if (c < 0x80)
            continue;
        if (c > 0xff)
            return false;
        const length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        if (length === 0 || i + length > text.length)
            return false;
        for (let j = 1; j < length; ++j) {
            const next = text.charCodeAt(i + j);
            if (next < 0x80 || next > 0xbf)
                return false;
        }
        const second = text.charCodeAt(i + 1);
        if ((c === 0xe0 && second < 0xa0) || (c === 0xed && second > 0x9f) || (c === 0xf0 && second < 0x90)
            || (c === 0xf4 && second > 0x8f))
            return false;
        multiByte = true;
        i += length - 1;
    }
    return multiByte;
}

// Whether a value of the file shows as a text: the program reads these
// separators as line breaks, so a value holding them is unchanged when the
// text is.
function showsAs(value, text) {
    return value === text || (value.length === text.length && value.replace(/[\u2028\u2029\ufdd0\ufdd1]/g, "\n") === text);
}

// Whether a key or value of the file holds a character above ASCII, which in
// a file written in ASCII only an escape gives.
function holdsEscapedNonAscii(file) {
    const lists = [file.entries];
    for (let i = 0; i < file.entries.length; ++i) {
        if (file.entries[i].superseded)
            lists.push(file.entries[i].superseded);
    }
    for (let l = 0; l < lists.length; ++l) {
        for (let i = 0; i < lists[l].length; ++i) {
            if (hasNonAscii(lists[l][i].key) || hasNonAscii(lists[l][i].value))
                return true;
        }
    }
    return false;
}

function fitsEncoding(text, encoding) {
    return encoding === utf8 || !/[^\u0000-\u00ff]/.test(text);
}

// Whether a file's key is one the program sets aside when it reads the file
// ("=value"): blank, or only delimiters and blanks. The project shows no
// such entry, so a save writes it as it stands.
function isSetAsideKey(key) {
    return key.split(delimiter).every(function (part) { return part.trim() === ""; });
}

// The entries to write: the saved ones in their order, each followed by the
// file's entries with an empty value (or a set-aside key), which the file holds on purpose and
// the project cannot tell from a text nobody has written yet, that no saved
// entry has and that come after it in the file (up to the next saved one);
// those before every saved one come first. Works through the file's byKey
// and marks on its entries rather than maps of every key.
function withKeptEntries(saved, file) {
    let anyEmpty = false;
    for (let i = 0; i < file.entries.length && !anyEmpty; ++i)
        anyEmpty = file.entries[i].value === "" || isSetAsideKey(file.entries[i].key);
    if (!anyEmpty)
        return saved;
    for (let i = 0; i < saved.length; ++i) {
        const old = file.byKey.get(saved[i].key);
        if (old !== undefined)
            old.saved = true;
    }
    const result = [];
    let last = null;
    for (let i = 0; i < file.entries.length; ++i) {
        const old = file.entries[i];
        if (old.saved) {
            last = old;
            continue;
        }
        if (old.value !== "" && !isSetAsideKey(old.key))
            continue;
        const kept = { key: old.key, text: old.value };
        if (last === null) {
            result.push(kept);
        } else {
            if (!last.keptAfter)
                last.keptAfter = [];
            last.keptAfter.push(kept);
        }
    }
    for (let i = 0; i < saved.length; ++i) {
        result.push(saved[i]);
        const old = file.byKey.get(saved[i].key);
        if (old !== undefined && old.keptAfter) {
            Array.prototype.push.apply(result, old.keptAfter);
            old.keptAfter = null;
        }
    }
    return result;
}

// --- fileio ----------------------------------------------------------------

let save = null;

export const fileio = {
    // A save writes the entries of blank keys as they stand (isSetAsideKey).
    keepsSetAsideEntries: true,

    inspectFile: function (text) {
        const native = nativeProperties();
        if (native !== null && native.readProperties(text))
            return { format: detectFormatOfList(native.propertiesKeys()) };
        return { format: detectFormat(readProperties(text).entries) };
    },

    importData: function (text, formatName) {
        const native = nativeProperties();
        if (native !== null && native.readProperties(text)) {
            let nativeFormat = formats.indexOf(formatName) >= 0 ? formatName : null;
            if (nativeFormat === null) {
                nativeFormat = detectFormatOfList(native.propertiesKeys());
                if (!formatName)
                    verbatrix.setFileFormat(nativeFormat);
            }
            native.deliverProperties(nativeFormat, verbatrix);
            return;
        }
        const file = readProperties(text);
        for (let i = 0; i < file.errors.length; ++i)
            verbatrix.addError(file.errors[i].message, file.errors[i].line);
        for (let i = 0; i < file.repeatedLines.length; ++i)
            verbatrix.addFileWarning(repeatedKey, file.repeatedLines[i]);
        let format = formats.indexOf(formatName) >= 0 ? formatName : null;
        if (format === null) {
            format = detectFormat(file.entries);
            if (!formatName)
                verbatrix.setFileFormat(format);
        }
        for (let i = 0; i < file.entries.length; ++i) {
            const key = file.entries[i].key;
            verbatrix.addTranslation(format === "flat" ? key.split(delimiter) : [key], file.entries[i].value);
        }
    },

    prepareExport: function (path, configuration, language) {
        const config = configuration || {};
        save = {
            path: path,
            language: language,
            format: formats.indexOf(config.format) >= 0 ? config.format : formats[0],
            encoding: config.encoding === utf8 ? utf8 : latin1,
            entries: []
        };
    },

    saveTranslation: function (idPath, text) {
        if (!save)
            throw new Error("saveTranslation called before prepareExport");
        save.entries.push({ key: idPath.join(delimiter), text: text });
    },

    // The program's batch of saveTranslation calls, kept by fileioNative
    // until getSaveFile: a large file's entries need never become script
    // objects.
    saveTranslationList: function () {
        if (!save)
            throw new Error("saveTranslation called before prepareExport");
        save.batched = true;
    },

    getSaveFile: function (existing) {
        if (!save)
            throw new Error("getSaveFile called before prepareExport");
        const current = save;
        save = null;

        if (current.batched && current.entries.length === 0) {
            const saved = fileioNative.saveProperties(existing, current.encoding);
            if (saved !== null)
                return saved;
        }
        if (current.batched) {
            const batch = fileioNative.batch();
            let from = 0;
            for (let i = 0; i < batch.counts.length; ++i) {
                current.entries.push({ key: batch.segments.slice(from, from + batch.counts[i]).join(delimiter),
                                       text: batch.texts[i] });
                from += batch.counts[i];
            }
        }

        const file = readProperties(existing);
        // The project lacks what could not be read: keep the file as it is.
        if (file.errors.length > 0)
            throw fileError(file.errors[0].message + "; the file was left unchanged", file.errors[0].line);
        const byKey = file.byKey;
        // Raw Latin-1 letters only where the file has them: in a file whose
        // bytes are UTF-8 they would make it neither.
        const rawLatin1 = hasNonAscii(existing) && !(current.encoding === latin1 && readsAsUtf8(existing));
        // A file kept in ASCII by escapes is read by Latin-1 readers too; a
        // raw UTF-8 letter would read to other text there.
        let escaping = current.encoding;
        if (escaping === utf8 && !hasNonAscii(existing) && holdsEscapedNonAscii(file))
            escaping = latin1;
        let separator = "=";
        if (file.entries.length > 0 && file.entries[0].separator !== "")
            separator = file.entries[0].separator;

        const entries = withKeptEntries(current.entries, file);
        // The earlier entries of a key stay only while the key is written:
        // alone they would make Java read an old text.
        let writtenKeys = null;
        if (file.repeatedLines.length > 0) {
            writtenKeys = new KeyIndex(entries.length);
            for (let i = 0; i < entries.length; ++i)
                writtenKeys.put(entries[i].key, true);
        }
        const out = [];
        // Each key once: a file's key is marked on its entry, so only keys
        // the file lacks need an index.
        const writtenNew = new KeyIndex();
        for (let i = 0; i < entries.length; ++i) {
            const entry = entries[i];
            const old = byKey.get(entry.key);
            if (old === undefined) {
                if (writtenNew.put(entry.key, true) !== undefined)
                    continue;
                out.push(escapeText(entry.key, true, escaping, rawLatin1) + separator
                         + escapeText(entry.text, false, escaping, rawLatin1));
                continue;
            }
            if (old.written)
                continue;
            old.written = true;
            if (old.superseded) {
                for (let j = 0; j < old.superseded.length; ++j) {
                    const earlier = old.superseded[j];
                    if (writtenKeys.get(earlier.key) === undefined)
                        continue;
                    Array.prototype.push.apply(out, earlier.leading);
                    Array.prototype.push.apply(out, earlier.lines);
                }
            }
            if (old.leading.length > 0)
                Array.prototype.push.apply(out, old.leading);
            const lines = old.lines;
            if (showsAs(old.value, entry.text)
                && (current.encoding === utf8
                    || fitsEncoding(lines.length === 1 ? lines[0] : lines.join("\n"), current.encoding))) {
                if (lines.length === 1)
                    out.push(lines[0]);
                else
                    Array.prototype.push.apply(out, lines);
                continue;
            }
            const value = escapeText(entry.text, false, escaping, rawLatin1);
            if (fitsEncoding(old.prefix, current.encoding))
                out.push(old.prefix + (old.separator !== "" ? old.separator : separator) + value);
            else
                out.push(escapeText(entry.key, true, escaping, rawLatin1) + separator + value);
        }
        Array.prototype.push.apply(out, file.trailer);
        if (out.length === 0)
            return "";
        return out.join(file.lineEnd) + (file.finalNewline || existing === "" ? file.lineEnd : "");
    }
};
