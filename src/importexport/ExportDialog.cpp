#include "importexport/ExportDialog.h"

#include "widgets/GMessageBox.h"

#include <QWidget>

void exportTranslations(QWidget* parent, const QSharedPointer<Project>& project, ItemSelectionModel* selectionModel)
{
    Q_UNUSED(parent)
    Q_UNUSED(project)
    Q_UNUSED(selectionModel)
    GMessageBox::information(QWidget::tr("Export is not available yet"),
                             QWidget::tr("Exporting CSV and Excel files is not part of this version."));
}
