#pragma once

#include "serialization/PropertySerializer.h"
#include "serialization/PropertyXMLWriter.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QList>
#include <QString>

class Project;
class PropertyFileSinkXmlStream;
class PropertyStruct;
class TreeNode;

// The program version (the build's project version) written into both project forms ("vx_version" of
// the XML root, "app=" of the text header). A constant rather than
// QCoreApplication::applicationVersion, so a file does not depend on whether
// the process announced its version before saving.
extern const QString projectApplicationVersion;

// The comment that opens the XML project file, as the first child of its
// document element.
QString projectHeaderComment();

// Throws Error, naming the first such ID, when the project holds a tree path
// longer than NodeNameRules::maxTreePathLength: the readers of both forms
// would refuse the file. Both writers call it before writing anything.
void requireReadableTreeDepth(const Project* project);

// Writes a project as an XML ".verba" file. The fields filled from the
// translation files or computed on loading (translation texts, sort ids,
// source-changed flags, tree paths, ID parameters) are left out, and so is
// the approved flag of a plural translation and the plural form of a plain
// one. A translation that is not approved, of an ID without plural forms,
// holds nothing else, so it is left out whole; the reader of the XML form
// gives every ID an empty translation for each project language it lacks.
// An ID's empty description and comment, and its translations when none is
// written, are left out too. Built on the caller's stack for one save; the project is not owned and
// never changed. Throws Error with an empty file name.
class DataModelWriter : public PropertyXMLWriter
{
    Q_DECLARE_TR_FUNCTIONS(DataModelWriter)

public:
    explicit DataModelWriter(Project* project);
    ~DataModelWriter() override;

    // Writes to the project's file name through QSaveFile, so a failed save
    // leaves the old file as it was. Throws "No filename set on project", the
    // error of requireReadableTreeDepth, Error for a text holding a character
    // XML cannot hold (the text form can) and the write errors of FileTools.
    void save();
    // The document save() writes, as bytes.
    QByteArray writeProjectDocument();

    static void addHeaderComment(QDomDocument document);

    // The XML clipboard payload: "<properties>", each node under its type tag
    // with every serializable field (translation texts included), then
    // "</properties>". File names are written relative to "/". Throws Error
    // for a text holding a character XML cannot hold.
    QString writeClipboardPayload(const QList<TreeNode*>& nodes);

protected:
    void visitStruct(PropertyStruct* property) override;
    void visitList(PropertyList* property) override;

private:
    void writeProjectDocument(PropertyFileSinkXmlStream& sink);
    void visitStructWithExcludes(PropertyStruct* property, const QList<QString>& excludes);

    Project* m_project;
    PropertySerializer m_serializer;
    bool m_applyExclusions = true;
};
