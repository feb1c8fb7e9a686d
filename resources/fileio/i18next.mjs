import { createKeyFileio, makeInfo } from "./lib/json-frameworks.mjs";

const formats = ["nested", "flat", "plain"];

export const info = makeInfo({
    name: "i18next",
    description: "i18next JSON files, one per namespace in a folder per language",
    formats: formats,
    "file-mode": "language-dir",
    "namespace-delimiter": ":",
    "namespace-is-optional-in-source-code": true,
    "uses-explicit-plural-suffixes": [
        "_ordinal_zero", "_ordinal_one", "_ordinal_two", "_ordinal_few", "_ordinal_many", "_ordinal_other",
        "_zero", "_one", "_two", "_few", "_many", "_other", "_plural"
    ],
    "source-scanner-rx": String.raw`(?:\b(?:i18n|i18next)\.t|\bt)\(\s*%QUOTEDID%|\bi18nKey=\{?\s*%QUOTEDID%`,
    "sources-to-scan": ["*.js", "*.jsx", "*.ts", "*.tsx", "*.mjs", "*.vue", "*.html"]
});

export const fileio = createKeyFileio({ formats: formats });
