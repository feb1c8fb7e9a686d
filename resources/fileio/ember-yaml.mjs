// ember-intl's YAML translation files (translations/<locale>.yaml).

import { excludeDirs, makeInfo } from "./lib/json-frameworks.mjs";
import { createYamlFileio } from "./lib/yaml-frameworks.mjs";

const formats = ["nested", "flat", "plain"];

export const info = makeInfo({
    name: "ember-yaml",
    description: "ember-intl YAML translation files",
    formats: formats,
    "file-extensions": ["yaml", "yml"],
    "exclude-dirs": excludeDirs([]),
    "source-scanner-rx": "\\{\\{\\s*t\\s+%QUOTEDID%|\\(t\\s+%QUOTEDID%|\\bintl\\.t\\(\\s*%QUOTEDID%",
    "sources-to-scan": ["*.hbs", "*.js", "*.ts", "*.gjs", "*.gts"]
});

export const fileio = createYamlFileio({ formats: formats });
