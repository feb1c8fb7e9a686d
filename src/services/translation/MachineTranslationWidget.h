#pragma once

#include <QSharedPointer>
#include <QWidget>

class GLinkDispatcher;
class ItemSelectionModel;
class Project;
class QLabel;

// The panel of online translation suggestions for the focused translation.
// Suggestions need the user's consent and a source language; until the
// online service is connected the panel says what it waits for. The
// selection model and the dispatcher are not owned. GUI thread only.
class MachineTranslationWidget : public QWidget
{
    Q_OBJECT

public:
    MachineTranslationWidget(QWidget* parent, ItemSelectionModel* selectionModel, GLinkDispatcher* linkDispatcher);
    ~MachineTranslationWidget() override;

    void setProject(const QSharedPointer<Project>& project);
    // Reads the consent setting again; the panel refreshes when it was given
    // since the last look.
    void updateInfoAcceptedFlag();

    bool infoAccepted() const { return m_infoAccepted; }
    QLabel* messageLabel() const { return m_message; }

private:
    void updateMessage();

    ItemSelectionModel* const m_selectionModel;
    GLinkDispatcher* const m_linkDispatcher;
    QSharedPointer<Project> m_project;
    bool m_infoAccepted = false;
    QLabel* m_message;
};
