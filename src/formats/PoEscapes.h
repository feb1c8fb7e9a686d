#pragma once

#include <QString>

// The octal and hex escapes of a PO string that stand for bytes its charset
// cannot decode ("\377" in a UTF-8 file). Rather than turning them into
// U+FFFD, the reader keeps each such escape as written, one lone low
// surrogate U+DC00 + c per ASCII character c: no decoded text holds a lone
// surrogate, so the marks cannot clash with a real character, and the writer
// turns them back into the same escape (a low surrogate that completes a
// pair is part of a real character, never a mark). Stateless.
namespace PoEscapes {

// The marks of an escape as written (ASCII only).
QString keep(const QString& escape);
// text with every run of marks turned back into its ASCII escape.
QString restore(const QString& text);
bool containsKept(const QString& text);

} // namespace PoEscapes
