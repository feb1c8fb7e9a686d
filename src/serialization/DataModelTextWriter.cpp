/*
 * Turns a project, or a selection of tree nodes, into the text form. Both paths first walk the
 * properties with a checking visitor and then pass them to PropertyTextWriteVisitor, so a failed
 * check leaves no partial output. Saving builds the whole document in memory before the file is
 * touched.
 */
#include "serialization/DataModelTextWriter.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "model/Project.h"
#include "model/TreeNode.h"
#include "property/PropertyList.h"
#include "property/PropertyStructStatic.h"
#include "property/PropertyValues.h"
#include "property/PropertyVisitorDefault.h"
#include "serialization/DataModelWriter.h"
#include "serialization/PropertyTextWriteVisitor.h"

#include <QFileInfo>

namespace {

// Walks the same tree a writer would and throws at the first struct whose prototype is unusable.
// Structs that are not PropertyStructStatic are not checked themselves, but their fields still
// are.
class RequireDefaultPrototypesVisitor : public PropertyVisitorDefault
{
    // Puts the messages into the translation context of DataModelTextWriter instead of one for
    // this local class.
    Q_DECLARE_TR_FUNCTIONS(DataModelTextWriter)

public:
    explicit RequireDefaultPrototypesVisitor(const QString& rootName)
        : m_currentName(rootName)
    {
    }

    void visitStruct(PropertyStruct* property) override
    {
        if (auto* staticStruct = dynamic_cast<PropertyStructStatic*>(property)) {
            PropertyStructStatic* prototype = staticStruct->prototype();
            if (!prototype)
                throw Error(tr("Cannot save the project: no default prototype is registered for '%1' (internal error).")
                                .arg(m_currentName));
            if (prototype->schema() != staticStruct->schema())
                throw Error(tr("Cannot save the project: the default prototype registered for '%1' belongs to a "
                               "different schema (internal error).")
                                .arg(m_currentName));
        }
        property->forEachElement([this](const QString& name, Property* field) {
            // Fields that are not serializable are skipped, so a missing prototype beneath one
            // does not block saving.
            if (!field->isSerializable())
                return;
            const QString previous = m_currentName;
            // Set before accept, because the check in a nested visitStruct reads it at once. An
            // error therefore names the innermost field or item tag, not the path to it.
            m_currentName = name;
            field->accept(this);
            m_currentName = previous;
        });
    }

    void visitList(PropertyList* property) override
    {
        for (int i = 0; i < property->count(); ++i) {
            Property* item = property->at(i);
            const QString previous = m_currentName;
            m_currentName = property->itemTagOf(item);
            item->accept(this);
            m_currentName = previous;
        }
    }

private:
    QString m_currentName;
};

} // namespace

void requireDefaultPrototypes(Property* property, const QString& rootName)
{
    RequireDefaultPrototypesVisitor visitor(rootName);
    // For a struct, accept leads through the inherited visit to the visitStruct override above; a
    // plain value ends in an empty visit and passes.
    property->accept(&visitor);
}

DataModelTextWriter::DataModelTextWriter(Project* project)
    : m_project(project)
{
}

QByteArray DataModelTextWriter::writeProjectDocument()
{
    const QString fileName = m_project->filenameProperty()->value().toString();
    // Needed even when just the bytes are wanted, since the file's folder is passed to the writer
    // below.
    if (fileName.isEmpty())
        throw Error(tr("No filename set on project"));
    // Runs before the prototype check, so a project failing both reports the depth error.
    requireReadableTreeDepth(m_project);
    requireDefaultPrototypes(m_project, QStringLiteral("verbatrix_project"));
    PropertyTextWriteVisitor writer(QFileInfo(fileName).absolutePath(), &m_serializer, false);
    return writer.writeDocument(m_project, QStringLiteral("verbatrix_project"), 1, projectApplicationVersion);
}

void DataModelTextWriter::save()
{
    // Completed first, so an error thrown while building the document leaves the existing file
    // untouched.
    const QByteArray bytes = writeProjectDocument();
    FileTools::writeFileAtomic(m_project->filenameProperty()->value().toString(), bytes);
}

QList<TreeNode*> DataModelTextWriter::toTreeNodes(const QList<Property*>& nodes)
{
    QList<TreeNode*> result;
    for (Property* property : nodes) {
        auto* node = dynamic_cast<TreeNode*>(property);
        // A null entry fails the cast as well and throws like an entry of another class.
        if (!node)
            throw Error(tr("Cannot serialize a property that is not a tree node"));
        result << node;
    }
    return result;
}

QString DataModelTextWriter::writeClipboardPayload(const QList<Property*>& nodes)
{
    return writeClipboardPayload(toTreeNodes(nodes));
}

QString DataModelTextWriter::writeClipboardPayload(const QList<TreeNode*>& nodes)
{
    // A separate loop, so that a bad last node is found before the first one is written.
    for (TreeNode* node : nodes)
        requireDefaultPrototypes(node, node->typeTag());
    PropertyTextWriteVisitor writer(QStringLiteral("/"), &m_serializer, true);
    QByteArray bytes;
    // Documents follow each other in the order of nodes with no separator added here; an empty
    // list gives an empty string.
    for (TreeNode* node : nodes)
        bytes += writer.writeDocument(node, node->typeTag(), 1, projectApplicationVersion);
    return QString::fromUtf8(bytes);
}
