/*
 * Fits the tree path dialog to entering a new ID: the constructor sets the texts and an optional
 * extraction button, and validatePath ties the OK button to the result of the ID check.
 */
#include "ui/idtree/AddConceptDialog.h"

#include "model/FileFormat.h"
#include "model/IFrameworkInfo.h"
#include "model/Project.h"
#include "model/TranslationIdCheck.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

AddConceptDialog::AddConceptDialog(QWidget* parent, Project* project, const QStringList& initialTreePath)
    : EnterTreePathDialog(parent, project, initialTreePath, true)
{
    setWindowTitle(tr("Add translation ID"));
    m_titleLabel->setText(tr("<h2>Add translation ID</h2>"));
    QString description = tr("Please enter an ID for the translation.");
    const FileFormat* format = project ? project->fileFormat() : nullptr;
    // With ':' as namespace delimiter and '.' as key delimiter the example reads
    // dashboard:title.label.
    if (format && format->nestedKeys()) {
        //: %1 the namespace delimiter, %2 the key delimiter
        description += tr("<br>Use '%2' to create hierarchical IDs, e.g. <tt>dashboard%1title%2label</tt>")
                           .arg(m_namespaceDelimiter, m_delimiter);
    }
    m_descriptionLabel->setText(description);
    const IFrameworkInfo* framework = project ? project->frameworkInfo() : nullptr;
    if (framework && framework->enableIdExtraction()) {
        m_extractButton = new QPushButton(tr("Extract from source code..."), this);
        m_buttonLayout->insertWidget(0, m_extractButton);
        connect(m_extractButton, &QPushButton::clicked, this, [this] {
            // Rejects first, so that directly connected slots run when the dialog is already
            // closed.
            reject();
            emit extractIDsClicked();
        });
    }
}

void AddConceptDialog::validatePath()
{
    const int result = m_project->validateTranslationId(treePath());
    m_messageLabel->setText(translationIdCheckMessage(m_project, result));
    // An existing ID can be accepted too, so an accepted dialog does not prove that the ID is new.
    m_okButton->setText(result == IdExists ? tr("Jump to ID") : tr("OK"));
    m_okButton->setEnabled(result == IdOk || result == IdExists);
}
