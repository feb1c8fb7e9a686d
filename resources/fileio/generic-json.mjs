import { createKeyFileio, makeInfo } from "./lib/json-frameworks.mjs";

const formats = ["nested", "flat", "plain"];

export const info = makeInfo({
    name: "generic-json",
    description: "JSON files with nested or flat keys",
    formats: formats,
    // Without a fallback language an empty text hides nothing, and the file
    // keeps every key the project has.
    "save-empty-translations-default": true,
    "enable-id-extraction": false
});

export const fileio = createKeyFileio({ formats: formats });
