/*
 * Lays a page out as a fixed-width picture at the top left and, beside it, an empty column that
 * takes the remaining width and is filled by the caller.
 */
#include "services/help/feedback/FeedbackPage.h"

#include "widgets/GSvgPixmap.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FeedbackPage::FeedbackPage(QWidget* parent, const QString& iconName)
    : QWidget(parent)
    , m_content(new QVBoxLayout)
{
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("pagePicture"));
    picture->setPixmap(GSvgPixmap(QStringLiteral(":/fnw_tools/feedback/%1").arg(iconName), QSize(115, 290)));
    picture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    picture->setAlignment(Qt::AlignTop);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    // Until this call m_content has no parent; adding it hands its ownership to the page's layout.
    layout->addLayout(m_content, 1);
    setThemedStyleSheet(this, textEditBorderStyleSheet);
}

FeedbackPage::~FeedbackPage() = default;
