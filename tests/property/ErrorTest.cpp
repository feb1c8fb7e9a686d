#include "property/Error.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(Error, ToStringRendersFileAndLine)
{
    struct Case {
        const char* name;
        QString fileName;
        int line;
        QString expected;
    } cases[] = {
        {"file and line", QStringLiteral("a.po"), 12, QStringLiteral("a.po:12: x")},
        {"line 0", QStringLiteral("a.po"), 0, QStringLiteral("a.po: x")},
        {"no line", QStringLiteral("a.po"), -1, QStringLiteral("a.po: x")},
        {"null file name", QString(), 12, QStringLiteral("x")},
        {"empty file name", QLatin1String(""), -1, QStringLiteral(": x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Error(QStringLiteral("x"), c.fileName, c.line).toString(), c.expected);
    }
}

TEST(Error, WhatNeverHoldsTheMessage)
{
    const Error e(QStringLiteral("secret message"));
    EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);
}
