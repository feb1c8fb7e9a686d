import { createKeyFileio, makeInfo } from "./lib/json-frameworks.mjs";

const formats = ["flat", "plain"];

export const info = makeInfo({
    name: "react-json",
    description: "react-intl JSON message files with flat IDs",
    formats: formats,
    "source-scanner-rx": String.raw`\bid\s*[:=]\s*\{?\s*%QUOTEDID%`,
    "sources-to-scan": ["*.js", "*.jsx", "*.ts", "*.tsx"]
});

export const fileio = createKeyFileio({ formats: formats, stringsOnly: true });
