import { createKeyFileio, makeInfo } from "./lib/json-frameworks.mjs";

const formats = ["nested", "flat", "plain"];

export const info = makeInfo({
    name: "vue-json",
    description: "vue-i18n JSON message files",
    formats: formats,
    "source-scanner-rx": String.raw`\$?\b(?:t|tc|te)\(\s*%QUOTEDID%|\bv-t="%QUOTEDID%|\bkeypath=%QUOTEDID%`,
    "sources-to-scan": ["*.vue", "*.js", "*.ts"]
});

export const fileio = createKeyFileio({ formats: formats });
