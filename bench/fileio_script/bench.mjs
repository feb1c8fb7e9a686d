// One "key.path=text" per line, the simplest text a loader module can parse
// and build, so the figures show the bridge rather than a format.
export const info = {
    name: "bench",
    "file-mode": "language-file",
    "file-extensions": ["txt"],
    formats: { default: {} },
    configuration: [{ name: "format", type: "enum", values: { default: "Default" }, default: "default" }],
};

let lines = [];

export const fileio = {
    importData(text) {
        for (const line of text.split("\n")) {
            const separator = line.indexOf("=");
            if (separator > 0)
                verbatrix.addTranslation(line.slice(0, separator).split("."), line.slice(separator + 1));
        }
    },
    prepareExport(path, configuration, language) {
        lines = [];
    },
    saveTranslation(path, text) {
        lines.push(path.join(".") + "=" + text + "\n");
    },
    getSaveFile(existing) {
        return lines.join("");
    },
};
