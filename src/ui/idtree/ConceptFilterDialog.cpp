/*
 * Shows the criteria for filtering translation IDs in a modal dialog and turns them back into a
 * FilterOptions value. editFilter drives the whole exchange: the constructor builds and fills the
 * widgets, setFilter loads the given criteria, and filter() reads them out again after acceptance.
 * The combo boxes carry numeric codes as item data, and these codes, not the row numbers, are what
 * the filter stores. Between loading and reading, updateComboboxes shows a language scope only
 * beside a condition that needs one.
 */
#include "ui/idtree/ConceptFilterDialog.h"

#include "widgets/ApplicationStyleSheets.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Scope codes kept as item data in the language boxes. They are stored in the filter as they are,
// so changing a number changes the meaning of existing filter values.
constexpr int s_allLanguages = 10;
constexpr int s_atLeastOneLanguage = 11;
constexpr int s_namedLanguage = 12;
// These must match the data of the "any" entries that fillComboboxes adds, since updateComboboxes
// compares against them to decide whether a scope is shown.
constexpr int s_anyTranslationState = 3;
constexpr int s_anyApprovalState = 2;

// Hands the object back with its own type, so that creating, naming and assigning fit into one
// expression. It serves layouts as well as widgets, because both are QObjects.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    return named(new QLabel(text, parent), name);
}

// All language entries share one code, so the code alone does not identify a language; the entry's
// text does.
void addLanguageEntries(QComboBox* box, const QStringList& languages)
{
    for (const QString& code : languages)
        box->addItem(code, s_namedLanguage);
}

// A named language is selected by text, because findData would stop at the first language in the
// box. If the box lacks that text, the current entry stays. The other scopes are looked up by
// code; a code without an entry gives index -1 and leaves the box with nothing selected, so the
// scope must be one the box offers.
void selectScope(QComboBox* box, int scope, const QString& language)
{
    if (scope == s_namedLanguage)
        box->setCurrentText(language);
    else
        box->setCurrentIndex(box->findData(scope));
}

// The reverse of selectScope. language is written only for a named language and otherwise keeps
// the value the caller passed in.
void scopeFromCombobox(const QComboBox* box, int& scope, QString& language)
{
    scope = box->currentData().toInt();
    if (scope == s_namedLanguage)
        language = box->currentText();
}

} // namespace

bool ConceptFilterDialog::editFilter(QWidget* parent, FilterOptions& filter, const QStringList& languages,
                                     const QString& sourceLanguage, bool embeddedSourceTexts, int sourceScanMode,
                                     bool reviewAvailable)
{
    ConceptFilterDialog dialog(parent, languages, sourceLanguage, embeddedSourceTexts, sourceScanMode,
                               reviewAvailable);
    dialog.setFilter(filter);
    // The caller's filter is replaced as a whole, and only on acceptance; on cancel it stays
    // untouched and false is returned.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    filter = dialog.filter();
    return true;
}

ConceptFilterDialog::ConceptFilterDialog(QWidget* parent, const QStringList& languages, const QString&,
                                         bool embeddedSourceTexts, int sourceScanMode, bool reviewAvailable)
    : QDialog(parent, Qt::Sheet)
    , m_form(std::make_unique<Form>())
{
    Form& f = *m_form;
    setObjectName(QStringLiteral("ConceptFilterDialog"));
    resize(558, 397);
    setWindowTitle(tr("Filter Translation IDs"));
    auto* mainLayout = named(new QVBoxLayout(this), "verticalLayout_2");

    auto* substringLayout = named(new QVBoxLayout, "verticalLayout_4");
    substringLayout->setSpacing(6);
    substringLayout->addWidget(label(this, "label_5", tr("Substring search:")));
    auto* substringGroup = named(new QFrame(this), "substringGroupbox");
    auto* grid = named(new QGridLayout(substringGroup), "gridLayout");
    QLabel* idLabel = label(substringGroup, "label", tr("Translation ID:"));
    idLabel->setMinimumWidth(100);
    grid->addWidget(idLabel, 1, 0);
    f.searchStringID = named(new QLineEdit(substringGroup), "searchStringID");
    grid->addWidget(f.searchStringID, 1, 1, 1, 3);
    QLabel* textLabel = label(substringGroup, "label_2", tr("Translation text:"));
    textLabel->setMinimumWidth(100);
    grid->addWidget(textLabel, 2, 0);
    f.searchStringTranslation = named(new QLineEdit(substringGroup), "searchStringTranslation");
    grid->addWidget(f.searchStringTranslation, 2, 1);
    grid->addWidget(label(substringGroup, "label_3", tr("in")), 2, 2);
    f.searchInLanguage = named(new QComboBox(substringGroup), "searchInLanguage");
    grid->addWidget(f.searchInLanguage, 2, 3);
    f.caseSensitive = named(new QCheckBox(tr("Case sensitive"), substringGroup), "caseSensitive");
    grid->addWidget(f.caseSensitive, 3, 1);
    substringLayout->addWidget(substringGroup);
    mainLayout->addLayout(substringLayout);

    auto* statusLayout = named(new QVBoxLayout, "verticalLayout");
    statusLayout->setSpacing(6);
    statusLayout->addWidget(label(this, "label_6", tr("Status:")));
    auto* statusGroup = named(new QFrame(this), "statusGroupbox");
    auto* grid2 = named(new QGridLayout(statusGroup), "gridLayout_2");
    grid2->addWidget(label(statusGroup, "label_9", tr("Translation text:")), 0, 0);
    f.translationState = named(new QComboBox(statusGroup), "translationState");
    grid2->addWidget(f.translationState, 0, 1);
    f.translationStateLanguageLabel = label(statusGroup, "translationStateLanguageLabel", tr("for"));
    grid2->addWidget(f.translationStateLanguageLabel, 0, 2);
    f.translationStateLanguage = named(new QComboBox(statusGroup), "translationStateLanguage");
    grid2->addWidget(f.translationStateLanguage, 0, 3);
    // This expanding spacer takes up the spare width of the row, also while the scope label and
    // box to its left are hidden.
    grid2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
    grid2->addWidget(label(statusGroup, "label_11", tr("Approval state:")), 1, 0);
    f.approvalState = named(new QComboBox(statusGroup), "approvalState");
    grid2->addWidget(f.approvalState, 1, 1);
    f.approvalStateLanguageLabel = label(statusGroup, "approvalStateLanguageLabel", tr("for"));
    grid2->addWidget(f.approvalStateLanguageLabel, 1, 2);
    f.approvalStateLanguage = named(new QComboBox(statusGroup), "approvalStateLanguage");
    grid2->addWidget(f.approvalStateLanguage, 1, 3);
    grid2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 4);
    f.xrefLabel = label(statusGroup, "xrefLabel", tr("Usage:"));
    grid2->addWidget(f.xrefLabel, 2, 0);
    f.xrefState = named(new QComboBox(statusGroup), "xrefState");
    grid2->addWidget(f.xrefState, 2, 1);
    f.xrefErrorLabel = label(statusGroup, "xrefErrorLabel", tr("no source code found"));
    grid2->addWidget(f.xrefErrorLabel, 2, 2, 1, 3);
    f.sourceChangedLabel = label(statusGroup, "sourceChangedLabel", tr("Source changed:"));
    grid2->addWidget(f.sourceChangedLabel, 3, 0);
    f.sourceChangedCheckBox = named(new QCheckBox(tr("Only show translations needing a review"), statusGroup),
                                    "sourceChangedCheckBox");
    grid2->addWidget(f.sourceChangedCheckBox, 3, 1, 1, 4);
    statusLayout->addWidget(statusGroup);
    mainLayout->addLayout(statusLayout);

    auto* bottomLayout = named(new QVBoxLayout, "verticalLayout_3");
    bottomLayout->setSpacing(0);
    bottomLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* buttons = named(new QHBoxLayout, "horizontalLayout");
    buttons->setSpacing(12);
    f.resetButton = named(new QPushButton(tr("Reset"), this), "resetButton");
    buttons->addWidget(f.resetButton);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.cancelButton = named(new QPushButton(tr("Cancel"), this), "cancelButton");
    buttons->addWidget(f.cancelButton);
    f.filterButton = named(new QPushButton(tr("Filter"), this), "filterButton");
    f.filterButton->setDefault(true);
    buttons->addWidget(f.filterButton);
    bottomLayout->addLayout(buttons);
    mainLayout->addLayout(bottomLayout);

    // Each call places its second widget directly after its first, so the chain has to be built
    // from front to back.
    setTabOrder(f.searchStringID, f.searchStringTranslation);
    setTabOrder(f.searchStringTranslation, f.searchInLanguage);
    setTabOrder(f.searchInLanguage, f.caseSensitive);
    setTabOrder(f.caseSensitive, f.translationState);
    setTabOrder(f.translationState, f.translationStateLanguage);
    setTabOrder(f.translationStateLanguage, f.approvalState);
    setTabOrder(f.approvalState, f.approvalStateLanguage);
    setTabOrder(f.approvalStateLanguage, f.resetButton);
    setTabOrder(f.resetButton, f.cancelButton);
    setTabOrder(f.cancelButton, f.filterButton);

    setThemedStyleSheet(substringGroup, groupPanelStyleSheet);
    setThemedStyleSheet(statusGroup, groupPanelStyleSheet);

    // Needs all the boxes and usage labels to exist, so it comes after the layout code.
    fillComboboxes(languages, embeddedSourceTexts, sourceScanMode);
    // A hidden check box still takes part in setFilter and filter(), so a review condition that
    // was passed in survives the dialog. In the other branch "Source changed:" becomes "ID
    // changed:"; the replacement works on the translated label, and a translation without the word
    // "Source" stays as it is.
    if (!reviewAvailable) {
        f.sourceChangedLabel->hide();
        f.sourceChangedCheckBox->hide();
    } else if (!embeddedSourceTexts) {
        // Without embedded source texts the ID is the source text.
        f.sourceChangedLabel->setText(f.sourceChangedLabel->text().replace(QStringLiteral("Source"),
                                                                           QStringLiteral("ID")));
    }
    connect(f.cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(f.filterButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(f.resetButton, &QPushButton::clicked, this, &ConceptFilterDialog::resetWidgets);
}

ConceptFilterDialog::~ConceptFilterDialog() = default;

void ConceptFilterDialog::fillComboboxes(const QStringList& languages, bool embeddedSourceTexts, int sourceScanMode)
{
    Form& f = *m_form;
    // This box offers no entry for all languages, so a text scope of 10 has no match here.
    f.searchInLanguage->addItem(tr("at least one language"), s_atLeastOneLanguage);
    addLanguageEntries(f.searchInLanguage, languages);

    // Row and code differ: "is empty" is row 2 but has code 1. Selecting must therefore go through
    // findData, never through the code as an index. "any" has to stay the first row, because
    // resetWidgets selects row 0.
    f.translationState->addItem(tr("any"), 3);
    f.translationState->addItem(tr("is set"), 0);
    f.translationState->addItem(tr("is empty"), 1);
    f.translationState->addItem(tr("equals source language"), 2);
    // Only the wording depends on embedded source texts; the stored code is 10 in both cases.
    f.translationStateLanguage->addItem(embeddedSourceTexts ? tr("all except source") : tr("all languages"),
                                        s_allLanguages);
    f.translationStateLanguage->addItem(tr("at least one language"), s_atLeastOneLanguage);
    addLanguageEntries(f.translationStateLanguage, languages);

    f.approvalState->addItem(tr("any"), 2);
    f.approvalState->addItem(tr("approved"), 0);
    f.approvalState->addItem(tr("unapproved"), 1);
    f.approvalStateLanguage->addItem(tr("all languages"), s_allLanguages);
    f.approvalStateLanguage->addItem(tr("at least one language"), s_atLeastOneLanguage);
    addLanguageEntries(f.approvalStateLanguage, languages);

    f.xrefState->addItem(tr("any"), 2);
    f.xrefState->addItem(tr("used in source code"), 0);
    f.xrefState->addItem(tr("not used in source code"), 1);

    f.sourceChangedCheckBox->setChecked(false);
    // Mode 0 gives a usable box, mode 1 shows it disabled next to the error label, and mode 2
    // hides the row. The box keeps its entry even when disabled or hidden, so the loaded usage
    // condition comes back unchanged from filter().
    f.xrefState->setEnabled(sourceScanMode == 0);
    f.xrefLabel->setVisible(sourceScanMode != 2);
    f.xrefState->setVisible(sourceScanMode != 2);
    f.xrefErrorLabel->setVisible(sourceScanMode == 1);

    // Connected after filling, because adding the first item to an empty combo box changes its
    // current index and would run updateComboboxes on half-filled boxes.
    connect(f.translationState, &QComboBox::currentIndexChanged, this, &ConceptFilterDialog::updateComboboxes);
    connect(f.approvalState, &QComboBox::currentIndexChanged, this, &ConceptFilterDialog::updateComboboxes);
}

void ConceptFilterDialog::setFilter(const FilterOptions& filter)
{
    Form& f = *m_form;
    f.searchStringID->setText(filter.idText);
    f.searchStringTranslation->setText(filter.translationText);
    // Exactly 1 counts as on, here and for needsReview; filter() writes back nothing but 0 or 1.
    f.caseSensitive->setChecked(filter.caseSensitive == 1);
    selectScope(f.searchInLanguage, filter.textScope, filter.textLanguage);
    // The state is set before its scope. On a visible dialog a state change can preset the scope,
    // and the next line then overrides that preset with the loaded one.
    f.translationState->setCurrentIndex(f.translationState->findData(filter.translationState));
    selectScope(f.translationStateLanguage, filter.translationScope, filter.translationLanguage);
    f.approvalState->setCurrentIndex(f.approvalState->findData(filter.approvalState));
    selectScope(f.approvalStateLanguage, filter.approvalScope, filter.approvalLanguage);
    f.sourceChangedCheckBox->setChecked(filter.needsReview == 1);
    f.xrefState->setCurrentIndex(f.xrefState->findData(filter.xrefState));
    // Called explicitly because a box whose index does not change sends no signal. For a filter
    // with both states at "any" nothing else would hide the scope boxes.
    updateComboboxes();
}

FilterOptions ConceptFilterDialog::filter() const
{
    const Form& f = *m_form;
    FilterOptions filter;
    filter.idText = f.searchStringID->text();
    filter.translationText = f.searchStringTranslation->text();
    filter.caseSensitive = f.caseSensitive->isChecked() ? 1 : 0;
    // Scopes are read even while their boxes are hidden, so a state of "any" can come with any
    // scope code.
    scopeFromCombobox(f.searchInLanguage, filter.textScope, filter.textLanguage);
    filter.translationState = f.translationState->currentData().toInt();
    scopeFromCombobox(f.translationStateLanguage, filter.translationScope, filter.translationLanguage);
    filter.approvalState = f.approvalState->currentData().toInt();
    scopeFromCombobox(f.approvalStateLanguage, filter.approvalScope, filter.approvalLanguage);
    filter.xrefState = f.xrefState->currentData().toInt();
    filter.needsReview = f.sourceChangedCheckBox->isChecked() ? 1 : 0;
    // The dialog offers no scope for the review condition.
    filter.needsReviewScope = s_atLeastOneLanguage;
    filter.needsReviewLanguage.clear();
    return filter;
}

void ConceptFilterDialog::updateComboboxes()
{
    // One condition and the widgets that go with it, so that both conditions run through the same
    // code.
    struct Row
    {
        QComboBox* state;
        int anyValue;
        // The state value for which a newly shown scope starts at all languages.
        int setValue;
        QLabel* scopeLabel;
        QComboBox* scope;
    };
    const Form& f = *m_form;
    // "is set" and "approved" ask for every language, the other conditions
    // for at least one.
    const Row rows[] = {
        {f.translationState, s_anyTranslationState, 0, f.translationStateLanguageLabel, f.translationStateLanguage},
        {f.approvalState, s_anyApprovalState, 0, f.approvalStateLanguageLabel, f.approvalStateLanguage},
    };
    for (const Row& row : rows) {
        const int state = row.state->currentData().toInt();
        const bool any = state == row.anyValue;
        // Only while on screen: a loaded filter keeps the scope it came with.
        if (!any && row.scope->isHidden() && isVisible()) {
            // Reached when a state leaves "any", as the scope was hidden until then. Choosing "is
            // set" (0) presets scope 10 and "is empty" (1) presets 11. A later switch from "is
            // set" to "is empty" finds the scope visible and keeps the user's choice.
            const int scope = state == row.setValue ? s_allLanguages : s_atLeastOneLanguage;
            row.scope->setCurrentIndex(row.scope->findData(scope));
        }
        row.scope->setVisible(!any);
        row.scopeLabel->setVisible(!any);
    }
}

// Clears the widgets but leaves the dialog open, so the caller's filter changes only once Filter
// is pressed.
void ConceptFilterDialog::resetWidgets()
{
    Form& f = *m_form;
    f.searchStringID->clear();
    f.searchStringTranslation->clear();
    f.caseSensitive->setChecked(false);
    f.sourceChangedCheckBox->setChecked(false);
    f.searchInLanguage->setCurrentIndex(0);
    // Returning to "any" hides the scope box through the change signal. The scope itself need not
    // be reset, because the next condition chosen presets it again.
    f.translationState->setCurrentIndex(0);
    f.approvalState->setCurrentIndex(0);
    f.xrefState->setCurrentIndex(0);
    f.searchStringID->setFocus(Qt::OtherFocusReason);
    updateComboboxes();
}
