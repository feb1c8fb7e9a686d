#include "services/xref/XrefView.h"

#include "model/Project.h"
#include "services/xref/XrefDatabase.h"

#include "model/ConceptNode.h"
#include "project/ItemSelectionModel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

XrefView::XrefView(QWidget* parent, bool panel)
    : QWidget(parent)
    , m_panel(panel)
    , m_idLabel(new QLabel(this))
    , m_list(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_panel) {
        auto* titleBar = new QHBoxLayout;
        titleBar->addWidget(new QLabel(tr("Source code references"), this), 1);
        m_hideButton = new QToolButton(this);
        m_hideButton->setText(QStringLiteral("\u2715"));
        m_hideButton->setToolTip(tr("Hide source code references"));
        m_hideButton->setAutoRaise(true);
        connect(m_hideButton, &QToolButton::clicked, this, &XrefView::hideViewClicked);
        titleBar->addWidget(m_hideButton);
        layout->addLayout(titleBar);
    }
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

void XrefView::setSelectionModel(ItemSelectionModel* selectionModel)
{
    if (m_selectionModel)
        disconnect(m_selectionModel, nullptr, this, nullptr);
    m_selectionModel = selectionModel;
    if (!m_selectionModel)
        return;
    connect(m_selectionModel, &ItemSelectionModel::focusChanged, this,
            [this](ConceptNode*, Translation*, ConceptNode* newFocus, Translation*) {
                showReferences(newFocus ? newFocus->translationId(1) : QString());
            });
}

QString XrefView::databaseStateText() const
{
    const XrefState state = m_xrefDatabase ? m_xrefDatabase->state() : XrefState::Initializing;
    if (state == XrefState::NoSourceRootSet)
        return QStringLiteral("no source root");
    if (state == XrefState::NoSourcesFound)
        return QStringLiteral("no sources");
    return m_xrefDatabase && !m_xrefDatabase->referencedIds().isEmpty() ? QStringLiteral("active")
                                                                          : QStringLiteral("no xrefs");
}
