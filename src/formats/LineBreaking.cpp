/*
 * Adapts libunistring's width and line-breaking functions to plain char buffers and a CJK flag.
 * Break results are kept per byte of the UTF-8 text, not per character, so masks and results share
 * the text's length and indexes.
 */
#include "formats/LineBreaking.h"

#include <unilbrk.h>
#include <uniwidth.h>

#include <algorithm>
#include <vector>

namespace {

// The library decides CJK widths from an encoding name; any CJK name will do.
const char* encodingFor(bool cjk)
{
    return cjk ? "EUC-JP" : "UTF-8";
}

const std::uint8_t* asBytes(const char* text)
{
    return reinterpret_cast<const std::uint8_t*>(text);
}

} // namespace

int fnw_uc_width(std::uint32_t codePoint, bool cjk)
{
    return uc_width(ucs4_t(codePoint), encodingFor(cjk));
}

bool fnw_can_break(const char* text, std::size_t length, bool cjk)
{
    if (length == 0)
        return false;
    std::vector<char> breaks(length);
    u8_possible_linebreaks(asBytes(text), length, encodingFor(cjk), breaks.data());
    // Only optional breaks count: "a b" gives true, while "a\nb", whose one break is mandatory,
    // gives false.
    return std::find(breaks.begin(), breaks.end(), char(UC_BREAK_POSSIBLE)) != breaks.end();
}

// result must have room for length chars and gets no terminating null. Empty text leaves it
// untouched and returns startColumn.
int fnw_u8_width_linebreaks(const char* text, std::size_t length, int width, int startColumn,
                            int atEndColumns, const char* mask, bool cjk, char* result)
{
    if (length == 0)
        return startColumn;
    std::vector<char> overrides;
    if (mask) {
        overrides.resize(length);
        // An 'x' in the mask forbids a break before that byte; any other character leaves the
        // decision to the library.
        for (std::size_t i = 0; i < length; ++i)
            overrides[i] = mask[i] == 'x' ? char(UC_BREAK_PROHIBITED) : char(UC_BREAK_UNDEFINED);
    }
    std::vector<char> breaks(length);
    const int column = u8_width_linebreaks(asBytes(text), length, width, startColumn, atEndColumns,
                                           mask ? overrides.data() : nullptr, encodingFor(cjk),
                                           breaks.data());
    for (std::size_t i = 0; i < length; ++i) {
        if (breaks[i] == UC_BREAK_POSSIBLE)
            result[i] = '|';
        else if (breaks[i] == UC_BREAK_MANDATORY)
            result[i] = '!';
        else
            result[i] = 'x';
    }
    return column;
}
