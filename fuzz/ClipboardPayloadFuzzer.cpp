// Reads arbitrary bytes as a clipboard payload of tree nodes and pastes them
// into a small project; what reads must write and read back to the same
// payload in both forms, and the project must still save after the paste.
#include "ProjectFuzzSupport.h"

#include "model/FolderNode.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/TranslationPackage.h"
#include "model/TreeNode.h"
#include "project/TreeManipulator.h"
#include "property/GUndoStack.h"

namespace {

// A gettext project (built in, so no loader script is needed) with the
// languages and the package of the payload seeds.
QSharedPointer<Project> pasteTarget()
{
    QSharedPointer<Project> project = DataModelReader(ClipboardPayloadLimits()).createProject(QStringLiteral("gettext"));
    project->filenameProperty()->setValue(GFileName(FuzzSupport::writeInput("target.verba", nullptr, 0)));
    for (const char* code : {"de", "en"}) {
        auto* language = new Language(project.data());
        language->codeProperty()->setValue(QString::fromUtf8(code));
        project->languages()->add(QSharedPointer<Property>(language));
    }
    auto* package = new PackageNode(project.data());
    package->nameProperty()->setValue(QStringLiteral("main"));
    project->folderNode()->children()->add(QSharedPointer<Property>(package));
    project->folderNode()->refreshTreePaths(project.data());
    return project;
}

QString payloadOf(Project* project, const QList<QSharedPointer<Property>>& nodes, ProjectWriteFormat format)
{
    QList<TreeNode*> treeNodes;
    for (const QSharedPointer<Property>& node : nodes) {
        if (auto* treeNode = dynamic_cast<TreeNode*>(node.data()))
            treeNodes.append(treeNode);
    }
    if (format == ProjectWriteFormat::Xml)
        return DataModelWriter(project).writeClipboardPayload(treeNodes);
    return DataModelTextWriter(project).writeClipboardPayload(treeNodes);
}

// Written in the form, read back and written again: the same payload. The
// XML writer may refuse a text the text form brought in (XML 1.0 section 2.2
// leaves control characters out); the text writer never may.
void roundTrip(Project* project, const QList<QSharedPointer<Property>>& nodes, ProjectWriteFormat format)
{
    QString first;
    try {
        first = payloadOf(project, nodes, format);
    } catch (const Error& error) {
        if (format == ProjectWriteFormat::Xml)
            return;
        ProjectFuzzSupport::differs(qPrintable(QStringLiteral("the nodes could not be written (%1)").arg(error.toString())),
                                    QByteArray());
    }
    QList<QSharedPointer<Property>> again;
    try {
        again = DataModelReader(ClipboardPayloadLimits()).readClipboardPayload(project, first.toUtf8());
    } catch (const Error& error) {
        ProjectFuzzSupport::differs(qPrintable(QStringLiteral("the written payload did not read (%1)").arg(error.toString())),
                                    first.toUtf8());
    }
    if (payloadOf(project, again, format) != first)
        ProjectFuzzSupport::differs("writing the payload read back gave another payload", first.toUtf8());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ProjectFuzzSupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QSharedPointer<Project> project = pasteTarget();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QSharedPointer<Property>> nodes;
    try {
        nodes = DataModelReader(ClipboardPayloadLimits()).readClipboardPayload(project.data(), bytes);
    } catch (const Error&) {
        return 0;
    }
    roundTrip(project.data(), nodes, ProjectWriteFormat::Xml);
    roundTrip(project.data(), nodes, ProjectWriteFormat::Ptf);

    // What paste lets into the tree must leave a project that saves; the
    // undo puts the target back for the next input.
    TreeManipulator(project).pastePayload(project->folderNode()->childPackage(QStringLiteral("main")), bytes);
    try {
        ProjectFuzzSupport::writeProject(project.data(), ProjectWriteFormat::Xml);
        ProjectFuzzSupport::writeProject(project.data(), ProjectWriteFormat::Ptf);
    } catch (const Error& error) {
        ProjectFuzzSupport::differs(qPrintable(QStringLiteral("the pasted project could not be written (%1)").arg(error.toString())),
                                    QByteArray());
    }
    project->undoStack()->undo();
    project->undoStack()->clear();
    return 0;
}
