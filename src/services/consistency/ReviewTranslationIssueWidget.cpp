/*
 * Lays out one concept's texts and proposals as rows of a shared grid and writes the edited texts
 * back on request. setIssues stores the proposals by plural form and then builds the rows, which
 * look them up. The translations and their editable fields sit in two parallel lists, and
 * resetting and applying both pair them by index. Taking a proposal or resetting changes only the
 * fields; the project changes in applyChanges alone.
 */
#include "services/consistency/ReviewTranslationIssueWidget.h"

#include "model/ConceptNode.h"
#include "model/Translation.h"
#include "services/consistency/CopyableLabel.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/IconTools.h"
#include "widgets/ResizingTextEdit.h"

#include <QColor>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The names the rules of gridStyleSheet select.
const char* const s_idName = "issueId";
const char* const s_resetName = "resetToOriginal";
const char* const s_explanationName = "proposalExplanation";

const QString& arrowIconPath()
{
    // Built on the first call and then shared by the arrows of all blocks.
    static const QString path = QStringLiteral(":fnw_icons/small/arrow-left.svg");
    return path;
}

// The language code and the plural form come from the project and the
// service: plain text, never markup.
QLabel* languageLabel(const Translation* translation, QWidget* parent)
{
    QString text = translation->language();
    if (!translation->pluralForm().isEmpty())
        text += QStringLiteral(" (%1)").arg(translation->pluralForm());
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(0, 4, 0, 0);
    return label;
}

ResizingTextEdit* textView(const QString& text, bool readOnly, QWidget* parent)
{
    auto* editor = new ResizingTextEdit(parent, false, ResizingTextEdit::Sheet::FromAncestor);
    editor->setPlainText(text);
    editor->setReadOnly(readOnly);
    return editor;
}

} // namespace

ReviewTranslationIssueWidget::ReviewTranslationIssueWidget(QGridLayout* grid)
    : m_parent(grid->parentWidget())
    , m_grid(grid)
{
}

ReviewTranslationIssueWidget::~ReviewTranslationIssueWidget() = default;

QString ReviewTranslationIssueWidget::gridStyleSheet()
{
    // The hint colour is read on each call, so the sheet must be built again after a theme change.
    // Each rule selects by object name, so a widget whose name differs from these constants loses
    // its look.
    return ResizingTextEdit::fieldStyleSheet()
        + QStringLiteral("QLabel#%1 { font-weight: bold; }").arg(QLatin1String(s_idName))
        + QStringLiteral("QPushButton#%1 { border: 0; padding: 0; font-size: 10px }"
                         "QPushButton#%1:hover { text-decoration:underline }"
                         "QPushButton#%1:pressed { background:palette(dark) }")
              .arg(QLatin1String(s_resetName))
        + QStringLiteral("QLabel#%1 { color: %2; }").arg(QLatin1String(s_explanationName), hintTextColor().name());
}

// Call this once for each widget: a second call would replace the translations but append to the
// fields, and the two lists would no longer match by index.
void ReviewTranslationIssueWidget::setIssues(ConceptNode* concept, const QString& referenceLanguage,
                                             const QList<ConsistencyCheckResult>& results)
{
    m_concept = concept;
    for (const ConsistencyCheckResult& result : results) {
        // The last result decides the language, so all results passed in must share one; the
        // dialog checks this before it builds any block.
        m_language = result.language();
        m_proposals.insert(result.pluralForm(), result);
    }
    const QList<Translation*> reference = concept->translations(referenceLanguage);
    m_translations = concept->translations(m_language);
    addRows(reference, m_translations);
}

void ReviewTranslationIssueWidget::addRows(const QList<Translation*>& reference, const QList<Translation*>& checked)
{
    // Rows are counted from here. With start 5 and two reference texts, the ID is in row 5, the
    // references in 6 and 7 and the gap in 8, so referenceRows is 3. Two translations, the first
    // with a proposal, take rows 9 to 11, so issueRows is 3 and the reset button lands in 5 + 3 +
    // 3 + 1 = 12.
    const int start = m_grid->rowCount();
    auto* idLabel = new CopyableLabel(m_concept->translationId(3), m_parent);
    idLabel->setWordWrap(true);
    idLabel->setContentsMargins(0, 0, 0, 8);
    idLabel->setObjectName(QLatin1String(s_idName));
    m_grid->addWidget(idLabel, start, 1, 1, 4);

    const int referenceRows = addReferenceRows(reference);
    const int issueRows = addIssueRows(checked);

    auto* reset = new QPushButton(QStringLiteral("Reset to original"), m_parent);
    // In a dialog, an auto-default button with the focus would take the Enter key from the Ok
    // button.
    reset->setAutoDefault(false);
    reset->setObjectName(QLatin1String(s_resetName));
    connect(reset, &QPushButton::clicked, this, &ReviewTranslationIssueWidget::resetToOriginal);
    m_grid->addWidget(reset, start + referenceRows + issueRows + 1, 1, Qt::AlignRight);
}

int ReviewTranslationIssueWidget::addReferenceRows(const QList<Translation*>& translations)
{
    const int row = m_grid->rowCount();
    const int count = int(translations.size());
    for (int i = 0; i < count; ++i) {
        m_grid->addWidget(languageLabel(translations.at(i), m_parent), row + i, 0, Qt::AlignTop);
        m_grid->addWidget(textView(translations.at(i)->text(), true, m_parent), row + i, 1, Qt::AlignTop);
    }
    // Setting a height for the row after the last text also makes the grid count it, so
    // addIssueRows starts below the gap. The returned count includes this row.
    m_grid->setRowMinimumHeight(row + count, 8);
    return count + 1;
}

int ReviewTranslationIssueWidget::addIssueRows(const QList<Translation*>& translations)
{
    const int row = m_grid->rowCount();
    int used = 0;
    for (const Translation* translation : translations) {
        QLabel* label = languageLabel(translation, m_parent);
        ResizingTextEdit* editor = textView(translation->text(), false, m_parent);
        // One field is added for each translation, with or without a proposal, which keeps the
        // index the same as in m_translations. The read-only views must stay out of this list.
        m_editors.append(editor);
        m_grid->addWidget(label, row + used, 0, Qt::AlignTop);
        m_grid->addWidget(editor, row + used, 1, Qt::AlignTop);
        // Matching goes by the project's plural forms: a proposal for a form the project lacks
        // gets no row.
        const auto proposal = m_proposals.constFind(translation->pluralForm());
        if (proposal == m_proposals.constEnd()) {
            used += 1;
            continue;
        }
        auto* arrow = new QPushButton(m_parent);
        arrow->setIcon(sharedSvgIcon(arrowIconPath()));
        arrow->setAutoDefault(false);
        arrow->setFixedWidth(40);
        arrow->setObjectName(QStringLiteral("takeProposal"));
        // The lambda keeps the translation's pointer, so the translation must live as long as the
        // button can be clicked.
        connect(arrow, &QPushButton::clicked, this, [this, translation, editor] { takeProposal(translation, editor); });
        m_grid->addWidget(arrow, row + used, 2, Qt::AlignTop);
        m_grid->addWidget(textView(proposal->text(), true, m_parent), row + used, 3, Qt::AlignTop);

        auto* explanation = new QLabel(proposal->explanation(), m_parent);
        explanation->setTextFormat(Qt::PlainText);
        explanation->setContentsMargins(0, 0, 0, 10);
        explanation->setWordWrap(true);
        explanation->setObjectName(QLatin1String(s_explanationName));
        // The explanation sits below the proposed text in the same column, so a translation with a
        // proposal uses two rows and one without uses a single row.
        m_grid->addWidget(explanation, row + used + 1, 3, Qt::AlignBottom);
        used += 2;
    }
    return used;
}

void ReviewTranslationIssueWidget::takeProposal(const Translation* translation, QTextEdit* editor)
{
    // The arrow exists only where a proposal was found, so the lookup succeeds. Whatever the user
    // typed in the field is replaced.
    editor->setPlainText(m_proposals.value(translation->pluralForm()).text());
}

void ReviewTranslationIssueWidget::resetToOriginal()
{
    // Restores the text the project holds now, in every field of the block, including those
    // without a proposal.
    for (int i = 0; i < m_translations.size(); ++i)
        m_editors.at(i)->setPlainText(m_translations.at(i)->text());
}

void ReviewTranslationIssueWidget::applyChanges()
{
    for (int i = 0; i < m_translations.size(); ++i) {
        const QString text = rawPlainText(m_editors.at(i));
        // Comparing first keeps untouched fields from adding a step. A proposal taken over and
        // then reset also writes nothing.
        if (text != m_translations.at(i)->text())
            m_translations.at(i)->setText(text, QStringLiteral("change translation"));
    }
}
