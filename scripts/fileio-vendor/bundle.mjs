// Bundles the third-party libraries of the loader modules into
// resources/fileio/vendor/ as ES modules that Qt 6.4's script engine runs:
// es2016 syntax, no imports, no Node globals. Run with `npm ci && npm run bundle`
// and commit the output.

import { build } from "esbuild";
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const out = join(here, "..", "..", "resources", "fileio", "vendor");

const bundles = [
    {
        name: "js-yaml",
        entry: 'export * from "js-yaml";',
        licences: ["js-yaml"],
    },
    {
        name: "php-parser",
        entry: 'import Engine from "php-parser"; export default Engine;',
        licences: ["php-parser"],
    },
    {
        name: "buffer",
        entry: 'export { Buffer } from "buffer";',
        licences: ["buffer", "base64-js", "ieee754"],
    },
];

function version(pkg) {
    return JSON.parse(readFileSync(join(here, "node_modules", pkg, "package.json"), "utf8")).version;
}

mkdirSync(out, { recursive: true });
for (const bundle of bundles) {
    const banner = bundle.licences.map((pkg) => `${pkg} ${version(pkg)}`).join(", ");
    await build({
        stdin: { contents: bundle.entry, resolveDir: here, sourcefile: `${bundle.name}-entry.mjs` },
        bundle: true,
        format: "esm",
        target: "es2016",
        // "browser" so that "buffer" resolves to the package, not to Node's
        // module; but not the packages' browser builds, which expect `self`.
        platform: "browser",
        mainFields: ["module", "main"],
        // The script engine has no `process`: the start-up script only gives it
        // `platform`. php-parser picks its integer width from process.arch;
        // the PHP we read is 64-bit.
        define: {
            "process.env.NODE_ENV": '"production"',
            "process.arch": '"x64"',
        },
        banner: { js: `// Bundled from ${banner}; licences in ${bundle.name}.LICENSE.\n` },
        legalComments: "none",
        charset: "ascii",
        outfile: join(out, `${bundle.name}.mjs`),
        logLevel: "warning",
    });
    const licenceText = bundle.licences
        .map((pkg) => `${pkg} ${version(pkg)}\n\n` + readFileSync(join(here, "node_modules", pkg, "LICENSE"), "utf8").trim() + "\n")
        .join("\n----------------------------------------------------------------------\n\n");
    writeFileSync(join(out, `${bundle.name}.LICENSE`), licenceText);
}
