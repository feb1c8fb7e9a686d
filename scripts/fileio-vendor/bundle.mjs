// Bundles the third-party libraries of the loader modules into
// resources/fileio/vendor/ as ES modules that Qt 6.4's script engine runs:
// es2016 syntax, no imports, no Node globals. Run with `npm ci && npm run bundle`
// and commit the output.

import { parse } from "acorn";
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

// The engine's compiler warns, on standard error, about every use of a `var`
// that stands before its declaration, although `var` is hoisted and the code
// is correct: esbuild moves the declarations of top-level for-loops behind the
// loops, and some packages define lookup tables below the functions that use
// them. A declaration at the top of the scope, before any use, settles it;
// a second `var` of the same name changes nothing.
function hoistVarDeclarations(code) {
    const ast = parse(code, { ecmaVersion: "latest", sourceType: "module" });
    const uses = new Map();
    const scopes = [];

    function isFunction(node) {
        return node.type === "FunctionDeclaration" || node.type === "FunctionExpression"
            || (node.type === "ArrowFunctionExpression" && node.body.type === "BlockStatement");
    }

    function patternNames(pattern, names) {
        if (!pattern)
            return;
        switch (pattern.type) {
        case "Identifier": names.push(pattern); break;
        case "ObjectPattern": pattern.properties.forEach((p) => patternNames(p.type === "RestElement" ? p.argument : p.value, names)); break;
        case "ArrayPattern": pattern.elements.forEach((e) => patternNames(e, names)); break;
        case "RestElement": patternNames(pattern.argument, names); break;
        case "AssignmentPattern": patternNames(pattern.left, names); break;
        }
    }

    // scope: { body (the statement list's owner), declarations: Map name -> first position }
    function walk(node, scope) {
        if (!node || typeof node.type !== "string")
            return;
        if (node.type === "Identifier") {
            if (!uses.has(node.name))
                uses.set(node.name, []);
            uses.get(node.name).push(node.start);
        }
        let inner = scope;
        if (node.type === "Program" || isFunction(node)) {
            inner = { body: node.type === "Program" ? node : node.body, declarations: new Map() };
            scopes.push(inner);
        }
        if (node.type === "VariableDeclaration" && node.kind === "var") {
            for (const declarator of node.declarations) {
                const names = [];
                patternNames(declarator.id, names);
                for (const name of names) {
                    if (!scope.declarations.has(name.name))
                        scope.declarations.set(name.name, name.start);
                }
            }
        }
        for (const key of Object.keys(node)) {
            // Property names are no uses of a variable.
            if (!node.computed && ((node.type === "MemberExpression" && key === "property")
                                   || (node.type === "Property" && key === "key")
                                   || (node.type === "MethodDefinition" && key === "key")))
                continue;
            const value = node[key];
            if (Array.isArray(value))
                value.forEach((child) => walk(child, inner));
            else if (value && typeof value === "object")
                walk(value, inner);
        }
    }
    walk(ast, null);

    const edits = [];
    for (const scope of scopes) {
        const statements = scope.body.body;
        let first = 0;
        while (first < statements.length && statements[first].directive !== undefined)
            ++first;
        if (first >= statements.length)
            continue;
        const from = statements[first].start;
        const early = [];
        for (const [name, declared] of scope.declarations) {
            if (uses.get(name).some((position) => position >= from && position < declared))
                early.push(name);
        }
        if (early.length === 0)
            continue;
        const lineStart = code.lastIndexOf("\n", from - 1) + 1;
        const indent = /^[ \t]*$/.test(code.slice(lineStart, from)) ? code.slice(lineStart, from) : "";
        edits.push({ at: from, text: `var ${early.join(", ")};\n${indent}` });
    }
    edits.sort((a, b) => b.at - a.at);
    let result = code;
    for (const edit of edits)
        result = result.slice(0, edit.at) + edit.text + result.slice(edit.at);
    return result;
}

function version(pkg) {
    return JSON.parse(readFileSync(join(here, "node_modules", pkg, "package.json"), "utf8")).version;
}

mkdirSync(out, { recursive: true });
for (const bundle of bundles) {
    const banner = bundle.licences.map((pkg) => `${pkg} ${version(pkg)}`).join(", ");
    const result = await build({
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
        write: false,
        outfile: join(out, `${bundle.name}.mjs`),
        logLevel: "warning",
    });
    writeFileSync(join(out, `${bundle.name}.mjs`), hoistVarDeclarations(result.outputFiles[0].text));
    const licenceText = bundle.licences
        .map((pkg) => `${pkg} ${version(pkg)}\n\n` + readFileSync(join(here, "node_modules", pkg, "LICENSE"), "utf8").trim() + "\n")
        .join("\n----------------------------------------------------------------------\n\n");
    writeFileSync(join(out, `${bundle.name}.LICENSE`), licenceText);
}
