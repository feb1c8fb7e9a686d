import { createKeyFileio, makeInfo } from "./lib/json-frameworks.mjs";

const formats = ["nested", "flat", "plain"];

export const info = makeInfo({
    name: "ember-json",
    description: "ember-intl JSON files",
    formats: formats,
    "source-scanner-rx": String.raw`\{\{\s*t\s+%QUOTEDID%|\(t\s+%QUOTEDID%|\bintl\.t\(\s*%QUOTEDID%`,
    "sources-to-scan": ["*.hbs", "*.js", "*.ts", "*.gjs", "*.gts"]
});

export const fileio = createKeyFileio({ formats: formats });
