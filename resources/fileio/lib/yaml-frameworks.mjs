// The fileio object of the YAML modules (generic, Ember, Rails).
//
// IDs are the map keys below the top level ("0", "1"... for sequence
// items); for Rails, below the one top-level key, the locale. One module
// instance serves every file of a project: prepareExport starts a save
// afresh.

import { fileError } from "./file-errors.mjs";
import { detectFormatOfKeys } from "./json-frameworks.mjs";
import { KeyMap } from "./json.mjs";
import { isMap, leavesOf, loadYaml, pathKey, scanYaml, spellKey, writeYaml } from "./yaml-files.mjs";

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

// Reads a file's text: { value, locale, body, errors } with body the part
// that holds the IDs. errors lists { message, line } of problems that leave
// the rest readable. YAML syntax errors are thrown (YAMLException, which the
// program reports with the file's line).
function readFile(text, rails) {
    const value = loadYaml(text);
    const result = { value: value, locale: "", body: undefined, errors: [] };
    if (value === undefined || value === null)
        return result;
    if (!isMap(value)) {
        result.errors.push({ message: "The file must hold a map at its top level", line: 1 });
        return result;
    }
    if (!rails) {
        result.body = value;
        return result;
    }
    const roots = Object.keys(value);
    if (roots.length === 0)
        return result;
    result.locale = roots[0];
    const body = value[roots[0]];
    if (body !== null && body !== undefined && !isMap(body)) {
        result.errors.push({ message: "The locale '" + roots[0] + "' must hold a map of translations", line: 1 });
        return result;
    }
    result.body = body === null ? undefined : body;
    if (roots.length > 1) {
        const scan = scanYaml(text);
        for (let i = 1; i < roots.length; ++i) {
            const entry = scan.entries.get(pathKey([roots[i]]));
            result.errors.push({
                message: "A Rails translation file holds one locale; the top-level key '" + roots[i]
                    + "' after '" + roots[0] + "' is not read",
                line: entry ? entry.line + 1 : -1
            });
        }
    }
    return result;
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
            const file = readFile(text, rails);
            const result = { format: detectFormat(file.body, formats) };
            if (rails && file.locale !== "")
                result.targetLanguage = file.locale;
            return result;
        },

        importData: function (text, formatName) {
            const file = readFile(text, rails);
            for (let i = 0; i < file.errors.length; ++i)
                verbatrix.addError(file.errors[i].message, file.errors[i].line);
            if (file.body === undefined)
                return;
            let format = formatOf(formatName);
            if (format === null) {
                format = detectFormat(file.body, formats);
                if (!formatName)
                    verbatrix.setFileFormat(format);
            }
            const leaves = leavesOf(file.body);
            for (let i = 0; i < leaves.length; ++i)
                verbatrix.addTranslation(idPathOf(leaves[i].keys, format), leaves[i].text);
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

        getSaveFile: function (existing) {
            if (!save)
                throw new Error("getSaveFile called before prepareExport");
            const current = save;
            save = null;

            // A file that does not read cleanly is not overwritten: the
            // project lacks the texts it could not load.
            const file = existing.trim() === "" ? readFile("", rails) : readFile(existing, rails);
            if (file.errors.length > 0)
                throw fileError(file.errors[0].message + "; the file was left unchanged", file.errors[0].line);

            // Where an ID already stands in the file, it stays there.
            const placed = new KeyMap();
            const oldLeaves = file.body === undefined ? [] : leavesOf(file.body);
            for (let i = 0; i < oldLeaves.length; ++i) {
                const key = pathKey(idPathOf(oldLeaves[i].keys, current.format));
                if (!placed.has(key))
                    placed.set(key, oldLeaves[i].keys);
            }
            const locale = file.locale !== "" ? file.locale : current.language;
            const entries = [];
            for (let i = 0; i < current.entries.length; ++i) {
                const entry = current.entries[i];
                const known = placed.get(pathKey(entry.idPath));
                const keys = known !== undefined ? known : defaultKeysOf(entry.idPath, current.format);
                entries.push({ keys: rails ? [locale].concat(keys) : keys, text: entry.text });
            }
            if (rails && entries.length === 0)
                return spellKey(locale) + ": {}\n";
            return writeYaml(entries, existing, file.value);
        }
    };
}
