/*
 * Checks that the layout of a file, such as its line ends, byte-order mark and XML spelling, is
 * split from its content by fromBytes and put back by apply. Content and traits belong together:
 * the traits taken from a file are applied to whatever text replaces its content.
 */
#include "frameworks/FileTraits.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// What a reader sees of a file, and what the file's layout makes of a
// writer's output: the writer spells the declaration "UTF-8", ends empty
// elements with "/>", ends with one LF and knows no CR.
TEST(FileTraits, TakesTheLayoutOffAndPutsItBackOnWhatTheWriterBuilt)
{
    // The reader's side is file to content, the writer's side written to saved. In "mostly lf" two
    // LF outnumber one CRLF, so the CRLF stays in the content and nothing is converted on saving.
    const struct {
        const char* name;
        QByteArray file;
        QByteArray content;
        QByteArray written;
        QByteArray saved;
    } cases[] = {
        {"crlf with a lone cr kept for the reader", "a\r\nb\rc\r\n", "a\nb\rc\n", "a\nb\n", "a\r\nb\r\n"},
        {"mostly lf", "a\nb\nc\r\n", "a\nb\nc\r\n", "a\nb\n", "a\nb\n"},
        {"no final line end", "a\nb", "a\nb", "a\nb\n", "a\nb"},
        {"final line end added back", "a\n", "a\n", "a", "a\n"},
        {"byte-order mark", "\xEF\xBB\xBFx\n", "x\n", "y\n", "\xEF\xBB\xBFy\n"},
        {"declaration as written", "<?xml version='1.0' encoding=\"utf-8\"?>\n<r/>\n",
         "<?xml version='1.0' encoding=\"utf-8\"?>\n<r/>\n", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n",
         "<?xml version='1.0' encoding=\"utf-8\"?>\n<r/>\n"},
        {"no declaration stays none", "<r>\n</r>\n", "<r>\n</r>\n",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n", "<r/>\n"},
        {"spaced empty elements, markup that only looks like one untouched",
         "<r><a /><b x=\"1\" /></r>",
         "<r><a /><b x=\"1\" /></r>",
         "<r><a/><b x=\"/>\"/><!-- <d/> --><![CDATA[<e/>]]><?p <f/>?><g>h/></g></r>",
         "<r><a /><b x=\"/>\" /><!-- <d/> --><![CDATA[<e/>]]><?p <f/>?><g>h/></g></r>"},
        {"unspaced empty elements stay so", "<r><a/><c/></r>\n", "<r><a/><c/></r>\n",
         "<r><a/><b /></r>\n", "<r><a/><b/></r>\n"},
        {"not xml: slashes are text", "{\"a\": \"<b />\"}\n", "{\"a\": \"<b />\"}\n", "{\"a\": \"<b/>\"}\n",
         "{\"a\": \"<b/>\"}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray content;
        const FileTraits traits = FileTraits::fromBytes(c.file, content);
        EXPECT_EQ(content, c.content);
        // Content that was not edited has to give back the file byte for byte.
        EXPECT_EQ(traits.apply(content), c.file) << "an unedited save differs";
        EXPECT_EQ(traits.apply(c.written), c.saved);
    }
}

TEST(FileTraits, NewFilesAndKeptMarksAreWrittenAsBuilt)
{
    const QByteArray built("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n");
    // Neither default traits nor those of an empty file have a layout to impose.
    EXPECT_EQ(FileTraits().apply(built), built);
    QByteArray none;
    EXPECT_EQ(FileTraits::fromBytes(QByteArray(), none).apply(built), built);

    QByteArray content;
    // With Keep the mark stays in the content and is not counted as a trait; otherwise apply would
    // add a second one. Line ends are still converted.
    const FileTraits po = FileTraits::fromBytes("\xEF\xBB\xBFmsgid \"\"\r\n", content, FileTraits::ByteOrderMark::Keep);
    EXPECT_EQ(content, QByteArray("\xEF\xBB\xBFmsgid \"\"\n"));
    EXPECT_FALSE(po.hasByteOrderMark());
    EXPECT_EQ(po.apply(content), QByteArray("\xEF\xBB\xBFmsgid \"\"\r\n"));
}
