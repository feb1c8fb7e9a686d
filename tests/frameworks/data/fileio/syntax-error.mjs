export const info = { "file-mode": "language-file", formats: { default: {} } };
export const fileio = {
    importData(text) { return ( },
};
