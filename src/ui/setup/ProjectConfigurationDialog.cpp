#include "ui/setup/ProjectConfigurationDialog.h"

#include "app/Theme.h"
#include "model/Project.h"
#include "property/BulkOperation.h"
#include "property/ChangeManager.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"
#include "widgets/GSimpleFilePathEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ProjectConfigurationDialog::ProjectConfigurationDialog(QWidget* parent, const QSharedPointer<Project>& project)
    : QDialog(parent, Qt::Sheet)
    , m_project(project)
    , m_sourceRootLabel(new QLabel(tr("Source root"), this))
    , m_sourceRoot(new GSimpleFilePathEdit(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_okButton(new QPushButton(tr("OK"), this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ProjectConfigurationDialog"));
    setWindowTitle(tr("Settings"));
    resize(464, 200);

    auto* editorHeading = new QLabel(tr("Editor"), this);
    editorHeading->setObjectName(QStringLiteral("label2"));
    QFont bold = editorHeading->font();
    bold.setWeight(QFont::Bold);
    editorHeading->setFont(bold);
    m_sourceRootLabel->setObjectName(QStringLiteral("sourceRootLabel"));
    m_sourceRoot->setObjectName(QStringLiteral("sourceRoot"));
    m_sourceRoot->setToolTip(tr("Set source directory to search for language ID references"));
    m_sourceRoot->setMode(GSimpleFilePathEdit::ChooseFolder);
    m_sourceRoot->setLastDirectorySettingsKey(QStringLiteral("last_source_root_dir"));
    m_sourceRoot->setCaption(QDialog::tr("Select root directory of sources"));
    m_cancelButton->setObjectName(QStringLiteral("pushButton"));
    m_cancelButton->setAutoDefault(false);
    m_okButton->setObjectName(QStringLiteral("pushButton_2"));
    m_okButton->setAutoDefault(false);
    m_okButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* form = new QFormLayout;
    form->setContentsMargins(12, 12, 12, 12);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->addRow(m_sourceRootLabel, m_sourceRoot);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editorHeading);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    loadSettings();
}

ProjectConfigurationDialog::~ProjectConfigurationDialog() = default;

void ProjectConfigurationDialog::loadSettings()
{
    if (m_project)
        m_sourceRoot->setValue(GFileName(m_project->sourceRootDir()));
}

void ProjectConfigurationDialog::storeSettings()
{
    const QString sourceRoot = m_sourceRoot->value();
    if (sourceRoot != m_project->sourceRootDir())
        m_project->sourceRootDirProperty()->setValue(GFileName(sourceRoot),
                                                     QStringLiteral("'%1' change").arg(QStringLiteral("Source root")));
}

int ProjectConfigurationDialog::exec()
{
    if (!m_project)
        return QDialog::exec() == QDialog::Accepted ? 1 : 0;
    // Views hear of the settings once the dialog has closed, not per field.
    ChangeManager::instance()->startBulkOperation();
    int result = 0;
    {
        BulkOperation operation(m_project->undoStack(), QStringLiteral("change settings"), true);
        result = QDialog::exec() == QDialog::Accepted ? 1 : 0;
        if (result == 1) {
            storeSettings();
            operation.discardIfEmpty();
        } else {
            operation.discard();
        }
    }
    ChangeManager::instance()->finishBulkOperation();
    return result;
}
