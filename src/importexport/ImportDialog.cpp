#include "importexport/ImportDialog.h"

#include "app/GlobalSettings.h"
#include "widgets/GMessageBox.h"
#include "widgets/GSvgPixmap.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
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
    if (!GlobalSettings().showInfoOnSave())
        return 1;

    QDialog dialog(parent, Qt::Sheet);
    dialog.setObjectName(QStringLiteral("InfoOnSaveDialog"));
    dialog.setWindowTitle(QCoreApplication::translate("InfoOnSaveDialog", "What will be saved?"));
    dialog.resize(459, 243);
    dialog.setSizeIncrement(0, 16);
    auto* verticalLayout = new QVBoxLayout(&dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto* horizontalLayout2 = new QHBoxLayout;
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->setSpacing(30);
    auto* iconLabel = new QLabel(&dialog);
    iconLabel->setObjectName(QStringLiteral("iconLabel"));
    iconLabel->setMargin(5);
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    iconLabel->setPixmap(GSvgPixmap(QStringLiteral(":fnw_icons/messagebox/info.svg")));
    auto* infoText = new QLabel(&dialog);
    infoText->setObjectName(QStringLiteral("infoText"));
    infoText->setTextFormat(Qt::RichText);
    infoText->setWordWrap(true);
    // The extension comes from the framework definition, not from the user.
    infoText->setText(QCoreApplication::translate(
                          "InfoOnSaveDialog",
                          "<b>Save will...</b>"
                          "<p>1) save your translations in the %1 files you've added</p>"
                          "<p>2) save a .verba project file containing:</p>"
                          "<ul><li>the path of the %1 files</li>"
                          "<li>the comment and the 'approved' flag of each ID</li>"
                          "<li>editor + exporter configuration</li></ul>"
                          "<p>Please select a file name for this project file!</p>")
                          .arg(fileExtension.toHtmlEscaped()));
    horizontalLayout2->addWidget(iconLabel);
    horizontalLayout2->addWidget(infoText, 1);
    verticalLayout->addLayout(horizontalLayout2);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(188, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* button = new QPushButton(QCoreApplication::translate("InfoOnSaveDialog", "Select..."), &dialog);
    button->setObjectName(QStringLiteral("pushButton"));
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    horizontalLayout->addWidget(button);
    verticalLayout->addLayout(horizontalLayout);

    const int result = dialog.exec() == QDialog::Accepted ? 1 : 0;
    if (result == 1)
        GlobalSettings().setShowInfoOnSave(false);
    return result;
}
