#include "services/translation/PreTranslateDialog.h"

#include "model/Project.h"
#include "project/ItemSelectionModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void PreTranslateDialog::run(QWidget* parent, const QSharedPointer<Project>& project,
                             const QSharedPointer<ItemSelectionModel>& selectionModel)
{
    Q_UNUSED(selectionModel)
    PreTranslateDialog dialog(parent, project);
    dialog.exec();
}

PreTranslateDialog::PreTranslateDialog(QWidget* parent, const QSharedPointer<Project>& project)
    : QDialog(parent)
    , m_project(project)
    , m_message(new QLabel(this))
    , m_closeButton(new QPushButton(tr("Close"), this))
{
    setObjectName(QStringLiteral("PreTranslateDialog"));
    setWindowTitle(tr("Pre-Translate"));
    setModal(true);
    setMinimumWidth(360);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setText(tr("The machine-translation service is not available."));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setDefault(true);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
}

PreTranslateDialog::~PreTranslateDialog() = default;
