/*
 * Checks the guess whether a list of ids holds whole texts or structured keys. Each table row goes
 * through looksLikeKeyBasedIds with its delimiter, and the verdict must match. One id that reads
 * as text decides for the whole list, even after ids that look like keys; without such an id, a
 * delimiter found inside an id means keys, and otherwise the guess stays Undecided.
 */
#include "formats/IdStyle.h"

#include <gtest/gtest.h>

TEST(IdStyle, GuessesFromTheIds)
{
    struct Case {
        const char* name;
        QStringList ids;
        QString delimiter;
        IdStyle expected;
    };
    // The delimiter counts as a whole string: a::b with : is text because of the doubling, while
    // menu::open with :: is a key.
    const Case cases[] = {
        {"texts with spaces", {QStringLiteral("Open file"), QStringLiteral("Save")},
         QStringLiteral("."), IdStyle::PlainText},
        {"dotted keys", {QStringLiteral("menu.open"), QStringLiteral("menu.save")},
         QStringLiteral("."), IdStyle::KeyBased},
        {"single words", {QStringLiteral("OK"), QStringLiteral("Cancel")}, QStringLiteral("."),
         IdStyle::Undecided},
        {"no ids", {}, QStringLiteral("."), IdStyle::Undecided},
        {"ellipsis", {QStringLiteral("Loading...")}, QStringLiteral("."), IdStyle::PlainText},
        {"doubled delimiter only", {QStringLiteral("a::b")}, QStringLiteral(":"),
         IdStyle::PlainText},
        {"non-ASCII", {QStringLiteral("Gr\u00f6\u00dfe")}, QStringLiteral("."),
         IdStyle::PlainText},
        {"final question mark", {QStringLiteral("menu.open"), QStringLiteral("Quit?")},
         QStringLiteral("."), IdStyle::PlainText},
        {"final exclamation mark", {QStringLiteral("Done!")}, QStringLiteral("_"),
         IdStyle::PlainText},
        {"text after keys wins", {QStringLiteral("a.b"), QStringLiteral("c d")},
         QStringLiteral("."), IdStyle::PlainText},
        {"delimiter is case-sensitive", {QStringLiteral("menuXopen")}, QStringLiteral("x"),
         IdStyle::Undecided},
        {"multi-character delimiter", {QStringLiteral("menu::open")}, QStringLiteral("::"),
         IdStyle::KeyBased},
        {"empty delimiter is never found", {QStringLiteral("menu")}, QString(),
         IdStyle::Undecided},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(looksLikeKeyBasedIds(c.ids, c.delimiter), c.expected);
    }
}
