#include "ui/mainwindow/TranslationEditor.h"

#include "core/Metrics.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FileFormat.h"
#include "model/FolderNode.h"
#include "model/IFrameworkInfo.h"
#include "model/Translation.h"
#include "model/TreeNodeList.h"
#include "project/ItemSelectionModel.h"
#include "property/ChangeManager.h"
#include "property/PropertyValues.h"
#include "services/xref/UsageHint.h"
#include "ui/mainwindow/EditConceptTranslationsWidget.h"
#include "ui/mainwindow/QuickSearchWidget.h"
#include "ui/mainwindow/TranslationEditorTitleBar.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/GMessageBox.h"
#include "widgets/ResizingTextEdit.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QString selectionHintText()
{
    QString keys = QStringLiteral("\nShift+Click | Range selection\nCtrl+Click  | Multi selection");
    keys.replace(QLatin1String("|"), QLatin1String("</td><td>&nbsp;&nbsp;&nbsp;"));
    keys.replace(QLatin1String("\n"), QLatin1String("</td></tr><tr><td>"));
    keys = QStringLiteral("<font size='small'><table><tr><td>") + keys + QStringLiteral("</td></tr></table></font>");
    QString text = QStringLiteral(
                       "<table><tr>    <td style='font-size: x-large'>\u2190&nbsp;&nbsp;</td>    <td style='vertical-align: "
                       "middle'><table><tr><td>Please select a translation ID</table></tr></td></td></tr><tr>    "
                       "<td></td>    <td>")
        + keys + QStringLiteral("</td></tr></table>");
    text.replace(QLatin1String("vertical-align: middle"), QLatin1String("vertical-align: bottom"));
    return text;
}

} // namespace

TranslationEditor::TranslationEditor(QWidget* parent, ItemSelectionModel* selectionModel)
    : QStackedWidget(parent)
    , m_selectionModel(selectionModel)
{
    m_selectionConnections
        << connect(m_selectionModel, &ItemSelectionModel::selectionChanged, this, &TranslationEditor::selectionChanged)
        << connect(m_selectionModel, &ItemSelectionModel::focusChanged, this, &TranslationEditor::modelFocusChanged);

    m_usageHint = new UsageHint(this);
    addWidget(m_usageHint);
    m_editorPage = new QWidget(this);
    addWidget(m_editorPage);
    setCurrentIndex(0);
    auto* page = new QVBoxLayout(m_editorPage);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_titleBar = new TranslationEditorTitleBar(m_editorPage);
    connect(m_titleBar, &TranslationEditorTitleBar::visibleLanguagesChanged, this,
            &TranslationEditor::setVisibleLanguages);
    page->addWidget(m_titleBar);

    m_quickSearch = new QuickSearchWidget(m_editorPage);
    page->addWidget(m_quickSearch);
    connect(m_quickSearch, &QuickSearchWidget::searchTextChanged, &m_searchTool, &SearchTool::setSearchText);
    connect(m_quickSearch, &QuickSearchWidget::findNext, this, &TranslationEditor::findNext);
    connect(m_quickSearch, &QuickSearchWidget::findPrevious, this, &TranslationEditor::findPrevious);
    connect(m_quickSearch, &QuickSearchWidget::searchAllRequested, this, &TranslationEditor::searchAll);
    connect(m_quickSearch, &QuickSearchWidget::closing, this, &TranslationEditor::searchClosing);
    connect(&m_searchTool, &SearchTool::hasMatch, this, &TranslationEditor::selectSearchMatch);
    connect(&m_searchTool, &SearchTool::noMatch, this, &TranslationEditor::searchMissed);
    m_searchTool.setIterator(&m_iterator);

    m_scrollArea = new QScrollArea(this);
    m_content = new QWidget(m_scrollArea);
    m_content->setObjectName(QStringLiteral("translationEditorContent"));
    setThemedStyleSheet(m_content, translationEditorContentStyleSheet);
    page->addWidget(m_scrollArea, 100);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameStyle(0);
    m_scrollArea->setWidget(m_content);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &TranslationEditor::scrolled);

    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setSpacing(16);
    m_contentLayout->setContentsMargins(12, 8, 12, 8);
    m_spacer = new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_contentLayout->addItem(m_spacer);
}

TranslationEditor::~TranslationEditor()
{
    // This pane or one of its blocks may hold the project's last reference,
    // and its nodes leave the selection and the focus as they go: the pane
    // stops listening to the selection (which may be gone already, so the
    // connections themselves are cut), the project and the blocks before it
    // lets go, and lets go while it is whole.
    for (const QMetaObject::Connection& connection : std::as_const(m_selectionConnections))
        disconnect(connection);
    ChangeManager::instance()->detachObserver(this);
    for (EditConceptTranslationsWidget* block : findChildren<EditConceptTranslationsWidget*>())
        block->disconnect(this);
    m_project.reset();
    // The spacer is the layout's while it holds it.
    if (m_contentLayout->indexOf(m_spacer) < 0)
        delete m_spacer;
}

void TranslationEditor::setProject(const ProjectPtr& project)
{
    if (m_project) {
        m_project->primaryLanguageProperty()->removeObserver(this);
        m_project->languages()->removeObserver(this);
        m_project->folderNode()->children()->removeObserver(this);
        m_project->unreadableTranslationUrlsObservable()->removeObserver(this);
    }
    m_project = project;
    if (!m_project) {
        dropConceptWidgets();
        return;
    }
    m_project->primaryLanguageProperty()->addObserver(this);
    m_project->languages()->addObserver(this);
    m_project->folderNode()->children()->addObserver(this);
    m_project->unreadableTranslationUrlsObservable()->addObserver(this);
    observableChanged(m_project->languages());
    observableChanged(m_project->primaryLanguageProperty());
}

void TranslationEditor::dropConceptWidgets()
{
    // Each block holds the project and points into its tree. Deleted now
    // rather than at the next turn of the event loop, blocks a selection
    // change let go included: the project can then go while its window still
    // shows progress, and nothing paints a node that has gone.
    m_concepts.clear();
    m_iterator.setNodes(m_concepts);
    m_conceptWidgets.clear();
    const QList<EditConceptTranslationsWidget*> blocks =
        m_content->findChildren<EditConceptTranslationsWidget*>(Qt::FindDirectChildrenOnly);
    for (EditConceptTranslationsWidget* block : blocks) {
        m_contentLayout->removeWidget(block);
        delete block;
    }
}

void TranslationEditor::observableChanged(Observable* observable)
{
    if (!m_project)
        return;
    if (observable == m_project->primaryLanguageProperty()) {
        m_titleBar->setLanguages(m_project->languageCodes(1), m_project->primaryLanguageProperty()->value());
        updateConceptWidgets();
    } else if (observable == m_project->languages()) {
        m_titleBar->setLanguages(m_project->languageCodes(1), m_project->primaryLanguageProperty()->value());
        updateUsageHints();
    } else if (observable == m_project->folderNode()->children()) {
        updateUsageHints();
    } else if (observable == m_project->unreadableTranslationUrlsObservable()) {
        for (EditConceptTranslationsWidget* block : std::as_const(m_conceptWidgets))
            block->updateRows();
    }
}

void TranslationEditor::setVisibleLanguages(const QStringList& languages)
{
    followSelection();
    m_iterator.setLanguages(languages);
    for (EditConceptTranslationsWidget* block : qAsConst(m_conceptWidgets))
        block->setVisibleLanguages(languages);
}

void TranslationEditor::find()
{
    m_quickSearch->showSearch(m_selectionModel->selectedText());
}

void TranslationEditor::findNext()
{
    search(false);
}

void TranslationEditor::findPrevious()
{
    search(true);
}

void TranslationEditor::search(bool backward)
{
    if (!m_searchTool.hasSearchText()) {
        find();
        return;
    }
    // A reload or an undo changes the IDs below a selected folder and the
    // plural forms of an ID without a selection change, and the undo history
    // frees what it drops: the walk starts from the tree as it is now.
    followSelection();
    m_iterator.refresh();
    // With the keyboard in the bar no field has the focus, and the walk goes
    // on from the last hit.
    Translation* start = m_selectionModel->focusedTranslation();
    const int position = m_selectionModel->selectionStart();
    if (backward)
        m_searchTool.findPrevious(start, position);
    else
        m_searchTool.findNext(start, position);
}

void TranslationEditor::searchMissed()
{
    // A hit shown for an earlier text would read as a hit of this one.
    if (m_matchField && !m_matchField->hasFocus())
        m_matchField->clearSelection();
    // "Find next" also runs with the bar closed: the miss still shows.
    m_quickSearch->show();
    m_quickSearch->showNotFound(m_project && !everyIdSelected());
}

ResizingTextEdit* TranslationEditor::matchField() const
{
    return m_matchField;
}

bool TranslationEditor::everyIdSelected() const
{
    return CollectNodesVisitor::collectConceptNodes(m_project->folderNode()).size() <= m_concepts.size();
}

void TranslationEditor::searchAll()
{
    if (!m_project)
        return;
    // The link may have taken the keyboard: it goes back to the field, so
    // the search goes on from there.
    m_quickSearch->lineEdit()->setFocus(Qt::OtherFocusReason);
    // The IDs themselves rather than the packages: the flat list has no
    // package rows, and the user should see what is searched.
    QList<TreeNode*> ids;
    for (ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(m_project->folderNode()))
        ids << concept;
    m_selectionModel->setSelection(ids);
    findNext();
}

void TranslationEditor::searchClosing(bool hadKeyboard)
{
    // Escape from the bar continues the work at the hit.
    if (hadKeyboard && m_matchField && m_matchField->isVisible() && m_matchField->textCursor().hasSelection())
        m_matchField->setFocus(Qt::OtherFocusReason);
}

bool TranslationEditor::followSelection()
{
    const QList<ConceptNode*> concepts = m_selectionModel->selectedConcepts();
    if (concepts == m_concepts)
        return false;
    m_concepts = concepts;
    m_iterator.setNodes(m_concepts);
    updateConceptWidgets();
    return true;
}

void TranslationEditor::selectionChanged(const QList<TreeNode*>&, const QList<TreeNode*>&)
{
    m_concepts = m_selectionModel->selectedConcepts();
    m_iterator.setNodes(m_concepts);
    m_maxShownConcepts = InitialShownConcepts;
    // A miss was about the IDs selected before.
    m_quickSearch->clearNotFound();
    updateConceptWidgets();
    if (m_project && !m_project->displayedTranslationTracked() && !m_concepts.isEmpty()
        && m_concepts.first()->translationsProperty()->count() > 0) {
        Metrics::trackEvent(QStringLiteral("vx displayed translation"));
        m_project->setDisplayedTranslationTracked(true);
    }
}

void TranslationEditor::showMore()
{
    if (m_maxShownConcepts < m_concepts.size()) {
        m_maxShownConcepts += MoreShownConcepts;
        updateConceptWidgets();
    }
}

void TranslationEditor::scrolled(int position)
{
    if (position == m_scrollArea->verticalScrollBar()->maximum())
        showMore();
}

void TranslationEditor::updateConceptWidgets()
{
    if (!m_project)
        return;
    // Hiding the pane takes the keyboard focus from its field; typing would
    // then act on the ID tree (Delete removes IDs). The field gets it back
    // with its cursor once the pane shows again, when it still exists.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused && !isAncestorOf(focused))
        focused.clear();
    auto* focusedText = qobject_cast<QTextEdit*>(focused.data());
    const QTextCursor cursor = focusedText ? focusedText->textCursor() : QTextCursor();

    // Laid out once: updates off and the pane hidden while blocks change.
    const bool wasHidden = isHidden();
    setUpdatesEnabled(false);
    hide();
    m_contentLayout->removeItem(m_spacer);

    const int n = int(qMin<qsizetype>(m_concepts.size(), m_maxShownConcepts));
    while (m_conceptWidgets.size() > n) {
        EditConceptTranslationsWidget* block = m_conceptWidgets.takeLast();
        m_contentLayout->removeWidget(block);
        block->deleteLater();
    }
    QElapsedTimer timer;
    timer.start();
    while (m_conceptWidgets.size() < n && timer.elapsed() < m_rebuildBudgetMs) {
        auto* block = new EditConceptTranslationsWidget(m_content, m_project, &m_textEditTools);
        m_contentLayout->addWidget(block);
        m_conceptWidgets.append(block);
        connect(block, &EditConceptTranslationsWidget::widgetFocusChanged, this, &TranslationEditor::widgetFocusChanged);
    }
    if (m_conceptWidgets.size() < n)
        m_maxShownConcepts = int(m_conceptWidgets.size());
    for (int i = 0; i < m_conceptWidgets.size(); ++i)
        m_conceptWidgets.at(i)->setSeparatorVisible(i > 0);

    const QString primary = m_project->primaryLanguageProperty()->value();
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    const bool sourceReadOnly =
        (framework && framework->sourceLanguageIsReadonly()) || m_project->embeddedSourceTexts();
    const QStringList visible = m_titleBar->visibleLanguages();
    for (int i = 0; i < m_concepts.size() && i < m_conceptWidgets.size(); ++i)
        m_conceptWidgets.at(i)->setConcept(m_concepts.at(i), primary, sourceReadOnly, visible);

    m_contentLayout->addItem(m_spacer);
    updateUsageHints();
    if (!wasHidden)
        show();
    setUpdatesEnabled(true);
    if (focused && focused->isVisible() && QApplication::focusWidget() != focused) {
        focused->setFocus(Qt::OtherFocusReason);
        if (focusedText && focused && cursor.document() == focusedText->document())
            focusedText->setTextCursor(cursor);
    }
}

void TranslationEditor::updateUsageHints()
{
    if (!m_project)
        return;
    if (!m_project->hasLanguages()) {
        m_usageHint->setText(QStringLiteral("Please add your languages"));
        m_usageHint->setButton(QStringLiteral(":fnw_icons/toolbar/languages.svg"), QStringLiteral("Languages"), this,
                               [this] { emit configureLanguages(); });
        setCurrentWidget(m_usageHint);
        return;
    }
    if (m_project->hasTreeNodes()) {
        if (m_concepts.isEmpty()) {
            m_usageHint->setText(selectionHintText());
            m_usageHint->hideButton();
            setCurrentWidget(m_usageHint);
        } else {
            setCurrentWidget(m_editorPage);
        }
        return;
    }
    const FileFormat* format = m_project->fileFormat();
    if (!format || format->addRemoveRenameConcepts()) {
        m_usageHint->setText(QStringLiteral("Add your first translation"));
        m_usageHint->setButton(QStringLiteral(":fnw_icons/toolbar/add-translation.svg"), QStringLiteral("Add ID"), this,
                               [this] { emit addConcept(); });
    } else {
        m_usageHint->setText(QStringLiteral("Please add a file containing translation IDs\nand source language texts"));
        m_usageHint->hideButton();
    }
    setCurrentWidget(m_usageHint);
}

void TranslationEditor::modelFocusChanged(ConceptNode*, Translation*, ConceptNode* newFocus, Translation* newTranslation)
{
    const qsizetype position = m_concepts.indexOf(newFocus);
    if (position < 0 || position >= m_conceptWidgets.size())
        return;
    m_conceptWidgets.at(position)->focusTranslation(newTranslation);
}

void TranslationEditor::widgetFocusChanged(ConceptNode* node, Translation* translation, int cursorPos, int anchorPos)
{
    m_selectionModel->setFocus(node, translation, cursorPos, anchorPos);
}

void TranslationEditor::selectSearchMatch(const SearchMatch& match)
{
    // A hit that took the focus would catch the next Return typed for the
    // bar and replace the found text with a line break.
    const QWidget* focused = QApplication::focusWidget();
    const bool keyboardInBar = focused && m_quickSearch->isAncestorOf(focused);
    qsizetype position = m_concepts.indexOf(match.concept());
    if (position < 0)
        return;
    if (position >= m_conceptWidgets.size()) {
        m_maxShownConcepts = int(position) + MoreShownConcepts + 1;
        updateConceptWidgets();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The selection may have changed while events ran: look again.
        position = m_concepts.indexOf(match.concept());
        if (position < 0)
            return;
        if (position >= m_conceptWidgets.size()) {
            GMessageBox::warning(tr("Too many translations selected"),
                                 tr("Please reduce the number of selected translations in the left panel or use the "
                                    "filter tool."));
            return;
        }
    }
    m_quickSearch->clearNotFound();
    EditConceptTranslationsWidget* block = m_conceptWidgets.at(position);
    ResizingTextEdit* field = block->selectText(match.translation(), match.position(), match.length(), !keyboardInBar);
    if (m_matchField && m_matchField != field && !m_matchField->hasFocus())
        m_matchField->clearSelection();
    m_matchField = field;
    m_scrollArea->ensureWidgetVisible(block, 50, 50);
}
