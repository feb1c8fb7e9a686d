/*
 * Turns changes of focus, selection and visibility into searches, and the concepts found into a
 * column of clickable buttons. Focus, selection and show events meet in searchFocused(), which
 * asks m_similarPhrases and arms m_displayTimer. Whichever comes first, the timer through
 * showText() or the answer through onSimilarPhrasesFound(), stops the timer and replaces the old
 * list. m_pendingText holds what the timer will show, so it is set before each start.
 * m_resultWidgets names exactly the widgets that the next clearResults() deletes.
 */
#include "services/translation/SimilarPhrasesWidget.h"

#include "model/ConceptNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "project/ItemSelectionModel.h"
#include "services/translation/SuggestionButton.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/Theme.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Long enough for a follow-up search to overtake the clearing: when focus leaves one ID and
// reaches another 5 ms later, the second start replaces the first and the old list is not blanked
// in between.
constexpr int s_clearDelayMs = 20;
constexpr int s_searchingDelayMs = 500;
// Numbers run from 1 to 8, and SuggestionButton maps 8 to Ctrl+9, the last digit key it assigns. A
// larger limit would give buttons without a shortcut.
constexpr int s_maxResults = 8;

} // namespace

SimilarPhrasesWidget::SimilarPhrasesWidget(QWidget* parent, ItemSelectionModel* selectionModel)
    : QWidget(parent)
    , m_selectionModel(selectionModel)
{
    setObjectName("similarPhrasesWidget");
    setupUi();
    m_pendingText.clear();
    m_displayTimer.start(s_clearDelayMs);
    connect(&m_similarPhrases, &SimilarPhrases::similarPhrasesFound, this,
            &SimilarPhrasesWidget::onSimilarPhrasesFound);
    // Without a selection model nothing sets the focused or selected concept, so searchedConcept()
    // stays null and no search starts.
    if (m_selectionModel) {
        m_focusConnection = connect(m_selectionModel, &ItemSelectionModel::focusChanged, this,
                                    &SimilarPhrasesWidget::setFocusedTranslation);
        m_selectionConnection = connect(m_selectionModel, &ItemSelectionModel::selectionChanged, this,
                                        &SimilarPhrasesWidget::setSelection);
    }
    connect(&m_displayTimer, &QTimer::timeout, this, [this] { showText(m_pendingText); });
}

SimilarPhrasesWidget::~SimilarPhrasesWidget()
{
    // This panel may hold the project's last reference, and the focused
    // translation leaves the focus as it goes: the panel stops listening
    // (the selection model may be gone already, so the connection itself is
    // cut) and lets go while it is whole.
    disconnect(m_focusConnection);
    disconnect(m_selectionConnection);
    m_similarPhrases.setProject(ProjectPtr());
    m_project.reset();
}

void SimilarPhrasesWidget::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_title = new QLabel(tr("Similar phrases"), this);
    m_title->setObjectName("title");
    setThemedStyleSheet(m_title, paddedTitleBarStyleSheet);
    layout->addWidget(m_title);

    auto* scrollArea = new QScrollArea(this);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setBackgroundRole(QPalette::Base);
    layout->addWidget(scrollArea);

    m_content = new QWidget(scrollArea);
    m_column = new QVBoxLayout(m_content);
    m_column->setSpacing(0);
    m_column->setContentsMargins(0, 0, 0, 0);
    // The stretch stays the last item of the column and pushes the results to the top. Results are
    // therefore inserted at count() - 1, just before it, in the order they are created.
    m_column->addStretch(100);
    scrollArea->setWidget(m_content);
}

void SimilarPhrasesWidget::setProject(const QSharedPointer<Project>& project)
{
    // Starts no search by itself; the next change of focus or selection, or the next show event,
    // searches in the new project.
    m_project = project;
    m_similarPhrases.setProject(project);
}

void SimilarPhrasesWidget::setFocusedTranslation(ConceptNode*, Translation*, ConceptNode* focusedConcept,
                                                 Translation* focusedTranslation)
{
    m_focusedConcept = focusedConcept;
    m_focusedTranslation = focusedTranslation;
    searchFocused();
}

void SimilarPhrasesWidget::setSelection(const QList<TreeNode*>&, const QList<TreeNode*>& selection)
{
    // Several selected nodes, none, or a single node that is not a ConceptNode all count as no
    // selection.
    ConceptNode* selected = selection.size() == 1 ? dynamic_cast<ConceptNode*>(selection.first()) : nullptr;
    if (selected == m_selectedConcept)
        return;
    m_selectedConcept = selected;
    // While a translation is focused the selection is only recorded, since searchedConcept()
    // prefers the focused concept. It comes into play when the focus goes and
    // setFocusedTranslation() searches again.
    if (!m_focusedTranslation)
        searchFocused();
}

ConceptNode* SimilarPhrasesWidget::searchedConcept() const
{
    return m_focusedTranslation ? m_focusedConcept : m_selectedConcept;
}

void SimilarPhrasesWidget::showEvent(QShowEvent* event)
{
    if (layout())
        layout()->invalidate();
    // Qt already reports the widget as visible while it delivers this event, so the isVisible()
    // test in searchFocused() passes. Focus changes that came while the panel was hidden were
    // stored but not searched; this catches up with the latest one.
    searchFocused();
    QWidget::showEvent(event);
}

void SimilarPhrasesWidget::searchFocused()
{
    // The old list stays until the timer fires or results arrive, so a
    // quick search replaces it without a flash of "searching...".
    ConceptNode* concept = searchedConcept();
    // The order of the tests matters: search() is called only for a visible panel with a project
    // and a concept. When it returns false the panel takes the clearing branch, just as if there
    // were nothing to search.
    if (isVisible() && m_project && concept && m_similarPhrases.search(concept)) {
        m_pendingText = tr("<i>searching...</i>");
        // Starting a running timer begins its interval anew, so moving quickly from ID to ID keeps
        // postponing the message, and a pending clear is replaced by it.
        m_displayTimer.start(s_searchingDelayMs);
    } else {
        m_pendingText.clear();
        m_displayTimer.start(s_clearDelayMs);
    }
}

void SimilarPhrasesWidget::clearResults()
{
    // Deleting a widget also takes it out of its layout, which leaves only the stretch in
    // m_column. The list must be emptied right after, as its pointers are dangling by then.
    for (QWidget* widget : std::as_const(m_resultWidgets))
        delete widget;
    m_resultWidgets.clear();
}

void SimilarPhrasesWidget::showText(const QString& text)
{
    // The timer repeats by default; stopping it here makes each start fire at most once. An empty
    // text means the panel is just cleared.
    m_displayTimer.stop();
    clearResults();
    if (text.isEmpty())
        return;
    auto* label = new QLabel(text, m_content);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setContextMenuPolicy(Qt::NoContextMenu);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(8, 2, 8, 2);
    m_column->insertWidget(m_column->count() - 1, label);
    m_resultWidgets << label;
}

void SimilarPhrasesWidget::onSimilarPhrasesFound(const QList<ConceptNode*>& similarConcepts)
{
    m_displayTimer.stop();
    // A search that was under way when the focus and the selection went
    // away answers for nothing shown any more.
    if (!searchedConcept()) {
        clearResults();
        emit newResultAvailable(QString());
        return;
    }
    if (similarConcepts.isEmpty()) {
        showText(tr("<i>no similar phrases found</i>"));
        emit newResultAvailable(QString());
        return;
    }
    clearResults();

    QStringList texts;
    // Without a primary language there is no source text to list: the panel stays empty and the
    // signal below carries an empty string.
    if (searchedConcept() && m_project && m_project->hasPrimaryLanguage()) {
        const QString primary = m_project->primaryLanguageProperty()->value();
        // Without a focused translation the IDs are shown by their source
        // text, which is what made them similar.
        const QString language = m_focusedTranslation ? m_focusedTranslation->language() : primary;
        const QString pluralForm = m_focusedTranslation ? m_focusedTranslation->pluralForm() : QString();
        QSet<QPair<QString, QString>> listed;
        // Starts at 1 because number 0 means Ctrl+1, which the best machine translation takes.
        int number = 1;
        for (ConceptNode* concept : similarConcepts) {
            const QString source = concept->translationText(pluralForm, primary);
            const QString candidate = concept->translationText(pluralForm, language);
            const QPair<QString, QString> pair(source, candidate);
            // Only the same source with the same candidate is a duplicate; one candidate under two
            // different sources is listed twice, as the source tells them apart. Skipped concepts
            // use up no number, so the shortcuts have no gaps.
            if (candidate.isEmpty() || listed.contains(pair))
                continue;
            listed.insert(pair);
            texts << QStringLiteral("%1 (%2)").arg(candidate, source);
            // Without a focused translation the candidate is itself the primary-language text, so
            // the second text is left empty rather than repeating it.
            auto* button =
                new SuggestionButton(m_content, number, candidate, m_focusedTranslation ? source : QString());
            // The translation focused at the click, not at the search: the
            // list is offered for whatever the user is editing now.
            connect(button, &QPushButton::clicked, this, [this, candidate] {
                if (m_focusedTranslation)
                    m_focusedTranslation->setText(candidate, QString());
            });
            m_column->insertWidget(m_column->count() - 1, button);
            m_resultWidgets << button;
            // After the eighth button number becomes 9 and the loop ends, however many concepts
            // remain.
            if (++number > s_maxResults)
                break;
        }
        // Reached when concepts were found but none has a text in this language.
        if (texts.isEmpty())
            showText(tr("<i>no similar phrases found</i>"));
    }
    emit newResultAvailable(texts.join(QLatin1Char('|')));
}
