export const info = { "file-mode": "language-file", formats: { default: {} } };
export const fileio = {
    importData(text) {},
    prepareExport(path, configuration, language) {},
    saveTranslation(path, text) {},
};
