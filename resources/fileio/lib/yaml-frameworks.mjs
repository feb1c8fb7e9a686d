// The fileio object of the YAML modules (generic, Ember, Rails).
//
// IDs are the map keys below the top level ("0", "1"... for sequence
// items); for Rails, below the one top-level key, the locale. One module
// instance serves every file of a project: prepareExport starts a save
// afresh.

import { fileError } from "./file-errors.mjs";
import { detectFormatOfKeys } from "./json-frameworks.mjs";
import { KeyMap } from "./json.mjs";
import { withKeptEntries } from "./kept-entries.mjs";
import { allPluralCategories, pluralCategories } from "./plural-categories.mjs";
import { checkExpansion, expansionError, isMap, leavesOf, loadYaml, mapKeys, pathKey, scanYaml, spellKey,
         spellValue, valueAt, writeYaml } from "./yaml-files.mjs";

const delimiter = ".";

// The key format a file suggests, among the module's formats (see
// detectFormatOfKeys).
export function detectFormat(value, formats) {
    const keys = isMap(value) ? Object.keys(value) : [];
    let hasCollection = false;
    for (let i = 0; i < keys.length && !hasCollection; ++i)
        hasCollection = value[keys[i]] !== null && typeof value[keys[i]] === "object";
    const format = detectFormatOfKeys(keys, hasCollection, delimiter);
    if (formats.indexOf(format) >= 0)
        return format;
    // Without a flat format, keys with the delimiter stay whole.
    return format === "flat" && formats.indexOf("plain") >= 0 ? "plain" : formats[0];
}

// The program's native reader and writer of the YAML most files hold (block
// maps of one-line scalars), or null where the engine offers none. It reads
// and writes those files as the script below does, without the heap of a
// large file's objects, and declines every other file.
function nativeYaml() {
    return typeof fileioNative !== "undefined" ? fileioNative : null;
}

// What the native reader gives of a file, or null where it declines it.
function readNative(text, rails) {
    const native = nativeYaml();
    if (native === null)
        return null;
    const read = native.readYaml(text, rails);
    // Its verdict on an alias fan spares the script's read of it, which
    // would copy what the aliases name before its count could refuse it.
    if (!read.ok && read.expansionLine > 0)
        throw expansionError(text, read.expansionLine);
    return read.ok ? read : null;
}

// The body's keys as an object, for detectFormat.
function bodyOf(read) {
    const body = {};
    for (let i = 0; i < read.bodyKeys.length; ++i)
        body[read.bodyKeys[i]] = read.collections[i] ? {} : "";
    return body;
}

// The ID path of the map keys down to a text, in a format.
export function idPathOf(keys, format) {
    if (format === "plain")
        return [keys.join(delimiter)];
    if (format === "flat") {
        let result = [];
        for (let i = 0; i < keys.length; ++i)
            result = result.concat(keys[i].split(delimiter));
        return result;
    }
    return keys.slice();
}

// The map keys a new ID is written under, in a format.
function defaultKeysOf(idPath, format) {
    return format === "nested" ? idPath.slice() : [idPath.join(delimiter)];
}

const keyGivenTwice = "a key is given twice in one map; its last value is read, as Ruby reads it";

// Reads a file's text: { value, scan, locale, body, leaves, errors } with
// body the part that holds the IDs and leaves its leaves in document order
// (leavesOf). errors lists { message, line } of problems that leave the rest
// readable. YAML syntax errors are thrown (YAMLException, which the program
// reports with the file's line), and so is a file whose aliases expand it
// past checkExpansion's limit.
function readFile(text, rails) {
    const duplicates = [];
    const value = loadYaml(text, duplicates);
    checkExpansion(value, text);
    const result = { value: value, scan: null, locale: "", body: undefined, leaves: [], errors: [], warnings: [],
                     duplicates: duplicates.length > 0 };
    for (let i = 0; i < duplicates.length; ++i) {
        result.warnings.push({ message: keyGivenTwice, line: duplicates[i] });
    }
    if (value === undefined || value === null)
        return result;
    if (!isMap(value)) {
        result.errors.push({ message: "The file must hold a map at its top level", line: 1 });
        return result;
    }
    const scan = scanYaml(text);
    result.scan = scan;
    if (!rails) {
        result.body = value;
        result.leaves = leavesOf(value, scan);
        return result;
    }
    const roots = mapKeys(value, [], scan);
    if (roots.length === 0)
        return result;
    result.locale = roots[0];
    const body = value[roots[0]];
    if (body !== null && body !== undefined && !isMap(body)) {
        result.errors.push({ message: "The locale '" + roots[0] + "' must hold a map of translations", line: 1 });
        return result;
    }
    result.body = body === null ? undefined : body;
    if (result.body !== undefined)
        result.leaves = leavesOf(result.body, scan, [roots[0]]);
    for (let i = 1; i < roots.length; ++i) {
        const entry = scan.entries.get(pathKey([roots[i]]));
        result.errors.push({
            message: "A Rails translation file holds one locale; the top-level key '" + roots[i]
                + "' after '" + roots[0] + "' is not read",
            line: entry ? entry.line + 1 : -1
        });
    }
    return result;
}

function isPluralCategory(name) {
    return allPluralCategories.indexOf(name) >= 0;
}

// Plural forms are the keys zero, one, two, few, many and other below an ID;
// entries hold { keys, text } in save order. A form stands as a map only
// where the file had a map there or it holds texts in more than one form: an
// ID that the file holds as a single text stays one (the project turns it
// into the form "other" when another language has forms). An empty form that
// the file's language does not use came from other languages and is left
// out. Returns the entries to write.
function shapePlurals(entries, body, language) {
    const groups = new KeyMap();
    for (let i = 0; i < entries.length; ++i) {
        const keys = entries[i].keys;
        if (keys.length < 2)
            continue;
        const parent = pathKey(keys.slice(0, keys.length - 1));
        const group = groups.get(parent);
        if (group === undefined)
            groups.set(parent, { forms: true, entries: [entries[i]] });
        else
            group.entries.push(entries[i]);
        const current = groups.get(parent);
        current.forms = current.forms && isPluralCategory(keys[keys.length - 1]);
    }
    const used = pluralCategories(language);
    const replaced = new KeyMap();
    groups.forEach(function (group) {
        if (!group.forms)
            return;
        const parentKeys = group.entries[0].keys.slice(0, group.entries[0].keys.length - 1);
        const old = valueAt(body, parentKeys);
        let other = null;
        let otherForms = false;
        for (let i = 0; i < group.entries.length; ++i) {
            const entry = group.entries[i];
            if (entry.keys[entry.keys.length - 1] === "other")
                other = entry;
            else if (entry.text !== "")
                otherForms = true;
        }
        const scalar = old !== undefined && (old === null || typeof old !== "object");
        for (let i = 0; i < group.entries.length; ++i) {
            const entry = group.entries[i];
            const form = entry.keys[entry.keys.length - 1];
            if (scalar && !otherForms)
                replaced.set(pathKey(entry.keys), entry === other ? { keys: parentKeys, text: other.text } : null);
            else if (entry.text === "" && used !== null && used.indexOf(form) < 0)
                replaced.set(pathKey(entry.keys), null);
        }
    });
    const result = [];
    for (let i = 0; i < entries.length; ++i) {
        const key = pathKey(entries[i].keys);
        if (!replaced.has(key))
            result.push(entries[i]);
        else if (replaced.get(key) !== null)
            result.push(replaced.get(key));
    }
    return result;
}

// Adds the entries of the existing file that hold nothing on purpose (an
// empty or null text, an empty list or map) and receive no text, each in its
// place. One that a saved entry now lies below, or above, gives way.
export function addKeptEntries(entries, leaves) {
    const prefixes = new KeyMap();
    const texts = new KeyMap();
    for (let i = 0; i < entries.length; ++i) {
        const keys = entries[i].keys;
        texts.set(keyOf(entries[i]), true);
        let prefix = keys.length > 1 ? keys[0] : "";
        for (let n = 1; n < keys.length; ++n) {
            prefixes.set(prefix, true);
            prefix += "\u0000" + keys[n];
        }
    }
    function keep(leaf) {
        if (leaf.text !== "" || prefixes.has(keyOf(leaf)))
            return null;
        let prefix = leaf.keys.length > 1 ? leaf.keys[0] : "";
        for (let n = 1; n < leaf.keys.length; ++n) {
            if (texts.has(prefix))
                return null;
            prefix += "\u0000" + leaf.keys[n];
        }
        return { keys: leaf.keys, text: "", empty: leaf.empty };
    }
    // The key of an entry or leaf, made once: withKeptEntries asks for it again.
    function keyOf(entry) {
        if (entry.pathKey === undefined)
            entry.pathKey = pathKey(entry.keys);
        return entry.pathKey;
    }
    return withKeptEntries(entries, keyOf, leaves, keyOf, keep);
}

// Whether entries hold exactly the texts and empty collections of leaves.
function sameLeaves(entries, leaves) {
    if (entries.length !== leaves.length)
        return false;
    const texts = new KeyMap();
    for (let i = 0; i < leaves.length; ++i)
        texts.set(pathKey(leaves[i].keys), (leaves[i].empty || "") + "\u0000" + leaves[i].text);
    for (let i = 0; i < entries.length; ++i) {
        const entry = entries[i];
        if (texts.get(pathKey(entry.keys)) !== (entry.empty || "") + "\u0000" + (entry.text === null ? "" : entry.text))
            return false;
    }
    return true;
}

// options: formats (names, the first is the default), rails (the top level
// holds the locale).
export function createYamlFileio(options) {
    const formats = options.formats;
    const rails = !!options.rails;
    let save = null;

    function formatOf(name) {
        return formats.indexOf(name) >= 0 ? name : null;
    }

    return {
        inspectFile: function (text) {
            const read = readNative(text, rails);
            if (read !== null) {
                const found = { format: detectFormat(bodyOf(read), formats) };
                if (rails)
                    found.targetLanguage = read.locale;
                return found;
            }
            const file = readFile(text, rails);
            const result = { format: detectFormat(file.body, formats) };
            if (rails && file.locale !== "")
                result.targetLanguage = file.locale;
            return result;
        },

        importData: function (text, formatName) {
            const read = readNative(text, rails);
            if (read !== null) {
                let format = formatOf(formatName);
                if (format === null) {
                    format = detectFormat(bodyOf(read), formats);
                    if (!formatName)
                        verbatrix.setFileFormat(format);
                }
                if (read.keyGivenTwiceLine > 0)
                    verbatrix.addFileWarning(keyGivenTwice, read.keyGivenTwiceLine);
                fileioNative.deliverYaml(format, verbatrix);
                return;
            }
            const file = readFile(text, rails);
            for (let i = 0; i < file.errors.length; ++i)
                verbatrix.addError(file.errors[i].message, file.errors[i].line);
            for (let i = 0; i < file.warnings.length; ++i)
                verbatrix.addFileWarning(file.warnings[i].message, file.warnings[i].line);
            if (file.body === undefined)
                return;
            let format = formatOf(formatName);
            if (format === null) {
                format = detectFormat(file.body, formats);
                if (!formatName)
                    verbatrix.setFileFormat(format);
            }
            for (let i = 0; i < file.leaves.length; ++i) {
                if (file.leaves[i].empty === null)
                    verbatrix.addTranslation(idPathOf(file.leaves[i].keys, format), file.leaves[i].text);
            }
        },

        prepareExport: function (path, configuration, language) {
            const format = configuration ? formatOf(configuration.format) : null;
            save = { path: path, language: language, format: format || formats[0], entries: [] };
        },

        saveTranslation: function (idPath, text) {
            if (!save)
                throw new Error("saveTranslation called before prepareExport");
            save.entries.push({ idPath: idPath.slice(), text: text });
        },

        // The program's batch of saveTranslation calls, kept by fileioNative
        // until getSaveFile: a large file's entries need never become
        // script objects.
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

            if (current.batched && current.entries.length === 0 && existing.trim() !== "") {
                const saved = fileioNative.saveYaml(existing, rails, current.format, current.language, spellKey,
                                                    spellValue, pluralCategories);
                if (saved !== null)
                    return saved;
            }
            if (current.batched) {
                const batch = fileioNative.batch();
                let from = 0;
                for (let i = 0; i < batch.counts.length; ++i) {
                    current.entries.push({ idPath: batch.segments.slice(from, from + batch.counts[i]),
                                           text: batch.texts[i] });
                    from += batch.counts[i];
                }
            }

            // A file that does not read cleanly is not overwritten: the
            // project lacks the texts it could not load.
            const file = existing.trim() === "" ? readFile("", rails) : readFile(existing, rails);
            if (file.errors.length > 0)
                throw fileError(file.errors[0].message + "; the file was left unchanged", file.errors[0].line);

            // Where an ID already stands in the file, it stays there.
            const placed = new KeyMap();
            for (let i = 0; i < file.leaves.length; ++i) {
                const key = pathKey(idPathOf(file.leaves[i].keys, current.format));
                if (!placed.has(key))
                    placed.set(key, file.leaves[i].keys);
            }
            const locale = file.locale !== "" ? file.locale : current.language;
            let entries = [];
            for (let i = 0; i < current.entries.length; ++i) {
                const entry = current.entries[i];
                const known = placed.get(pathKey(entry.idPath));
                entries.push({
                    keys: known !== undefined ? known : defaultKeysOf(entry.idPath, current.format),
                    text: entry.text
                });
            }
            if (rails)
                entries = shapePlurals(entries, file.body, locale);
            entries = addKeptEntries(entries, file.leaves);
            // The writer gives a key once; a file that gives one twice is
            // kept as it is while nothing of it changed.
            if (file.duplicates && sameLeaves(entries, file.leaves))
                return existing;
            if (rails && entries.length === 0)
                return spellKey(locale) + ": {}\n";
            if (rails) {
                for (let i = 0; i < entries.length; ++i)
                    entries[i] = { keys: [locale].concat(entries[i].keys), text: entries[i].text, empty: entries[i].empty };
            }
            return writeYaml(entries, existing, file.value, file.scan || undefined);
        }
    };
}
