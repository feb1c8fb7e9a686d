/*
 * Keeps the editor block of one concept in step with the model. setConcept moves the observation
 * to a new concept and then runs observableChanged by hand, so the first fill and later model
 * changes take the same path: tree path and description go to the header, the translation list to
 * rebuildRows. rebuildRows sorts and filters the translations, makes sure there are enough rows
 * and binds one to each translation. Focus changes travel the other way, from a row's field
 * through forwardWidgetFocusChange to the block's own signal.
 */
#include "ui/mainwindow/EditConceptTranslationsWidget.h"

#include "model/ConceptNode.h"
#include "model/IFrameworkInfo.h"
#include "model/ModelConstants.h"
#include "model/Translation.h"
#include "property/ChangeManager.h"
#include "ui/mainwindow/EditCommentWidget.h"
#include "ui/mainwindow/EditConceptHeader.h"
#include "ui/mainwindow/EditSingleTranslationWidget.h"
#include "ui/mainwindow/TranslationFlagsWidget.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/ResizingTextEdit.h"
#include "widgets/Theme.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace {

// Serves both as the frame's object name and in the style sheet's selector; if the two differed,
// the line would lose its border.
const char* const s_separatorName = "separatorLine";

// The arg call applies to the last literal alone, so percent signs in the two other sheets stay
// untouched. The selector comes out as "QFrame#separatorLine", which keeps the border off other
// frames in the block.
QString blockStyleSheet()
{
    return ResizingTextEdit::fieldStyleSheet() + TranslationFlagsWidget::flagButtonStyleSheet()
        + QStringLiteral("QFrame#%1 { %2 }").arg(QLatin1String(s_separatorName), bottomBorderStyleSheet());
}

} // namespace

EditConceptTranslationsWidget::EditConceptTranslationsWidget(QWidget* parent, const ProjectPtr& project,
                                                             TextEditTools* textEditTools)
    : QWidget(parent)
    , m_project(project)
    , m_layout(new QGridLayout(this))
    , m_textEditTools(textEditTools)
{
    m_layout->setHorizontalSpacing(10);
    m_layout->setVerticalSpacing(8);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The label and flag columns keep the width they need; the text column takes what is left.
    m_layout->setColumnStretch(0, 0);
    m_layout->setColumnStretch(1, 100);
    m_layout->setColumnStretch(2, 0);

    // One sheet for the block's many fields and buttons, parsed once
    // instead of once for each of them.
    setThemedStyleSheet(this, blockStyleSheet);
    m_separatorLine = new QFrame(this);
    m_separatorLine->setObjectName(QLatin1String(s_separatorName));
    m_separatorLine->setFrameShape(QFrame::HLine);
    m_layout->addWidget(m_separatorLine, 0, 0, 1, 3, Qt::AlignTop);
    // This minimum belongs to the grid row, not to the line in it.
    m_layout->setRowMinimumHeight(0, m_separatorLine->minimumHeight() + 6);

    m_header = new EditConceptHeader(this, project);
    m_layout->addWidget(m_header, 1, 0, 1, 3);
    m_commentWidget = new EditCommentWidget(this, true);
    // A project may have no framework info; comments then stay editable.
    const IFrameworkInfo* framework = project->frameworkInfo();
    if (framework && framework->commentsAreReadOnly())
        m_commentWidget->setReadOnly(true);
    m_layout->addWidget(m_commentWidget, 2, 0, 1, 3);
    connect(m_header, &EditConceptHeader::editCommentClicked, m_commentWidget, &EditCommentWidget::showWidget);

    // A first stock of one row per language. Plural forms can give a concept more translations
    // than that, and rebuildRows then adds rows.
    ensureRowCount(project->languages()->count());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

EditConceptTranslationsWidget::~EditConceptTranslationsWidget()
{
    // The project may end with the references let go here: nothing of it
    // reaches this block any more.
    ChangeManager::instance()->detachObserver(this);
    // The rows have no QObject parent, so the block must delete them. It has to happen here,
    // before QWidget's destructor deletes the block's children, because each row's destructor
    // deletes its own text field, which is such a child.
    qDeleteAll(m_rows);
    m_project.reset();
}

// Works on the current m_concept, which must not be null. The casts bring the three property types
// to the one type the list needs.
void EditConceptTranslationsWidget::observeConcept(bool observe)
{
    for (Observable* observable : {static_cast<Observable*>(m_concept->treePathProperty()),
                                   static_cast<Observable*>(m_concept->descriptionProperty()),
                                   static_cast<Observable*>(m_concept->translationsProperty())}) {
        if (observe)
            observable->addObserver(this);
        else
            observable->removeObserver(this);
    }
}

void EditConceptTranslationsWidget::setConcept(ConceptNode* concept, const QString& primaryLanguage,
                                               bool sourceReadOnly, const QStringList& visibleLanguages)
{
    if (concept != m_concept) {
        // Has to run before m_concept is overwritten, or the block would stay registered with the
        // old concept.
        if (m_concept)
            observeConcept(false);
        m_concept = concept;
        m_primaryLanguage = primaryLanguage;
        m_sourceReadOnly = sourceReadOnly;
        m_visibleLanguages = visibleLanguages;
        // Without a concept there is nothing to observe; observableChanged, updateRows and
        // setVisibleLanguages then do nothing to the rows.
        if (!m_concept)
            return;
        observeConcept(true);
        observableChanged(m_concept->treePathProperty());
        observableChanged(m_concept->descriptionProperty());
        observableChanged(m_concept->translationsProperty());
        m_commentWidget->setCommentProperty(m_concept->commentProperty());
        return;
    }
    if (primaryLanguage == m_primaryLanguage && visibleLanguages == m_visibleLanguages)
        return;
    m_primaryLanguage = primaryLanguage;
    m_sourceReadOnly = sourceReadOnly;
    m_visibleLanguages = visibleLanguages;
    // The concept is the same, so its observers stay; only the order, the filter and the read-only
    // state of the rows can differ.
    if (m_concept)
        observableChanged(m_concept->translationsProperty());
}

void EditConceptTranslationsWidget::setVisibleLanguages(const QStringList& languages)
{
    m_visibleLanguages = languages;
    if (m_concept)
        rebuildRows();
}

void EditConceptTranslationsWidget::updateRows()
{
    if (m_concept)
        rebuildRows();
}

void EditConceptTranslationsWidget::setSeparatorVisible(bool visible)
{
    m_separatorLine->setVisible(visible);
}

void EditConceptTranslationsWidget::observableChanged(Observable* observable)
{
    if (!m_concept)
        return;
    // The header takes the whole concept, so either property refreshes it completely.
    if (observable == m_concept->treePathProperty() || observable == m_concept->descriptionProperty())
        m_header->setConcept(m_concept);
    else if (observable == m_concept->translationsProperty())
        rebuildRows();
}

// Puts the primary language's translations first, in the order of the concept's list, and the
// others after them in lessThan order. The visible filter comes first and also applies to the
// primary language: with primary "en" and visible "de" and "fr", no "en" row appears. With an
// empty filter, a list of fr, en, de gives en first, then the other two sorted.
QList<Translation*> EditConceptTranslationsWidget::sortedTranslations(ConceptNode* concept) const
{
    QList<Translation*> primary;
    QList<Translation*> others;
    const PropertyListT<Translation>* translations = concept->translationsProperty();
    for (int i = 0; i < translations->count(); ++i) {
        Translation* translation = translations->at(i);
        if (!m_visibleLanguages.isEmpty() && !m_visibleLanguages.contains(translation->language()))
            continue;
        (translation->language() == m_primaryLanguage ? primary : others) << translation;
    }
    std::sort(others.begin(), others.end(),
              [](const Translation* a, const Translation* b) { return a->lessThan(b); });
    return primary + others;
}

// Rebinds from scratch at each call. ensureRowCount has unbound the rows before, so setTranslation
// never meets the translation it already has and does apply the read-only state passed here.
void EditConceptTranslationsWidget::rebuildRows()
{
    const QList<Translation*> sorted = sortedTranslations(m_concept);
    ensureRowCount(int(sorted.size()));
    for (int i = 0; i < sorted.size(); ++i) {
        Translation* translation = sorted.at(i);
        m_rows.at(i)->setTranslation(translation, m_sourceReadOnly && translation->language() == m_primaryLanguage);
        // Set for each bound row, also when the reason is empty: a reused row may still carry the
        // reason of the language it showed before.
        m_rows.at(i)->setUnreadableReason(m_project->unreadableReason(translation->language(), m_concept));
    }
    updateLabelColumnWidth();
}

int EditConceptTranslationsWidget::labelColumnWidth() const
{
    // Taken from what every block of the pane shares (the shown languages
    // and the plural form names), never from this block's own rows, so the
    // text fields of one block line up with those of the next.
    const QStringList languages = m_visibleLanguages.isEmpty() ? m_project->languageCodes(0) : m_visibleLanguages;
    QStringList forms = ModelConstants::pluralCategories();
    forms << QStringLiteral("plural");
    // Measured in the font the labels really use; the block's own font stands in while there are
    // no rows.
    const QFontMetrics metrics(m_rows.isEmpty() ? font() : m_rows.first()->languageLabel()->font());
    int width = 0;
    for (const QString& language : languages) {
        width = std::max(width, metrics.horizontalAdvance(language));
        // The same pattern as the row's label text, for instance "de (plural)"; a change there
        // must be made here too, or labels could outgrow the column.
        for (const QString& form : std::as_const(forms))
            width = std::max(width, metrics.horizontalAdvance(QStringLiteral("%1 (%2)").arg(language, form)));
    }
    const int labelMargins = m_rows.isEmpty() ? 0 : m_rows.first()->languageLabel()->contentsMargins().left()
                                                       + m_rows.first()->languageLabel()->contentsMargins().right();
    return width + labelMargins + 2;
}

void EditConceptTranslationsWidget::updateLabelColumnWidth()
{
    m_layout->setColumnMinimumWidth(0, labelColumnWidth());
}

// Makes missing rows, never deletes surplus ones, and leaves all rows unbound; the caller has to
// bind the first count rows again. Unbinding also ends the observation of translations the concept
// may no longer have.
void EditConceptTranslationsWidget::ensureRowCount(int count)
{
    while (m_rows.size() < count) {
        auto* row = new EditSingleTranslationWidget(this, m_project, m_textEditTools, true);
        connect(row, &EditSingleTranslationWidget::widgetFocusChanged, this,
                &EditConceptTranslationsWidget::forwardWidgetFocusChange);
        m_rows.append(row);
    }
    for (int j = 0; j < m_rows.size(); ++j) {
        m_rows.at(j)->setVisible(j < count);
        m_rows.at(j)->setTranslation(nullptr, false);
    }
}

// Skips surplus rows, which are hidden. Row visibility here means shown by the block, so this also
// works before the window is on screen.
EditSingleTranslationWidget* EditConceptTranslationsWidget::visibleRowOf(Translation* translation) const
{
    for (EditSingleTranslationWidget* row : m_rows) {
        if (row->isVisible() && row->translation() == translation)
            return row;
    }
    return nullptr;
}

void EditConceptTranslationsWidget::focusTranslation(Translation* translation)
{
    if (EditSingleTranslationWidget* row = visibleRowOf(translation))
        row->focusEditor();
}

ResizingTextEdit* EditConceptTranslationsWidget::selectText(Translation* translation, int start, int length,
                                                            bool takeFocus)
{
    EditSingleTranslationWidget* row = visibleRowOf(translation);
    if (!row)
        return nullptr;
    if (takeFocus)
        row->focusAndSelect(start, length);
    else
        row->showSelected(start, length);
    return row->textEdit();
}

// A null translation means that a field lost the focus; the concept is then sent as null too, so
// listeners get both or neither.
void EditConceptTranslationsWidget::forwardWidgetFocusChange(Translation* focused, int cursorPos, int anchorPos)
{
    emit widgetFocusChanged(focused ? m_concept : nullptr, focused, cursorPos, anchorPos);
}
