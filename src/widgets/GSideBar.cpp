/*
 * Puts boxes into one container, a splitter or a plain widget with a vertical layout, and scrolls
 * it. The constructor sets exactly one of m_splitter and m_layout, and the other methods choose
 * their way by which one is not null. m_boxes lists the boxes for saving and restoring, so they
 * must be added before restoreState is called.
 */
#include "widgets/GSideBar.h"

#include "core/GSettingsBase.h"
#include "widgets/GSideBarBox.h"

#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QString expandedKey(const GSideBarBox* box)
{
    return box->objectName() + QStringLiteral("-expanded");
}

} // namespace

GSideBar::GSideBar(QWidget* parent, bool useSplitter)
    : QScrollArea(parent)
{
    QWidget* container = nullptr;
    if (useSplitter) {
        m_splitter = new QSplitter(Qt::Vertical, this);
        // Dragging a box down to nothing would lose its title too.
        m_splitter->setChildrenCollapsible(false);
        container = m_splitter;
    } else {
        container = new QWidget(this);
        m_layout = new QVBoxLayout(container);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
    }
    setWidget(container);
    setWidgetResizable(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &GSideBar::onScroll);
}

void GSideBar::addBox(GSideBarBox* box)
{
    m_boxes.append(box);
    if (m_splitter)
        m_splitter->addWidget(box);
    else
        m_layout->addWidget(box);
}

void GSideBar::addBottomWidget(QWidget* widget)
{
    if (m_splitter)
        m_splitter->addWidget(widget);
    else
        m_layout->addWidget(widget, 0, Qt::AlignBottom);
}

void GSideBar::addStretch()
{
    if (m_layout)
        m_layout->addStretch(100);
}

void GSideBar::restoreState(GSettingsBase& settings)
{
    for (GSideBarBox* box : std::as_const(m_boxes))
        box->setExpanded(settings.value(expandedKey(box), true).toBool());
    // An empty byte array, as when nothing was stored, is refused by QSplitter and leaves the
    // sizes as they are.
    if (m_splitter && !objectName().isEmpty())
        m_splitter->restoreState(settings.value(objectName() + QStringLiteral("Splitter")).toByteArray());
}

void GSideBar::saveState(GSettingsBase& settings)
{
    for (GSideBarBox* box : std::as_const(m_boxes)) {
        if (box->isExpandable())
            settings.setValue(expandedKey(box), box->isExpanded());
    }
    if (m_splitter && !objectName().isEmpty())
        settings.setValue(objectName() + QStringLiteral("Splitter"), m_splitter->saveState());
}

QSize GSideBar::minimumSizeHint() const
{
    const QSize base = m_splitter ? m_splitter->minimumSizeHint() : m_layout->minimumSize();
    // Without a scroll bar the whole content must fit, so its full minimum counts. Otherwise the
    // height may shrink below the content's, and the width gets room for the bar: 180 + 14 gives
    // 194.
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return base;
    return QSize(base.width() + verticalScrollBar()->sizeHint().width(), minimumHeight());
}

void GSideBar::onScroll(int)
{
}
