#include "project/ProjectUpgrades.h"

#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Project.h"
#include "property/PropertyValues.h"

#include <QDomDocument>
#include <QVersionNumber>

bool applyProjectVersionUpgrades(const QDomDocument& document, const ProjectPtr& project)
{
    // A missing attribute parses as the null version, which is older than any.
    const QVersionNumber writtenBy =
        QVersionNumber::fromString(document.documentElement().attribute(QStringLiteral("vx_version")));
    if (writtenBy >= QVersionNumber(3, 0, 0) || project->frameworkProperty()->value() != QLatin1String("arb"))
        return false;

    bool hasComment = false;
    for (ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(project->folderNode())) {
        concept->setDescription(QString(), QStringLiteral("set description"));
        hasComment = hasComment || !concept->comment().isEmpty();
    }
    return hasComment;
}
