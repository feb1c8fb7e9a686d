#include "ui/idtree/TreeModelCompleter.h"

#include "model/Project.h"
#include "model/TranslationId.h"
#include "model/TreeNode.h"
#include "project/TreeManipulator.h"
#include "ui/idtree/CompleterSpec.h"
#include "ui/properties/PropertyTreeViewModel.h"

namespace {

// The splitting and joining rules want a package in front; any name does.
const QString s_dummyPackage = QStringLiteral("dummy");

} // namespace

TreeModelCompleter::TreeModelCompleter(QObject* parent, Project* project)
    : QCompleter(parent)
    , m_spec(std::make_unique<CompleterSpec>())
    , m_model(std::make_unique<PropertyTreeViewModel>(m_spec.get()))
    , m_project(project)
{
    setModel(m_model.get());
}

TreeModelCompleter::~TreeModelCompleter()
{
    // The base class would otherwise reach a model already destroyed.
    setModel(nullptr);
}

void TreeModelCompleter::setRootNode(TreeNode* node)
{
    // The model announces no reset for a new root: the completer's own proxy
    // has to take the model afresh.
    setModel(nullptr);
    m_model->setRootProperty(node);
    setModel(m_model.get());
}

QStringList TreeModelCompleter::splitPath(const QString& path) const
{
    if (!m_project)
        return {};
    QStringList parts = TreeManipulator(m_project).splitTranslationId(s_dummyPackage + QLatin1Char(':') + path, false);
    if (parts.size() <= 1)
        return {};
    parts.removeFirst();
    return parts;
}

QString TreeModelCompleter::pathFromIndex(const QModelIndex& index) const
{
    if (!index.isValid() || !m_project)
        return QString();
    QStringList segments;
    for (QModelIndex current = index; current.isValid(); current = current.parent())
        segments.prepend(current.data(Qt::DisplayRole).toString());
    segments.prepend(s_dummyPackage);
    return buildTranslationId(m_project, segments, 1);
}
