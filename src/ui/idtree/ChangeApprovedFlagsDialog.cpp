/*
 * Lets the user set or clear the approved flag of many translations in one go. run() is the entry
 * point: it builds the dialog on the stack, presets the selection box, blocks until the user
 * decides, then reads the widgets and walks concepts, languages and translations to write the
 * flag. The constructor only lays out and wires the widgets; translations are touched after Update
 * alone, so cancelling leaves them as they were.
 */
#include "ui/idtree/ChangeApprovedFlagsDialog.h"

#include "languages/LanguageSelectionWidget.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "project/ItemSelectionModel.h"
#include "property/BulkOperation.h"
#include "property/GUndoStack.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ChangeApprovedFlagsDialog::ChangeApprovedFlagsDialog(QWidget* parent, const QSharedPointer<Project>& project)
    : QDialog(parent, Qt::Sheet)
    , m_languages(new LanguageSelectionWidget(this))
    , m_changeSelectedOnly(new QCheckBox(tr("change selected items only"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_updateButton(new QPushButton(tr("Update"), this))
{
    setObjectName(QStringLiteral("ChangeApprovedFlagsDialog"));
    setWindowTitle(tr("Change Approved flag"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(
        tr("<h2 style=\"margin-top:16px; margin-bottom:12px; font-size:x-large; font-weight:bold\">"
           "Change Approved flag</h2>"),
        this);
    title->setObjectName(QStringLiteral("label"));
    layout->addWidget(title);
    auto* valueGroup = new QFrame(this);
    valueGroup->setObjectName(QStringLiteral("valueGroupBox"));
    auto* valueLayout = new QVBoxLayout(valueGroup);
    // Both radio buttons have the frame as parent, and Qt makes radio buttons of one parent
    // exclude each other. That is why run() can read m_setFlag alone to learn the choice.
    m_setFlag = new QRadioButton(tr("set flag"), valueGroup);
    m_setFlag->setObjectName(QStringLiteral("setFlag"));
    m_setFlag->setChecked(true);
    m_clearFlag = new QRadioButton(tr("clear flag"), valueGroup);
    m_clearFlag->setObjectName(QStringLiteral("clearFlag"));
    valueLayout->addWidget(m_setFlag);
    valueLayout->addWidget(m_clearFlag);
    setThemedStyleSheet(valueGroup, groupPanelStyleSheet);
    layout->addWidget(valueGroup);
    auto* languagesLabel = new QLabel(tr("Languages:"), this);
    languagesLabel->setObjectName(QStringLiteral("mLanguagesLabel"));
    layout->addWidget(languagesLabel);
    m_languages->setObjectName(QStringLiteral("mLanguages"));
    layout->addWidget(m_languages);
    m_changeSelectedOnly->setObjectName(QStringLiteral("changeSelectedOnly"));
    layout->addWidget(m_changeSelectedOnly);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttonLayout"));
    buttons->addStretch();
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setMinimumWidth(85);
    // Cancel gets the initial focus below. An auto-default button with the focus would take over
    // the Enter key, so this is switched off and Enter still reaches Update.
    m_cancelButton->setAutoDefault(false);
    buttons->addWidget(m_cancelButton);
    m_updateButton->setObjectName(QStringLiteral("updateButton"));
    m_updateButton->setMinimumWidth(85);
    m_updateButton->setDefault(true);
    buttons->addWidget(m_updateButton);
    layout->addLayout(buttons);
    setTabOrder(m_cancelButton, m_updateButton);
    setTabOrder(m_updateButton, m_clearFlag);
    setTabOrder(m_clearFlag, m_languages);
    setTabOrder(m_languages, m_changeSelectedOnly);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_updateButton, &QPushButton::clicked, this, &QDialog::accept);

    const QStringList codes = project->languageCodes(0);
    m_languages->setLanguages(codes, true, false);
    // Connected before the initial selection is made, so that a change signal from that selection
    // already reaches the Update button.
    connect(m_languages, &LanguageSelectionWidget::languagesChanged, this,
            [this](const QStringList& languages) { m_updateButton->setEnabled(!languages.isEmpty()); });
    m_languages->setSelectedLanguages(codes);
    m_cancelButton->setFocus(Qt::OtherFocusReason);
}

ChangeApprovedFlagsDialog::~ChangeApprovedFlagsDialog() = default;

void ChangeApprovedFlagsDialog::run(QWidget* parent, const QSharedPointer<Project>& project,
                                    ItemSelectionModel* selectionModel)
{
    if (!project)
        return;
    ChangeApprovedFlagsDialog dialog(parent, project);
    const bool hasSelection = selectionModel && !selectionModel->selection().isEmpty();
    // Without a selection the box is cleared and locked. It can therefore be checked only when
    // selectionModel is non-null, which the code after exec() relies on when it dereferences the
    // pointer.
    dialog.m_changeSelectedOnly->setChecked(hasSelection);
    dialog.m_changeSelectedOnly->setEnabled(hasSelection);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<ConceptNode*> concepts = dialog.m_changeSelectedOnly->isChecked()
                                             ? selectionModel->selectedConcepts()
                                             : CollectNodesVisitor::collectConceptNodes(project->folderNode());
    const QStringList languages = dialog.m_languages->selectedLanguages();
    const bool approved = dialog.m_setFlag->isChecked();
    // Lives until the end of the function and so spans every setApproved call; created inside a
    // loop it would no longer group all the changes.
    BulkOperation operation(project->undoStack(), tr("Change approved flags"), true);
    for (ConceptNode* concept : concepts) {
        for (const QString& language : languages) {
            // A concept can hold several translations for one language, and each of them gets the
            // flag.
            for (Translation* translation : concept->translations(language))
                translation->setApproved(approved, tr("Change approved flag"));
        }
    }
}
