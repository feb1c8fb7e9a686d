#pragma once

#include "services/help/GHelpItem.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class GHelpBox;
class GHelpItemProvider;
class GLinkDispatcher;
class IProjectIgnoreList;
class QVBoxLayout;

// The strip of notices under the editor: one GHelpBox per item that is not
// ignored, stacked in creation order. Items come by category from providers
// (each update replaces its category and rebuilds the zone) or one at a time
// through showHelpItem. The zone owns its providers; the project ignore list
// and the link dispatcher are not owned. GUI thread only.
class GHelpZone : public QWidget
{
    Q_OBJECT

public:
    GHelpZone(QWidget* parent, IProjectIgnoreList* projectIgnoreList);
    ~GHelpZone() override;

    void addHelpItemProvider(GHelpItemProvider* provider);
    // Adds a box unless the id is ignored; true when one was added. Two items
    // with one id give two boxes.
    bool showHelpItem(const GHelpItem& item);
    // Deletes every box at once (a box whose solution is running goes at the
    // next event-loop pass). Shown ids and signals are left alone.
    void removeAllHelpBoxes();
    // Boxes the user hid still count.
    bool isEmpty() const { return m_boxes.isEmpty(); }
    // Recreates the boxes from the providers' categories, in sorted category
    // order, and reports the ids that disappeared, then those that appeared.
    void rebuild();

    // Where the boxes of remote items send their links; null sends them
    // nowhere.
    void setLinkDispatcher(GLinkDispatcher* linkDispatcher) { m_linkDispatcher = linkDispatcher; }
    QList<GHelpBox*> boxes() const { return m_boxes; }

signals:
    void helpItemShown(const QString& id, int type);
    void helpItemHidden(const QString& id);
    void helpItemSolutionTriggered(const QString& id, int index);
    void helpItemDismissed(const QString& id, const QString& how);
    void helpItemUrlClicked(const QString& id, const QString& url);

public slots:
    void onHelpItemsUpdated(const QString& category, const QList<GHelpItem>& items);

private:
    IProjectIgnoreList* const m_projectIgnoreList;
    QVBoxLayout* m_layout;
    QList<GHelpBox*> m_boxes;
    QList<GHelpItemProvider*> m_providers;
    QHash<QString, QList<GHelpItem>> m_itemsByCategory;
    QHash<QString, int> m_shownIds;
    QPointer<GLinkDispatcher> m_linkDispatcher;
};
