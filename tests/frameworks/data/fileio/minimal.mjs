// Only the required functions: no inspectFile, no setMetadata.
export const info = { name: "arb", "file-mode": "language-file", formats: { default: {} } };
export const fileio = {
    importData(text) { verbatrix.addTranslation(["only"], text.trim()); },
    prepareExport(path, configuration, language) {},
    saveTranslation(path, text) {},
    getSaveFile(existing) { return "saved\n"; },
};
