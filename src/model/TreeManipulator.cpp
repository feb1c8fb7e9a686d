/*
 * Turns a written translation ID into the list of names that leads to its node, cutting from the
 * left: package, then file, then key. The project must have its framework info, which is used
 * unchecked, while a null file format just leaves the key whole.
 */
#include "model/TreeManipulator.h"

#include "frameworks/FileFormat.h"
#include "frameworks/IFrameworkInfo.h"
#include "model/Project.h"

TreeManipulator::TreeManipulator(Project* project)
    : m_project(project)
{
}

QStringList TreeManipulator::splitTranslationId(const QString& id, bool noPackage) const
{
    QStringList path;
    if (id.isEmpty())
        return path;
    QString rest = id;
    if (!noPackage) {
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return {rest};
        path.append(rest.left(colon));
        rest = rest.mid(colon + 1);
    }
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    // With "." between keys and ":" after the namespace, "app:common:button.ok" becomes app,
    // common, button, ok. Without a namespace delimiter the remaining text stays one element, even
    // if it holds key delimiters.
    if (framework->fileMode() == 1) {
        const QString namespaceDelimiter = framework->namespaceDelimiter();
        const qsizetype at = rest.indexOf(namespaceDelimiter, 0, Qt::CaseSensitive);
        if (at < 0) {
            path.append(rest);
            return path;
        }
        path.append(rest.left(at));
        rest = rest.mid(at + namespaceDelimiter.size());
    }
    const FileFormat* format = m_project->fileFormat();
    if (format && format->nestedKeys())
        path.append(rest.split(framework->delimiter(), Qt::KeepEmptyParts, Qt::CaseSensitive));
    else
        path.append(rest);
    return path;
}
