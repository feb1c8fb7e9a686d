import { createKeyFileio, makeInfo } from "./lib/json-frameworks.mjs";

const formats = ["nested", "flat", "plain"];

export const info = makeInfo({
    name: "generic-json",
    description: "JSON files with nested or flat keys",
    formats: formats,
    "enable-id-extraction": false
});

export const fileio = createKeyFileio({ formats: formats });
