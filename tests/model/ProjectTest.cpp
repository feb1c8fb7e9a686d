/*
 * Checks what a newly built project contains, which framework defaults apply when nothing has been
 * parsed, and how the default prototypes are created and shared. The project test builds on a
 * loader made from a definition, while the null loader is questioned on its own. The prototype
 * test works on objects that outlive a single call, so it compares pointers before and after a
 * second creation and then against nodes of an unrelated project.
 */
#include "frameworks/IFileLoader.h"
#include "model/ConceptNode.h"
#include "model/DefaultPrototypes.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/NullFileLoader.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"

#include "ModelTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ModelTestSupport;

TEST(Project, FieldsInOrderOnItsLoader)
{
    // The test keeps its own reference to the loader, so that the project's loader and framework
    // info can be compared with it by address further down.
    auto loader = QSharedPointer<IFileLoader>(new TestFileLoader(definition(QStringLiteral("gettext"))));
    const ProjectPtr project(new Project(loader));
    EXPECT_EQ(project->names(), (QStringList{QStringLiteral("preset_collections"), QStringLiteral("framework"),
                                             QStringLiteral("folder_node"), QStringLiteral("primary_language")}));
    // A lookup by field name and the typed accessor must give the very same object, not an equal
    // copy.
    EXPECT_EQ(project->findProperty(QStringLiteral("framework")), project->frameworkProperty());
    EXPECT_EQ(project->findProperty(QStringLiteral("folder_node")), project->folderNode());
    EXPECT_EQ(project->findProperty(QStringLiteral("primary_language")), project->primaryLanguageProperty());
    EXPECT_EQ(project->folderNode()->parent(), project.data());
    EXPECT_TRUE(project->folderNode()->children()->isEmpty());
    EXPECT_TRUE(project->primaryLanguageProperty()->value().isEmpty());
    EXPECT_EQ(project->undoStack()->undoLimit(), 64);

    EXPECT_EQ(project->fileLoader(), loader);
    EXPECT_EQ(project->frameworkInfo(), loader->frameworkInfo());
    EXPECT_EQ(project->frameworkInfo()->name(), QStringLiteral("gettext"));
}

TEST(NullFileLoader, KeepsTheDefaultsOfAnUnparsedFramework)
{
    NullFileLoader loader;
    const IFrameworkInfo* info = loader.frameworkInfo();
    EXPECT_TRUE(info->name().isEmpty());
    EXPECT_EQ(info->fileMode(), 0);
    EXPECT_EQ(info->delimiter(), QStringLiteral("."));
    EXPECT_EQ(info->namespaceDelimiter(), QStringLiteral("."));
    EXPECT_FALSE(info->joinsPluralTexts());
    // ASSERT ends the test here if the count is wrong. Even without a parsed definition there is
    // one configuration description and a format under "default".
    ASSERT_EQ(info->configurationDescriptions().size(), 1);
    EXPECT_NE(info->fileFormat(QStringLiteral("default")), nullptr);
}

TEST(DefaultPrototypes, CreatedOnceAndSharedByTheFolderClasses)
{
    createDefaultPrototypes();
    Translation* translation = translationPrototype();
    FolderNode* folder = folderNodePrototype();
    ConceptNode* concept = conceptNodePrototype();
    // These are ASSERTs because translation is dereferenced right below, where a null pointer
    // would crash the run.
    ASSERT_NE(translation, nullptr);
    ASSERT_NE(folder, nullptr);
    ASSERT_NE(concept, nullptr);
    EXPECT_EQ(translation->project(), static_cast<GProject*>(defaultProject()));
    EXPECT_EQ(defaultProject()->frameworkInfo()->name(), QString());
    EXPECT_EQ(defaultProject(), defaultProject());

    // The second call must leave the existing objects in place. Replacing them would change the
    // three pointers taken above.
    createDefaultPrototypes();
    EXPECT_EQ(translationPrototype(), translation);
    EXPECT_EQ(folderNodePrototype(), folder);
    EXPECT_EQ(conceptNodePrototype(), concept);

    // Nodes of a project other than the default one still refer to the same prototypes; file,
    // package and folder nodes share the folder prototype.
    const ProjectPtr project = makeProject();
    EXPECT_EQ(FileNode(project.data()).prototype(), folder);
    EXPECT_EQ(PackageNode(project.data()).prototype(), folder);
    EXPECT_EQ(FolderNode(project.data()).prototype(), folder);
    EXPECT_EQ(ConceptNode(project.data()).prototype(), concept);
    EXPECT_EQ(Translation(project.data()).prototype(), translation);
    // The prototype holds the defaults that a text-form writer leaves out.
    EXPECT_TRUE(translation->valueEquals(Translation(project.data())));
}
