#pragma once

#include <QRegularExpression>
#include <QString>

// Compiles a framework's source-scanner pattern. Definitions write placeholders
// instead of ID-matching parts; each becomes a fixed fragment with a named group
// id<N>:
//   %QUOTEDID%  a quoted string ('...', "..." or `...`, backslash escapes, no
//               bare line feed) whose content is the ID
//   %ID%        the shortest non-empty text
//   %SIMPLEID%  a run of ASCII letters, digits, "_" and "$"
//   %STRING%    a quoted string as for %QUOTEDID%, captured by no named group
// N counts all %QUOTEDID% first, then all %ID%, then all %SIMPLEID%, each kind
// left to right, starting at 1; %STRING% takes no number.
//
// The result has DotMatchesEverythingOption and no other option, and is
// optimised at once so that scans on worker threads share the compiled form.
// Never throws: a pattern without ID placeholder, or one that does not compile,
// is logged as CRIT (sourceName names the definition) and returned all the same;
// an invalid expression matches nothing.
QRegularExpression buildScannerExpression(const QString& pattern, const QString& sourceName);
