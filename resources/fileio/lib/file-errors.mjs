// Errors about a translation file rather than about a loader script.

// The loader reports such an error with the translation file's path and
// this 1-based line (-1: none), not with the script's, and with the message
// alone: an unnamed error converts to its message without "Error: ".
export function fileError(message, line) {
    const error = new Error(message);
    error.name = "";
    error.fileName = "";
    error.lineNumber = line > 0 ? line : -1;
    return error;
}
