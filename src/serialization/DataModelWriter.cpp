#include "serialization/DataModelWriter.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "core/Version.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/NodeNameRules.h"
#include "model/Project.h"
#include "model/ProjectWriteFormat.h"
#include "model/Translation.h"
#include "model/TreeNode.h"
#include "property/PropertyList.h"
#include "property/PropertyValues.h"
#include "serialization/PropertyFileSinkXmlStream.h"
#include "serialization/XmlDocument.h"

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

namespace {

// Refuses XML that would not read back because of a character XML cannot
// hold, naming the line and the text before it.
void requireXmlCharacters(const QByteArray& utf8)
{
    const qsizetype at = firstCharacterXmlCannotHold(utf8);
    if (at < 0)
        return;
    const qsizetype lineStart = utf8.lastIndexOf('\n', at) + 1;
    const qsizetype excerptStart = qMax(lineStart, at - 60);
    const QString before = QString::fromUtf8(utf8.mid(excerptStart, at - excerptStart)).trimmed();
    //: %1 is a line number, %2 the text before the character.
    throw Error(QCoreApplication::translate("DataModelWriter",
                                            "Cannot write the XML data: line %1 holds a character that XML "
                                            "cannot hold, after '%2'. Remove the character.")
                    .arg(QString::number(utf8.left(at).count('\n') + 1), before));
}

// An element per ID and language, all but a few of them saying only "not
// approved", made up most of a large project's file; the reader puts the
// left-out ones back. An ID with plural forms keeps all of its elements: a
// language's base translation must stay in front of its plural forms.
bool leavesOutUnapproved(PropertyList* list)
{
    for (int i = 0; i < list->count(); ++i) {
        auto* translation = dynamic_cast<Translation*>(list->at(i));
        if (!translation || !translation->pluralForm().isEmpty())
            return false;
    }
    return true;
}

bool writesNoTranslation(ConceptNode* concept)
{
    PropertyListT<Translation>* translations = concept->translationsProperty();
    if (!leavesOutUnapproved(translations))
        return false;
    for (int i = 0; i < translations->count(); ++i) {
        if (translations->at(i)->isApproved())
            return false;
    }
    return true;
}

} // namespace

void requireReadableTreeDepth(const Project* project)
{
    const TreeNode* tooDeep = NodeNameRules::firstTooDeepNode(project->folderNode());
    if (!tooDeep)
        return;
    //: %1 is a translation ID, %2 the largest number of levels an ID may have.
    throw Error(QCoreApplication::translate("DataModelWriter",
                                            "Cannot save the project: the ID '%1' has more than %2 levels, and the "
                                            "project file could not be read back. Move it higher up in the tree.")
                    .arg(tooDeep->translationId(0), QString::number(NodeNameRules::maxTreePathLength)));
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
    QByteArray bytes;
    PropertyFileSinkXmlStream sink(&bytes);
    writeProjectDocument(sink);
    return bytes;
}

void DataModelWriter::writeProjectDocument(PropertyFileSinkXmlStream& sink)
{
    m_applyExclusions = true;
    const QString fileName = m_project->filenameProperty()->value().toString();
    if (fileName.isEmpty())
        throw Error(tr("No filename set on project"));
    requireReadableTreeDepth(m_project);
    setBaseDirectory(QFileInfo(fileName).absolutePath());

    // Streamed: a document tree of a large project costs many times the
    // file's size (a <translation> element per ID and language).
    sink.setRootAttribute(QStringLiteral("version"), projectFormatVersion.toString());
    sink.setRootAttribute(QStringLiteral("vx_version"), projectApplicationVersion);
    sink.setRootComment(projectHeaderComment());
    write(&sink, m_project, QStringLiteral("verbatrix_project"));
}

void DataModelWriter::save()
{
    // Through QSaveFile as the bytes are made, never held whole: those of a
    // large project weigh as much again as its open. A file that already
    // holds these bytes keeps its time.
    FileTools::StreamedAtomicWrite file(m_project->filenameProperty()->value().toString());
    {
        PropertyFileSinkXmlStream sink(&file);
        writeProjectDocument(sink);
    }
    file.finish();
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
        if (auto* concept = dynamic_cast<ConceptNode*>(property)) {
            // A missing element keeps the field's default when read, so an ID
            // with nothing of its own costs one element and its name.
            QList<QString> excludes{QStringLiteral("tree_path"), QStringLiteral("parameters")};
            if (concept->description().isEmpty())
                excludes << QStringLiteral("description");
            if (concept->comment().isEmpty())
                excludes << QStringLiteral("comment");
            if (writesNoTranslation(concept))
                excludes << QStringLiteral("translations");
            visitStructWithExcludes(property, excludes);
            return;
        }
        if (dynamic_cast<TreeNode*>(property)) {
            visitStructWithExcludes(property, {QStringLiteral("tree_path")});
            return;
        }
    }
    PropertyXMLWriter::visitStruct(property);
}

void DataModelWriter::visitList(PropertyList* property)
{
    if (!m_applyExclusions) {
        PropertyXMLWriter::visitList(property);
        return;
    }
    const bool omitUnapproved = leavesOutUnapproved(property);
    for (int i = 0; i < property->count(); ++i) {
        Property* item = property->at(i);
        if (!item->isSerializable())
            continue;
        if (omitUnapproved && !static_cast<Translation*>(item)->isApproved())
            continue;
        writeElement(property->itemTagOf(item), item);
    }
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
    requireXmlCharacters(utf8ForXmlCheck(body));
    return QStringLiteral("<properties>") + body + QStringLiteral("</properties>");
}
