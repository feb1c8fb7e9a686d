/*
 * Completes an ID path one level at a time. Accepting a completion posts the next separator to the
 * field as a key press and release, so it arrives like typed text and the completer sees a longer
 * prefix. The project's framework is asked for the separator at each completion, and without a
 * framework or a separator nothing is typed.
 */
#include "ui/mainwindow/ConceptPathLineEdit.h"

#include "model/IFrameworkInfo.h"
#include "model/Project.h"
#include "ui/idtree/TreeModelCompleter.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// IFrameworkInfo::fileMode of "language-dir".
constexpr int s_languageDirMode = 1;

} // namespace

ConceptPathLineEdit::ConceptPathLineEdit(QWidget* parent, Project* project)
    : QLineEdit(parent)
    , m_completer(new TreeModelCompleter(this, project))
    , m_project(project)
{
    setCompleter(m_completer);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setCompletionRole(Qt::DisplayRole);
    m_completer->popup()->setStyleSheet(QStringLiteral("background: palette(base)"));
    // Queued: the completer writes the completion into the field first.
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, &ConceptPathLineEdit::onCompleted,
            Qt::QueuedConnection);
}

ConceptPathLineEdit::~ConceptPathLineEdit() = default;

void ConceptPathLineEdit::setRootNode(TreeNode* node)
{
    m_completer->setRootNode(node);
}

void ConceptPathLineEdit::onCompleted(const QString& completed)
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    if (!framework)
        return;
    // With file mode 1, delimiter "." and namespace delimiter ":", "common" is followed by ":" and
    // "common:menu" by ".". An empty namespace delimiter counts as contained, so the ordinary one
    // stays.
    QString separator = framework->delimiter();
    // Language folders hold one file per namespace: its delimiter comes first.
    if (framework->fileMode() == s_languageDirMode && !completed.contains(framework->namespaceDelimiter()))
        separator = framework->namespaceDelimiter();
    if (separator.isEmpty())
        return;
    // Typed, so the completer offers the next level.
    const int key = static_cast<unsigned char>(separator.toLocal8Bit().at(0));
    // The event queue takes ownership of posted events, so they must come from new.
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, separator));
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, separator));
}

void ConceptPathLineEdit::focusInEvent(QFocusEvent* event)
{
    // The base class may select the whole text on focus, by Tab for example; deselecting
    // afterwards keeps the next key from replacing the path.
    QLineEdit::focusInEvent(event);
    deselect();
}
