// Java .properties files, read and written by the rules of
// java.util.Properties (load and store). The program decodes and encodes the
// file with the project's "encoding"; the \uXXXX escapes are ours.
//
// Saving keeps each unchanged entry's lines as they were, the comment and
// blank lines before an entry with it, and each entry's separator.

import { fileError } from "./lib/file-errors.mjs";
import { detectFormatOfKeys, excludeDirs, makeInfo } from "./lib/json-frameworks.mjs";
import { KeyMap } from "./lib/json.mjs";
import { withKeptEntries } from "./lib/kept-entries.mjs";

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

function isWhite(c) {
    return c === " " || c === "\t" || c === "\f";
}

function skipWhite(text, from) {
    let i = from;
    while (i < text.length && isWhite(text.charAt(i)))
        ++i;
    return i;
}

function endsWithOddBackslashes(text) {
    let count = 0;
    for (let i = text.length - 1; i >= 0 && text.charAt(i) === "\\"; --i)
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

// Splits one logical line (leading blanks removed) as Properties.load does:
// the key ends at the first unescaped "=", ":" or blank; blanks and one "="
// or ":" after it separate it from the value.
function splitEntry(logical) {
    let keyEnd = 0;
    let valueStart = logical.length;
    let hasSeparator = false;
    let backslash = false;
    for (; keyEnd < logical.length; ++keyEnd) {
        const c = logical.charAt(keyEnd);
        if ((c === "=" || c === ":") && !backslash) {
            valueStart = keyEnd + 1;
            hasSeparator = true;
            break;
        }
        if (isWhite(c) && !backslash) {
            valueStart = keyEnd + 1;
            break;
        }
        backslash = c === "\\" ? !backslash : false;
    }
    while (valueStart < logical.length) {
        const c = logical.charAt(valueStart);
        if (!isWhite(c)) {
            if (!hasSeparator && (c === "=" || c === ":"))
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

// Reads a file's text: { entries, trailer, errors, finalNewline }. Each entry
// has key, value, line (1-based), lines (its physical lines), leading (the
// comment and blank lines before it), prefix (its indent and key as
// written) and separator. A later entry of a key replaces an earlier one.
function readProperties(text) {
    const lines = text.split(/\r\n|\r|\n/);
    const result = { entries: [], trailer: [], errors: [], finalNewline: true };
    if (lines.length > 0 && lines[lines.length - 1] === "")
        lines.pop();
    else
        result.finalNewline = false;

    const byKey = new KeyMap();
    let replaced = false;
    let pending = [];
    for (let n = 0; n < lines.length; ++n) {
        const first = lines[n];
        const start = skipWhite(first, 0);
        if (start === first.length || first.charAt(start) === "#" || first.charAt(start) === "!") {
            pending.push(first);
            continue;
        }
        const physical = [first];
        let logical = first.slice(start);
        while (endsWithOddBackslashes(logical) && n + 1 < lines.length) {
            ++n;
            physical.push(lines[n]);
            logical = logical.slice(0, logical.length - 1) + lines[n].slice(skipWhite(lines[n], 0));
        }
        if (endsWithOddBackslashes(logical))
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
                prefix: first.slice(0, start) + parts.rawKey,
                separator: parts.separator
            };
        } catch (error) {
            if (!(error instanceof MalformedEscape))
                throw error;
            result.errors.push({ message: error.message, line: line });
            pending = [];
            continue;
        }
        pending = [];
        // Dropped after the loop: splicing each one out would make a file
        // of many repeated keys quadratic.
        const earlier = byKey.get(entry.key);
        if (earlier !== undefined) {
            earlier.replaced = true;
            replaced = true;
        }
        byKey.set(entry.key, entry);
        result.entries.push(entry);
    }
    if (replaced) {
        result.entries = result.entries.filter(function (entry) {
            return !entry.replaced;
        });
    }
    result.trailer = pending;
    return result;
}

// plain when a key reads as text, splits into a blank segment or nests in
// another key, else flat.
function detectFormat(entries) {
    const keys = entries.map(function (entry) { return entry.key; });
    return detectFormatOfKeys(keys, false, delimiter) === "plain" ? "plain" : "flat";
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

function fitsEncoding(text, encoding) {
    return encoding === utf8 || !/[^\u0000-\u00ff]/.test(text);
}

function entryKey(entry) {
    return entry.key;
}

// --- fileio ----------------------------------------------------------------

let save = null;

export const fileio = {
    inspectFile: function (text) {
        return { format: detectFormat(readProperties(text).entries) };
    },

    importData: function (text, formatName) {
        const file = readProperties(text);
        for (let i = 0; i < file.errors.length; ++i)
            verbatrix.addError(file.errors[i].message, file.errors[i].line);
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

    getSaveFile: function (existing) {
        if (!save)
            throw new Error("getSaveFile called before prepareExport");
        const current = save;
        save = null;

        const file = readProperties(existing);
        // The project lacks what could not be read: keep the file as it is.
        if (file.errors.length > 0)
            throw fileError(file.errors[0].message + "; the file was left unchanged", file.errors[0].line);
        const byKey = new KeyMap();
        for (let i = 0; i < file.entries.length; ++i)
            byKey.set(file.entries[i].key, file.entries[i]);
        // Raw Latin-1 letters only where the file has them: in a file whose
        // bytes are UTF-8 they would make it neither.
        const rawLatin1 = hasNonAscii(existing) && !(current.encoding === latin1 && readsAsUtf8(existing));
        let separator = "=";
        if (file.entries.length > 0 && file.entries[0].separator !== "")
            separator = file.entries[0].separator;

        // An entry the file holds with an empty value on purpose stays.
        const entries = withKeptEntries(current.entries, entryKey, file.entries, entryKey, function (old) {
            return old.value === "" ? { key: old.key, text: "" } : null;
        });
        const out = [];
        const written = new KeyMap();
        for (let i = 0; i < entries.length; ++i) {
            const entry = entries[i];
            if (written.has(entry.key))
                continue;
            written.set(entry.key, true);
            const value = escapeText(entry.text, false, current.encoding, rawLatin1);
            const old = byKey.get(entry.key);
            if (old === undefined) {
                out.push(escapeText(entry.key, true, current.encoding, rawLatin1) + separator + value);
                continue;
            }
            Array.prototype.push.apply(out, old.leading);
            if (old.value === entry.text && fitsEncoding(old.lines.join("\n"), current.encoding))
                Array.prototype.push.apply(out, old.lines);
            else if (fitsEncoding(old.prefix, current.encoding))
                out.push(old.prefix + (old.separator !== "" ? old.separator : separator) + value);
            else
                out.push(escapeText(entry.key, true, current.encoding, rawLatin1) + separator + value);
        }
        Array.prototype.push.apply(out, file.trailer);
        if (out.length === 0)
            return "";
        return out.join("\n") + (file.finalNewline || existing === "" ? "\n" : "");
    }
};
