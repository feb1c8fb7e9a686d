#include "formats/PoParser.h"
#include "formats/PoWriter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The first line that differs, so a failure shows where the writer went astray.
std::string firstDifference(const QByteArray& expected, const QByteArray& actual)
{
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    for (qsizetype i = 0; i < qMax(e.size(), a.size()); ++i) {
        const QByteArray left = e.value(i);
        const QByteArray right = a.value(i);
        if (left != right) {
            return "line " + std::to_string(i + 1) + "\n  expected: " + left.toStdString()
                + "\n  actual:   " + right.toStdString();
        }
    }
    return "no line differs";
}

class PoRoundTrip : public testing::TestWithParam<const char*>
{
};

TEST_P(PoRoundTrip, SavesAnUneditedFileByteForByte)
{
    const QString path = TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromUtf8(GetParam()));
    const QByteArray original = TestSupport::readBytes(path);
    PoParser parser;
    const PoCatalog catalog = parser.parseFile(path);
    EXPECT_TRUE(parser.warnings().isEmpty());
    const QByteArray saved = PoWriter().encodeCatalog(path, catalog);
    EXPECT_TRUE(saved == original) << firstDifference(original, saved);
}

INSTANTIATE_TEST_SUITE_P(GettextToolOutput, PoRoundTrip,
                         testing::Values("every-line-kind.po", "msgmerge-previous.po",
                                         "latin1-charset.po", "no-wrap.po", "wrapped-at-79.po",
                                         "wrapped-at-60.po", "directives-at-wrap-column.po",
                                         "template.pot", "euc-jp-charset.po",
                                         "python-format-flag-at-wrap-column.po"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

} // namespace
