/*
 * Creates and hands out shared default nodes and a default translation, all built on one project.
 * The getters create nothing, so createDefaultPrototypes has to run before they are useful.
 */
#include "model/DefaultPrototypes.h"

#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/NullFileLoader.h"
#include "model/Project.h"
#include "model/Translation.h"

namespace {

// Never destroyed: the prototypes are read until the last project goes, and
// static destruction order would not guarantee that.
Translation* s_translationPrototype = nullptr;
FolderNode* s_folderNodePrototype = nullptr;
ConceptNode* s_conceptNodePrototype = nullptr;

} // namespace

Project* defaultProject()
{
    static Project* const project = new Project(QSharedPointer<IFileLoader>(new NullFileLoader()));
    return project;
}

void createDefaultPrototypes()
{
    Project* project = defaultProject();
    // Unlike the static in defaultProject, these null tests are not protected against concurrent
    // calls, so the function relies on being called from a single thread.
    if (!s_translationPrototype)
        s_translationPrototype = new Translation(project);
    if (!s_folderNodePrototype)
        s_folderNodePrototype = new FolderNode(project);
    if (!s_conceptNodePrototype)
        s_conceptNodePrototype = new ConceptNode(project);
}

Translation* translationPrototype()
{
    return s_translationPrototype;
}

FolderNode* folderNodePrototype()
{
    return s_folderNodePrototype;
}

ConceptNode* conceptNodePrototype()
{
    return s_conceptNodePrototype;
}
