#include "importexport/ImportDialog.h"

#include "app/GlobalSettings.h"
#include "widgets/GMessageBox.h"

#include <QWidget>

QList<ConceptNode*> importTranslations(QWidget* parent, const QSharedPointer<Project>& project)
{
    Q_UNUSED(parent)
    Q_UNUSED(project)
    GMessageBox::information(QWidget::tr("Import is not available yet"),
                             QWidget::tr("Importing CSV and Excel files is not part of this version."));
    return {};
}

int showSaveInfoDialog(QWidget* parent, const QString& fileExtension)
{
    Q_UNUSED(parent)
    Q_UNUSED(fileExtension)
    return 1;
}
