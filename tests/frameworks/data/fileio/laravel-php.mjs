// Stands in for the PHP array loader: only its name matters.
export const info = { name: "laravel", "file-mode": "language-file", formats: { default: {} } };
export const fileio = {
    importData(text) {},
    prepareExport(path, configuration, language) {},
    saveTranslation(path, text) {},
    getSaveFile(existing) { return ""; },
};
