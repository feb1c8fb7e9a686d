import { createKeyFileio, makeInfo } from "./lib/json-frameworks.mjs";

const formats = ["nested", "flat", "plain"];

export const info = makeInfo({
    name: "angular-transloco",
    description: "Transloco JSON files",
    formats: formats,
    "source-scanner-rx": String.raw`%QUOTEDID%\s*\|\s*transloco\b|\.translate\(\s*%QUOTEDID%|\bt\(\s*%QUOTEDID%|\btransloco="%ID%"`,
    "sources-to-scan": ["*.ts", "*.html"]
});

export const fileio = createKeyFileio({ formats: formats });
