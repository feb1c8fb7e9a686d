/*
 * Keeps a column of boxes in step with lists of items. A provider's signal replaces its category
 * in m_itemsByCategory and calls rebuild, which discards the boxes, creates them anew through
 * showHelpItem and compares the new ids with m_shownIds to decide which signals to send.
 */
#include "services/help/GHelpZone.h"

#include "core/GGlobalIgnoreList.h"
#include "services/help/GHelpBox.h"
#include "services/help/GHelpItemProvider.h"
#include "services/help/IProjectIgnoreList.h"
#include "widgets/GLinkDispatcher.h"

#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

GHelpZone::GHelpZone(QWidget* parent, IProjectIgnoreList* projectIgnoreList)
    : QWidget(parent)
    , m_projectIgnoreList(projectIgnoreList)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

GHelpZone::~GHelpZone()
{
    // Providers are made without a parent, so the zone must delete them itself; the boxes go as
    // child widgets.
    qDeleteAll(m_providers);
}

void GHelpZone::addHelpItemProvider(GHelpItemProvider* provider)
{
    connect(provider, &GHelpItemProvider::updateHelpItems, this, &GHelpZone::onHelpItemsUpdated);
    m_providers.append(provider);
}

bool GHelpZone::showHelpItem(const GHelpItem& item)
{
    if (GGlobalIgnoreList::instance()->isIgnored(item.id()))
        return false;
    if (m_projectIgnoreList && m_projectIgnoreList->isIgnored(item.id()))
        return false;
    // A box added by a direct call is not backed by m_itemsByCategory, so the next rebuild
    // discards it without bringing it back.
    auto* box = new GHelpBox(item, m_projectIgnoreList, this, m_linkDispatcher);
    m_layout->addWidget(box, 0);
    m_boxes.append(box);
    connect(box, &GHelpBox::solutionTriggered, this, &GHelpZone::helpItemSolutionTriggered);
    connect(box, &GHelpBox::dismissed, this, &GHelpZone::helpItemDismissed);
    connect(box, &GHelpBox::urlClicked, this, &GHelpZone::helpItemUrlClicked);
    return true;
}

void GHelpZone::removeAllHelpBoxes()
{
    // The member is emptied before the first box is deleted, so m_boxes holds no pointer to a
    // freed box.
    const QList<GHelpBox*> boxes = std::exchange(m_boxes, {});
    for (GHelpBox* box : boxes) {
        m_layout->removeWidget(box);
        box->discard();
    }
}

void GHelpZone::onHelpItemsUpdated(const QString& category, const QList<GHelpItem>& items)
{
    m_itemsByCategory.insert(category, items);
    rebuild();
}

void GHelpZone::rebuild()
{
    setUpdatesEnabled(false);
    removeAllHelpBoxes();
    QStringList categories = m_itemsByCategory.keys();
    std::sort(categories.begin(), categories.end());
    QHash<QString, int> shown;
    for (const QString& category : std::as_const(categories)) {
        for (const GHelpItem& item : m_itemsByCategory.value(category)) {
            if (showHelpItem(item))
                shown.insert(item.id(), int(item.type()));
        }
    }
    setUpdatesEnabled(true);
    // With a and b shown before and b and c now, a is reported hidden and c shown; b causes no
    // signal, though its box is new.
    for (auto it = m_shownIds.constBegin(); it != m_shownIds.constEnd(); ++it) {
        if (!shown.contains(it.key()))
            emit helpItemHidden(it.key());
    }
    for (auto it = shown.constBegin(); it != shown.constEnd(); ++it) {
        if (!m_shownIds.contains(it.key()))
            emit helpItemShown(it.key(), it.value());
    }
    m_shownIds = shown;
    if (QWidget* parent = parentWidget()) {
        if (QLayout* layout = parent->layout())
            layout->invalidate();
    }
}
