import { createKeyFileio, makeInfo } from "./lib/json-frameworks.mjs";

const formats = ["nested", "flat", "plain"];

export const info = makeInfo({
    name: "ngx-translate",
    description: "ngx-translate JSON files",
    formats: formats,
    "source-scanner-rx": String.raw`%QUOTEDID%\s*\|\s*translate\b|\.(?:instant|get|stream)\(\s*%QUOTEDID%|\bmarker\(\s*%QUOTEDID%`,
    "sources-to-scan": ["*.ts", "*.html"]
});

export const fileio = createKeyFileio({ formats: formats });
