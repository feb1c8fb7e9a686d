#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QAction;

// Where a window turns an activated link into an action. Two doors, by where
// the link text comes from:
// - linkActivated, for the program's own texts: a registered link (exact
//   text) triggers its action; "vx" links go to the application's in-process
//   handler and http, https and mailto links to the desktop, both through
//   QDesktopServices::openUrl; anything else is refused.
// - contentLinkActivated, for links inside texts from files, servers or
//   users: only http, https and mailto reach the desktop.
// A refused link is logged as a warning and does nothing else. The actions
// are not owned. GUI thread only.
class GLinkDispatcher : public QObject
{
    Q_OBJECT

public:
    explicit GLinkDispatcher(QObject* parent);
    ~GLinkDispatcher() override;

    // A second registration of the same text replaces the first.
    void registerLink(const QString& link, QAction* action);

public slots:
    void linkActivated(const QString& link);
    void contentLinkActivated(const QString& link);

private:
    QHash<QString, QAction*> m_actions;
};
