#pragma once

#include <cstddef>
#include <cstdint>

// Our layer over the line-breaking and display-width library. The CJK flag
// stands for a CJK encoding, in which ambiguous-width characters take two
// columns. Texts are UTF-8 bytes; stateless and thread-safe.

// Display columns of one code point; -1 for control characters.
int fnw_uc_width(std::uint32_t codePoint, bool cjk);

// Whether the text holds at least one position at which a line may be broken.
bool fnw_can_break(const char* text, std::size_t length, bool cjk);

// Breaks the text into lines of at most width columns (a line grows longer only
// where it holds no break opportunity), the first starting at startColumn and
// the last keeping atEndColumns free. mask (length bytes, or null): "x" forbids
// a break before that byte, " " leaves it to the rules. result (length bytes,
// preset to "x" by the caller): "|" at each byte before which a new line
// starts, "!" at the first byte of a character that is itself a mandatory
// break, "x" everywhere else. Returns the column after the end of the text.
int fnw_u8_width_linebreaks(const char* text, std::size_t length, int width, int startColumn,
                            int atEndColumns, const char* mask, bool cjk, char* result);
