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

export function loadYaml(text) {
    return yaml.load(text, { schema: loadSchema });
}

export function isMap(value) {
    return value !== null && typeof value === "object" && !Array.isArray(value);
}

function scalarText(value) {
    return value === null || value === undefined ? "" : String(value);
}

// The leaves of a loaded value in document order: { keys, text, line }, keys
// being the map keys down to the leaf, with "0", "1"... for sequence items.
export function leavesOf(value, prefix) {
    const result = [];
    collectLeaves(value, prefix || [], result);
    return result;
}

function collectLeaves(value, keys, result) {
    if (Array.isArray(value)) {
        for (let i = 0; i < value.length; ++i)
            collectLeaves(value[i], keys.concat([String(i)]), result);
    } else if (isMap(value)) {
        const names = Object.keys(value);
        for (let i = 0; i < names.length; ++i)
            collectLeaves(value[names[i]], keys.concat([names[i]]), result);
    } else {
        result.push({ keys: keys, text: scalarText(value) });
    }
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

// The key js-yaml makes of a key as written ("'yes'" and yes both give yes).
function keyValue(raw) {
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

function emptyScan() {
    return {
        entries: new KeyMap(),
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

    function register(entry) {
        const key = pathKey(entry.path);
        if (scan.entries.has(key))
            failed = true;
        scan.entries.set(key, entry);
        last = entry;
    }

    function noteIndent(step) {
        if (scan.indent === 0 && step > 0)
            scan.indent = step;
    }

    function openFrame(col, kind, path) {
        const frame = { col: col, kind: kind, path: path, count: 0 };
        stack.push(frame);
        (kind === "seq" ? scan.sequences : scan.maps).set(pathKey(path), true);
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
            register(entry);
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
        });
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
        const leading = pending;
        pending = [];
        handle(frame, col, body, n, leading);
    }

    if (failed) {
        const fallback = emptyScan();
        fallback.finalNewline = scan.finalNewline;
        return fallback;
    }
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

// --- writing ---------------------------------------------------------------

// The texts to save as a tree of keys, in the order they were first given
// (shared with the PHP module).
export function OrderedTree() {
    this.children = new KeyMap();
    this.text = null;
}

export function insertText(root, keys, text) {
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
        if (i + 1 < keys.length)
            node.text = null;
    }
    if (node.children.size === 0)
        node.text = text;
}

function spaces(count) {
    let result = "";
    for (let i = 0; i < count; ++i)
        result += " ";
    return result;
}

// Builds a YAML text. entries: { keys, text } in the order to write;
// existing: the text of the file being replaced ("" for a new file), whose
// parsed value is existingValue (already loaded by the caller).
export function writeYaml(entries, existing, existingValue) {
    const scan = existing.trim() === "" ? emptyScan() : scanYaml(existing);
    const indent = scan.indent > 0 ? scan.indent : 2;
    const existingTexts = new KeyMap();
    const oldLeaves = existingValue === undefined ? [] : leavesOf(existingValue);
    for (let i = 0; i < oldLeaves.length; ++i)
        existingTexts.set(pathKey(oldLeaves[i].keys), oldLeaves[i].text);

    const root = new OrderedTree();
    for (let i = 0; i < entries.length; ++i)
        insertText(root, entries[i].keys, entries[i].text);

    const out = scan.header.slice();

    function isSequence(node, keys) {
        const key = pathKey(keys);
        if (scan.maps.has(key) || node.children.size === 0)
            return false;
        let index = 0;
        let ordered = true;
        node.children.forEach(function (child, name) {
            ordered = ordered && name === String(index);
            ++index;
        });
        return ordered;
    }

    // The unchanged value of an entry as it was written, or null.
    function rawValue(entry, text, col) {
        // Only a leaf of the existing file qualifies ("key:" alone is a null
        // leaf, or a nested block, which has no text here).
        if (!entry || entry.merge || entry.compact || entry.col !== col)
            return null;
        if (existingTexts.get(pathKey(entry.path)) !== text)
            return null;
        // Anchors and aliases are not kept: an alias to an anchor that is
        // no longer written would break the file.
        const snippet = spaces(col) + (entry.keyPart === null ? "-" : "k:") + entry.rest
            + (entry.cont.length > 0 ? "\n" + entry.cont.join("\n") : "");
        if (/(^|[ \t])[&*][^ \t]/.test(entry.rest))
            return null;
        try {
            const parsed = loadYaml(snippet);
            const value = entry.keyPart === null ? (Array.isArray(parsed) ? parsed[0] : undefined)
                                                 : (isMap(parsed) ? parsed.k : undefined);
            if (value === undefined || (value !== null && typeof value === "object") || scalarText(value) !== text)
                return null;
        } catch (error) {
            return null;
        }
        return entry;
    }

    function writeLeaf(prefix, entry, text, col) {
        const raw = rawValue(entry, text, col);
        if (raw !== null) {
            out.push(prefix + raw.rest);
            for (let i = 0; i < raw.cont.length; ++i)
                out.push(raw.cont[i]);
            return;
        }
        const lines = spellValue(text, indent);
        out.push(prefix + " " + lines[0]);
        for (let i = 1; i < lines.length; ++i)
            out.push(lines[i] === "" ? "" : spaces(col) + lines[i]);
    }

    function writeCollection(node, keys, col) {
        if (isSequence(node, keys))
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
                writeLeaf(keyText, known ? entry : null, child.text === null ? "" : child.text, col);
                return;
            }
            out.push(keyText + (known && entry.kind === "" && commentOnly(entry.rest) ? entry.rest : ""));
            const sequence = isSequence(child, path);
            writeCollection(child, path, sequence && scan.indentlessSequences ? col : col + indent);
        });
    }

    function writeSequence(node, keys, col) {
        node.children.forEach(function (child, name) {
            const path = keys.concat([name]);
            const entry = scan.entries.get(pathKey(path));
            const known = entry !== undefined && entry.keyPart === null;
            if (known)
                Array.prototype.push.apply(out, entry.leading);
            if (child.children.size === 0) {
                writeLeaf(spaces(col) + "-", known ? entry : null, child.text === null ? "" : child.text, col);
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
        });
    }

    writeCollection(root, [], 0);
    Array.prototype.push.apply(out, scan.trailer);
    if (out.length === 0)
        return scan.finalNewline || existing === "" ? "{}\n" : "{}";
    return out.join("\n") + (scan.finalNewline || existing === "" ? "\n" : "");
}
