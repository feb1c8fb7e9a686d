/*
 * Drives the importer with a consumer that records each call as one line of text, so a test
 * compares the order and the arguments of the deliveries at once. The importer holds state that
 * later calls rely on: the file path goes into its errors and the language into its translations,
 * so the fixture sets both first. Errors and warnings are read from the importer itself.
 */
#include "frameworks/TranslationImporterObject.h"

#include "ScriptLoaderSupport.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using ScriptLoaderSupport::RecordingConsumer;

namespace {

class TranslationImporterObjectTest : public ::testing::Test
{
protected:
    TranslationImporterObjectTest()
    {
        importer.setFilePath(QStringLiteral("a.json"));
        importer.setLanguage(QStringLiteral("de"), false);
    }

    // Declared before the importer, which is given its address: members are destroyed in reverse
    // order, so the consumer outlives the importer.
    RecordingConsumer consumer;
    TranslationImporterObject importer{&consumer};
};

} // namespace

TEST_F(TranslationImporterObjectTest, ForwardsInConsumerArgumentOrder)
{
    const QStringList path{QStringLiteral("a"), QStringLiteral("b")};
    importer.addTranslation(path, QStringLiteral("text"));
    // The importer takes the text before the plural form, but the record shows the form first.
    // Both are strings, so a mix-up would still compile.
    importer.addTranslation(path, QStringLiteral("texts"), QStringLiteral("other"));
    importer.setSourceText(path, QStringLiteral("en"), QStringLiteral("source"), QStringLiteral("one"));
    importer.setDescription(path, QStringLiteral("d"));
    importer.setComment(path, QStringLiteral("c"));
    importer.setSourceChanged(path);
    importer.setFileFormat(QStringLiteral("nested"));
    importer.proposeAsSourceLanguage();

    EXPECT_EQ(consumer.calls, QStringList({
                                  QStringLiteral("add a/b ; de ;  ; text"),
                                  QStringLiteral("add a/b ; de ; other ; texts"),
                                  QStringLiteral("source a/b ; en ; one ; source"),
                                  QStringLiteral("description a/b ; d"),
                                  QStringLiteral("comment a/b ; c"),
                                  QStringLiteral("sourceChanged a/b"),
                                  QStringLiteral("format nested"),
                                  QStringLiteral("propose de"),
                              }));
}

TEST_F(TranslationImporterObjectTest, PrimaryLanguageIsNotProposedAgain)
{
    // Replaces the fixture's "de"; the true flag says that "en" is the source language already, so
    // the proposal below delivers nothing.
    importer.setLanguage(QStringLiteral("en"), true);
    importer.proposeAsSourceLanguage();
    EXPECT_TRUE(importer.isSourceLanguage());
    EXPECT_TRUE(consumer.calls.isEmpty());
}

TEST_F(TranslationImporterObjectTest, FoldsPluralIdAndContextIntoLastSegment)
{
    // The last segment becomes the escaped ID, then " | " with the plural ID, then " @" with the
    // context; an empty part takes its separator with it. In the first row "a|b" becomes "a\|b |
    // pl @ctx", where the backslash keeps the ID's own "|" apart from the added one. Escaping
    // happens without either part too, as "a@b" shows.
    struct Case {
        const char* name;
        QStringList path;
        QString context;
        QString pluralId;
        QStringList expected;
    };
    const Case cases[] = {
        {"both parts", {QStringLiteral("x"), QStringLiteral("a|b")}, QStringLiteral("ctx"), QStringLiteral("pl"),
         {QStringLiteral("x"), QStringLiteral("a\\|b | pl @ctx")}},
        {"neither part", {QStringLiteral("a@b")}, QString(), QString(), {QStringLiteral("a\\@b")}},
        {"context only", {QStringLiteral("a")}, QStringLiteral("c"), QString(), {QStringLiteral("a @c")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one consumer, so the calls of earlier rows would otherwise still stand in
        // the list.
        consumer.calls.clear();
        const QStringList result = importer.addTranslationWithContextAndPluralization(
            c.path, c.context, c.pluralId, QStringLiteral("t"), QStringLiteral("one"));
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(consumer.calls,
                  QStringList{QStringLiteral("add ") + c.expected.join(QLatin1Char('/')) + QStringLiteral(" ; de ; one ; t")});
    }
}

TEST_F(TranslationImporterObjectTest, EmptyPathIsRecordedNotDelivered)
{
    // An empty path has no last segment that could take the context and the plural ID.
    const QStringList result = importer.addTranslationWithContextAndPluralization(
        {}, QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("t"));
    EXPECT_TRUE(result.isEmpty());
    EXPECT_TRUE(consumer.calls.isEmpty());
    ASSERT_EQ(importer.errors().size(), 1);
    EXPECT_EQ(importer.errors().at(0).message(), QStringLiteral("Empty ID path"));
}

TEST_F(TranslationImporterObjectTest, RecordsErrorsAgainstTheFile)
{
    importer.addError(QStringLiteral("m"));
    importer.addError(QStringLiteral("n"), 7);
    EXPECT_FALSE(importer.checkAndReportJsonError(QStringLiteral("{\"a\": [1, 2]}"), 10));
    // The second argument counts the lines before the text: "x" is on the text's third line, so
    // the error is at 10 + 3 = 13. The valid text above adds no error, which leaves three.
    EXPECT_TRUE(importer.checkAndReportJsonError(QStringLiteral("{\n\n x"), 10));

    const QList<VerbaError> errors = importer.errors();
    ASSERT_EQ(errors.size(), 3);
    const int expectedLines[] = {-1, 7, 13};
    for (int i = 0; i < errors.size(); ++i) {
        SCOPED_TRACE(i);
        // This 10 is the error code, which errors from addError carry too; it has nothing to do
        // with the line offset passed above.
        EXPECT_EQ(errors.at(i).code(), 10);
        EXPECT_EQ(errors.at(i).fileName(), QStringLiteral("a.json"));
        EXPECT_EQ(errors.at(i).line(), expectedLines[i]);
    }
    EXPECT_EQ(errors.at(0).message(), QStringLiteral("m"));
    EXPECT_TRUE(errors.at(2).message().startsWith(QStringLiteral("JSON parse error: "))) << qPrintable(errors.at(2).message());
}

TEST_F(TranslationImporterObjectTest, ParametersFollowTheNamedOrderAndSkipMissingNames)
{
    QJsonObject params;
    params.insert(QStringLiteral("count"), QJsonObject{{QStringLiteral("type"), QStringLiteral("int")}});
    params.insert(QStringLiteral("name"), QJsonObject{{QStringLiteral("type"), QStringLiteral("String")}});
    params.insert(QStringLiteral("flat"), QStringLiteral("not an object"));
    // QJsonObject does not keep the order of insertion, so the list of names sets it. "missing"
    // has no entry and "flat" is no object; both are passed over.
    importer.setParameters({QStringLiteral("k")}, params,
                           {QStringLiteral("name"), QStringLiteral("missing"), QStringLiteral("flat"),
                            QStringLiteral("count")});
    EXPECT_EQ(consumer.calls,
              QStringList{QStringLiteral(R"(parameters k ; name={"type":"String"} ; count={"type":"int"})")});
}

TEST_F(TranslationImporterObjectTest, WarningsAreTakenOnce)
{
    importer.addWarning(VerbaWarning(QStringLiteral("w")));
    const QList<VerbaWarning> warnings = importer.takeWarnings();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).isWarning());
    // Taking the warnings empties the list, and a warning does not count among the errors.
    EXPECT_TRUE(importer.takeWarnings().isEmpty());
    EXPECT_TRUE(importer.errors().isEmpty());
}
