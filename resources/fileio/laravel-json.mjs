import { createKeyFileio, excludeDirs, makeInfo } from "./lib/json-frameworks.mjs";

const formats = ["plain"];

export const info = makeInfo({
    name: "laravel-json",
    description: "Laravel JSON translation files, keyed by the source text",
    formats: formats,
    "exclude-dirs": excludeDirs(["vendor", "storage"]),
    "source-scanner-rx": String.raw`(?:\b__|\btrans_choice|\btrans|@lang|@choice|\bLang::(?:get|choice))\(\s*%QUOTEDID%`,
    "sources-to-scan": ["*.php", "*.js", "*.vue"]
});

export const fileio = createKeyFileio({ formats: formats, indent: "    ", inspectResult: { idType: "text" } });
