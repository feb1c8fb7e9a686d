// The lines loader with one key of its definition changed.
import { fileio as linesFileio, info as linesInfo } from "./lines.mjs";

export const info = Object.assign({}, linesInfo, { "modifies-existing-files": true });
export const fileio = linesFileio;
