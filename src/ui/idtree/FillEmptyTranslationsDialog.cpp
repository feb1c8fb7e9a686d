/*
 * Asks for a source language, the languages to fill and whether only the selected items count,
 * then hands the answers to the controller, which does the filling. The constructor sets up the
 * choices from the project, and the static run method adds what depends on the current selection,
 * shows the dialog and reads the widgets once it is accepted. Nothing in the project is changed by
 * the dialog itself.
 */
#include "ui/idtree/FillEmptyTranslationsDialog.h"

#include "languages/LanguageSelectionWidget.h"
#include "model/Project.h"
#include "project/ItemSelectionModel.h"
#include "project/ProjectController.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FillEmptyTranslationsDialog::FillEmptyTranslationsDialog(QWidget* parent, const QSharedPointer<Project>& project)
    : QDialog(parent, Qt::Sheet)
    , m_copySource(new LanguageSelectionWidget(this))
    , m_copyDestination(new LanguageSelectionWidget(this))
    , m_fillSelectedOnly(new QCheckBox(tr("Fill selected items only"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_fillButton(new QPushButton(tr("Fill"), this))
{
    setObjectName(QStringLiteral("FillEmptyTranslationsDialog"));
    setWindowTitle(tr("Fill empty translations"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("<h2>Fill empty translations</h2>"), this);
    title->setObjectName(QStringLiteral("label"));
    layout->addWidget(title);
    auto* block = new QVBoxLayout;
    block->setSpacing(4);
    block->setContentsMargins(0, 15, 0, 0);
    auto* fromLabel = new QLabel(tr("Copy texts from:"), this);
    fromLabel->setObjectName(QStringLiteral("label_4"));
    block->addWidget(fromLabel);
    m_copySource->setObjectName(QStringLiteral("mCopySource"));
    m_copySource->setFrameShape(QFrame::StyledPanel);
    m_copySource->setFrameShadow(QFrame::Raised);
    block->addWidget(m_copySource);
    block->addSpacing(10);
    auto* toLabel = new QLabel(tr("To:"), this);
    toLabel->setObjectName(QStringLiteral("label_3"));
    block->addWidget(toLabel);
    m_copyDestination->setObjectName(QStringLiteral("mCopyDestination"));
    m_copyDestination->setFrameShape(QFrame::StyledPanel);
    m_copyDestination->setFrameShadow(QFrame::Raised);
    block->addWidget(m_copyDestination);
    layout->addLayout(block);
    m_fillSelectedOnly->setObjectName(QStringLiteral("fillSelectedOnly"));
    layout->addWidget(m_fillSelectedOnly);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttonLayout"));
    buttons->addStretch();
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setMinimumWidth(85);
    // Cancel gets the focus at the end of the constructor. Without auto-default that does not make
    // it the default button, which remains Fill.
    m_cancelButton->setAutoDefault(false);
    buttons->addWidget(m_cancelButton);
    m_fillButton->setObjectName(QStringLiteral("fillButton"));
    m_fillButton->setMinimumWidth(85);
    m_fillButton->setDefault(true);
    buttons->addWidget(m_fillButton);
    layout->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_fillButton, &QPushButton::clicked, this, &QDialog::accept);

    const QStringList all = project->languageCodes(1);
    m_copySource->setLanguages(all, false, false);
    // Without a primary language the first code is taken. value(0) gives an empty string for an
    // empty list, where at(0) would fail.
    const QString source = project->hasPrimaryLanguage() ? project->primaryLanguageProperty()->value() : all.value(0);
    m_copySource->setSelectedLanguage(source);

    // Connected before the languages are set, so that changes signalled during the setup below
    // already reach the Fill button. With no destination there is nothing to fill and the button
    // is disabled.
    connect(m_copyDestination, &LanguageSelectionWidget::languagesChanged, this,
            [this](const QStringList& languages) { m_fillButton->setEnabled(!languages.isEmpty()); });
    const QStringList destinations = project->languageCodes(0);
    m_copyDestination->setLanguages(destinations, true, false);
    QStringList checked = destinations;
    // Copying a language onto itself is pointless, so the source starts unchecked: with de, en and
    // fr and source en, de and fr are checked. It stays in the list, and this is not repeated when
    // the user picks another source.
    checked.removeAll(source);
    m_copyDestination->setSelectedLanguages(checked);
    m_cancelButton->setFocus(Qt::OtherFocusReason);
}

FillEmptyTranslationsDialog::~FillEmptyTranslationsDialog() = default;

// Does nothing without an open project. The local shared pointer keeps the project alive while the
// dialog's event loop runs.
void FillEmptyTranslationsDialog::run(QWidget* parent, ProjectController* controller)
{
    const QSharedPointer<Project> project = controller->project();
    if (!project)
        return;
    FillEmptyTranslationsDialog dialog(parent, project);
    // With no selection the box is both cleared and disabled, so isChecked gives false below and
    // the fill is not limited to a selection.
    const bool hasSelection = !controller->selectionModel()->selection().isEmpty();
    dialog.m_fillSelectedOnly->setChecked(hasSelection);
    dialog.m_fillSelectedOnly->setEnabled(hasSelection);
    if (dialog.exec() != QDialog::Accepted)
        return;
    controller->fillEmptyTranslations(dialog.m_copySource->selectedLanguage(),
                                      dialog.m_copyDestination->selectedLanguages(),
                                      dialog.m_fillSelectedOnly->isChecked());
}
