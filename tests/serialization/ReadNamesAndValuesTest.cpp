#include "serialization/InternedNames.h"
#include "serialization/StringPool.h"

#include "model/ConceptNode.h"
#include "model/ModelTestSupport.h"
#include "model/Project.h"
#include "model/Translation.h"

#include "XmlFormTestTypes.h"

#include <gtest/gtest.h>

using namespace ModelTestSupport;

// The field cache is kept per name and struct class: a name that is a field
// of one class and not of another, or sits at another index there, must
// still find what findProperty finds, asked by bytes or by text, first or
// again from the cache.
TEST(InternedNames, FindsWhatFindPropertyFindsInEveryStructClass)
{
    const ProjectPtr project = makeProject();
    Translation translation(project.data());
    ConceptNode concept(project.data());
    GProject plain;
    AllValues dynamic(&plain);
    PropertyStruct* const structs[] = {&translation, &concept, &dynamic};
    const QByteArray keys[] = {"language", "name", "translations", "plural_form", "int", "string", "nope", ""};
    InternedNames names;
    for (int round = 0; round < 2; ++round) {
        for (const QByteArray& key : keys) {
            for (PropertyStruct* property : structs) {
                SCOPED_TRACE(key.toStdString() + " round " + std::to_string(round));
                Property* const expected = property->findProperty(QString::fromUtf8(key));
                EXPECT_EQ(names.findField(property, names.idOf(QByteArrayView(key))), expected);
                EXPECT_EQ(names.findField(property, names.idOf(QString::fromUtf8(key))), expected);
            }
        }
    }
    EXPECT_EQ(names.idOf(QByteArrayView("language")), names.idOf(QStringLiteral("language")));
    EXPECT_NE(names.idOf(QByteArrayView("language")), names.idOf(QByteArrayView("languages")));
    EXPECT_EQ(names.name(names.idOf(QByteArrayView("\xc3\xa4rger"))), QString::fromUtf8("\xc3\xa4rger"));
}

TEST(StringPool, EqualValuesShareOneStorageHoweverTheyCame)
{
    StringPool pool;
    const QString fromBytes = pool.fromUtf8(QByteArrayView("de-DE"));
    const QString fromText = pool.pooled(QStringLiteral("de-") + QStringLiteral("DE"));
    EXPECT_EQ(fromBytes, QStringLiteral("de-DE"));
    EXPECT_EQ(fromText.constData(), fromBytes.constData());
    EXPECT_EQ(pool.fromUtf8(QByteArray("de-DE")).constData(), fromBytes.constData());

    const QString text = pool.pooled(QString::fromUtf8("gr\xc3\xbc\xc3\x9f"));
    EXPECT_EQ(pool.fromUtf8(QByteArrayView("gr\xc3\xbc\xc3\x9f")).constData(), text.constData());
    // A prefix, or the same letters in another case, is another value.
    EXPECT_EQ(pool.fromUtf8(QByteArrayView("de")), QStringLiteral("de"));
    EXPECT_EQ(pool.fromUtf8(QByteArrayView("DE-de")), QStringLiteral("DE-de"));
    EXPECT_EQ(pool.fromUtf8(QByteArrayView()), QString());
}
