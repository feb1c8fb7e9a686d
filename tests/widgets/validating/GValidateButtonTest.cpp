/*
 * Checks the button that notes a validation id as ignored on an object, in a dynamic string list
 * property. Executing it appends the id and emits revalidate. A direct exec() does so at once,
 * while triggerExecution() leaves the work to the event loop.
 */
#include "widgets/validating/GValidateButtonIgnoreFile.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(GValidateButtonIgnoreFile, AppendsTheIdEachTimeAndAsksToRevalidate)
{
    QObject file;
    GValidateButtonIgnoreFile button(&file, QStringLiteral("missing-placeholder"));
    EXPECT_EQ(button.text(), QStringLiteral("Ignore in file"));
    QSignalSpy revalidate(&button, &GValidateButton::revalidate);

    button.exec();
    EXPECT_TRUE(file.dynamicPropertyNames().contains("ignoredWarnings")) << "created on first use";
    button.exec();
    // Duplicates are kept: two runs leave the same id in the list twice.
    EXPECT_EQ(file.property("ignoredWarnings").toStringList(),
              QStringList({QStringLiteral("missing-placeholder"), QStringLiteral("missing-placeholder")}));
    EXPECT_EQ(revalidate.size(), 2);

    // Without an object there is nowhere to store the id, so nothing has changed and no
    // revalidation is asked for.
    GValidateButtonIgnoreFile nowhere(nullptr, QStringLiteral("x"));
    QSignalSpy silent(&nowhere, &GValidateButton::revalidate);
    nowhere.exec();
    EXPECT_TRUE(silent.isEmpty());
}

TEST(GValidateButton, TriggeredExecutionRunsFromTheEventLoop)
{
    QObject file;
    // The earlier entry shows that the new id goes behind an existing list instead of replacing
    // it.
    file.setProperty("ignoredWarnings", QStringList{QStringLiteral("earlier")});
    GValidateButtonIgnoreFile button(&file, QStringLiteral("later"));
    QSignalSpy revalidate(&button, &GValidateButton::revalidate);
    button.triggerExecution();
    EXPECT_TRUE(revalidate.isEmpty()) << "not while the click is handled";
    EXPECT_TRUE(revalidate.wait(1000));
    EXPECT_EQ(file.property("ignoredWarnings").toStringList(),
              QStringList({QStringLiteral("earlier"), QStringLiteral("later")}));
}
