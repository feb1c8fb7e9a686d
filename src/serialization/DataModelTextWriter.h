#pragma once

#include "serialization/PropertySerializer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

class Project;
class Property;
class TreeNode;

// Writes a project as a ".verba" file of the "!ptf-" text form. What the
// text writer leaves out (fields from translation files, fields equal to
// their registered prototype) is PropertyTextWriteVisitor's. Built on the
// caller's stack for one save; the project is not owned and never changed.
// Throws Error with an empty file name.
class DataModelTextWriter
{
    Q_DECLARE_TR_FUNCTIONS(DataModelTextWriter)

public:
    explicit DataModelTextWriter(Project* project);

    // Throws "No filename set on project", the prototype errors of
    // requireDefaultPrototypes (before any byte is written) and the write
    // errors of FileTools; writes through QSaveFile.
    void save();
    // The document save() writes, as bytes; throws as save() before writing.
    QByteArray writeProjectDocument();

    // The text clipboard payload: one "!ptf-" document per node, under its
    // type tag, with every field written; concatenated. Throws "Cannot
    // serialize a property that is not a tree node" for an entry that is none
    // and the prototype errors, before anything is written.
    QString writeClipboardPayload(const QList<Property*>& nodes);
    QString writeClipboardPayload(const QList<TreeNode*>& nodes);

private:
    static QList<TreeNode*> toTreeNodes(const QList<Property*>& nodes);

    Project* m_project;
    PropertySerializer m_serializer;
};

// Throws Error when a schema-based struct in property has no registered
// prototype, or one of another schema, naming the field or item tag under
// which it was reached (rootName for property itself). The text form leaves
// out fields equal to the prototype, so saving without one would be wrong.
void requireDefaultPrototypes(Property* property, const QString& rootName);
