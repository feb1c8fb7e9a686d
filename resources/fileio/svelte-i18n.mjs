import { createKeyFileio, makeInfo } from "./lib/json-frameworks.mjs";

const formats = ["nested", "flat", "plain"];

export const info = makeInfo({
    name: "svelte-i18n",
    description: "svelte-i18n JSON files",
    formats: formats,
    "source-scanner-rx": String.raw`\$(?:_|t|format)\(\s*%QUOTEDID%`,
    "sources-to-scan": ["*.svelte", "*.js", "*.ts"]
});

export const fileio = createKeyFileio({ formats: formats });
