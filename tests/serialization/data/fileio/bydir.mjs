// A loader that reads and writes nothing: the project file tests need only its definition.
export const info = { name: "bydir", "file-mode": "language-dir", formats: { default: {} } };
export const fileio = {
    importData(text) {},
    prepareExport(path, configuration, language) {},
    saveTranslation(path, text) {},
    getSaveFile(existing) { return ""; },
};
