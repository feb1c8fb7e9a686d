// A loader that reads and writes nothing: the project file tests need only its definition.
export const info = { name: "arb", "file-mode": "language-file", formats: { default: {} } };
export const fileio = {
    importData(text) {},
    prepareExport(path, configuration, language) {},
    saveTranslation(path, text) {},
    getSaveFile(existing) { return ""; },
};
