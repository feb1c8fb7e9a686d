#include "ui/idtree/MoveConceptsDialog.h"

#include "model/FileFormat.h"
#include "model/Project.h"
#include "model/TranslationIdCheck.h"

#include <QLabel>
#include <QPushButton>

MoveConceptsDialog::MoveConceptsDialog(QWidget* parent, Project* project, const QStringList& initialTreePath,
                                       bool copy)
    : EnterTreePathDialog(parent, project, initialTreePath, false)
{
    const QString title = copy ? tr("Copy selected translations") : tr("Move selected translations");
    setWindowTitle(title);
    m_titleLabel->setText(QStringLiteral("<h2>%1</h2>").arg(title));
    QString description = tr("Please enter the destination as folder path.");
    const FileFormat* format = project ? project->fileFormat() : nullptr;
    if (format && format->nestedKeys()) {
        //: %1 the folder delimiter
        description += tr("<br>Use '%1' as folder separator, e.g. <tt>dashboard%1title%1label</tt>").arg(m_delimiter);
    }
    m_descriptionLabel->setText(description);
    // The initial destination is judged at once.
    validatePath();
}

void MoveConceptsDialog::validatePath()
{
    const int result = m_project->validateTranslationId(treePath());
    // A folder destination: the package itself, a new path, an existing
    // folder, or a path that still lacks its namespace.
    const bool acceptable = result == IdOk || result == IdEmpty || result == IdNamespaceRequired
                            || result == IdPartOfOtherId;
    m_messageLabel->setText(acceptable ? tr("OK.") : translationIdCheckMessage(m_project, result));
    m_okButton->setEnabled(acceptable);
}
