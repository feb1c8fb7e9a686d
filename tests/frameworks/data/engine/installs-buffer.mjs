// Installs a shared implementation the way a loader installs Buffer for a
// library that expects it as a global.
global.Buffer = {
    from(text) { return "buffer:" + text; }
};
