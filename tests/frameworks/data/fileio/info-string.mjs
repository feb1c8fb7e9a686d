export const info = "lines";
export const fileio = {
    importData(text) {},
    prepareExport(path, configuration, language) {},
    saveTranslation(path, text) {},
    getSaveFile(existing) { return ""; },
};
