#pragma once

#include "property/Observer.h"
#include "services/help/GHelpItem.h"
#include "services/help/GHelpZone.h"
#include "services/help/IssuesFromWebpageReceiver.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

class FolderNode;
class GLinkDispatcher;
class Project;
class TreeNode;

// The strip of notices below the editor: what the open project lacks for
// suggestions and spell-checking, and the messages of the web feed, which
// show only while none of our own notices does. Follows the project's
// languages and source language; dismissals are global ("Remind me later" or
// for good), never per project. The link dispatcher is not owned. GUI thread
// only.
class HelpZone : public GHelpZone, public Observer
{
    Q_OBJECT

public:
    HelpZone(QWidget* parent, GLinkDispatcher* linkDispatcher);
    ~HelpZone() override;

    void setProject(const QSharedPointer<Project>& project);
    // checkAll, then projectStateChanged.
    void refresh();
    // Brings back dismissed notices about the consent and the source language.
    void recheckOnlineTranslations();
    void recheckSourceLanguage();

    void observableChanged(Observable* observable) override;

    // The notices of the last check, in the order they were raised.
    const QList<GHelpItem>& ownNotices() const { return m_ownNotices; }
    IssuesFromWebpageReceiver* receiver() { return &m_receiver; }

signals:
    void projectStateChanged();
    void showMachineTranslations();
    void showSimilarPhrases();
    void showDictionaryInstaller();

public slots:
    // Without a project the shown boxes stay as they are.
    void checkAll();
    // The feed's latest notices; the category is not used.
    void setServerFeedItems(const QString& category, const QList<GHelpItem>& items);

private:
    void addIssue(const QString& text, const QString& id, QList<GHelpItem::Solution> solutions);
    void checkSpellcheckerDictionaries();
    void checkSourceLanguage(bool mandatory);
    void checkOnlineTranslations();
    static TreeNode* findConcept(const FolderNode* node);
    GHelpItem::Solution configureSolution();
    void detachFromProject();

    QSharedPointer<Project> m_project;
    GLinkDispatcher* const m_linkDispatcher;
    QList<GHelpItem> m_ownNotices;
    IssuesFromWebpageReceiver m_receiver;
    QList<GHelpItem> m_serverFeedItems;
};
