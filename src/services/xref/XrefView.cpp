#include "services/xref/XrefView.h"

#include "model/Project.h"
#include "services/xref/XrefDatabase.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

XrefView::XrefView(QWidget* parent, bool panel)
    : QWidget(parent)
    , m_panel(panel)
    , m_idLabel(new QLabel(this))
    , m_list(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_panel)
        layout->addWidget(new QLabel(tr("Source code references"), this));
    m_idLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_idLabel);
    if (!m_panel)
        m_list->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_list, 1);
}

XrefView::~XrefView() = default;

void XrefView::setProject(const QSharedPointer<Project>& project, XrefDatabase* xrefDatabase)
{
    m_project = project;
    m_xrefDatabase = xrefDatabase;
    showReferences(m_shownId);
}

void XrefView::showReferences(const QString& id)
{
    m_shownId = id;
    m_idLabel->setText(id);
    m_list->clear();
}
