#include "serialization/DataModelWriter.h"

#include "app/FileTools.h"
#include "app/Version.h"
#include "model/ConceptNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TreeNode.h"
#include "property/Error.h"
#include "property/PropertyValues.h"
#include "serialization/ProjectWriteFormat.h"
#include "serialization/PropertyFileSinkXmlStream.h"

#include <QFileInfo>

const QString projectApplicationVersion = QStringLiteral(VERBATRIX_VERSION);

QString projectHeaderComment()
{
    return QStringLiteral("\n\n"
                          "    Verbatrix project file\n"
                          "    https://www.verbatrix.org\n"
                          "\n"
                          "    This file contains meta data for all translations, but not the translation texts itself.\n"
                          "    They are stored in framework-specific message files (.json / .vue / .yaml / .properties)\n"
                          "\n"
                          "    ");
}

DataModelWriter::DataModelWriter(Project* project)
    : PropertyXMLWriter(QStringLiteral("/"), &m_serializer)
    , m_project(project)
{
}

DataModelWriter::~DataModelWriter() = default;

void DataModelWriter::addHeaderComment(QDomDocument document)
{
    QDomElement root = document.documentElement();
    root.insertBefore(document.createComment(projectHeaderComment()), root.firstChild());
}

QByteArray DataModelWriter::writeProjectDocument()
{
    m_applyExclusions = true;
    const QString fileName = m_project->filenameProperty()->value().toString();
    if (fileName.isEmpty())
        throw Error(tr("No filename set on project"));
    setBaseDirectory(QFileInfo(fileName).absolutePath());

    // Streamed: a document tree of a large project costs many times the
    // file's size (a <translation> element per ID and language).
    QByteArray bytes;
    PropertyFileSinkXmlStream sink(&bytes);
    sink.setRootAttribute(QStringLiteral("version"), projectFormatVersion.toString());
    sink.setRootAttribute(QStringLiteral("vx_version"), projectApplicationVersion);
    sink.setRootComment(projectHeaderComment());
    write(&sink, m_project, QStringLiteral("verbatrix_project"));
    return bytes;
}

void DataModelWriter::save()
{
    const QByteArray bytes = writeProjectDocument();
    // Through QSaveFile: writing in place would leave a truncated project
    // file behind when the disk fills up halfway.
    FileTools::writeFileAtomic(m_project->filenameProperty()->value().toString(), bytes);
}

void DataModelWriter::visitStruct(PropertyStruct* property)
{
    if (m_applyExclusions) {
        if (auto* translation = dynamic_cast<Translation*>(property)) {
            if (translation->pluralForm().isEmpty())
                visitStructWithExcludes(property, {QStringLiteral("text"), QStringLiteral("sort_id"),
                                                   QStringLiteral("source_changed"), QStringLiteral("plural_form")});
            else
                visitStructWithExcludes(property, {QStringLiteral("text"), QStringLiteral("sort_id"),
                                                   QStringLiteral("source_changed"), QStringLiteral("approved")});
            return;
        }
        if (dynamic_cast<ConceptNode*>(property)) {
            visitStructWithExcludes(property, {QStringLiteral("tree_path"), QStringLiteral("parameters")});
            return;
        }
        if (dynamic_cast<TreeNode*>(property)) {
            visitStructWithExcludes(property, {QStringLiteral("tree_path")});
            return;
        }
    }
    PropertyXMLWriter::visitStruct(property);
}

void DataModelWriter::visitStructWithExcludes(PropertyStruct* property, const QList<QString>& excludes)
{
    property->forEachElement([this, &excludes](const QString& name, Property* field) {
        if (!excludes.contains(name) && field->isSerializable())
            writeElement(name, field);
    });
}

QString DataModelWriter::writeClipboardPayload(const QList<TreeNode*>& nodes)
{
    // A payload carries what a project file leaves to the translation files.
    m_applyExclusions = false;
    setBaseDirectory(QStringLiteral("/"));
    QString body;
    for (TreeNode* node : nodes)
        body += writeDocument(node, node->typeTag()).toString(1);
    m_applyExclusions = true;
    return QStringLiteral("<properties>") + body + QStringLiteral("</properties>");
}
