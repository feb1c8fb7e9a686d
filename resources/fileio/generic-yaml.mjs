// Plain YAML translation files: one file per language, nested maps or flat keys.

import { makeInfo } from "./lib/json-frameworks.mjs";
import { createYamlFileio } from "./lib/yaml-frameworks.mjs";

const formats = ["nested", "flat", "plain"];

export const info = makeInfo({
    name: "generic-yaml",
    description: "YAML files with nested or flat keys",
    formats: formats,
    "file-extensions": ["yaml", "yml"],
    // There is no one way of using the IDs in source code to scan for.
    "enable-id-extraction": false
});

export const fileio = createYamlFileio({ formats: formats });
