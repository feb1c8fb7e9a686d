#include "property/GProject.h"

#include "core/Error.h"
#include "property/ChangeManager.h"
#include "property/GUndoStack.h"
#include "property/PropertyDescriptionPreset.h"
#include "property/PropertyDescriptions.h"
#include "property/PropertyListT.h"
#include "property/PropertyPresetCollection.h"
#include "property/PropertyTreeTestTypes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class GProjectTest : public ::testing::Test
{
protected:
    void SetUp() override { ChangeManager::instance()->reset(); }
};

} // namespace

TEST_F(GProjectTest, WithoutConfigurationHoldsOnlyAnEmptyPresetCollectionList)
{
    const GProject project;
    EXPECT_EQ(project.names(), QStringList({QStringLiteral("preset_collections")}));
    PropertyListT<PropertyPresetCollection>* collections = project.presetCollections();
    ASSERT_NE(collections, nullptr);
    EXPECT_TRUE(collections->isEmpty());
    EXPECT_FALSE(collections->isSorted());
    EXPECT_EQ(collections->itemTag(), QStringLiteral("item"));
    EXPECT_NE(project.undoStack(), nullptr);
}

TEST_F(GProjectTest, ConfigurationFieldsComeFirstAndBelongToTheProject)
{
    PropertyDescriptionString a(QStringLiteral("a"), QStringLiteral("A"), QString());
    PropertyDescriptionBool b(QStringLiteral("b"), QStringLiteral("B"), QString());
    GProject project({&a, &b});
    EXPECT_EQ(project.names(),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("preset_collections")}));
    EXPECT_EQ(project.propertyAs<PropertyString>(QStringLiteral("a"))->value(), QString());
    EXPECT_FALSE(project.propertyAs<PropertyBool>(QStringLiteral("b"))->value());
    EXPECT_EQ(project.project(), &project);
    project.forEachElement([&](const QString& name, Property* field) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(field->project(), &project);
        EXPECT_EQ(field->parent(), &project);
    });

    // Undoable edits of the fields land on the project's stack.
    project.propertyAs<PropertyString>(QStringLiteral("a"))->setValue(QStringLiteral("x"), QStringLiteral("edit a"));
    EXPECT_EQ(project.undoStack()->count(), 1);
}

TEST_F(GProjectTest, ConfigurationMayNotNamePresetCollections)
{
    PropertyDescriptionString clash(QStringLiteral("preset_collections"), QString(), QString());
    EXPECT_THROW(GProject project({&clash}), ErrorAlreadyExists);
}

TEST_F(GProjectTest, PresetCollectionIsFoundByExactTypeName)
{
    GProject project;
    try {
        project.presetCollection(QStringLiteral("T"));
        ADD_FAILURE() << "no exception";
    } catch (const ErrorDoesNotExist& error) {
        EXPECT_EQ(error.message(), QStringLiteral("preset collection of type 'T' does not exist"));
    }
    PropertyDescriptionPreset typeT(QStringLiteral("T"), QString());
    PropertyDescriptionPreset typeU(QStringLiteral("U"), QString());
    auto* collectionU = new PropertyPresetCollection(&project, &typeU);
    auto* collectionT = new PropertyPresetCollection(&project, &typeT);
    project.presetCollections()->add(collectionU);
    project.presetCollections()->add(collectionT);
    EXPECT_EQ(project.presetCollection(QStringLiteral("T")), collectionT);
    EXPECT_EQ(project.presetCollection(QStringLiteral("U")), collectionU);
    EXPECT_EQ(collectionT->description(), &typeT);
    EXPECT_EQ(collectionT->itemTag(), QStringLiteral("preset"));
    EXPECT_THROW(project.presetCollection(QStringLiteral("t")), ErrorDoesNotExist);
}

TEST_F(GProjectTest, DestructionDeletesUndoCommandsBeforeAnyProperty)
{
    QStringList log;
    auto project = std::make_unique<GProject>();
    project->addProperty(QStringLiteral("field"), new LoggedInt(project.get(), &log, QStringLiteral("property")));
    project->undoStack()->push(new LoggedCommand(&log, QStringLiteral("command")));
    project.reset();
    EXPECT_EQ(log, QStringList({QStringLiteral("command"), QStringLiteral("property")}));
}
