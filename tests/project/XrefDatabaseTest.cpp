/*
 * Checks that the database starts without a project and shares ownership of the attached one until
 * another replaces it.
 */
#include "services/xref/XrefDatabase.h"

#include "OpsTestSupport.h"

#include <gtest/gtest.h>

TEST(XrefDatabase, HoldsTheAttachedProjectAndReleasesThePrevious)
{
    XrefDatabase database;
    EXPECT_TRUE(database.project().isNull());

    ProjectPtr first = ModelTestSupport::makeProject();
    const QWeakPointer<Project> watch = first;
    database.setProject(first);
    EXPECT_EQ(database.project(), first);

    // Without the test's reference, the weak pointer shows whether the database holds one.
    first.reset();
    ASSERT_FALSE(watch.isNull()) << "the index shares the project";
    const ProjectPtr second = ModelTestSupport::makeProject();
    database.setProject(second);
    EXPECT_EQ(database.project(), second);
    EXPECT_TRUE(watch.isNull());
}
