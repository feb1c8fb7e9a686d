/*
 * Builds the project's own fields on top of GProject and passes on the framework description of
 * its loader. The constructor adds the fields by name in a fixed order and sets the loader last.
 */
#include "model/Project.h"

#include "frameworks/IFileLoader.h"
#include "model/FolderNode.h"
#include "property/PropertyValues.h"
#include "widgets/GUndoStack.h"

#include <memory>

namespace {

constexpr int s_undoLimit = 64;

// Adds a field the project owns from then on.
template <typename P>
P* addField(Project* project, const QString& name, std::unique_ptr<P> field)
{
    // Ownership is given up only after addProperty has returned; if it throws, the unique_ptr
    // still deletes the field.
    project->addProperty(name, field.get());
    return field.release();
}

} // namespace

Project::Project(const QSharedPointer<IFileLoader>& fileLoader)
{
    undoStack()->setUndoLimit(s_undoLimit);
    m_framework = addField(this, QStringLiteral("framework"), std::make_unique<PropertyString>(this, QString()));
    m_folderNode = addField(this, QStringLiteral("folder_node"), std::make_unique<FolderNode>(this));
    m_primaryLanguage =
        addField(this, QStringLiteral("primary_language"), std::make_unique<PropertyString>(this, QString()));
    // Until this step frameworkInfo() returns null, so the fields above are built without a
    // framework description.
    setFileLoader(fileLoader);
}

Project::~Project() = default;

IFrameworkInfo* Project::frameworkInfo() const
{
    return m_fileLoader ? m_fileLoader->frameworkInfo() : nullptr;
}

void Project::setFileLoader(const QSharedPointer<IFileLoader>& fileLoader)
{
    m_fileLoader = fileLoader;
}
