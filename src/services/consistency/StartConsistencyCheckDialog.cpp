#include "services/consistency/StartConsistencyCheckDialog.h"

#include "languages/LanguageCatalog.h"
#include "languages/LanguageSelectionWidget.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "property/PropertyValues.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

StartConsistencyCheckDialog::StartConsistencyCheckDialog(QWidget* parent, const ProjectPtr& project,
                                                         const QList<ConceptNode*>& selectedConcepts)
    : QDialog(parent, Qt::Sheet)
    , m_project(project)
    , m_selectedConcepts(selectedConcepts)
    , m_sourceLanguage(new QLabel(this))
    , m_languages(new LanguageSelectionWidget(this))
    , m_instructionsLabel(new QLabel(tr("Instructions:"), this))
    , m_instructions(new QTextEdit(this))
    , m_checkSelectedOnly(new QCheckBox(tr("Check selected items only"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_checkButton(new QPushButton(tr("Run checks"), this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("StartConsistencyCheckDialog"));
    setWindowTitle(tr("Accordix"));

    const QString source = m_project->primaryLanguageProperty()->value();
    QStringList candidates = m_project->languageCodes(0);
    candidates.removeOne(source);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->addWidget(new QLabel(QStringLiteral("<h2>Accordix</h2>"), this));
    layout->addWidget(new QLabel(tr("Source language:"), this));
    m_sourceLanguage->setObjectName(QStringLiteral("mSourceLanguage"));
    m_sourceLanguage->setText(source);
    layout->addWidget(m_sourceLanguage);
    layout->addWidget(new QLabel(tr("Language to check:"), this));
    m_languages->setObjectName(QStringLiteral("mLanguages"));
    m_languages->setFrameShape(QFrame::StyledPanel);
    m_languages->setFrameShadow(QFrame::Raised);
    layout->addWidget(m_languages);
    m_instructionsLabel->setObjectName(QStringLiteral("mInstructionsLabel"));
    layout->addWidget(m_instructionsLabel);
    m_instructions->setObjectName(QStringLiteral("mInstructions"));
    m_instructions->setAcceptDrops(false);
    m_instructions->setAcceptRichText(false);
    m_instructions->setPlaceholderText(tr("use server defaults"));
    layout->addWidget(m_instructions);
    m_checkSelectedOnly->setObjectName(QStringLiteral("checkSelectedOnly"));
    layout->addWidget(m_checkSelectedOnly);
    layout->addStretch(100);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttonLayout"));
    buttons->addStretch();
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);
    m_checkButton->setObjectName(QStringLiteral("checkButton"));
    m_checkButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_checkButton);
    layout->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_checkButton, &QPushButton::clicked, this, &QDialog::accept);

    m_languages->setLanguages(candidates, false, false);
    // Only codes of the built-in list can be checked; the others stay visible.
    const QStringList known = LanguageCatalog().languageCodes();
    QStringList supported;
    for (const QString& code : std::as_const(candidates)) {
        if (known.contains(code, Qt::CaseSensitive))
            supported << code;
    }
    m_languages->setLanguagesEnabled(supported);
    if (!supported.isEmpty())
        m_languages->setSelectedLanguage(supported.first());

    m_instructionsLabel->hide();
    m_instructions->hide();
    resize(minimumSizeHint());
    auto* showInstructions = new QShortcut(QKeySequence(QStringLiteral("Ctrl+I")), this);
    connect(showInstructions, &QShortcut::activated, this, [this] {
        m_instructionsLabel->show();
        m_instructions->show();
    });

    m_cancelButton->setFocus();
    m_checkSelectedOnly->setChecked(!m_selectedConcepts.isEmpty());
    m_checkSelectedOnly->setEnabled(!m_selectedConcepts.isEmpty());
    // Without the account's answer to wait for, a chosen language is enough.
    m_checkButton->setEnabled(!languageToCheck().isEmpty());
    connect(m_languages, &LanguageSelectionWidget::languageChanged, this, &StartConsistencyCheckDialog::scopeChanged);
    connect(m_checkSelectedOnly, &QCheckBox::stateChanged, this, &StartConsistencyCheckDialog::scopeChanged);
}

StartConsistencyCheckDialog::~StartConsistencyCheckDialog() = default;

QList<ConceptNode*> StartConsistencyCheckDialog::conceptsToCheck() const
{
    if (m_checkSelectedOnly->isChecked())
        return m_selectedConcepts;
    return CollectNodesVisitor::collectConceptNodes(m_project->folderNode());
}

QString StartConsistencyCheckDialog::languageToCheck() const
{
    return m_languages->selectedLanguage();
}

QString StartConsistencyCheckDialog::instructions() const
{
    return m_instructions->toPlainText();
}

void StartConsistencyCheckDialog::scopeChanged()
{
    m_checkButton->setEnabled(!languageToCheck().isEmpty());
}
