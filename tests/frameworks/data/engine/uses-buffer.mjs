import "./installs-buffer.mjs";

// Names Buffer without importing it, as libraries written for Node do.
export function wrap(text) {
    return Buffer.from(text);
}
