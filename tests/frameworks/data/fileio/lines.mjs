// Test loader: one "key.path=text" per line; "#" starts a note line.
export const info = {
    name: "lines",
    "file-mode": "language-file",
    "file-extensions": ["txt"],
    formats: { default: {}, other: {} },
    configuration: [{ name: "format", type: "enum", values: { default: "Default", other: "Other" }, default: "default" },
                    { name: "encoding", type: "enum", values: { "UTF-8": "UTF-8", "ISO-8859-1": "Latin 1" }, default: "UTF-8" }, { name: "indent", type: "string", default: "  " }, { name: "sorted", type: "boolean", default: true }],
};

function importLine(line) {
    if (line === "!throw") throw new Error("x");
    if (line === "!throw-string")
        throw "x";
    if (line === "!throw-object")
        throw { reason: "plain" };
    if (line === "!yaml")
        throw new YAMLException("bad", { line: 4 });
    if (line === "" || line.startsWith("#"))
        return;
    const separator = line.indexOf("=");
    verbatrix.addTranslation(line.slice(0, separator).split("."), line.slice(separator + 1));
}

// Shaped like a YAML parser's exception: an Error subclass built by hand.
function YAMLException(reason, mark) {
    this.name = "YAMLException";
    this.reason = reason;
    this.mark = mark;
    this.message = reason + " (" + mark.line + ")";
}
YAMLException.prototype = Object.create(Error.prototype);
YAMLException.prototype.constructor = YAMLException;

let state = null;

export const fileio = {
    inspectFile(text) {
        const result = JSON.parse(text);
        if (result && result.guessFrom)
            result.targetLanguage = verbatrix.guessLanguage(result.guessFrom);
        return result;
    },
    importData(text, format) {
        if (format)
            verbatrix.setFileFormat(format);
        text.split("\n").forEach(importLine);
    },
    prepareExport(path, configuration, language) {
        state = { path, configuration, language, lines: [] };
    },
    saveTranslation(path, text, pluralId, context) {
        if (text === "!throw")
            throw new Error("refused");
        if (text === "!throw-string")
            throw "no";
        if (text === "!return-error")
            return new Error("returned");
        if (text === "!return-object") {
            state.lines.push(path.join(".") + "=returned");
            return { kept: true };
        }
        let line = path.join(".") + "=" + text;
        if (pluralId || context)
            line += " [" + pluralId + "@" + context + "]";
        state.lines.push(line);
    },
    setMetadata(path, key, value) {
        state.lines.push("# " + path.join(".") + " " + key + " " + JSON.stringify(value));
    },
    getSaveFile(existing) {
        const name = state.path.split("/").pop();
        if (name === "undefined.txt")
            return undefined;
        if (name === "empty.txt")
            return "";
        if (name === "null.txt")
            return null;
        if (name === "throw-string.txt")
            throw "x";
        const header = "# " + state.language + " " + JSON.stringify(state.configuration);
        return (existing ? existing + "---\n" : "") + header + "\n" + state.lines.map(l => l + "\n").join("");
    },
};
