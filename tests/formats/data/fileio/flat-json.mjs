// A flat JSON object of ID to text; "@locale" names the file's language.
export const info = {
    name: "flat-json",
    "file-mode": "language-file",
    "file-extensions": ["json"],
    formats: { default: {} },
    configuration: [{ name: "format", type: "enum", values: { default: "Default" }, default: "default" },
                    { name: "encoding", type: "enum", values: { "UTF-8": "UTF-8", "ISO-8859-1": "Latin 1" }, default: "UTF-8" }],
};

let saving = null;

export const fileio = {
    inspectFile(text) {
        return { targetLanguage: JSON.parse(text)["@locale"] };
    },
    importData(text) {
        if (verbatrix.checkAndReportJsonError(text))
            return;
        const data = JSON.parse(text);
        for (const key of Object.keys(data)) {
            if (key !== "@locale")
                verbatrix.addTranslation(key.split("."), data[key]);
        }
    },
    prepareExport(path, configuration, language) {
        saving = { "@locale": language };
    },
    saveTranslation(path, text) {
        saving[path.join(".")] = text;
    },
    getSaveFile(existing) {
        return JSON.stringify(saving, null, 2) + "\n";
    },
};
