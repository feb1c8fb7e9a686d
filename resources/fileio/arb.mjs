// Flutter's Application Resource Bundle: a flat JSON object whose "@@..."
// keys describe the file and whose "@key" objects describe the message key
// (a description, which the project keeps as the ID's comment, and the
// placeholders, which are the ID's parameters).

import {
    excludeDirs, inspectTranslationFile, makeInfo, readExistingFile, readTranslationFile
} from "./lib/json-frameworks.mjs";
import {
    findValue, fromValue, isEmptyValue, KeyMap, makeEntry, objectNode, scalarText, stringNode, textNode, toValue,
    writeFile
} from "./lib/json.mjs";
import { withKeptEntries } from "./lib/kept-entries.mjs";

const arbFormats = { arb: { label: "ARB", definition: {} } };

export const info = makeInfo({
    name: "arb",
    description: "Flutter ARB files",
    formats: ["arb"],
    "file-extensions": ["arb"],
    "enable-parameter-editor": true,
    // Descriptions and placeholders come from the source language's file
    // only: a new source language must be read again, or its next save
    // drops them.
    "requires-reload-on-source-language-change": true,
    "exclude-dirs": excludeDirs([".dart_tool"]),
    "source-scanner-rx": String.raw`\b(?:AppLocalizations\.of\([^)]*\)!?|S\.of\([^)]*\)|S\.current|l10n)\.%SIMPLEID%`,
    "sources-to-scan": ["*.dart"]
}, arbFormats);

function isFileAttribute(key) {
    return key.substring(0, 2) === "@@";
}

function isMessageAttributes(key) {
    return key.charAt(0) === "@" && !isFileAttribute(key);
}

// The "@key" object of a primary-language message, from the project's comment
// and parameters. Attributes the project does not model stay where they are;
// an empty description or placeholder list is left out, unless the file
// holds it empty already ("description": "", "placeholders": {}). Null when
// nothing is left to write.
function messageAttributes(metadata, old) {
    const oldObject = old && old.kind === "object" ? old : null;
    const comment = metadata.comment === undefined || metadata.comment === null ? "" : String(metadata.comment);
    const parameters = metadata.parameters && typeof metadata.parameters === "object" ? metadata.parameters : {};
    // Placeholder names are Dart identifiers, so the object's own order is the
    // order the program sent them in.
    const names = Object.keys(parameters);
    const entries = [];
    let hasDescription = false;
    let hasPlaceholders = false;

    function placeholders(oldPlaceholders) {
        const placeholderEntries = [];
        for (let i = 0; i < names.length; ++i) {
            const value = fromValue(parameters[names[i]], findValue(oldPlaceholders, names[i]));
            placeholderEntries.push(makeEntry(names[i], value, oldPlaceholders));
        }
        return objectNode(placeholderEntries, oldPlaceholders);
    }

    if (oldObject) {
        for (let i = 0; i < oldObject.entries.length; ++i) {
            const entry = oldObject.entries[i];
            if (entry.key === "description") {
                hasDescription = true;
                if (comment !== "" || (entry.value.kind === "string" && entry.value.value === ""))
                    entries.push(makeEntry("description", stringNode(comment, entry.value), oldObject));
            } else if (entry.key === "placeholders") {
                hasPlaceholders = true;
                if (names.length > 0 || (entry.value.kind === "object" && entry.value.entries.length === 0))
                    entries.push(makeEntry("placeholders", placeholders(entry.value), oldObject));
            } else {
                entries.push(entry);
            }
        }
    }
    if (!hasDescription && comment !== "")
        entries.unshift(makeEntry("description", stringNode(comment, null), null));
    if (!hasPlaceholders && names.length > 0)
        entries.push(makeEntry("placeholders", placeholders(null), null));
    // An object that only held what was dropped goes too; one that was empty
    // in the file stays as it was.
    if (entries.length === 0 && (!oldObject || oldObject.entries.length > 0))
        return null;
    return objectNode(entries, oldObject);
}

let save = null;

// The program's native reader and writer of ARB files, or null where the
// engine offers none. It reads and saves them as the script below does and
// declines what it does not take, which the script then reads or saves.
function nativeArb() {
    return typeof fileioNative !== "undefined" && typeof fileioNative.readArb === "function" ? fileioNative : null;
}

function saveTranslation(idPath, text) {
    const key = idPath.join(".");
    if (!save.texts.has(key))
        save.keys.push(key);
    save.texts.set(key, text);
}

function setMetadata(idPath, key, value) {
    const id = idPath.join(".");
    let metadata = save.metadata.get(id);
    if (metadata === undefined) {
        metadata = {};
        save.metadata.set(id, metadata);
    }
    metadata[key] = value;
}

// The program's batch of a save (fileioNative), once the native writer
// declined it: each entry as saveTranslation and, for the primary language,
// its comment and parameters as setMetadata calls.
function takeBatch() {
    save.batched = false;
    const batch = fileioNative.batch();
    const metadata = fileioNative.batchMetadata();
    const segments = batch.segments;
    const counts = batch.counts;
    let from = 0;
    for (let i = 0; i < counts.length; ++i) {
        const idPath = segments.slice(from, from + counts[i]);
        from += counts[i];
        saveTranslation(idPath, batch.texts[i]);
        if (metadata !== null) {
            setMetadata(idPath, "comment", metadata[i].comment);
            setMetadata(idPath, "parameters", metadata[i].parameters);
        }
    }
}

export const fileio = {
    inspectFile: function (text) {
        const parsed = inspectTranslationFile(text);
        const result = {};
        if (parsed) {
            result.format = "arb";
            const locale = findValue(parsed.root, "@@locale");
            if (locale && locale.kind === "string")
                result.targetLanguage = locale.value;
        }
        return result;
    },

    importData: function (text, formatName) {
        const native = nativeArb();
        if (native !== null && native.readArb(text)) {
            if (!formatName)
                verbatrix.setFileFormat("arb");
            native.deliverArb(verbatrix);
            return;
        }
        const parsed = readTranslationFile(text);
        if (!parsed)
            return;
        if (!formatName)
            verbatrix.setFileFormat("arb");
        const root = parsed.root;
        for (let i = 0; i < root.entries.length; ++i) {
            const entry = root.entries[i];
            if (entry.key.charAt(0) === "@")
                continue;
            const path = [entry.key];
            const text = scalarText(entry.value);
            if (text === null) {
                verbatrix.addError("The message '" + entry.key + "' is not a string", entry.value.line);
                continue;
            }
            verbatrix.addTranslation(path, text);
            const attributes = findValue(root, "@" + entry.key);
            if (!attributes || attributes.kind !== "object")
                continue;
            const description = findValue(attributes, "description");
            if (description && description.kind === "string")
                verbatrix.setComment(path, description.value);
            const placeholders = findValue(attributes, "placeholders");
            if (placeholders && placeholders.kind === "object") {
                const names = placeholders.entries.map(function (placeholder) { return placeholder.key; });
                verbatrix.setParameters(path, toValue(placeholders), names);
            }
        }
    },

    prepareExport: function (path, configuration, language) {
        save = { language: language, keys: [], texts: new KeyMap(), metadata: new KeyMap() };
    },

    saveTranslation: function (idPath, text) {
        if (save.batched)
            takeBatch();
        saveTranslation(idPath, text);
    },

    setMetadata: function (idPath, key, value) {
        if (save.batched)
            takeBatch();
        setMetadata(idPath, key, value);
    },

    // The program's batch of saveTranslation calls (and, for the primary
    // language, of its setMetadata calls): kept there for the native writer.
    saveTranslationList: function () {
        save.batched = true;
        if (nativeArb() === null || save.keys.length > 0 || save.metadata.size > 0)
            takeBatch();
    },

    // The file's entries stay in their order: "@@" attributes, "@key"
    // blocks (where they stand, before or after their message), "@_"
    // markers and the blocks of messages this file does not hold. A
    // message's block goes with it when the message goes; a new message's
    // block follows it.
    getSaveFile: function (existing) {
        if (save.batched) {
            const saved = fileioNative.saveArb(existing, save.language);
            if (saved !== null) {
                save = null;
                return saved;
            }
            takeBatch();
        }
        const parsed = readExistingFile(existing);
        const root = parsed ? parsed.root : null;
        const current = save;
        save = null;
        const fileMessages = new KeyMap();
        const fileBlocks = new KeyMap();
        const fileEntries = root ? root.entries : [];
        for (let i = 0; i < fileEntries.length; ++i) {
            const key = fileEntries[i].key;
            if (isMessageAttributes(key))
                fileBlocks.set(key.slice(1), true);
            else if (!isFileAttribute(key))
                fileMessages.set(key, fileEntries[i]);
        }

        function attributesEntry(key, old) {
            const metadata = current.metadata.get(key);
            if (metadata === undefined)
                return old;
            const attributes = messageAttributes(metadata, old ? old.value : null);
            return attributes ? makeEntry("@" + key, attributes, root) : null;
        }

        const saved = [];
        for (let i = 0; i < current.keys.length; ++i) {
            const key = current.keys[i];
            if (isMessageAttributes(key) || isFileAttribute(key))
                continue;
            const entries = [makeEntry(key, textNode(current.texts.get(key), findValue(root, key)), root)];
            if (!fileBlocks.has(key)) {
                const attributes = attributesEntry(key, null);
                if (attributes)
                    entries.push(attributes);
            }
            saved.push({ key: key, entries: entries });
        }
        if (!root)
            saved.unshift({ key: "@@locale", entries: [makeEntry("@@locale", stringNode(current.language.replace(/-/g, "_"), null), null)] });

        // A message that the file holds empty or null on purpose stays.
        function isKeptMessage(key) {
            const entry = fileMessages.get(key);
            return entry !== undefined && !current.texts.has(key) && isEmptyValue(entry.value);
        }
        function keep(entry) {
            if (isFileAttribute(entry.key))
                return { entries: [entry] };
            if (!isMessageAttributes(entry.key))
                return isKeptMessage(entry.key) ? { entries: [entry] } : null;
            const message = entry.key.slice(1);
            if (fileMessages.has(message) && !current.texts.has(message) && !isKeptMessage(message))
                return null;
            const attributes = current.texts.has(message) ? attributesEntry(message, entry) : entry;
            return attributes ? { entries: [attributes] } : null;
        }
        const merged = withKeptEntries(saved, savedKey, fileEntries, savedKey, keep);
        const entries = [];
        for (let i = 0; i < merged.length; ++i)
            Array.prototype.push.apply(entries, merged[i].entries);
        return writeFile(objectNode(entries, root), parsed, "  ");
    }
};

function savedKey(item) {
    return item.key;
}
