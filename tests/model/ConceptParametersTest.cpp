/*
 * Exercises how the parameters of a concept are kept as text, one JSON object per list element,
 * and read back. All tests but the last build a ConceptNode on a fresh project and go through its
 * parameters property: setValue puts raw strings in, setParameters writes typed parameters as one
 * undo step, and value, parameters and parameterNames read the result. Their comparisons rest on
 * the equality of ConceptParameter, which the last test pins down.
 */
#include "model/ConceptNode.h"
#include "model/ConceptParameters.h"
#include "model/Project.h"

#include "ModelTestSupport.h"
#include "support/TestSupport.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace ModelTestSupport;

// Failed comparisons print the stored form.
QDebug operator<<(QDebug debug, const ConceptParameter& parameter)
{
    return debug << ConceptParameters::elementText(parameter);
}

namespace {

// Lets attributes be written inline as a braced list. QJsonObject sorts its keys, so the order in
// which members are given has no effect on the stored text.
QJsonObject object(std::initializer_list<QPair<QString, QJsonValue>> members)
{
    return QJsonObject(members);
}

} // namespace

TEST(ConceptParameters, StoresOneCompactObjectPerParameter)
{
    // The stored list holds the exact strings expected, in the order of the parameters. With
    // "type" given before "format", the text still starts with "format".
    struct Case {
        const char* name;
        QList<ConceptParameter> parameters;
        QStringList stored;
    } cases[] = {
        {"none", {}, {}},
        {"typed", {ConceptParameter(QStringLiteral("count"), object({{QStringLiteral("type"), QStringLiteral("number")}}))},
         {QStringLiteral(R"({"count":{"type":"number"}})")}},
        {"empty attributes", {ConceptParameter(QStringLiteral("count"), QJsonObject())}, {QStringLiteral(R"({"count":{}})")}},
        {"keys sorted, nested values compact",
         {ConceptParameter(QStringLiteral("date"),
                           object({{QStringLiteral("type"), QStringLiteral("date")},
                                   {QStringLiteral("format"), QStringLiteral("short")},
                                   {QStringLiteral("optionalParameters"), QJsonArray{1, true}}}))},
         {QStringLiteral(R"({"date":{"format":"short","optionalParameters":[1,true],"type":"date"}})")}},
        {"same name twice stays twice",
         {ConceptParameter(QStringLiteral("n"), QJsonObject()),
          ConceptParameter(QStringLiteral("n"), object({{QStringLiteral("example"), 3}}))},
         {QStringLiteral(R"({"n":{}})"), QStringLiteral(R"({"n":{"example":3}})")}},
        {"text outside ASCII", {ConceptParameter(QStringLiteral("gr\u00fc\u00dfe"), object({{QStringLiteral("example"), QStringLiteral("\u00e9")}}))},
         {QStringLiteral("{\"gr\u00fc\u00dfe\":{\"example\":\"\u00e9\"}}")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectPtr project = makeProject();
        ConceptNode concept(project.data());
        ConceptParameters* parameters = concept.parametersProperty();
        // The old element must be gone afterwards, which shows that setParameters replaces the
        // list and does not append. The case without parameters must therefore end with an empty
        // list.
        parameters->setValue({QStringLiteral(R"({"old":{}})")});
        parameters->setParameters(c.parameters, QStringLiteral("set concept parameters"));
        EXPECT_EQ(parameters->value(), c.stored);
        // Parsing the text just written must give back equal parameters, so nothing is lost on the
        // way, nested arrays and characters outside ASCII included.
        EXPECT_EQ(parameters->parameters(), c.parameters);
        // Names are collected without removing duplicates: the case with "n" twice expects "n",
        // "n".
        QStringList names;
        for (const ConceptParameter& parameter : c.parameters)
            names << parameter.name();
        EXPECT_EQ(parameters->parameterNames(), names);
    }
}

TEST(ConceptParameters, SetIsOneUndoStepThatNotifies)
{
    const ProjectPtr project = makeProject();
    ConceptNode concept(project.data());
    ConceptParameters* parameters = concept.parametersProperty();
    const QStringList before{QStringLiteral(R"({"old":{}})")};
    // A raw setValue pushes no undo step, so the count of 1 below comes from setParameters alone.
    parameters->setValue(before);
    CountingObserver observer;
    // Attached after the raw set, so that the observer counts only what follows.
    parameters->addObserver(&observer);

    QUndoStack* stack = project->undoStack();
    parameters->setParameters({ConceptParameter(QStringLiteral("a"), QJsonObject()),
                               ConceptParameter(QStringLiteral("b"), QJsonObject())},
                              QStringLiteral("Change translation ID parameters"));
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->text(0), QStringLiteral("Change translation ID parameters"));
    // Two parameters in one call give one notification, not one for each element. The undo below
    // adds the second.
    EXPECT_EQ(observer.changes, 1);
    stack->undo();
    EXPECT_EQ(parameters->value(), before);
    EXPECT_EQ(observer.changes, 2);
    EXPECT_EQ(concept.parametersPropertyConst(), parameters);
}

TEST(ConceptParameters, ReadsTheFirstMemberAndSkipsInvalidElements)
{
    const ProjectPtr project = makeProject();
    ConceptNode concept(project.data());
    ConceptParameters* parameters = concept.parametersProperty();
    // Six elements yield three parameters. Text that doesn't parse, an empty object and an array
    // are dropped without an error, and the elements after them are still read.
    parameters->setValue({
        QStringLiteral(R"({"b":{"type":"x"},"a":{"type":"y"}})"), // members are read sorted: "a" first
        QStringLiteral("not json"),
        QStringLiteral("{}"),
        QStringLiteral("[1,2]"),
        QStringLiteral(R"({"count":5})"), // a value that is no object: empty attributes
        QStringLiteral(R"( { "spaced" : { "type" : "number" } } )"),
    });
    const QList<ConceptParameter> expected{
        ConceptParameter(QStringLiteral("a"), object({{QStringLiteral("type"), QStringLiteral("y")}})),
        ConceptParameter(QStringLiteral("count"), QJsonObject()),
        ConceptParameter(QStringLiteral("spaced"), object({{QStringLiteral("type"), QStringLiteral("number")}})),
    };
    EXPECT_EQ(parameters->parameters(), expected);
    // The names must skip the same elements as the full parameters do, so that both lists match by
    // index.
    EXPECT_EQ(parameters->parameterNames(),
              (QStringList{QStringLiteral("a"), QStringLiteral("count"), QStringLiteral("spaced")}));
}

TEST(ConceptParameter, EqualByNameAndAttributes)
{
    const ConceptParameter typed(QStringLiteral("n"), object({{QStringLiteral("type"), QStringLiteral("number")}}));
    EXPECT_EQ(typed, ConceptParameter(QStringLiteral("n"), object({{QStringLiteral("type"), QStringLiteral("number")}})));
    // Names are compared with case, so "n" and "N" are two parameters even with the same
    // attributes.
    EXPECT_NE(typed, ConceptParameter(QStringLiteral("N"), typed.attributes()));
    // The same key with the number 1 in place of a string makes the attributes differ.
    EXPECT_NE(typed, ConceptParameter(QStringLiteral("n"), object({{QStringLiteral("type"), 1}})));
    EXPECT_NE(typed, ConceptParameter(QStringLiteral("n"), QJsonObject()));
}
