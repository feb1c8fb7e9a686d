// The message files of formatjs extract: {"id": {"defaultMessage": ...,
// "description": ...}} ("formatjs") or {"id": "text"} ("simple"). They hold
// the source language only, as the extractor writes it from the code.

import { inspectTranslationFile, makeInfo, readExistingFile, readTranslationFile } from "./lib/json-frameworks.mjs";
import {
    findValue, KeyMap, makeEntry, objectNode, scalarText, stringNode, textNode, toValue, writeFile
} from "./lib/json.mjs";

const extractFlags = { "display-text-in-treeview": true, "add-remove-rename-concepts": false };
const extractFormats = {
    formatjs: {
        label: "formatjs (defaultMessage and description)",
        definition: { flags: extractFlags }
    },
    simple: {
        label: "Simple (ID and text)",
        definition: { flags: extractFlags }
    }
};

export const info = makeInfo({
    name: "react-formatjs-extract",
    description: "react-intl message files written by formatjs extract",
    formats: ["formatjs", "simple"],
    "source-language-is-mandatory": true,
    "source-language-is-readonly": true,
    "enable-id-extraction": false,
    "source-scanner-rx": String.raw`\bid\s*[:=]\s*\{?\s*%QUOTEDID%`,
    "sources-to-scan": ["*.js", "*.jsx", "*.ts", "*.tsx"]
}, extractFormats);

function detectFormat(root) {
    for (let i = 0; i < root.entries.length; ++i) {
        if (root.entries[i].value.kind === "object")
            return "formatjs";
    }
    return "simple";
}

// A description that is no string (the extractor allows any JSON) is shown
// as its JSON text.
function descriptionText(node) {
    const text = scalarText(node);
    if (text !== null && node.kind !== "null")
        return text;
    return node.kind === "null" ? "" : JSON.stringify(toValue(node));
}

let save = null;

export const fileio = {
    inspectFile: function (text) {
        const parsed = inspectTranslationFile(text);
        return parsed ? { format: detectFormat(parsed.root) } : {};
    },

    importData: function (text, formatName) {
        const parsed = readTranslationFile(text);
        if (!parsed)
            return;
        let format = formatName;
        if (!format) {
            format = detectFormat(parsed.root);
            verbatrix.setFileFormat(format);
        }
        const root = parsed.root;
        for (let i = 0; i < root.entries.length; ++i) {
            const entry = root.entries[i];
            const path = [entry.key];
            const value = entry.value;
            if (value.kind === "object" && format === "formatjs") {
                const message = findValue(value, "defaultMessage");
                if (!message || message.kind !== "string") {
                    verbatrix.addError("The message '" + entry.key + "' has no defaultMessage text", value.line);
                    continue;
                }
                verbatrix.addTranslation(path, message.value);
                const description = findValue(value, "description");
                if (description)
                    verbatrix.setDescription(path, descriptionText(description));
            } else if (value.kind === "string") {
                verbatrix.addTranslation(path, value.value);
            } else {
                verbatrix.addError("The message '" + entry.key + "' is not a string", value.line);
            }
        }
    },

    prepareExport: function (path, configuration, language) {
        const format = configuration && configuration.format === "simple" ? "simple" : "formatjs";
        save = { format: format, keys: [], texts: new KeyMap() };
    },

    saveTranslation: function (idPath, text) {
        const key = idPath.join(".");
        if (!save.texts.has(key))
            save.keys.push(key);
        save.texts.set(key, text);
    },

    getSaveFile: function (existing) {
        const parsed = readExistingFile(existing);
        const root = parsed ? parsed.root : null;
        const entries = [];
        for (let i = 0; i < save.keys.length; ++i) {
            const key = save.keys[i];
            const text = save.texts.get(key);
            const old = findValue(root, key);
            let value;
            if (save.format === "simple") {
                value = textNode(text, old && old.kind !== "object" ? old : null);
            } else if (old && old.kind === "object") {
                // The extractor's other attributes (description, file, line...) stay.
                const attributes = [];
                let hasMessage = false;
                for (let j = 0; j < old.entries.length; ++j) {
                    const attribute = old.entries[j];
                    if (attribute.key === "defaultMessage") {
                        hasMessage = true;
                        attributes.push(makeEntry("defaultMessage", stringNode(text, attribute.value), old));
                    } else {
                        attributes.push(attribute);
                    }
                }
                if (!hasMessage)
                    attributes.unshift(makeEntry("defaultMessage", stringNode(text, null), null));
                value = objectNode(attributes, old);
            } else {
                value = objectNode([makeEntry("defaultMessage", stringNode(text, null), null)]);
            }
            entries.push(makeEntry(key, value, root));
        }
        save = null;
        return writeFile(objectNode(entries, root), parsed, "  ");
    }
};
