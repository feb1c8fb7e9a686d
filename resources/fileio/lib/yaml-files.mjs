// Reading and writing YAML translation files for the generic, Rails and Ember
// modules.
//
// Values are read by js-yaml. Writing builds the file again from the saved
// texts with our own block-style emitter, and takes from the existing file
// what the parsed values do not hold: comment and blank lines, the spelling
// of keys and of values that did not change, the indent and the final
// newline. A line scan of the existing file finds these; everything it
// returns is checked against js-yaml's reading, so a file the scan misreads
// loses comments but never texts.
//
// Runs in the program's script engine (Qt 6.4), so it keeps to what that
// knows: no object spread, class fields, async, named groups or lookbehind.

import * as yaml from "../vendor/js-yaml.mjs";
import { fileError } from "./file-errors.mjs";
import { KeyMap } from "./json.mjs";

// Booleans and numbers are texts to us: js-yaml's core types would turn
// "1.0" into 1 and "0x10" into 16, so they keep their source text instead.
function keepSourceText(type) {
    return new yaml.Type(type.tag, {
        kind: "scalar",
        resolve: type.resolve,
        construct: function (data) { return data; }
    });
}

// The core schema plus merge keys, without timestamps.
const loadSchema = yaml.FAILSAFE_SCHEMA.extend({
    implicit: [
        yaml.types.null,
        keepSourceText(yaml.types.bool),
        keepSourceText(yaml.types.int),
        keepSourceText(yaml.types.float),
        yaml.types.merge
    ]
});

const pathSeparator = "\u0000";

// --- quoted texts over lines -----------------------------------------------

const quotedEscapes = {
    "0": "\u0000", a: "\u0007", b: "\b", t: "\t", "\t": "\t", n: "\n", v: "\v", f: "\f", r: "\r", e: "\u001b",
    " ": " ", "\"": "\"", "/": "/", "\\": "\\", N: "\u0085", _: "\u00a0", L: "\u2028", P: "\u2029"
};

function isLineBreak(c) {
    return c === "\n" || c === "\r";
}

function isWhite(c) {
    return c === " " || c === "\t";
}

// The quoted scalar that starts at input[start], folded over its lines as
// YAML 1.2 (7.3) folds flow scalars: the white space around a line break
// goes, the break becomes a blank and each empty line after it a line
// break; in double quotes an escaped line break joins the lines, keeping
// the white space before it and a line break for each empty line after it.
// { text, end } with end the index after the closing quote, or null where
// the scalar is one js-yaml has refused or reads otherwise anyway.
function readQuotedOverLines(input, start) {
    const quote = input.charAt(start);
    let result = "";
    // The end of the result but for the white space written last, which a
    // line break drops; escaped white space stays.
    let kept = 0;
    let i = start + 1;
    // From the line break at i over the white space after it and the empty
    // lines after that: their count, i left on the next content.
    function skipBreaks() {
        let emptyLines = 0;
        for (;;) {
            i += input.charAt(i) === "\r" && input.charAt(i + 1) === "\n" ? 2 : 1;
            while (isWhite(input.charAt(i)))
                ++i;
            if (!isLineBreak(input.charAt(i)))
                return emptyLines;
            ++emptyLines;
        }
    }
    function breaks(count) {
        let text = "";
        for (let n = 0; n < count; ++n)
            text += "\n";
        return text;
    }
    while (i < input.length) {
        const c = input.charAt(i);
        if (c === quote) {
            if (quote === "'" && input.charAt(i + 1) === "'") {
                result += "'";
                kept = result.length;
                i += 2;
                continue;
            }
            return { text: result, end: i + 1 };
        }
        if (isLineBreak(c)) {
            result = result.slice(0, kept);
            const emptyLines = skipBreaks();
            result += emptyLines === 0 ? " " : breaks(emptyLines);
            kept = result.length;
            continue;
        }
        if (c !== "\\" || quote === "'") {
            result += c;
            ++i;
            if (!isWhite(c))
                kept = result.length;
            continue;
        }
        const e = input.charAt(i + 1);
        if (isLineBreak(e)) {
            ++i;
            result += breaks(skipBreaks());
        } else if (Object.prototype.hasOwnProperty.call(quotedEscapes, e)) {
            result += quotedEscapes[e];
            i += 2;
        } else {
            const digits = e === "x" ? 2 : e === "u" ? 4 : e === "U" ? 8 : 0;
            const hex = input.slice(i + 2, i + 2 + digits);
            if (digits === 0 || hex.length !== digits || !/^[0-9A-Fa-f]+$/.test(hex))
                return null;
            const code = parseInt(hex, 16);
            if (code > 0x10ffff)
                return null;
            result += code <= 0xffff ? String.fromCharCode(code)
                                     : String.fromCharCode(((code - 0x10000) >> 10) + 0xd800,
                                                           ((code - 0x10000) & 0x3ff) + 0xdc00);
            i += 2 + digits;
        }
        kept = result.length;
    }
    return null;
}

// Where a node's content starts, from where js-yaml began to look for it:
// past white space, line breaks, comments, tags and anchors; -1 for none
// before to.
function contentStart(input, i, to) {
    while (i < to) {
        const c = input.charAt(i);
        if (isWhite(c) || isLineBreak(c)) {
            ++i;
        } else if (c === "#") {
            while (i < to && !isLineBreak(input.charAt(i)))
                ++i;
        } else if (c === "!" || c === "&") {
            while (i < to && !isWhite(input.charAt(i)) && !isLineBreak(input.charAt(i)))
                ++i;
        } else {
            return i;
        }
    }
    return -1;
}

// js-yaml keeps the white space before a line break inside quotes and drops
// the empty lines after an escaped line break, where YAML and Ruby's reader
// drop the one and keep the others. This listener of its parser reads every
// quoted text that spans lines again, by YAML's rule, before the parser
// stores it (under its key, in its list, as its anchor's value), so the
// script road reads these texts as the program's native reader does.
function quotedFolding() {
    const opened = [];
    return function (event, state) {
        if (event === "open") {
            opened.push(state.position);
            return;
        }
        const from = opened.pop();
        if (state.kind !== "scalar" || typeof state.result !== "string")
            return;
        const input = state.input;
        const to = state.position;
        const quote = input.charAt(to - 1);
        if (quote !== "\"" && quote !== "'")
            return;
        const start = contentStart(input, from, to);
        if (start < 0 || input.charAt(start) !== quote)
            return;
        // Searched within the scalar only: a search of the rest of a large
        // file for each text would make the read quadratic.
        let i = start + 1;
        while (i < to && !isLineBreak(input.charAt(i)))
            ++i;
        if (i >= to)
            return;
        const read = readQuotedOverLines(input, start);
        if (read === null || read.end !== to)
            return;
        state.result = read.text;
        if (state.anchor !== null)
            state.anchorMap[state.anchor] = read.text;
    };
}

// duplicates, when given, receives the 1-based line of the first key a map
// gives twice: Ruby's reader takes such files (the last value wins), so they
// are read that way instead of refused. Without it, such a key is an error.
export function loadYaml(text, duplicates) {
    try {
        return yaml.load(text, { schema: loadSchema, listener: quotedFolding() });
    } catch (error) {
        if (!duplicates || !error || error.name !== "YAMLException" || error.reason !== "duplicated mapping key")
            throw error;
        duplicates.push(error.mark ? error.mark.line + 1 : -1);
        // json: later keys override earlier ones, as JSON.parse and Ruby do.
        return yaml.load(text, { schema: loadSchema, json: true, listener: quotedFolding() });
    }
}

// How many entries (keys and items at every depth, those that aliases and
// merge keys stand for included) a text may read as: twice the most it can
// write out itself (a line holds an item, its key and a flow collection's
// first item, the collection one more for each comma), and never less than
// 10,000. Past those, aliases may
// add at most as many entries as the file writes out, the ratio YAML
// libraries hold against alias bombs. js-yaml shares what an alias names,
// but every walk over the texts would visit each copy: 600,000 texts for
// six levels of nine aliases in 713 characters, hundreds of thousands for a
// 256 KB fan of one small map, or without end for an alias inside its
// anchor. The program's native reader counts its copies against the same
// ratio as it reads (YamlBlockDocument::entryLimit).
export function entryLimit(text) {
    const lines = text.split("\n").length;
    const commas = text.split(",").length - 1;
    return Math.max(10000, 2 * (3 * lines + commas));
}

// Throws the file's error (a fileError with the 1-based line) where the
// loaded value of text holds more entries than entryLimit allows; the line is
// that of the alias or the map through which the walk passed the limit.
export function checkExpansion(value, text) {
    if (value === null || typeof value !== "object")
        return;
    const limit = entryLimit(text);
    let count = 0;
    // Without recursion: a cycle runs as deep as the limit.
    const frames = [{ value: value, names: Object.keys(value), next: 0, key: null }];
    while (frames.length > 0) {
        const frame = frames[frames.length - 1];
        if (frame.next >= frame.names.length) {
            frames.pop();
            continue;
        }
        const key = frame.names[frame.next++];
        if (++count > limit) {
            const keys = [];
            for (let i = 1; i < frames.length; ++i)
                keys.push(frames[i].key);
            keys.push(key);
            throw expansionError(text, expansionLine(text, keys));
        }
        const child = frame.value[key];
        if (child !== null && typeof child === "object")
            frames.push({ value: child, names: Object.keys(child), next: 0, key: key });
    }
}

// The error of a file whose aliases expand it past entryLimit, at a line.
export function expansionError(text, line) {
    return fileError("Aliases and merge keys expand the file to more than " + entryLimit(text)
        + " entries, the most a file of " + text.split("\n").length + " lines may hold; it is not read", line);
}

// The 1-based line of the deepest of keys' entries that the file writes
// itself (below it the entries are copies), else of the file's first alias.
function expansionLine(text, keys) {
    const scan = scanYaml(text);
    // From the top down: what lies below a copy is no entry of the file,
    // and a cycle makes keys thousands long.
    let found = undefined;
    let key = "";
    for (let n = 0; n < keys.length; ++n) {
        key = n === 0 ? keys[0] : key + pathSeparator + keys[n];
        const entry = scan.entries.get(key);
        if (entry === undefined)
            break;
        found = entry;
    }
    if (found !== undefined)
        return found.line + 1;
    const lines = text.split("\n");
    for (let i = 0; i < lines.length; ++i) {
        if (/(^|[ \t,\[{])\*[^ \t,\[\]{}]/.test(lines[i]))
            return i + 1;
    }
    return 1;
}

export function isMap(value) {
    return value !== null && typeof value === "object" && !Array.isArray(value);
}

function scalarText(value) {
    return value === null || value === undefined ? "" : String(value);
}

// The leaves of a loaded value in document order: { keys, text, empty },
// keys being the map keys down to the leaf, with "0", "1"... for sequence
// items; empty is "map" or "seq" for an empty collection (whose text is "").
// A JavaScript object lists integer-like keys ("404", "2") first, so the map
// keys follow the order of a scan of the text (scanYaml) where it has them;
// base is the path of value in that scan.
export function leavesOf(value, scan, base) {
    const result = [];
    collectLeaves(value, base || [], (base || []).length, scan || null, result);
    return result;
}

function collectLeaves(value, keys, skip, scan, result) {
    if (Array.isArray(value)) {
        if (value.length === 0)
            result.push({ keys: keys.slice(skip), text: "", empty: "seq" });
        for (let i = 0; i < value.length; ++i)
            collectLeaves(value[i], keys.concat([String(i)]), skip, scan, result);
    } else if (isMap(value)) {
        const names = mapKeys(value, keys, scan);
        if (names.length === 0)
            result.push({ keys: keys.slice(skip), text: "", empty: "map" });
        for (let i = 0; i < names.length; ++i)
            collectLeaves(value[names[i]], keys.concat([names[i]]), skip, scan, result);
    } else {
        result.push({ keys: keys.slice(skip), text: scalarText(value), empty: null });
    }
}

// The keys of a loaded map at path in document order: the scan's order when
// it holds exactly the map's keys (merge keys and flow maps it does not
// follow), else the object's order.
export function mapKeys(map, path, scan) {
    const names = Object.keys(map);
    const scanned = scan ? scan.children.get(pathKey(path)) : undefined;
    if (scanned === undefined || scanned.length !== names.length)
        return names;
    for (let i = 0; i < scanned.length; ++i) {
        if (!Object.prototype.hasOwnProperty.call(map, scanned[i]))
            return names;
    }
    return scanned;
}

// The loaded value at a path of keys, or undefined.
export function valueAt(value, keys) {
    let current = value;
    for (let i = 0; i < keys.length; ++i) {
        if (current === null || typeof current !== "object"
            || !Object.prototype.hasOwnProperty.call(current, keys[i]))
            return undefined;
        current = current[keys[i]];
    }
    return current;
}

export function pathKey(keys) {
    return keys.join(pathSeparator);
}

// --- line scan -------------------------------------------------------------

function leadingSpaces(line) {
    let i = 0;
    while (i < line.length && line.charAt(i) === " ")
        ++i;
    return i;
}

function isBlank(line) {
    return line.trim() === "";
}

function isComment(line) {
    return line.trim().charAt(0) === "#";
}

function isDash(body) {
    return body === "-" || body.indexOf("- ") === 0 || body.indexOf("-\t") === 0;
}

// The key of a block mapping line: { raw, part, rest } with raw the key as
// written, part the text before the colon and rest the text after it; null
// when the line holds no simple key.
function splitKey(body) {
    const first = body.charAt(0);
    let end = -1;
    if (first === "\"") {
        for (let i = 1; i < body.length; ++i) {
            const c = body.charAt(i);
            if (c === "\\") {
                ++i;
            } else if (c === "\"") {
                end = i + 1;
                break;
            }
        }
    } else if (first === "'") {
        for (let i = 1; i < body.length; ++i) {
            if (body.charAt(i) === "'") {
                if (body.charAt(i + 1) === "'") {
                    ++i;
                } else {
                    end = i + 1;
                    break;
                }
            }
        }
    } else if (first === "?" || first === "#" || first === "[" || first === "{" || first === "" ) {
        return null;
    }
    let colon = -1;
    if (end >= 0) {
        let i = end;
        while (i < body.length && (body.charAt(i) === " " || body.charAt(i) === "\t"))
            ++i;
        if (body.charAt(i) !== ":")
            return null;
        colon = i;
    } else {
        for (let i = 0; i < body.length; ++i) {
            const c = body.charAt(i);
            if (c === "#" && i > 0 && (body.charAt(i - 1) === " " || body.charAt(i - 1) === "\t"))
                return null;
            if (c === ":" && (i + 1 === body.length || body.charAt(i + 1) === " " || body.charAt(i + 1) === "\t")) {
                colon = i;
                break;
            }
        }
        if (colon < 0)
            return null;
    }
    if (colon + 1 < body.length && body.charAt(colon + 1) !== " " && body.charAt(colon + 1) !== "\t")
        return null;
    const part = body.slice(0, colon);
    return { raw: part.trim(), part: part, rest: body.slice(colon + 1) };
}

// What the text after "key:" or "- " holds once anchors and tags are
// skipped: "" (nothing, so a nested block follows), "block" (a literal or
// folded scalar) or "scalar".
function valueKind(rest) {
    let text = rest.trim();
    for (;;) {
        const c = text.charAt(0);
        if (c !== "&" && c !== "!")
            break;
        const space = text.search(/[ \t]/);
        text = space < 0 ? "" : text.slice(space).trim();
    }
    if (text === "" || text.charAt(0) === "#")
        return "";
    return text.charAt(0) === "|" || text.charAt(0) === ">" ? "block" : "scalar";
}

// Whether the text after "key:" is no more than a comment, so the key line
// of a nested block may keep it. Anchors and tags are not kept: aliases are
// written resolved.
function commentOnly(rest) {
    const text = rest.trim();
    return text === "" || text.charAt(0) === "#";
}

const keyCache = new KeyMap();

// A plain scalar that the load schema reads as its own text: it starts with
// no indicator, holds no comment, mapping colon or tab, and is no spelling
// of null (bool, int and float keep their source text there). Anything else
// goes to js-yaml.
const selfPlainPattern = /^[A-Za-z0-9_\u00a1-\ud7ff][^\t]*$/;

function readsAsItself(plain) {
    return selfPlainPattern.test(plain) && plain.indexOf(": ") < 0 && plain.indexOf(" #") < 0
        && plain.charAt(plain.length - 1) !== ":" && plain.charAt(plain.length - 1) !== " "
        && plain !== "null" && plain !== "Null" && plain !== "NULL";
}

// The text of a one-line scalar as written after "key:" or "-", read
// lexically, or undefined where that takes js-yaml: plain scalars as
// readsAsItself takes them, single-quoted ones, and double-quoted ones
// without escapes, each alone on the line.
function lexicalScalar(written) {
    // Blanks only: a no-break space after a plain text is part of it.
    const text = written.replace(/^[ \t]+|[ \t]+$/g, "");
    const first = text.charAt(0);
    if (first === "'") {
        const inner = text.slice(1, text.length - 1);
        if (text.length < 2 || text.charAt(text.length - 1) !== "'" || inner.replace(/''/g, "").indexOf("'") >= 0)
            return undefined;
        return inner.replace(/''/g, "'");
    }
    if (first === "\"") {
        const inner = text.slice(1, text.length - 1);
        if (text.length < 2 || text.charAt(text.length - 1) !== "\"" || /["\\]/.test(inner))
            return undefined;
        return inner;
    }
    return readsAsItself(text) ? text : undefined;
}

// The key js-yaml makes of a key as written ("'yes'" and yes both give yes).
// Most keys are plain words that read as themselves; one js-yaml parse per
// key would cost more than the rest of a large file's scan.
function keyValue(raw) {
    if (readsAsItself(raw))
        return raw;
    if (keyCache.has(raw))
        return keyCache.get(raw);
    let key = raw;
    try {
        const parsed = loadYaml(raw + ": 0");
        if (isMap(parsed) && Object.keys(parsed).length === 1)
            key = Object.keys(parsed)[0];
    } catch (error) {
        key = raw;
    }
    keyCache.set(raw, key);
    return key;
}

// The index of the line on which a quoted value that starts on line n
// (rest: what follows its key or dash) closes: n for one that closes there
// or is no quoted text, -1 for one left open.
function quotedEnd(lines, n, rest) {
    const value = valueText(rest);
    const quote = value.charAt(0);
    if (quote !== "'" && quote !== "\"")
        return n;
    let line = n;
    let i = rest.indexOf(quote) + 1;
    let text = rest;
    for (;;) {
        for (; i < text.length; ++i) {
            const c = text.charAt(i);
            if (quote === "\"" && c === "\\")
                ++i;
            else if (c === quote && quote === "'" && text.charAt(i + 1) === "'")
                ++i;
            else if (c === quote)
                return line;
        }
        if (++line >= lines.length)
            return -1;
        text = lines[line];
        i = 0;
    }
}

function emptyScan() {
    return {
        entries: new KeyMap(),
        children: new KeyMap(),
        sequences: new KeyMap(),
        maps: new KeyMap(),
        header: [],
        trailer: [],
        indent: 0,
        indentlessSequences: false,
        finalNewline: true
    };
}

// Scans the block structure of a YAML text line by line. Each entry (a map
// key or a sequence item) is stored under the path js-yaml gives it, with
// the comment and blank lines before it (leading), its column, the key as
// written, the text after the colon or dash (rest) and the lines a scalar
// value continues on. Returns an empty scan for what it cannot follow.
export function scanYaml(text) {
    const scan = emptyScan();
    const lines = text.split("\n");
    if (lines.length > 0 && lines[lines.length - 1] === "")
        lines.pop();
    else
        scan.finalNewline = false;

    const stack = [];
    let pending = [];
    let last = null;
    let contentSeen = false;
    let failed = false;

    function register(entry, frame) {
        const name = entry.path[entry.path.length - 1];
        const key = frame.path.length === 0 ? name : frame.key + pathSeparator + name;
        entry.pathKey = key;
        const given = scan.entries.get(key);
        if (given !== undefined && !(entry.merge && given.merge)) {
            // A key given twice: Ruby and the loader read its last value in
            // the first one's place, so the last one's lines are those a
            // write keeps. A merge key or a block below the first is more
            // than the scan follows.
            if (entry.merge || given.merge || scan.children.has(key))
                failed = true;
            scan.entries.set(key, entry);
            last = entry;
            return;
        }
        scan.entries.set(key, entry);
        const parent = frame.key;
        const siblings = scan.children.get(parent);
        if (siblings === undefined)
            scan.children.set(parent, [entry.path[entry.path.length - 1]]);
        else
            siblings.push(entry.path[entry.path.length - 1]);
        last = entry;
    }

    // The empty lines after a block scalar that keeps its final line breaks
    // ("|+") are its text's last line breaks: they stay with it, not with
    // what follows.
    function takeKeptBreaks() {
        if (last === null || last.kind !== "block" || !/^[|>]([0-9]?\+|[0-9]\+)([ \t]|$)/.test(valueText(last.rest)))
            return;
        let count = 0;
        while (count < pending.length && isBlank(pending[count]))
            ++count;
        if (count > 0) {
            last.cont = last.cont.concat(pending.slice(0, count));
            pending = pending.slice(count);
        }
    }

    function noteIndent(step) {
        if (scan.indent === 0 && step > 0)
            scan.indent = step;
    }

    function openFrame(col, kind, path) {
        const frame = { col: col, kind: kind, path: path, key: pathKey(path), count: 0 };
        stack.push(frame);
        (kind === "seq" ? scan.sequences : scan.maps).set(frame.key, true);
        return frame;
    }

    function handle(frame, col, body, lineIndex, leading) {
        if (isDash(body)) {
            if (frame.kind !== "seq") {
                failed = true;
                return;
            }
            const rest = body.slice(1);
            const entry = {
                path: frame.path.concat([String(frame.count++)]),
                col: col,
                keyPart: null,
                rest: rest,
                cont: [],
                leading: leading,
                line: lineIndex,
                kind: valueKind(rest)
            };
            register(entry, frame);
            const inner = rest.replace(/^[ \t]+/, "");
            if (inner !== "" && (isDash(inner) || splitKey(inner) !== null)) {
                // "- key: value" or "- - item": a collection starts on the dash line.
                entry.kind = "";
                entry.compact = true;
                const innerCol = col + 1 + (rest.length - inner.length);
                const child = openFrame(innerCol, isDash(inner) ? "seq" : "map", entry.path);
                handle(child, innerCol, inner, lineIndex, []);
            }
            return;
        }
        if (frame.kind !== "map") {
            failed = true;
            return;
        }
        const key = splitKey(body);
        if (key === null) {
            failed = true;
            return;
        }
        register({
            path: frame.path.concat([keyValue(key.raw)]),
            col: col,
            keyPart: key.part,
            merge: key.raw === "<<",
            rest: key.rest,
            cont: [],
            leading: leading,
            line: lineIndex,
            kind: valueKind(key.rest)
        }, frame);
    }

    for (let n = 0; n < lines.length && !failed; ++n) {
        const line = lines[n];
        if (line.indexOf("\t") === 0) {
            failed = true;
            break;
        }
        const col = leadingSpaces(line);
        const body = line.slice(col);

        // A scalar value that goes on below its key.
        if (last !== null && last.kind !== "" && !isBlank(line) && col > last.col
            && (last.kind === "block" || !isComment(line))) {
            let onlyBlank = true;
            for (let i = 0; i < pending.length; ++i)
                onlyBlank = onlyBlank && isBlank(pending[i]);
            if (onlyBlank) {
                last.cont = last.cont.concat(pending, [line]);
                pending = [];
                continue;
            }
        }
        // A line of blanks past a literal or folded text's indentation is a
        // line of that text, its last one too.
        if (last !== null && last.kind === "block" && /^ *$/.test(line) && pending.every(isBlank)) {
            const first = last.cont.find(function (further) { return !isBlank(further); });
            if (first !== undefined && line.length > leadingSpaces(first)) {
                last.cont = last.cont.concat(pending, [line]);
                pending = [];
                continue;
            }
        }
        if (isBlank(line) || isComment(line)) {
            pending.push(line);
            continue;
        }
        if (col === 0 && (/^---([ \t]|$)/.test(line) || line.charAt(0) === "%")) {
            if (contentSeen) {
                failed = true;
                break;
            }
            scan.header = scan.header.concat(pending, [line]);
            pending = [];
            continue;
        }
        if (col === 0 && /^\.\.\.([ \t]|$)/.test(line)) {
            // The end of the document: whatever follows stays as it is.
            takeKeptBreaks();
            scan.trailer = pending.concat(lines.slice(n));
            pending = [];
            break;
        }
        contentSeen = true;

        while (stack.length > 0 && stack[stack.length - 1].col > col)
            stack.pop();
        let frame = stack.length > 0 ? stack[stack.length - 1] : null;
        if (frame !== null && frame.col === col && frame.kind === "seq" && !isDash(body)) {
            // The end of a sequence written at its key's column.
            stack.pop();
            frame = stack.length > 0 ? stack[stack.length - 1] : null;
        }
        if (frame === null && stack.length === 0 && last !== null) {
            failed = true;
            break;
        }
        if (frame === null || frame.col < col
            || (frame.kind === "map" && isDash(body) && last !== null && last.col === col && last.kind === "")) {
            const owner = frame === null ? null : last;
            if (owner !== null && (owner.kind !== "" || owner.merge)) {
                failed = true;
                break;
            }
            if (owner !== null) {
                if (owner.col === col)
                    scan.indentlessSequences = true;
                else if (!owner.compact)
                    noteIndent(col - owner.col);
            }
            frame = openFrame(col, isDash(body) ? "seq" : "map", owner === null ? [] : owner.path);
        }
        takeKeptBreaks();
        const leading = pending;
        pending = [];
        handle(frame, col, body, n, leading);
        // A quoted text over lines goes on to its closing quote, whatever
        // the further lines hold and wherever they start.
        if (!failed && last !== null && last.line === n) {
            const end = quotedEnd(lines, n, last.rest);
            if (end < 0)
                failed = true;
            else if (end > n) {
                last.cont = lines.slice(n + 1, end + 1);
                n = end;
            }
        }
    }

    if (failed) {
        const fallback = emptyScan();
        fallback.finalNewline = scan.finalNewline;
        return fallback;
    }
    takeKeptBreaks();
    if (!contentSeen)
        scan.header = scan.header.concat(pending);
    else
        scan.trailer = pending.concat(scan.trailer);
    return scan;
}

// --- spelling --------------------------------------------------------------

const spellCache = new KeyMap();

function dumpLines(value, indent) {
    return yaml.dump(value, { lineWidth: -1, indent: indent }).replace(/\n$/, "").split("\n");
}

// Ruby's YAML reader (Psych, YAML 1.1) reads numbers with "," or ":" in them
// ("1,000", "1:20") where js-yaml sees strings and writes them plain.
function needsQuotesForRuby(plain) {
    return /^[-+]?[0-9.][0-9_,.:]*([eE][-+]?[0-9]+)?$/.test(plain) && /[0-9]/.test(plain);
}

function singleQuoted(text) {
    return "'" + text.replace(/'/g, "''") + "'";
}

// A key as js-yaml's dump writes it.
export function spellKey(key) {
    const cacheKey = "k" + key;
    if (spellCache.has(cacheKey))
        return spellCache.get(cacheKey);
    const object = {};
    object[key] = 0;
    const line = dumpLines(object, 2)[0];
    let spelled = line.slice(0, line.length - 3);
    if (needsQuotesForRuby(spelled))
        spelled = singleQuoted(key);
    spellCache.set(cacheKey, spelled);
    return spelled;
}

// A text as js-yaml's dump writes it (lineWidth -1): one line, or a block
// scalar whose further lines are indented by `indent` relative to its key.
export function spellValue(text, indent) {
    const lines = dumpLines(text, indent);
    if (lines.length === 1 && needsQuotesForRuby(lines[0]))
        return [singleQuoted(text)];
    return lines;
}

// What Ruby's reader (Psych, YAML 1.1) makes of a plain scalar, among the
// kinds an application's code takes (Rails' date and number formats read
// booleans, integers, floats and symbols): "" for a text and the rest.
export function rubyKindOf(plain) {
    if (plain.length > 1 && plain.charAt(0) === ":" && plain.charAt(1) !== " ")
        return "symbol";
    if (/^(?:yes|true|on|no|false|off)$/i.test(plain))
        return "boolean";
    if (/^[-+]?(?:0b[0-1_,]+|0[0-7_,]+|(?:0|[1-9](?:[0-9]|,[0-9]|_[0-9])*)|0x[0-9a-fA-F_,]+)$/.test(plain))
        return "integer";
    if (/[0-9]/.test(plain) && /^[-+]?(?:[0-9][0-9_,]*)?\.[0-9]*(?:[eE][-+][0-9]+)?$/.test(plain))
        return "float";
    return "";
}

// A new text for a value written plain as a boolean, number or symbol,
// written plain again where it is of the same kind, so the application
// reads that kind as before (a quoted "false" is a text Ruby takes as
// true); null otherwise. rest: the value as written after "key:" or "-".
export function plainOfTheKind(rest, text) {
    const hash = rest.indexOf(" #");
    const old = (hash >= 0 ? rest.slice(0, hash) : rest).trim();
    const kind = rubyKindOf(old);
    return kind !== "" && /^[-+:.0-9A-Za-z_,]+$/.test(old) && /^[-+:.0-9A-Za-z_,]+$/.test(text)
        && rubyKindOf(text) === kind ? text : null;
}

// --- writing ---------------------------------------------------------------

// The texts to save as a tree of keys, in the order they were first given
// (shared with the PHP module). A leaf has a text, or, for an empty list or
// map that the existing file holds, empty ("seq" or "map").
export function OrderedTree() {
    this.children = new KeyMap();
    this.text = null;
    this.empty = null;
}

export function insertText(root, keys, text, empty) {
    let node = root;
    for (let i = 0; i < keys.length; ++i) {
        let child = node.children.get(keys[i]);
        if (child === undefined) {
            child = new OrderedTree();
            node.children.set(keys[i], child);
        }
        node = child;
        // A text and a nested block under one key cannot both be written;
        // the block keeps what is below it.
        if (i + 1 < keys.length) {
            node.text = null;
            node.empty = null;
        }
    }
    if (node.children.size === 0) {
        node.text = text;
        node.empty = empty || null;
    }
}

// Whether a key is a sequence index as YAML and JSON lists count them.
export function isIndex(name) {
    return /^(?:0|[1-9][0-9]*)$/.test(name);
}

const spaceRuns = [""];

function spaces(count) {
    while (spaceRuns.length <= count)
        spaceRuns.push(spaceRuns[spaceRuns.length - 1] + " ");
    return spaceRuns[count];
}

// What the text after "key:" or "-" holds once anchors and tags are skipped.
function valueText(rest) {
    let text = rest.trim();
    while (text.charAt(0) === "&" || text.charAt(0) === "!") {
        const space = text.search(/[ \t]/);
        text = space < 0 ? "" : text.slice(space).trim();
    }
    return text;
}

// Whether the tree below node holds exactly the texts of a loaded value.
function holdsValue(node, value) {
    if (node.children.size === 0) {
        if (Array.isArray(value) || isMap(value))
            return node.empty !== null && Object.keys(value).length === 0;
        return node.empty === null && node.text === scalarText(value);
    }
    if (!Array.isArray(value) && !isMap(value))
        return false;
    const names = Object.keys(value);
    if (names.length !== node.children.size)
        return false;
    for (let i = 0; i < names.length; ++i) {
        const child = node.children.get(names[i]);
        if (child === undefined || !holdsValue(child, value[names[i]]))
            return false;
    }
    return true;
}

// Builds a YAML text. entries: { keys, text, empty } in the order to write
// (empty as for OrderedTree); existing: the text of the file being replaced
// ("" for a new file), whose loaded value is existingValue and whose scan
// (scanYaml) is existingScan, when the caller has them.
export function writeYaml(entries, existing, existingValue, existingScan) {
    const scan = existingScan || (existing.trim() === "" ? emptyScan() : scanYaml(existing));
    const indent = scan.indent > 0 ? scan.indent : 2;
    const existingTexts = new KeyMap();
    const oldLeaves = existingValue === undefined ? [] : leavesOf(existingValue);
    for (let i = 0; i < oldLeaves.length; ++i) {
        if (oldLeaves[i].empty === null)
            existingTexts.set(pathKey(oldLeaves[i].keys), oldLeaves[i].text);
    }

    const root = new OrderedTree();
    for (let i = 0; i < entries.length; ++i)
        insertText(root, entries[i].keys, entries[i].text, entries[i].empty);

    const out = scan.header.slice();

    // A list of the existing file stays a list while all its keys are
    // indexes; a new one is a list where its keys count from 0 in order.
    function isSequence(node, keys) {
        if (node.children.size === 0)
            return false;
        const old = valueAt(existingValue, keys);
        let index = 0;
        let ordered = true;
        let indexes = true;
        node.children.forEach(function (child, name) {
            ordered = ordered && name === String(index);
            indexes = indexes && isIndex(name);
            ++index;
        });
        if (Array.isArray(old))
            return indexes;
        return old === undefined && ordered;
    }

    // The unchanged value of an entry as it was written, or null. node is
    // the leaf to write: a text, or an empty collection.
    function rawValue(entry, node, col) {
        // Only a leaf of the existing file qualifies ("key:" alone is a null
        // leaf, or a nested block, which has no text here).
        if (!entry || entry.merge || entry.compact || entry.col !== col)
            return null;
        if (node.empty === null && existingTexts.get(entry.pathKey) !== node.text)
            return null;
        // Anchors and aliases are not kept: an alias to an anchor that is
        // no longer written would break the file.
        if (/(^|[ \t])[&*][^ \t]/.test(entry.rest))
            return null;
        // A one-line text that reads lexically needs no parse of its own.
        if (entry.cont.length === 0 && node.empty === null) {
            const lexical = lexicalScalar(entry.rest);
            if (lexical !== undefined)
                return lexical === node.text ? entry : null;
        }
        const snippet = spaces(col) + (entry.keyPart === null ? "-" : "k:") + entry.rest
            + (entry.cont.length > 0 ? "\n" + entry.cont.join("\n") : "") + "\n";
        try {
            const parsed = loadYaml(snippet);
            const value = entry.keyPart === null ? (Array.isArray(parsed) ? parsed[0] : undefined)
                                                 : (isMap(parsed) ? parsed.k : undefined);
            if (value === undefined || !holdsValue(node, value))
                return null;
        } catch (error) {
            return null;
        }
        return entry;
    }

    // An unchanged flow collection ("[a, b]", "{one: x}") as it was written,
    // or null.
    function rawFlow(entry, node, path, col) {
        if (!entry || entry.merge || entry.compact || entry.col !== col || entry.kind !== "scalar")
            return null;
        const first = valueText(entry.rest).charAt(0);
        if ((first !== "[" && first !== "{") || /(^|[ \t,\[{])[&*][^ \t]/.test(entry.rest))
            return null;
        return holdsValue(node, valueAt(existingValue, path)) ? entry : null;
    }

    function writeRaw(prefix, raw) {
        out.push(prefix + raw.rest);
        for (let i = 0; i < raw.cont.length; ++i)
            out.push(raw.cont[i]);
    }

    function writeLeaf(prefix, entry, node, col) {
        const raw = rawValue(entry, node, col);
        if (raw !== null) {
            writeRaw(prefix, raw);
            return;
        }
        if (node.empty !== null) {
            out.push(prefix + (node.empty === "seq" ? " []" : " {}"));
            return;
        }
        const text = node.text === null ? "" : node.text;
        const plain = entry && entry.cont.length === 0 ? plainOfTheKind(entry.rest, text) : null;
        if (plain !== null) {
            out.push(prefix + " " + plain);
            return;
        }
        const lines = spellValue(text, indent);
        out.push(prefix + " " + lines[0]);
        for (let i = 1; i < lines.length; ++i)
            out.push(lines[i] === "" ? "" : spaces(col) + lines[i]);
    }

    function writeCollection(node, keys, col) {
        // The top level is a map whatever its keys.
        if (keys.length > 0 && isSequence(node, keys))
            writeSequence(node, keys, col);
        else
            writeMap(node, keys, col);
    }

    function writeMap(node, keys, col) {
        node.children.forEach(function (child, name) {
            const path = keys.concat([name]);
            const entry = scan.entries.get(pathKey(path));
            const known = entry !== undefined && entry.keyPart !== null && !entry.merge;
            if (known)
                Array.prototype.push.apply(out, entry.leading);
            const keyText = spaces(col) + (known ? entry.keyPart : spellKey(name)) + ":";
            if (child.children.size === 0) {
                writeLeaf(keyText, known ? entry : null, child, col);
                return;
            }
            const flow = known ? rawFlow(entry, child, path, col) : null;
            if (flow !== null) {
                writeRaw(keyText, flow);
                return;
            }
            out.push(keyText + (known && entry.kind === "" && commentOnly(entry.rest) ? entry.rest : ""));
            const sequence = isSequence(child, path);
            writeCollection(child, path, sequence && scan.indentlessSequences ? col : col + indent);
        });
    }

    function writeItem(child, path, col) {
        const entry = scan.entries.get(pathKey(path));
        const known = entry !== undefined && entry.keyPart === null;
        if (known)
            Array.prototype.push.apply(out, entry.leading);
        if (child.children.size === 0) {
            writeLeaf(spaces(col) + "-", known ? entry : null, child, col);
            return;
        }
        const flow = known ? rawFlow(entry, child, path, col) : null;
        if (flow !== null) {
            writeRaw(spaces(col) + "-", flow);
            return;
        }
        // "- key: value": the first line of the nested block goes on the dash line.
        const start = out.length;
        writeCollection(child, path, col + 2);
        const first = out[start];
        if (first !== undefined && first.slice(0, col + 2) === spaces(col + 2) && first.charAt(col + 2) !== "#"
            && first.trim() !== "")
            out[start] = spaces(col) + "- " + first.slice(col + 2);
        else
            out.splice(start, 0, spaces(col) + "-");
    }

    // Items up to the last index written; an index that receives nothing
    // is null, so the later items keep their indexes.
    function writeSequence(node, keys, col) {
        let last = -1;
        node.children.forEach(function (child, name) {
            last = Math.max(last, Number(name));
        });
        for (let i = 0; i <= last; ++i) {
            const child = node.children.get(String(i));
            if (child === undefined)
                out.push(spaces(col) + "- ~");
            else
                writeItem(child, keys.concat([String(i)]), col);
        }
    }

    writeCollection(root, [], 0);
    Array.prototype.push.apply(out, scan.trailer);
    if (out.length === 0)
        return scan.finalNewline || existing === "" ? "{}\n" : "{}";
    return out.join("\n") + (scan.finalNewline || existing === "" ? "\n" : "");
}
