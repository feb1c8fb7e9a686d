// A JSON reader and writer for translation files that keeps what JSON.parse
// throws away: the order of keys (JavaScript objects put integer-like keys
// first), the line of every value, the raw spelling of strings and numbers,
// and the white space between them. A file saved without edits comes back
// byte for byte, whatever its layout.
//
// A parsed value is a node:
//   { kind: "object", entries: [{ key, rawKey, value, line, lead, gap, trail }], line, close, inside }
//   { kind: "array", items: [node], line, leads, trails, close, inside }
//   { kind: "string", value, raw, line }   raw includes the quotes
//   { kind: "number", raw, line }
//   { kind: "boolean", raw, line }         raw is "true" or "false"
//   { kind: "null", raw: "null", line }
// Lines are 1-based. The layout is the file's white space: lead before a
// key (or leads[i] before an item), gap from the end of a key to its value
// (the colon included), trail after a value that a comma follows, close
// before the closing bracket, inside an empty object or array. Nodes built
// for writing need none of them: a member without its own layout takes
// that of its neighbours (see stringifyJson).
//
// Runs in the program's script engine as well as in node, so it keeps to
// what both know (no object spread, named groups, lookbehind or flat()).

import { fileError } from "./file-errors.mjs";

// A string-keyed map with get, set and has like Map. The script engine's own
// Map takes time linear in its size for every call (measured: 50,000 inserts
// take seconds), which a file of many keys cannot afford; a prototype-free
// object is fast and keeps "__proto__" an ordinary key. Such an object lists
// integer-like keys first, so the insertion order is kept apart for forEach.
// The keys are used as they come: building a prefixed key per call would
// cost an allocation and a lookup of the new name every time.
export function KeyMap() {
    this.items = Object.create(null);
    this.order = [];
    this.size = 0;
}

KeyMap.prototype.get = function (key) {
    return this.items[key];
};

KeyMap.prototype.set = function (key, value) {
    if (!(key in this.items)) {
        ++this.size;
        this.order.push(typeof key === "string" ? key : String(key));
    }
    this.items[key] = value;
    return this;
};

KeyMap.prototype.has = function (key) {
    return key in this.items;
};

// Calls fn(value, key, map) in insertion order. fn must not add keys:
// unlike Map's, this forEach does not visit a key added meanwhile.
KeyMap.prototype.forEach = function (fn, thisArg) {
    const order = this.order;
    const count = order.length;
    for (let i = 0; i < count; ++i)
        fn.call(thisArg, this.items[order[i]], order[i], this);
};

// Thrown by parseJson; line is the 1-based line of the fault.
export function JsonSyntaxError(message, line) {
    const error = new Error(message);
    error.name = "JsonSyntaxError";
    error.jsonLine = line;
    return error;
}

const numberPattern = /-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?/y;
const wholeNumberPattern = /^-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?$/;

// Whether text is a JSON number literal as JSON spells it.
export function isJsonNumber(text) {
    return wholeNumberPattern.test(text);
}

// Parses text into nodes. Throws JsonSyntaxError with the line of the fault.
// Returns { root, indent, finalNewline }: indent is the file's indent unit
// (empty when the file shows none), finalNewline whether it ends with "\n".
// head and tail are the white space before and after the value.
export function parseJson(text) {
    const parser = new Parser(text);
    parser.skipSpace();
    if (parser.pos >= text.length)
        throw JsonSyntaxError("the file holds no JSON value", parser.line);
    const head = text.substring(0, parser.pos);
    const root = parser.parseValue();
    const end = parser.pos;
    parser.skipSpace();
    if (parser.pos < text.length)
        throw JsonSyntaxError("garbage after the JSON value", parser.line);
    const finalNewline = text.length > 0 && text.charAt(text.length - 1) === "\n";
    return { root: root, indent: detectIndent(text), finalNewline: finalNewline, head: head,
             tail: text.substring(end) };
}

function Parser(text) {
    this.text = text;
    this.pos = 0;
    this.line = 1;
}

Parser.prototype.skipSpace = function () {
    const text = this.text;
    let pos = this.pos;
    for (;;) {
        const c = text.charCodeAt(pos);
        if (c === 10) {
            ++this.line;
        } else if (c !== 32 && c !== 9 && c !== 13) {
            break;
        }
        ++pos;
    }
    this.pos = pos;
};

Parser.prototype.fail = function (message) {
    throw JsonSyntaxError(message, this.line);
};

Parser.prototype.parseValue = function () {
    const c = this.text.charAt(this.pos);
    const line = this.line;
    if (c === "{")
        return this.parseObject();
    if (c === "[")
        return this.parseArray();
    if (c === "\"") {
        const raw = this.scanString();
        return { kind: "string", value: this.decode(raw), raw: raw, line: line };
    }
    if (c === "t" || c === "f" || c === "n") {
        const words = ["true", "false", "null"];
        for (let i = 0; i < words.length; ++i) {
            if (this.text.substr(this.pos, words[i].length) === words[i]) {
                this.pos += words[i].length;
                return { kind: i === 2 ? "null" : "boolean", raw: words[i], line: line };
            }
        }
        this.fail("illegal value");
    }
    numberPattern.lastIndex = this.pos;
    const match = numberPattern.exec(this.text);
    if (!match)
        this.fail(this.pos >= this.text.length ? "unexpected end of the file" : "illegal value");
    this.pos += match[0].length;
    return { kind: "number", raw: match[0], line: line };
};

// Skips white space and returns it.
Parser.prototype.space = function () {
    const start = this.pos;
    this.skipSpace();
    return this.text.substring(start, this.pos);
};

Parser.prototype.parseObject = function () {
    const node = { kind: "object", entries: [], line: this.line };
    ++this.pos;
    let lead = this.space();
    if (this.text.charAt(this.pos) === "}") {
        ++this.pos;
        node.inside = lead;
        return node;
    }
    for (;;) {
        if (this.text.charAt(this.pos) !== "\"")
            this.fail(this.pos >= this.text.length ? "unterminated object" : "missing key");
        const line = this.line;
        const rawKey = this.scanString();
        const keyEnd = this.pos;
        this.skipSpace();
        if (this.text.charAt(this.pos) !== ":")
            this.fail("missing name separator");
        ++this.pos;
        this.skipSpace();
        const gap = this.text.substring(keyEnd, this.pos);
        const value = this.parseValue();
        const entry = { key: this.decode(rawKey), rawKey: rawKey, value: value, line: line, lead: lead, gap: gap };
        node.entries.push(entry);
        const after = this.space();
        const c = this.text.charAt(this.pos);
        ++this.pos;
        if (c === "}") {
            node.close = after;
            return node;
        }
        if (c !== ",")
            this.fail(c === "" ? "unterminated object" : "missing value separator");
        entry.trail = after;
        lead = this.space();
    }
};

Parser.prototype.parseArray = function () {
    const node = { kind: "array", items: [], line: this.line, leads: [], trails: [] };
    ++this.pos;
    let lead = this.space();
    if (this.text.charAt(this.pos) === "]") {
        ++this.pos;
        node.inside = lead;
        return node;
    }
    for (;;) {
        node.leads.push(lead);
        node.items.push(this.parseValue());
        const after = this.space();
        const c = this.text.charAt(this.pos);
        ++this.pos;
        if (c === "]") {
            node.close = after;
            return node;
        }
        if (c !== ",")
            this.fail(c === "" ? "unterminated array" : "missing value separator");
        node.trails.push(after);
        lead = this.space();
    }
};

Parser.prototype.decode = function (raw) {
    const text = decodeString(raw);
    if (text === null)
        this.fail("illegal escape sequence or control character in a string");
    return text;
};

// Returns the raw string literal at pos, quotes included, and moves past it.
Parser.prototype.scanString = function () {
    const text = this.text;
    const start = this.pos;
    let pos = start + 1;
    for (;;) {
        const quote = text.indexOf("\"", pos);
        if (quote < 0)
            this.fail("unterminated string");
        // Count the backslashes before the quote: an odd number escapes it.
        let backslashes = 0;
        while (text.charCodeAt(quote - 1 - backslashes) === 92)
            ++backslashes;
        if (backslashes % 2 === 0) {
            const raw = text.substring(start, quote + 1);
            if (raw.indexOf("\n") >= 0)
                this.fail("unterminated string");
            this.pos = quote + 1;
            return raw;
        }
        pos = quote + 1;
    }
};

// The text of a raw string literal; null for a bad escape.
function decodeString(raw) {
    if (raw.indexOf("\\") < 0 && !/[\u0000-\u001f]/.test(raw))
        return raw.substring(1, raw.length - 1);
    try {
        return JSON.parse(raw);
    } catch (error) {
        return null;
    }
}

// Parses text like parseJson where the file is laid out exactly as
// JSON.stringify(value, null, indent) lays out its value, which is how most
// tools write translation files: then the engine's own JSON.parse gives the
// values, and the layout check proves that nothing a node keeps is lost
// (the key order, which JSON.parse changes for integer-like keys, repeated
// keys, number spellings, escapes and empty lines). The nodes carry no
// lines. Null for any other file, even a valid one: parseJson reads that.
export function parseCanonicalJson(text) {
    const parsed = parseCanonicalValue(text);
    return parsed ? { root: nodeOfValue(parsed.value), indent: parsed.indent, finalNewline: parsed.finalNewline,
                      head: "", tail: parsed.finalNewline ? "\n" : "" }
                  : null;
}

// The same check, giving the plain value: { value, indent, finalNewline }.
// A number's JSON.stringify is its spelling in the file.
export function parseCanonicalValue(text) {
    const indent = detectIndent(text);
    if (indent === "")
        return null;
    const finalNewline = text.length > 0 && text.charAt(text.length - 1) === "\n";
    let value;
    try {
        value = JSON.parse(text);
    } catch (error) {
        return null;
    }
    if (JSON.stringify(value, null, indent) !== (finalNewline ? text.slice(0, text.length - 1) : text))
        return null;
    return { value: value, indent: indent, finalNewline: finalNewline };
}

// The node of a value of a canonical file: its spellings are JSON.stringify's.
function nodeOfValue(value) {
    if (value === null)
        return { kind: "null", raw: "null" };
    switch (typeof value) {
    case "string":
        return { kind: "string", value: value, raw: JSON.stringify(value) };
    case "number":
        return { kind: "number", raw: JSON.stringify(value) };
    case "boolean":
        return { kind: "boolean", raw: value ? "true" : "false" };
    default:
        break;
    }
    if (Array.isArray(value)) {
        const items = new Array(value.length);
        for (let i = 0; i < value.length; ++i)
            items[i] = nodeOfValue(value[i]);
        return { kind: "array", items: items };
    }
    const keys = Object.keys(value);
    const entries = new Array(keys.length);
    for (let i = 0; i < keys.length; ++i)
        entries[i] = { key: keys[i], rawKey: JSON.stringify(keys[i]), value: nodeOfValue(value[keys[i]]) };
    return { kind: "object", entries: entries };
}

// The indent unit of a pretty-printed file: the white space before the first
// indented line. Empty when there is none.
export function detectIndent(text) {
    const match = /\n([ \t]+)[^ \t\r\n]/.exec(text);
    return match ? match[1] : "";
}

// The object entry of that key (the last one when the key repeats, as
// JSON.parse takes it), or null.
export function findEntry(objectNode, key) {
    if (!objectNode || objectNode.kind !== "object")
        return null;
    if (!objectNode.index) {
        const index = new KeyMap();
        for (let i = 0; i < objectNode.entries.length; ++i)
            index.set(objectNode.entries[i].key, objectNode.entries[i]);
        objectNode.index = index;
    }
    const entry = objectNode.index.get(key);
    return entry === undefined ? null : entry;
}

// The value of that key, or null.
export function findValue(objectNode, key) {
    const entry = findEntry(objectNode, key);
    return entry ? entry.value : null;
}

// The child of an object (by key) or an array (by index text), or null.
export function childNode(node, key) {
    if (!node)
        return null;
    if (node.kind === "object")
        return findValue(node, key);
    if (node.kind === "array" && /^(?:0|[1-9][0-9]*)$/.test(key)) {
        const item = node.items[Number(key)];
        return item === undefined ? null : item;
    }
    return null;
}

// The text a translation shows for a scalar: a string's value, the JSON text
// of a number or boolean, "" for null. Null for objects and arrays.
export function scalarText(node) {
    switch (node.kind) {
    case "string":
        return node.value;
    case "number":
    case "boolean":
        return node.raw;
    case "null":
        return "";
    default:
        return null;
    }
}

// Quotes text with only the escapes JSON needs: quotes, backslashes and
// control characters. Non-ASCII letters and "/" stay as they are.
function isLoneSurrogate(text, i, c) {
    if (c >= 0xd800 && c <= 0xdbff) {
        const next = i + 1 < text.length ? text.charCodeAt(i + 1) : 0;
        return !(next >= 0xdc00 && next <= 0xdfff);
    }
    if (c >= 0xdc00 && c <= 0xdfff) {
        const before = i > 0 ? text.charCodeAt(i - 1) : 0;
        return !(before >= 0xd800 && before <= 0xdbff);
    }
    return false;
}

// Whether a text the file holds reads as text in the project, which takes
// its line and paragraph separators and U+FDD0, U+FDD1 as line feeds.
function readsAsText(held, text) {
    return held.length === text.length && held.replace(/[\u2028\u2029\ufdd0\ufdd1]/g, "\n") === text;
}

export function quoteString(text) {
    let out = "\"";
    let start = 0;
    for (let i = 0; i < text.length; ++i) {
        const c = text.charCodeAt(i);
        // A lone surrogate is escaped: no Unicode encoding holds it raw.
        if (c >= 32 && c !== 34 && c !== 92 && !isLoneSurrogate(text, i, c))
            continue;
        out += text.substring(start, i);
        switch (c) {
        case 34: out += "\\\""; break;
        case 92: out += "\\\\"; break;
        case 8: out += "\\b"; break;
        case 9: out += "\\t"; break;
        case 10: out += "\\n"; break;
        case 12: out += "\\f"; break;
        case 13: out += "\\r"; break;
        default: out += "\\u" + ("000" + c.toString(16)).slice(-4);
        }
        start = i + 1;
    }
    return out + text.substring(start) + "\"";
}

// A string node for text; keeps the raw spelling of existing when that
// already spells this text.
export function stringNode(text, existing) {
    if (existing && existing.kind === "string" && existing.value === text)
        return existing;
    return { kind: "string", value: text, raw: quoteString(text) };
}

// The node a translation text is written as. A number, boolean or null of the
// existing file keeps its type while the text is still a JSON text of that
// type (null: while the text is empty); everything else becomes a string.
export function textNode(text, existing) {
    if (existing) {
        switch (existing.kind) {
        case "number":
            if (isJsonNumber(text))
                return text === existing.raw ? existing : { kind: "number", raw: text };
            break;
        case "boolean":
            if (text === "true" || text === "false")
                return { kind: "boolean", raw: text };
            break;
        case "null":
            if (text === "")
                return existing;
            break;
        case "string":
            // The value that gave the text keeps its bytes.
            if (existing.value !== text && readsAsText(existing.value, text))
                return existing;
            break;
        default:
            break;
        }
    }
    return stringNode(text, existing);
}

// An object of entries; keeps the white space before the closing brace of
// the existing object it replaces (or inside it, while both are empty).
export function objectNode(entries, existing) {
    const node = { kind: "object", entries: entries || [] };
    if (existing && existing.kind === "object") {
        node.close = existing.close;
        node.inside = existing.inside;
    }
    return node;
}

// An array of items; item i keeps the layout of the existing array's item i.
export function arrayNode(items, existing) {
    const node = { kind: "array", items: items };
    if (existing && existing.kind === "array") {
        node.leads = existing.leads;
        node.trails = existing.trails;
        node.close = existing.close;
        node.inside = existing.inside;
    }
    return node;
}

// An object entry for key; keeps the raw key spelling and the layout of the
// existing object's entry of the same key.
export function makeEntry(key, value, existingObject) {
    const old = findEntry(existingObject, key);
    if (!old)
        return { key: key, rawKey: quoteString(key), value: value };
    return withValue(old, value);
}

// The entry with another value, in the entry's place and layout.
export function withValue(entry, value) {
    return { key: entry.key, rawKey: entry.rawKey, value: value, lead: entry.lead, gap: entry.gap, trail: entry.trail };
}

// Whether a node holds nothing on purpose: an empty string, null, or an
// empty object or array.
export function isEmptyValue(node) {
    switch (node.kind) {
    case "string":
        return node.value === "";
    case "null":
        return true;
    case "object":
        return node.entries.length === 0;
    case "array":
        return node.items.length === 0;
    default:
        return false;
    }
}

// Converts a plain JavaScript value (what the program hands a script) into
// nodes. Where existing holds the same data, its spelling and key order stay;
// keys it lacks follow in the value's own order.
export function fromValue(value, existing) {
    if (value === null || value === undefined)
        return existing && existing.kind === "null" ? existing : { kind: "null", raw: "null" };
    if (typeof value === "string")
        return stringNode(value, existing);
    if (typeof value === "number") {
        if (existing && existing.kind === "number" && Number(existing.raw) === value)
            return existing;
        return { kind: "number", raw: isFinite(value) ? JSON.stringify(value) : "null" };
    }
    if (typeof value === "boolean")
        return { kind: "boolean", raw: value ? "true" : "false" };
    if (Array.isArray(value)) {
        const items = [];
        for (let i = 0; i < value.length; ++i)
            items.push(fromValue(value[i], existing && existing.kind === "array" ? existing.items[i] : null));
        return arrayNode(items, existing);
    }
    const keys = orderedKeys(value, existing);
    const entries = [];
    for (let i = 0; i < keys.length; ++i)
        entries.push(makeEntry(keys[i], fromValue(value[keys[i]], childNode(existing, keys[i])), existing));
    return objectNode(entries, existing);
}

// The keys of a plain object: those the existing object node has, in its
// order, then the rest in the object's own order.
export function orderedKeys(value, existing) {
    const own = Object.keys(value);
    if (!existing || existing.kind !== "object")
        return own;
    const result = [];
    const seen = new KeyMap();
    for (let i = 0; i < existing.entries.length; ++i) {
        const key = existing.entries[i].key;
        if (!seen.has(key) && Object.prototype.hasOwnProperty.call(value, key)) {
            seen.set(key, true);
            result.push(key);
        }
    }
    for (let i = 0; i < own.length; ++i) {
        if (!seen.has(own[i]))
            result.push(own[i]);
    }
    return result;
}

// Sets a property even where assignment would not make one ("__proto__").
export function setOwnProperty(object, key, value) {
    Object.defineProperty(object, key, { value: value, writable: true, enumerable: true, configurable: true });
}

// The plain JavaScript value of a node (numbers as numbers). For handing
// objects such as ARB placeholders to the program.
export function toValue(node) {
    switch (node.kind) {
    case "object": {
        const object = {};
        for (let i = 0; i < node.entries.length; ++i)
            setOwnProperty(object, node.entries[i].key, toValue(node.entries[i].value));
        return object;
    }
    case "array":
        return node.items.map(toValue);
    case "string":
        return node.value;
    case "number":
        return Number(node.raw);
    case "boolean":
        return node.raw === "true";
    default:
        return null;
    }
}

// Writes a node with the layout it was read with. Where a node has none (it
// is new, or was read from a file laid out as JSON.stringify lays it out),
// a member takes the layout of the nearest member before it that has one,
// else of the first after it, without the empty lines before that one;
// members of an object or array none of whose members has a layout are
// laid out as JSON.stringify(value, null, indent) lays them out: one per
// line, one indent deeper than the line the object opens on, ": " after
// keys (or the gap of the key holding it), {} and [] when empty. Inside a
// member written on the line of the one before (a file on one line), new
// objects stay on one line too. No final newline.
export function stringifyJson(node, indent) {
    const parts = [];
    writeNode(node, indent === undefined ? "  " : indent, "", true, ": ", parts);
    return parts.join("");
}

// The lead a new member copies from a neighbour: its own line's indent, or
// the neighbour's white space where it shares its line with the one before.
function copiedLead(lead) {
    const at = lead.lastIndexOf("\n");
    return at < 0 ? lead : "\n" + lead.substring(at + 1);
}

// current is the indent of the line the node opens on; lines whether new
// members go on lines of their own; gap what follows a new key.
function writeNode(node, unit, current, lines, gap, parts) {
    if (node.kind === "object")
        writeObject(node, unit, current, lines, gap, parts);
    else if (node.kind === "array")
        writeArray(node, unit, current, lines, gap, parts);
    else
        parts.push(node.raw);
}

function writeObject(node, unit, current, lines, gap, parts) {
    const entries = node.entries;
    if (entries.length === 0) {
        parts.push("{", node.inside === undefined ? "" : node.inside, "}");
        return;
    }
    let lead = null;
    let entryGap = gap;
    for (let i = 0; i < entries.length && lead === null; ++i) {
        if (entries[i].lead !== undefined) {
            lead = copiedLead(entries[i].lead);
            entryGap = entries[i].gap;
        }
    }
    if (lead === null)
        lead = lines ? "\n" + current + unit : "";
    const ownLines = lead.indexOf("\n") >= 0;
    parts.push("{");
    for (let i = 0; i < entries.length; ++i) {
        const entry = entries[i];
        let written = lead;
        if (entry.lead !== undefined) {
            written = entry.lead;
            lead = copiedLead(written);
            entryGap = entry.gap;
        }
        parts.push(written, entry.rawKey, entryGap);
        const at = written.lastIndexOf("\n");
        writeNode(entry.value, unit, at < 0 ? current : written.substring(at + 1), at >= 0, entryGap, parts);
        if (i + 1 < entries.length)
            parts.push(entry.trail === undefined ? "" : entry.trail, ",");
    }
    parts.push(node.close !== undefined ? node.close : ownLines ? "\n" + current : "", "}");
}

function writeArray(node, unit, current, lines, gap, parts) {
    const items = node.items;
    if (items.length === 0) {
        parts.push("[", node.inside === undefined ? "" : node.inside, "]");
        return;
    }
    const leads = node.leads || [];
    const trails = node.trails || [];
    let lead = null;
    for (let i = 0; i < items.length && lead === null; ++i) {
        if (leads[i] !== undefined)
            lead = copiedLead(leads[i]);
    }
    if (lead === null)
        lead = lines ? "\n" + current + unit : "";
    const ownLines = lead.indexOf("\n") >= 0;
    parts.push("[");
    for (let i = 0; i < items.length; ++i) {
        let written = lead;
        if (leads[i] !== undefined) {
            written = leads[i];
            lead = copiedLead(written);
        }
        parts.push(written);
        const at = written.lastIndexOf("\n");
        writeNode(items[i], unit, at < 0 ? current : written.substring(at + 1), at >= 0, gap, parts);
        if (i + 1 < items.length)
            parts.push(trails[i] === undefined ? "" : trails[i], ",");
    }
    parts.push(node.close !== undefined ? node.close : ownLines ? "\n" + current : "", "]");
}

// Parses the content a save starts from. Blank text gives null. A file that
// does not parse throws, naming its line: rebuilding it would drop whatever
// the project could not read from it.
export function parseExisting(existing) {
    if (!existing || existing.trim() === "")
        return null;
    const canonical = parseCanonicalJson(existing);
    if (canonical)
        return canonical;
    try {
        return parseJson(existing);
    } catch (error) {
        if (error.name !== "JsonSyntaxError")
            throw error;
        throw fileError("The existing file is no valid JSON (" + error.message + "); it was left unchanged",
                        error.jsonLine);
    }
}

// The finished file text: the layout of the existing file (its indent for
// what is new, the white space before and after its value), else the given
// default indent and a final newline.
export function writeFile(root, existingParse, defaultIndent) {
    let indent = defaultIndent === undefined ? "  " : defaultIndent;
    let head = "";
    let tail = "\n";
    if (existingParse) {
        if (existingParse.indent !== "")
            indent = existingParse.indent;
        head = existingParse.head;
        tail = existingParse.tail;
    }
    return head + stringifyJson(root, indent) + tail;
}
