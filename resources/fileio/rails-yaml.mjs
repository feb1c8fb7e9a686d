// Ruby on Rails (ruby-i18n) YAML files: the top level holds the locale, the
// translations lie below it. Plural forms are plain nested keys (one, other...).

import { makeInfo } from "./lib/json-frameworks.mjs";
import { createYamlFileio } from "./lib/yaml-frameworks.mjs";

const formats = ["nested", "plain"];

export const info = makeInfo({
    name: "rails-yaml",
    description: "Ruby on Rails YAML translation files",
    formats: formats,
    "file-extensions": ["yml", "yaml"],
    "exclude-dirs": ["tmp", "log", "vendor", "node_modules"],
    "source-scanner-rx": "\\b(?:I18n\\.)?t(?:ranslate)?\\(?\\s*%QUOTEDID%",
    "sources-to-scan": ["*.rb", "*.erb", "*.haml", "*.slim"]
});

export const fileio = createYamlFileio({ formats: formats, rails: true });
