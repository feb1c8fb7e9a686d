#pragma once

#include "property/Observer.h"

#include <QSharedPointer>
#include <QWidget>

class GLinkDispatcher;
class Project;

// The strip of notices below the editor: what the open project lacks for
// suggestions and spell-checking, and the messages of the web feed. GUI
// thread only.
class HelpZone : public QWidget, public Observer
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

signals:
    void projectStateChanged();
    void showMachineTranslations();
    void showSimilarPhrases();
    void showDictionaryInstaller();

public slots:
    void checkAll();

private:
    QSharedPointer<Project> m_project;
    GLinkDispatcher* const m_linkDispatcher;
};
