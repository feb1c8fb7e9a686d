/*
 * Binds nine window-wide shortcuts to one copy routine, each passing its own index. The routine
 * picks the pattern from the project's copy templates at the moment of the key press, so template
 * edits apply without rebuilding the shortcuts.
 */
#include "ui/mainwindow/CopyConceptIdShortcuts.h"

#include "model/ConceptNode.h"
#include "model/EditorConfiguration.h"
#include "model/IFrameworkInfo.h"
#include "project/ItemSelectionModel.h"
#include "property/PropertyListT.h"
#include "property/PropertyValues.h"

#include <QShortcut>
#include <QWidget>

CopyConceptIdShortcuts::CopyConceptIdShortcuts(QWidget* window, const ProjectPtr& project,
                                               const QSharedPointer<ItemSelectionModel>& selection)
    : m_project(project)
    , m_selection(selection)
    , m_treeManipulator(project)
{
    for (int i = 0; i < 9; ++i) {
        // Whichever widget of the window has the focus, the keys copy.
        auto* shortcut = new QShortcut(copyIdKeySequence(i), window, nullptr, nullptr, Qt::WindowShortcut);
        // The lambda holds a bare this; the destructor deletes the shortcuts, and their
        // connections with them, before the object is gone.
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [this, i] { copyConceptId(i); });
        m_shortcuts.append(shortcut);
    }
}

CopyConceptIdShortcuts::~CopyConceptIdShortcuts()
{
    qDeleteAll(m_shortcuts);
}

void CopyConceptIdShortcuts::copyConceptId(int n)
{
    const PropertyListT<PropertyString>* templates = m_project->editorConfiguration()->copyTemplates();
    // With two templates, n = 2 reads at(1) and n = 3 returns here.
    if (n > templates->count())
        return;
    const QString pattern = n == 0 ? QStringLiteral("%1") : templates->at(n - 1)->value();

    // The focused ID wins over the selection, which only serves when nothing has the focus.
    ConceptNode* concept = m_selection->focusedConcept();
    if (!concept)
        concept = m_selection->firstSelectedConcept();
    if (!concept || pattern.isEmpty())
        return;

    const IFrameworkInfo* framework = m_project->frameworkInfo();
    const QString id = concept->translationId(framework && framework->copyWithoutNamespace() ? 2 : 1);
    // arg() replaces every "%1", so a template may name the ID twice.
    const QString text = pattern.contains(QLatin1String("%1")) ? pattern.arg(id) : pattern;
    m_treeManipulator.copyNodeToClipboard(concept, text);
}
