#include "services/translation/SimilarPhrasesWidget.h"

#include "model/Project.h"

#include <QLabel>
#include <QVBoxLayout>

SimilarPhrasesWidget::SimilarPhrasesWidget(QWidget* parent, ItemSelectionModel* selectionModel)
    : QWidget(parent)
    , m_selectionModel(selectionModel)
    , m_message(new QLabel(tr("No similar phrases."), this))
{
    setObjectName("similarPhrasesWidget");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("<b>Similar phrases</b>"), this));
    m_message->setWordWrap(true);
    layout->addWidget(m_message, 1);
}

SimilarPhrasesWidget::~SimilarPhrasesWidget() = default;

void SimilarPhrasesWidget::setProject(const QSharedPointer<Project>& project)
{
    m_project = project;
}
