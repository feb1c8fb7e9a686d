// Laravel's PHP translation files: lang/<locale>/<group>.php returning an
// array. The file is the group, so an ID is group.key; below the file the
// array keys are the ID's segments.
//
// Only literal values are read: strings without interpolation (heredoc and
// nowdoc too), literals joined with ".", numbers, booleans and null. Saving
// writes the file again from its texts, keeping what comes before the
// `return`, the array syntax, the indent and the comments of the items, and
// the source spelling of every value that did not change.

import { fileError } from "./lib/file-errors.mjs";
import { makeInfo } from "./lib/json-frameworks.mjs";
import { KeyMap } from "./lib/json.mjs";
import { insertText, OrderedTree } from "./lib/yaml-files.mjs";
import { addKeptEntries, detectFormat, idPathOf } from "./lib/yaml-frameworks.mjs";
import { Buffer } from "./vendor/buffer.mjs";
import PhpParser from "./vendor/php-parser.mjs";

const formats = ["nested", "plain"];
const delimiter = ".";

export const info = makeInfo({
    name: "laravel",
    description: "Laravel PHP translation files (lang/<locale>/<group>.php)",
    formats: formats,
    "file-mode": "language-dir",
    "file-extensions": ["php"],
    "exclude-dirs": ["vendor", "node_modules", "storage"],
    "source-scanner-rx": "(?:\\b__|\\btrans_choice|\\btrans|@lang|@choice|\\bLang::(?:get|choice))\\(\\s*%QUOTEDID%",
    "sources-to-scan": ["*.php"]
});

// The parser expects Node's Buffer to be global.
global.Buffer = Buffer;

const parser = new PhpParser({
    parser: { extractDoc: true, php8: true, suppressErrors: false },
    ast: { withPositions: true }
});

function lineOf(node) {
    return node && node.loc ? node.loc.start.line : -1;
}

function sourceOf(source, node) {
    return source.slice(node.loc.start.offset, node.loc.end.offset);
}

// The text of a literal value, or null for anything else. Strings with
// interpolated variables are not literals.
function literalText(node, source) {
    switch (node.kind) {
    case "string":
    case "nowdoc":
        return node.value;
    case "encapsed": {
        let text = "";
        for (let i = 0; i < node.value.length; ++i) {
            const part = node.value[i];
            const expression = part.kind === "encapsedpart" ? part.expression : part;
            if (!expression || expression.kind !== "string")
                return null;
            text += expression.value;
        }
        return text;
    }
    case "bin":
        if (node.type !== ".")
            return null;
        {
            const left = literalText(node.left, source);
            const right = literalText(node.right, source);
            return left === null || right === null ? null : left + right;
        }
    case "number":
    case "boolean":
        return sourceOf(source, node);
    case "unary":
        return (node.type === "-" || node.type === "+") && node.what.kind === "number" ? sourceOf(source, node) : null;
    case "nullkeyword":
        return "";
    default:
        return null;
    }
}

function keyText(node) {
    if (node.kind === "string" || node.kind === "number")
        return String(node.value);
    if (node.kind === "unary" && node.type === "-" && node.what.kind === "number")
        return "-" + node.what.value;
    return null;
}

function isArrayNode(node) {
    return node && node.kind === "array";
}

// Parses a file: { source, ast, returnNode, root, tree, errors }. tree is
// the array as nested items: { key, entry, position (the entry's index in
// its array's items), text (for literals), children (for arrays) }. errors
// lists { message, line }.
function readPhp(source) {
    const result = { source: source, returnNode: null, root: null, tree: [], errors: [] };
    let ast;
    try {
        ast = parser.parseCode(source, "");
    } catch (error) {
        if (error.name !== "SyntaxError" || error.lineNumber === undefined)
            throw error;
        result.errors.push({ message: error.message, line: error.lineNumber });
        return result;
    }
    for (let i = 0; i < ast.children.length && result.returnNode === null; ++i) {
        const statement = ast.children[i];
        if (statement.kind === "return") {
            result.returnNode = statement;
        } else if (statement.kind !== "declare" && !(statement.kind === "inline" && statement.value.trim() === "")) {
            result.errors.push({
                message: "Only declare statements may come before the translations' return statement",
                line: lineOf(statement)
            });
        }
    }
    if (result.returnNode === null) {
        result.errors.push({ message: "The file does not return an array of translations", line: 1 });
        return result;
    }
    if (!isArrayNode(result.returnNode.expr)) {
        result.errors.push({
            message: "The file must return an array of translations",
            line: lineOf(result.returnNode)
        });
        return result;
    }
    result.root = result.returnNode.expr;
    result.tree = readItems(result.root, [], source, result.errors);
    return result;
}

function readItems(array, keys, source, errors) {
    let items = [];
    const byKey = new KeyMap();
    let replaced = false;
    let nextIndex = 0;
    for (let i = 0; i < array.items.length; ++i) {
        const entry = array.items[i];
        if (!entry || entry.kind !== "entry" || entry.byRef || entry.unpack) {
            errors.push({ message: "Unsupported array item", line: lineOf(entry || array) });
            continue;
        }
        let key;
        if (entry.key) {
            key = keyText(entry.key);
            if (key === null) {
                errors.push({ message: "Unsupported array key", line: lineOf(entry.key) });
                continue;
            }
            if (/^-?[0-9]+$/.test(key) && parseInt(key, 10) >= nextIndex)
                nextIndex = parseInt(key, 10) + 1;
        } else {
            key = String(nextIndex++);
        }
        const item = { key: key, entry: entry, position: i, text: null, children: null };
        const path = keys.concat([key]);
        if (isArrayNode(entry.value)) {
            item.children = readItems(entry.value, path, source, errors);
        } else {
            item.text = literalText(entry.value, source);
            if (item.text === null) {
                errors.push({
                    message: "The value of '" + path.join(delimiter) + "' is no text: only strings without "
                        + "variables, numbers, booleans and null can be translated",
                    line: lineOf(entry.value)
                });
                continue;
            }
        }
        // A later item of the same key replaces an earlier one, as in PHP.
        const earlier = byKey.get(key);
        if (earlier !== undefined) {
            earlier.replaced = true;
            replaced = true;
        }
        byKey.set(key, item);
        items.push(item);
    }
    if (replaced) {
        items = items.filter(function (item) {
            return !item.replaced;
        });
    }
    return items;
}

// The leaves in file order: { keys, text, empty, item }; an empty array is a
// leaf too, with empty "seq" and the text "".
function leavesOf(items, keys, result) {
    for (let i = 0; i < items.length; ++i) {
        const path = keys.concat([items[i].key]);
        if (items[i].children === null)
            result.push({ keys: path, text: items[i].text, empty: null, item: items[i] });
        else if (items[i].children.length === 0)
            result.push({ keys: path, text: "", empty: "seq", item: items[i] });
        else
            leavesOf(items[i].children, path, result);
    }
    return result;
}

// The key PHP gives an integer-like key ("2" and 2 alike), or null.
function integerKey(key) {
    return /^(?:0|-?[1-9][0-9]*)$/.test(key) ? parseInt(key, 10) : null;
}

// A plain object of the keys, for the format detection.
function keyObject(items) {
    const object = {};
    for (let i = 0; i < items.length; ++i)
        object[items[i].key] = items[i].children !== null ? keyObject(items[i].children) : "";
    return object;
}

// --- writing ---------------------------------------------------------------

// A single-quoted PHP string: only \' and \\ are escapes there, so a
// backslash is doubled where it would otherwise start one (before a
// backslash or a quote, and at the end). Never double quotes, where $
// interpolates.
export function quotePhp(text) {
    let result = "'";
    for (let i = 0; i < text.length; ++i) {
        const c = text.charAt(i);
        if (c === "'") {
            result += "\\'";
        } else if (c === "\\") {
            const next = text.charAt(i + 1);
            result += next === "\\" || next === "'" || next === "" ? "\\\\" : "\\";
        } else {
            result += c;
        }
    }
    return result + "'";
}

function repeated(unit, count) {
    let result = "";
    for (let i = 0; i < count; ++i)
        result += unit;
    return result;
}

// What lies between two items of an existing array: the rest of the line
// after the earlier item (its comma and a comment), and the whole lines
// before the later item (comments and blank lines).
function splitGap(gap) {
    const newline = gap.indexOf("\n");
    const sameLine = newline < 0 ? gap : gap.slice(0, newline);
    const comma = sameLine.indexOf(",");
    const trailing = comma < 0 ? "" : sameLine.slice(comma + 1);
    let lines = [];
    if (newline >= 0) {
        lines = gap.slice(newline + 1).split("\n");
        lines.pop(); // the indent of the later item
    }
    return { trailing: /\S/.test(trailing) ? trailing.replace(/\s+$/, "") : "", lines: lines, comma: comma >= 0 };
}

// Layout of the items of an existing array: per key, the lines before the
// item, the comment after it, and the array's own closing lines.
function layoutOf(array, items, source) {
    const layout = { items: new KeyMap(), closing: [], short: array.shortForm };
    let previousEnd = -1;
    let previousKey = null;
    const open = array.shortForm ? source.indexOf("[", array.loc.start.offset)
                                 : source.indexOf("(", array.loc.start.offset);
    previousEnd = open + 1;
    // items were read from array: each knows the index of its entry.
    const byPosition = [];
    for (let i = 0; i < items.length; ++i)
        byPosition[items[i].position] = items[i];
    for (let i = 0; i < array.items.length; ++i) {
        const entry = array.items[i];
        if (!entry || !entry.loc)
            continue;
        const gap = splitGap(source.slice(previousEnd, entry.loc.start.offset));
        if (previousKey !== null && layout.items.has(previousKey)) {
            layout.items.get(previousKey).trailing = gap.trailing;
            layout.items.get(previousKey).comma = gap.comma;
        }
        const item = byPosition[i];
        previousKey = null;
        if (item !== undefined) {
            layout.items.set(item.key, { leading: gap.lines, trailing: "", comma: true });
            previousKey = item.key;
        }
        previousEnd = entry.loc.end.offset;
    }
    const closingText = source.slice(previousEnd, array.loc.end.offset - 1);
    // An array written on one line is written out on lines of its own, each
    // item with its comma.
    layout.multiline = closingText.indexOf("\n") >= 0;
    const closingGap = splitGap(closingText);
    if (previousKey !== null && layout.items.has(previousKey)) {
        layout.items.get(previousKey).trailing = closingGap.trailing;
        layout.items.get(previousKey).comma = closingGap.comma;
    }
    layout.closing = closingGap.lines;
    return layout;
}

// One level of indentation as the file's first item shows it: spaces or tabs.
function indentOf(array, source) {
    for (let i = 0; i < array.items.length; ++i) {
        const entry = array.items[i];
        if (!entry || !entry.loc)
            continue;
        const lineStart = source.lastIndexOf("\n", entry.loc.start.offset - 1) + 1;
        const before = source.slice(lineStart, entry.loc.start.offset);
        if (/^ +$/.test(before))
            return before;
        if (/^\t+$/.test(before))
            return "\t";
        break;
    }
    return "    ";
}

// The items of an array by key (readItems leaves one per key).
function itemIndex(items) {
    const index = new KeyMap();
    if (items) {
        for (let i = 0; i < items.length; ++i)
            index.set(items[i].key, items[i]);
    }
    return index;
}

// Whether the tree below node holds exactly the texts of the items.
function holdsItems(node, items) {
    if (node.children.size !== items.length)
        return false;
    for (let i = 0; i < items.length; ++i) {
        const child = node.children.get(items[i].key);
        if (child === undefined)
            return false;
        if (items[i].children === null) {
            if (child.children.size > 0 || child.empty !== null || child.text !== items[i].text)
                return false;
        } else if (items[i].children.length === 0) {
            if (child.empty === null)
                return false;
        } else if (!holdsItems(child, items[i].children)) {
            return false;
        }
    }
    return true;
}

function writePhp(entries, file) {
    const source = file.source;
    const unit = file.root ? indentOf(file.root, source) : "    ";
    const short = file.root ? file.root.shortForm : true;
    const prefix = file.returnNode ? source.slice(0, file.returnNode.loc.start.offset) : "<?php\n\n";

    const tree = new OrderedTree();
    for (let i = 0; i < entries.length; ++i)
        insertText(tree, entries[i].keys, entries[i].text, entries[i].empty);

    const out = [];

    function open(isShort) {
        return isShort ? "[" : "array(";
    }

    // An item written without a key gets PHP's next index, so an item of a
    // list that follows one left out gets its key written, as do all after it.
    function writeItems(node, array, items, level) {
        const layout = array ? layoutOf(array, items, source) : { items: new KeyMap(), closing: [] };
        const byKey = itemIndex(items);
        const indent = repeated(unit, level);
        let nextIndex = 0;
        let explicitKeys = false;
        let remaining = node.children.size;
        node.children.forEach(function (child, key) {
            const found = byKey.get(key);
            const item = found !== undefined ? found : null;
            const place = item ? layout.items.get(key) : undefined;
            // An item keeps the comma it had or lacked, unless one follows it now.
            --remaining;
            const comma = !place || place.comma || remaining > 0 || !layout.multiline ? "," : "";
            if (place)
                Array.prototype.push.apply(out, place.leading);
            const index = integerKey(key);
            let head = indent;
            if (item && item.entry.key) {
                head += sourceOf(source, item.entry.key)
                    + source.slice(item.entry.key.loc.end.offset, item.entry.value.loc.start.offset);
            } else if (!item) {
                head += quotePhp(key) + " => ";
            } else if (explicitKeys || index !== nextIndex) {
                explicitKeys = true;
                head += key + " => ";
            }
            if (index !== null && index >= nextIndex)
                nextIndex = index + 1;
            const trailing = place ? place.trailing : "";
            if (child.children.size > 0 && item && item.children !== null && holdsItems(child, item.children)) {
                // Unchanged: as written, on one line or many.
                out.push(head + sourceOf(source, item.entry.value) + comma + trailing);
                return;
            }
            if (child.children.size > 0) {
                const nested = item && item.children !== null ? item.entry.value : null;
                const isShort = nested ? nested.shortForm : short;
                out.push(head + open(isShort));
                writeItems(child, nested, nested ? item.children : null, level + 1);
                out.push(indent + (isShort ? "]" : ")") + comma + trailing);
                return;
            }
            let value;
            if (child.empty !== null)
                value = item && item.children !== null ? sourceOf(source, item.entry.value) : open(short) + (short ? "]" : ")");
            else if (item && item.children === null && item.text === child.text)
                value = sourceOf(source, item.entry.value);
            else
                value = quotePhp(child.text === null ? "" : child.text);
            out.push(head + value + comma + trailing);
        });
        Array.prototype.push.apply(out, layout.closing);
    }

    if (tree.children.size === 0 && (!file.root || file.root.items.length === 0))
        return prefix + "return " + open(short) + (short ? "]" : ")") + ";\n";
    out.push(prefix + "return " + open(short));
    writeItems(tree, file.root, file.tree, 1);
    out.push((short ? "]" : ")") + ";");
    return out.join("\n") + "\n";
}

// The file with only its changed values replaced, when entries hold exactly
// the keys and empty arrays it has; null when keys come or go. Every other
// character (indentation, commas, comments, quoting) stays as written.
function spliceValues(entries, leaves, source) {
    if (entries.length !== leaves.length)
        return null;
    const byKey = new KeyMap();
    for (let i = 0; i < entries.length; ++i)
        byKey.set(entries[i].keys.join("\u0000"), entries[i]);
    const edits = [];
    for (let i = 0; i < leaves.length; ++i) {
        const leaf = leaves[i];
        const entry = byKey.get(leaf.keys.join("\u0000"));
        if (entry === undefined || (entry.empty || null) !== (leaf.empty || null))
            return null;
        const text = entry.text === null || entry.text === undefined ? "" : entry.text;
        if (leaf.empty === null && text !== leaf.text) {
            const value = leaf.item.entry.value;
            edits.push({ start: value.loc.start.offset, end: value.loc.end.offset, text: quotePhp(text) });
        }
    }
    edits.sort(function (a, b) { return b.start - a.start; });
    let result = source;
    for (let i = 0; i < edits.length; ++i)
        result = result.slice(0, edits[i].start) + edits[i].text + result.slice(edits[i].end);
    return result;
}

// --- fileio ----------------------------------------------------------------

// What the program's native reader gives of a file that returns an array of
// literal strings: { keyObject (as keyObject gives it), leaves (as leavesOf
// gives them, without item) }; null where it declines the file or the
// engine offers none. It reads those files as the parser does, without a
// syntax tree.
function readNative(text) {
    if (typeof fileioNative === "undefined")
        return null;
    const read = fileioNative.readPhp(text);
    if (!read.ok)
        return null;
    const object = {};
    for (let i = 0; i < read.rootKeys.length; ++i)
        object[read.rootKeys[i]] = read.collections[i] ? {} : "";
    const leaves = [];
    let from = 0;
    for (let i = 0; i < read.counts.length; ++i) {
        leaves.push({ keys: read.segments.slice(from, from + read.counts[i]), text: read.texts[i],
                      empty: read.empties[i] ? "seq" : null });
        from += read.counts[i];
    }
    return { keyObject: object, leaves: leaves };
}

let save = null;

// What each file delivered when it was read, by the file's text: the save of
// a file whose texts nobody changed answers without parsing it again, which
// would cost as much as the whole open.
const imported = new Map();

function rememberImport(text, format, leaves) {
    const texts = new KeyMap();
    for (let i = 0; i < leaves.length; ++i) {
        if (leaves[i].empty === null)
            texts.set(idPathOf(leaves[i].keys, format).join("\u0000"), leaves[i].text);
    }
    imported.set(text, { format: format, texts: texts, count: texts.size });
}

// Whether the entries are what the file delivered: the same texts, and every
// text it held but an empty one (which the save keeps anyway).
function deliversUnchanged(entries, known) {
    let matched = 0;
    for (let i = 0; i < entries.length; ++i) {
        const text = known.texts.get(entries[i].idPath.join("\u0000"));
        if (text === undefined || text !== entries[i].text)
            return false;
        ++matched;
    }
    if (matched === known.count)
        return true;
    let nonEmpty = 0;
    known.texts.forEach(function (text) {
        if (text !== "")
            ++nonEmpty;
    });
    // Each entry matched a distinct key: what is left over must be empty.
    let nonEmptyMatched = 0;
    for (let i = 0; i < entries.length; ++i) {
        if (entries[i].text !== "")
            ++nonEmptyMatched;
    }
    return nonEmptyMatched === nonEmpty;
}

export const fileio = {
    inspectFile: function (text) {
        const read = readNative(text);
        if (read !== null)
            return { format: detectFormat(read.keyObject, formats) };
        const file = readPhp(text);
        if (file.errors.length > 0 && file.root === null)
            throw fileError(file.errors[0].message, file.errors[0].line);
        return { format: detectFormat(keyObject(file.tree), formats) };
    },

    importData: function (text, formatName) {
        const read = readNative(text);
        if (read !== null) {
            let format = formats.indexOf(formatName) >= 0 ? formatName : null;
            if (format === null) {
                format = detectFormat(read.keyObject, formats);
                if (!formatName)
                    verbatrix.setFileFormat(format);
            }
            for (let i = 0; i < read.leaves.length; ++i) {
                if (read.leaves[i].empty === null)
                    verbatrix.addTranslation(idPathOf(read.leaves[i].keys, format), read.leaves[i].text);
            }
            rememberImport(text, format, read.leaves);
            return;
        }
        const file = readPhp(text);
        for (let i = 0; i < file.errors.length; ++i)
            verbatrix.addError(file.errors[i].message, file.errors[i].line);
        let format = formats.indexOf(formatName) >= 0 ? formatName : null;
        if (format === null) {
            format = detectFormat(keyObject(file.tree), formats);
            if (!formatName)
                verbatrix.setFileFormat(format);
        }
        const leaves = leavesOf(file.tree, [], []);
        for (let i = 0; i < leaves.length; ++i) {
            if (leaves[i].empty === null)
                verbatrix.addTranslation(idPathOf(leaves[i].keys, format), leaves[i].text);
        }
        if (file.errors.length === 0)
            rememberImport(text, format, leaves);
    },

    prepareExport: function (path, configuration, language, options) {
        const format = configuration && formats.indexOf(configuration.format) >= 0 ? configuration.format
                                                                                    : formats[0];
        const saveEmpty = !options || options.saveEmptyTranslations !== false;
        save = { path: path, language: language, format: format, saveEmpty: saveEmpty, entries: [] };
    },

    saveTranslation: function (idPath, text) {
        if (!save)
            throw new Error("saveTranslation called before prepareExport");
        save.entries.push({ idPath: idPath.slice(), text: text });
    },

    getSaveFile: function (existing) {
        if (!save)
            throw new Error("getSaveFile called before prepareExport");
        const current = save;
        save = null;

        const known = imported.get(existing);
        if (known !== undefined && known.format === current.format && deliversUnchanged(current.entries, known))
            return existing;
        // A file about to change is read afresh next time.
        imported.delete(existing);

        const file = existing.trim() === "" ? { source: "", returnNode: null, root: null, tree: [], errors: [] }
                                            : readPhp(existing);
        // The project lacks what could not be read: keep the file as it is.
        if (file.errors.length > 0)
            throw fileError(file.errors[0].message + "; the file was left unchanged", file.errors[0].line);

        const placed = new KeyMap();
        const leaves = leavesOf(file.tree, [], []);
        for (let i = 0; i < leaves.length; ++i)
            placed.set(idPathOf(leaves[i].keys, current.format).join("\u0000"), leaves[i].keys);
        const entries = [];
        for (let i = 0; i < current.entries.length; ++i) {
            const entry = current.entries[i];
            const known = placed.get(entry.idPath.join("\u0000"));
            // Laravel returns an existing '' as it is and falls back to the
            // app's fallback locale only for a missing key: an untranslated
            // key the file does not hold stays out, unless empty texts are
            // to be saved.
            if (known === undefined && entry.text === "" && !current.saveEmpty)
                continue;
            const keys = known !== undefined ? known
                : (current.format === "nested" ? entry.idPath : [entry.idPath.join(delimiter)]);
            entries.push({ keys: keys, text: entry.text });
        }
        const written = addKeptEntries(entries, leaves);
        const spliced = file.root ? spliceValues(written, leaves, file.source) : null;
        return spliced !== null ? spliced : writePhp(written, file);
    }
};
