// What the JSON loader modules share: their framework definitions and the
// reading and writing of key/value JSON files in the formats "nested"
// (objects inside objects), "flat" (keys split at the delimiter) and "plain"
// (every key is one ID).
//
// Each module keeps its state in the closure of its fileio object, since one
// module instance serves every file of a project; prepareExport starts a
// save afresh.

import { fileError } from "./file-errors.mjs";
import { withKeptEntries } from "./kept-entries.mjs";
import {
    arrayNode, childNode, isEmptyValue, JsonSyntaxError, KeyMap, makeEntry, objectNode, parseCanonicalJson,
    parseCanonicalValue, parseExisting, parseJson, scalarText, textNode, withValue, writeFile
} from "./json.mjs";

// Folders of built output and installed packages, which hold copies of
// translation files rather than the project's own.
export const defaultExcludeDirs = ["node_modules", "dist", "build"];

const treeFlags = { "nested-keys": true, "split-join-keys": true };

// The formats the modules choose from: definition for info.formats and the
// label for the configuration entry.
export const keyFormats = {
    nested: {
        label: "Nested objects",
        definition: { flags: treeFlags, "list-fallback-format": "plain" }
    },
    flat: {
        label: "Flat keys, split at the delimiter",
        definition: { flags: treeFlags, "list-fallback-format": "plain" }
    },
    plain: {
        label: "Plain keys",
        definition: {}
    }
};

// Builds a framework definition with the defaults every JSON module shares.
// options: name, description, formats (names in the order of preference, the
// first is the default; entries of formatCatalog, keyFormats by default),
// and any other info keys, which override the defaults.
export function makeInfo(options, formatCatalog) {
    const catalog = formatCatalog || keyFormats;
    const values = {};
    const formats = {};
    for (let i = 0; i < options.formats.length; ++i) {
        const name = options.formats[i];
        values[name] = catalog[name].label;
        formats[name] = catalog[name].definition;
    }
    const info = {
        name: options.name,
        version: "1.0.0",
        description: options.description,
        "file-mode": "language-file",
        "file-extensions": ["json"],
        delimiter: ".",
        "modifies-existing-files": true,
        "translation-order-default": "keep_original",
        // An empty text in a translation file hides the fallback language's text.
        "save-empty-translations-default": false,
        "enable-id-extraction": true,
        "exclude-dirs": defaultExcludeDirs.slice(),
        configuration: [{
            name: "format",
            displayName: "Format",
            description: "How the translation IDs are laid out in the files",
            type: "enum",
            values: values,
            default: options.formats[0]
        }],
        formats: formats
    };
    const skip = ["name", "description", "formats"];
    const keys = Object.keys(options);
    for (let i = 0; i < keys.length; ++i) {
        if (skip.indexOf(keys[i]) < 0)
            info[keys[i]] = options[keys[i]];
    }
    return info;
}

// The exclusion list of a framework: the shared folders and its own.
export function excludeDirs(extra) {
    const result = defaultExcludeDirs.slice();
    for (let i = 0; i < extra.length; ++i) {
        if (result.indexOf(extra[i]) < 0)
            result.push(extra[i]);
    }
    return result;
}

// Whether an ID reads like natural-language text rather than a key: it holds
// a non-ASCII character or a space, the delimiter twice in a row, or ends
// with ".", "!" or "?".
export function readsAsText(key, delimiter) {
    if (/[^\u0000-\u007f]/.test(key) || key.indexOf(" ") >= 0)
        return true;
    if (delimiter !== "" && key.indexOf(delimiter + delimiter) >= 0)
        return true;
    return /[.!?]$/.test(key);
}

// Whether splitting the key at the delimiter gives a blank segment.
export function hasBlankSegment(key, delimiter) {
    const parts = key.split(delimiter);
    for (let i = 0; i < parts.length; ++i) {
        if (parts[i].trim() === "")
            return true;
    }
    return false;
}

// Whether one key equals the part of another before a delimiter ("button"
// beside "button.tooltip", usual in flat files): split at the delimiter, the
// first would be a text and a folder at once.
export function keysNestInEachOther(keys, delimiter) {
    const all = new KeyMap();
    for (let i = 0; i < keys.length; ++i)
        all.set(keys[i], true);
    for (let i = 0; i < keys.length; ++i) {
        const key = keys[i];
        for (let at = key.indexOf(delimiter); at >= 0; at = key.indexOf(delimiter, at + delimiter.length)) {
            if (all.has(key.slice(0, at)))
                return true;
        }
    }
    return false;
}

// The key format of the top-level keys of a file, given whether a value is
// an object or a list: any means nested; else keys that read as texts, have
// blank segments, or nest in each other mean plain; else a key holding the
// delimiter means flat; else nested.
export function detectFormatOfKeys(keys, hasCollection, delimiter) {
    if (hasCollection)
        return "nested";
    let hasDelimiter = false;
    for (let i = 0; i < keys.length; ++i) {
        if (readsAsText(keys[i], delimiter) || hasBlankSegment(keys[i], delimiter))
            return "plain";
        if (keys[i].indexOf(delimiter) >= 0)
            hasDelimiter = true;
    }
    if (!hasDelimiter)
        return "nested";
    return keysNestInEachOther(keys, delimiter) ? "plain" : "flat";
}

// Whether a key holds half of a surrogate pair (an escape such as "\uDFAA"
// without its other half). No translation ID can hold it (the project file
// could not write it): its entry is kept aside, not delivered and kept by a
// save as the file has it.
export function isKeptAside(key) {
    return /[\ud800-\udbff](?![\udc00-\udfff])|(?:^|[^\ud800-\udbff])[\udc00-\udfff]/.test(key);
}

// Whether a file's text may hold such a key: only an escape can spell one.
function mayHoldKeptAside(text) {
    return /\\u[dD][89a-fA-F][0-9a-fA-F]{2}/.test(text);
}

function scalarCount(node) {
    if (node.kind === "object" || node.kind === "array") {
        const values = node.kind === "object" ? node.entries.map(function (e) { return e.value; }) : node.items;
        let count = 0;
        for (let i = 0; i < values.length; ++i)
            count += scalarCount(values[i]);
        return count;
    }
    return 1;
}

// The key format a file's top-level object suggests, among the given ones
// (the first of them when the suggestion is not among them).
export function detectKeyFormat(root, delimiter, available) {
    const keys = [];
    let hasCollection = false;
    for (let i = 0; i < root.entries.length; ++i) {
        if (isKeptAside(root.entries[i].key))
            continue;
        const kind = root.entries[i].value.kind;
        hasCollection = hasCollection || kind === "object" || kind === "array";
        keys.push(root.entries[i].key);
    }
    const format = detectFormatOfKeys(keys, hasCollection, delimiter);
    return available.indexOf(format) >= 0 ? format : available[0];
}

// Parses a translation file for importData. Reports a syntax error or a top
// level that is no object through verbatrix and returns null then.
export function readTranslationFile(text) {
    if (verbatrix.checkAndReportJsonError(text))
        return null;
    let parsed;
    try {
        parsed = parseJson(text);
    } catch (error) {
        if (error.name !== "JsonSyntaxError")
            throw error;
        verbatrix.addError("JSON parse error: " + error.message, error.jsonLine);
        return null;
    }
    if (parsed.root.kind !== "object") {
        verbatrix.addError("The file must hold a JSON object at its top level", 1);
        return null;
    }
    return parsed;
}

// Parses a translation file for inspectFile: null when it is no JSON object.
export function inspectTranslationFile(text) {
    try {
        const parsed = parseCanonicalJson(text) || parseJson(text);
        return parsed.root.kind === "object" ? parsed : null;
    } catch (error) {
        if (error.name !== "JsonSyntaxError")
            throw error;
        return null;
    }
}

// detectKeyFormat for the plain value of a top-level object.
function detectValueFormat(object, delimiter, available) {
    const keys = Object.keys(object);
    let hasCollection = false;
    for (let i = 0; i < keys.length && !hasCollection; ++i)
        hasCollection = object[keys[i]] !== null && typeof object[keys[i]] === "object";
    const format = detectFormatOfKeys(keys, hasCollection, delimiter);
    return available.indexOf(format) >= 0 ? format : available[0];
}

// The text a translation shows for a plain scalar, as scalarText does for
// its node in a file laid out as JSON.stringify lays it out.
function valueText(value) {
    switch (typeof value) {
    case "string":
        return value;
    case "number":
        return JSON.stringify(value);
    case "boolean":
        return value ? "true" : "false";
    default:
        return "";
    }
}

// The content a save starts from: null for a new file; throws when the file
// does not parse or holds no object, so that it is not overwritten.
export function readExistingFile(existing) {
    const parsed = parseExisting(existing);
    if (parsed && parsed.root.kind !== "object")
        throw fileError("The existing file holds no JSON object at its top level; it was left unchanged", 1);
    return parsed;
}

// Keeps the order of saveTranslation calls while the tree of keys grows: a
// key's place is where it was first given.
// nodes[i] is the child of keys[i]. Saves come in runs below one parent, so
// the last child asked for is kept at hand. Most nodes are texts, which get
// no lists or map of their own: until a first child, keys and nodes are a
// shared empty list and children is null.
const noChildren = [];

function OrderedTree() {
    this.keys = noChildren;
    this.nodes = noChildren;
    this.children = null;
    this.text = null;
    this.lastKey = null;
    this.lastChild = null;
}

OrderedTree.prototype.child = function (key) {
    if (this.lastChild !== null && this.lastKey === key)
        return this.lastChild;
    if (this.children === null) {
        this.children = new KeyMap();
        this.keys = [];
        this.nodes = [];
    }
    let child = this.children.get(key);
    if (child === undefined) {
        child = new OrderedTree();
        this.children.set(key, child);
        this.keys.push(key);
        this.nodes.push(child);
    }
    this.lastKey = key;
    this.lastChild = child;
    return child;
};

// Whether an object node holds the keys in this order, each once.
function holdsKeysInOrder(objectNode, keys) {
    const entries = objectNode.entries;
    if (entries.length !== keys.length)
        return false;
    for (let i = 0; i < keys.length; ++i) {
        if (entries[i].key !== keys[i])
            return false;
    }
    return true;
}

function isIndexSequence(keys) {
    for (let i = 0; i < keys.length; ++i) {
        if (keys[i] !== String(i))
            return false;
    }
    return keys.length > 0;
}

function isIndex(key) {
    return /^(?:0|[1-9][0-9]*)$/.test(key);
}

// What an existing value keeps when the project gives no text for it: the
// value itself where it holds nothing on purpose ("", null, {}, []) or only
// such values; of an object, the entries that do; null when nothing stays.
function keptValue(node) {
    if (isEmptyValue(node))
        return node;
    if (node.kind === "array") {
        for (let i = 0; i < node.items.length; ++i) {
            if (keptValue(node.items[i]) !== node.items[i])
                return null;
        }
        return node;
    }
    if (node.kind !== "object")
        return null;
    const entries = [];
    let whole = true;
    for (let i = 0; i < node.entries.length; ++i) {
        const kept = isKeptAside(node.entries[i].key) ? node.entries[i].value : keptValue(node.entries[i].value);
        whole = whole && kept === node.entries[i].value;
        if (kept !== null)
            entries.push(kept === node.entries[i].value ? node.entries[i] : withValue(node.entries[i], kept));
    }
    if (whole)
        return node;
    return entries.length > 0 ? objectNode(entries, node) : null;
}

// Whether an existing entry the project saves nothing at is one the
// program set aside when it read the file: every key from the top down to
// it is blank (split at the delimiter in the flat format; in the plain
// format only a text at the top level, whose ID is the key alone). The
// project shows no such entry, so a save writes it as it stands.
function isSetAsideEntry(entry, blankPath, isRoot, format, delimiter) {
    if (!blankPath)
        return false;
    if (format === "plain")
        return isRoot && entry.key.trim() === "" && entry.value.kind !== "object" && entry.value.kind !== "array";
    const keys = format === "flat" ? entry.key.split(delimiter) : [entry.key];
    return keys.every(function (key) { return key.trim() === ""; });
}

// The nodes of a tree of saved texts. An existing array stays an array while
// the saved keys are indexes, up to the last index saved or kept; an index
// that receives nothing is null, so the later items keep their indexes.
// With nothing to go by, an object whose keys are "0".."n-1" becomes an
// array. The top level stays an object whatever its keys. Existing entries
// that hold nothing on purpose and receive no text stay in their place.
// blankPath: whether every key above is blank (see isSetAsideEntry); format
// and delimiter those of the save.
function treeToNode(tree, existing, isRoot, blankPath, format, delimiter) {
    if (tree.keys.length === 0 && !isRoot)
        return textNode(tree.text === null ? "" : tree.text, existing);
    const existingKind = existing ? existing.kind : null;
    let asArray = false;
    if (!isRoot && existingKind === "array")
        asArray = tree.keys.every(isIndex);
    else if (!isRoot && existingKind !== "object")
        asArray = isIndexSequence(tree.keys);
    if (asArray) {
        let last = -1;
        for (let i = 0; i < tree.keys.length; ++i)
            last = Math.max(last, Number(tree.keys[i]));
        const oldItems = existingKind === "array" ? existing.items : [];
        for (let i = last + 1; i < oldItems.length; ++i) {
            if (keptValue(oldItems[i]) !== null)
                last = i;
        }
        const items = [];
        for (let i = 0; i <= last; ++i) {
            const child = tree.children.get(String(i));
            const old = i < oldItems.length ? oldItems[i] : null;
            if (child !== undefined)
                items.push(treeToNode(child, old, false, false, format, delimiter));
            else
                items.push((old && keptValue(old)) || { kind: "null", raw: "null" });
        }
        return arrayNode(items, existing);
    }
    const entries = [];
    const existingObject = existingKind === "object" ? existing : null;
    if (existingObject && holdsKeysInOrder(existingObject, tree.keys)) {
        // Every entry saved again in its place: nothing to look up or keep.
        for (let i = 0; i < tree.keys.length; ++i) {
            const old = existingObject.entries[i];
            entries.push(withValue(old, treeToNode(tree.nodes[i], old.value, false,
                blankPath && isSetAsideEntry(old, true, isRoot, format, delimiter), format, delimiter)));
        }
        return objectNode(entries, existingObject);
    }
    for (let i = 0; i < tree.keys.length; ++i) {
        const key = tree.keys[i];
        const below = blankPath && isSetAsideEntry({ key: key, value: { kind: "object" } }, true, isRoot, format,
            delimiter);
        entries.push(makeEntry(key, treeToNode(tree.children.get(key), childNode(existing, key), false, below, format,
            delimiter), existingObject));
    }
    if (!existingObject)
        return objectNode(entries);
    const keep = function (entry) {
        if (isSetAsideEntry(entry, blankPath, isRoot, format, delimiter))
            return entry;
        const kept = isKeptAside(entry.key) ? entry.value : keptValue(entry.value);
        return kept === null ? null : withValue(entry, kept);
    };
    const lastCopy = lastCopies(existingObject);
    const merged = lastCopy.size < existingObject.entries.length
        ? withRepeatedKeys(entries, existingObject.entries, lastCopy, keep)
        : withKeptEntries(entries, entryKey, existingObject.entries, entryKey, keep);
    return objectNode(merged, existingObject);
}

// The index of each key's last entry in an object node.
function lastCopies(objectNode) {
    const last = new KeyMap();
    for (let i = 0; i < objectNode.entries.length; ++i)
        last.set(objectNode.entries[i].key, i);
    return last;
}

// The entries to write over an object that gives a key twice, in the file's
// order: a saved key takes the place of its last copy (the one JSON.parse
// reads), its earlier copies stay as they stand, a key the file lacks
// follows the saved key before it; keep as for withKeptEntries.
function withRepeatedKeys(saved, fileEntries, lastCopy, keep) {
    const savedAt = new KeyMap();
    const newAfter = [];
    const newFirst = [];
    let anchor = -1;
    for (let i = 0; i < saved.length; ++i) {
        savedAt.set(saved[i].key, i);
        newAfter.push([]);
        if (lastCopy.has(saved[i].key))
            anchor = i;
        else if (anchor < 0)
            newFirst.push(saved[i]);
        else
            newAfter[anchor].push(saved[i]);
    }
    const result = newFirst.slice();
    for (let i = 0; i < fileEntries.length; ++i) {
        const entry = fileEntries[i];
        const at = savedAt.get(entry.key);
        if (at === undefined) {
            const kept = keep(entry);
            if (kept !== null)
                result.push(kept);
        } else if (lastCopy.get(entry.key) !== i) {
            result.push(entry);
        } else {
            result.push(saved[at]);
            Array.prototype.push.apply(result, newAfter[at]);
        }
    }
    return result;
}

// The 1-based lines of the keys an object gives a second time, in file
// order (JSON.parse reads the last copy). A file of strings only is not
// looked into below its top level, as its reader does not.
function repeatedKeyLines(root, stringsOnly) {
    const lines = [];
    function walk(node) {
        const isObject = node.kind === "object";
        const seen = isObject ? new KeyMap() : null;
        const count = isObject ? node.entries.length : node.items.length;
        for (let i = 0; i < count; ++i) {
            const value = isObject ? node.entries[i].value : node.items[i];
            if (isObject) {
                const entry = node.entries[i];
                if (isKeptAside(entry.key))
                    continue;
                if (seen.has(entry.key))
                    lines.push(entry.line !== undefined ? entry.line : value.line);
                else
                    seen.set(entry.key, true);
            }
            if (!stringsOnly && (value.kind === "object" || value.kind === "array"))
                walk(value);
        }
    }
    walk(root);
    return lines;
}

export const repeatedKeyWarning = "a key is given twice in one object; its last value is read, as JSON.parse reads it";

function entryKey(entry) {
    return entry.key;
}

// Where the values below the top level of a file stand, by their plain ID
// (the keys on the way joined with the delimiter): a save in the plain
// format writes them there, so that a nested file whose project reads its
// IDs plain keeps its shape. Null for an ID that is also a top-level key or
// stands in two places, which stays at the top.
function nestedPlainIds(root, delimiter) {
    const placed = new KeyMap();
    const twice = new KeyMap();
    const rootKeys = new KeyMap();
    for (let i = 0; i < root.entries.length; ++i)
        rootKeys.set(root.entries[i].key, true);
    const keys = [];
    function walk(node) {
        const isObject = node.kind === "object";
        const count = isObject ? node.entries.length : node.items.length;
        for (let i = 0; i < count; ++i) {
            keys.push(isObject ? node.entries[i].key : String(i));
            const value = isObject ? node.entries[i].value : node.items[i];
            const size = value.kind === "object" ? value.entries.length
                : value.kind === "array" ? value.items.length : 0;
            if (size > 0) {
                walk(value);
            } else if (keys.length > 1) {
                const joined = keys.join(delimiter);
                if (placed.has(joined))
                    twice.set(joined, true);
                placed.set(joined, keys.slice());
            }
            keys.pop();
        }
    }
    walk(root);
    return function (id) {
        return placed.has(id) && !rootKeys.has(id) && !twice.has(id) ? placed.get(id) : null;
    };
}

// The tree of a plain save with the IDs the file holds below its top level
// moved to where they stand.
function placedTree(tree, root, delimiter) {
    const placeOf = nestedPlainIds(root, delimiter);
    const placed = new OrderedTree();
    for (let i = 0; i < tree.keys.length; ++i) {
        const keys = placeOf(tree.keys[i]) || [tree.keys[i]];
        let node = placed;
        for (let j = 0; j < keys.length; ++j)
            node = node.child(keys[j]);
        node.text = tree.nodes[i].text;
    }
    return placed;
}

// The program's native reader and writer of these files, or null where the
// engine offers none. It reads and saves them as the script below does,
// without the heap of a large file's objects, and declines what it does
// not take, which the script then reads or saves.
function nativeJson() {
    return typeof fileioNative !== "undefined" && typeof fileioNative.readJson === "function" ? fileioNative : null;
}

// Builds a key/value fileio object.
// options: formats (names as in makeInfo), delimiter, indent (default "  "),
// stringsOnly (a message that is no string is an error at its line),
// inspectResult (properties added to every inspectFile answer).
export function createKeyFileio(options) {
    const delimiter = options.delimiter || ".";
    const indent = options.indent === undefined ? "  " : options.indent;
    let save = null;

    // The texts kept aside by the last deliver, and the line of the first.
    let keptAside = { count: 0, line: -1 };

    function reportKeptAside() {
        if (keptAside.count > 0) {
            verbatrix.addFileWarning(keptAside.count + " text(s) kept aside: their keys hold half of a UTF-16 "
                + "surrogate pair (an escape such as \\uDFAA without its other half), which no translation ID can "
                + "hold. They are not shown and stay in the file as they are.", keptAside.line);
        }
        keptAside = { count: 0, line: -1 };
    }

    function deliver(path, node, format) {
        if (node.kind === "object" || node.kind === "array") {
            if (options.stringsOnly) {
                verbatrix.addError("The message '" + path.join(delimiter) + "' is not a string", node.line);
                return;
            }
            const count = node.kind === "object" ? node.entries.length : node.items.length;
            for (let i = 0; i < count; ++i) {
                const key = node.kind === "object" ? node.entries[i].key : String(i);
                const value = node.kind === "object" ? node.entries[i].value : node.items[i];
                if (node.kind === "object" && isKeptAside(key)) {
                    keptAside.count += scalarCount(value);
                    if (keptAside.line < 0)
                        keptAside.line = node.entries[i].line !== undefined ? node.entries[i].line : value.line;
                    continue;
                }
                deliver(path.concat(format === "flat" ? key.split(delimiter) : [key]), value, format);
            }
            return;
        }
        if (options.stringsOnly && node.kind !== "string") {
            verbatrix.addError("The message '" + path.join(delimiter) + "' is not a string", node.line);
            return;
        }
        // Formats without nested keys keep the whole key as one segment.
        verbatrix.addTranslation(format === "plain" ? [path.join(delimiter)] : path, scalarText(node));
    }

    function deliverValue(path, value, format) {
        if (value !== null && typeof value === "object") {
            const isArray = Array.isArray(value);
            const keys = isArray ? null : Object.keys(value);
            const count = isArray ? value.length : keys.length;
            for (let i = 0; i < count; ++i) {
                const key = isArray ? String(i) : keys[i];
                deliverValue(path.concat(format === "flat" ? key.split(delimiter) : [key]), value[key], format);
            }
            return;
        }
        verbatrix.addTranslation(format === "plain" ? [path.join(delimiter)] : path, valueText(value));
    }

    // The batch of a save as saveTranslation calls, once the native writer
    // declined it (or the module is given single entries after it).
    function takeBatch() {
        save.batched = false;
        const batch = fileioNative.batch();
        const segments = batch.segments;
        const counts = batch.counts;
        const texts = batch.texts;
        const nested = save.format === "nested";
        let from = 0;
        for (let i = 0; i < counts.length; ++i) {
            const to = from + counts[i];
            let node = save.tree;
            if (nested) {
                for (let j = from; j < to; ++j)
                    node = node.child(segments[j]);
            } else {
                node = node.child(segments.slice(from, to).join(delimiter));
            }
            node.text = texts[i];
            from = to;
        }
    }

    return {
        // A save writes the entries of blank keys as they stand (isSetAsideEntry).
        keepsSetAsideEntries: true,

        inspectFile: function (text) {
            const parsed = inspectTranslationFile(text);
            const result = {};
            if (parsed)
                result.format = detectKeyFormat(parsed.root, delimiter, options.formats);
            const extra = options.inspectResult || {};
            const keys = Object.keys(extra);
            for (let i = 0; i < keys.length; ++i)
                result[keys[i]] = extra[keys[i]];
            return result;
        },

        importData: function (text, formatName) {
            const native = nativeJson();
            const read = native !== null ? native.readJson(text, options.stringsOnly === true) : null;
            if (read !== null && read.ok) {
                let format = formatName;
                if (!format) {
                    let hasCollection = false;
                    for (let i = 0; i < read.collections.length && !hasCollection; ++i)
                        hasCollection = read.collections[i];
                    format = detectFormatOfKeys(read.rootKeys, hasCollection, delimiter);
                    if (options.formats.indexOf(format) < 0)
                        format = options.formats[0];
                    verbatrix.setFileFormat(format);
                }
                native.deliverJson(format, delimiter, verbatrix);
                return;
            }
            // A usual pretty-printed file is delivered from JSON.parse's value;
            // lines, which only name messages that are no strings, need nodes.
            const canonical = options.stringsOnly || mayHoldKeptAside(text) ? null : parseCanonicalValue(text);
            if (canonical && canonical.value !== null && typeof canonical.value === "object"
                && !Array.isArray(canonical.value)) {
                const object = canonical.value;
                let format = formatName;
                if (!format) {
                    format = detectValueFormat(object, delimiter, options.formats);
                    verbatrix.setFileFormat(format);
                }
                const keys = Object.keys(object);
                for (let i = 0; i < keys.length; ++i)
                    deliverValue(format === "flat" ? keys[i].split(delimiter) : [keys[i]], object[keys[i]], format);
                return;
            }
            const parsed = readTranslationFile(text);
            if (!parsed)
                return;
            let format = formatName;
            if (!format) {
                format = detectKeyFormat(parsed.root, delimiter, options.formats);
                verbatrix.setFileFormat(format);
            }
            const root = parsed.root;
            for (let i = 0; i < root.entries.length; ++i) {
                const key = root.entries[i].key;
                if (isKeptAside(key)) {
                    keptAside.count += scalarCount(root.entries[i].value);
                    if (keptAside.line < 0)
                        keptAside.line = root.entries[i].line !== undefined ? root.entries[i].line
                                                                            : root.entries[i].value.line;
                    continue;
                }
                deliver(format === "flat" ? key.split(delimiter) : [key], root.entries[i].value, format);
            }
            const repeated = repeatedKeyLines(root, options.stringsOnly === true);
            for (let i = 0; i < repeated.length; ++i)
                verbatrix.addFileWarning(repeatedKeyWarning, repeated[i]);
            reportKeptAside();
        },

        prepareExport: function (path, configuration, language) {
            const format = configuration && options.formats.indexOf(configuration.format) >= 0
                ? configuration.format : options.formats[0];
            save = { path: path, language: language, format: format, tree: new OrderedTree() };
        },

        saveTranslation: function (idPath, text) {
            if (!save)
                throw new Error("saveTranslation called before prepareExport");
            if (save.batched)
                takeBatch();
            const segments = save.format === "nested" ? idPath : [idPath.join(delimiter)];
            let node = save.tree;
            for (let i = 0; i < segments.length; ++i)
                node = node.child(segments[i]);
            node.text = text;
        },

        // The program's batch of saveTranslation calls (fileioNative): kept
        // there for the native writer, or taken in one loop, since a call
        // into the module per entry costs more than what saveTranslation
        // does with it.
        saveTranslationList: function () {
            if (!save)
                throw new Error("saveTranslation called before prepareExport");
            save.batched = true;
            if (nativeJson() === null || save.tree.keys.length > 0)
                takeBatch();
        },

        getSaveFile: function (existing) {
            if (!save)
                throw new Error("getSaveFile called before prepareExport");
            if (save.batched) {
                const saved = fileioNative.saveJson(existing, save.format, delimiter, indent);
                if (saved !== null) {
                    save = null;
                    return saved;
                }
                takeBatch();
            }
            const parsed = readExistingFile(existing);
            const tree = save.format === "plain" && parsed ? placedTree(save.tree, parsed.root, delimiter) : save.tree;
            const root = treeToNode(tree, parsed ? parsed.root : null, true, true, save.format, delimiter);
            save = null;
            return writeFile(root, parsed, indent);
        }
    };
}

// Rethrown as is by callers that catch only syntax errors.
export { JsonSyntaxError };
