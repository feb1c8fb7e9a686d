#pragma once

#include "widgets/DragDropHelper.h"

#include <QFrame>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

class Project;
class ProjectController;

// The base of the new-project wizard's pages. A page never calls another page
// or the wizard: it reports through its signals, which the wizard connects,
// and when it ends the wizard it emits newProject, then filesDropped (when it
// has files), then done. The controller comes with every activate and is not
// owned; it is null until the page first becomes current. The page accepts
// drops of existing local files and folders and hands them to dropFiles 10 ms
// after the drop. GUI thread only.
class ProjectWizardPage : public QFrame
{
    Q_OBJECT

public:
    ProjectWizardPage(QWidget* parent, const QString& pageName);
    ~ProjectWizardPage() override;

    QString pageName() const { return m_pageName; }
    ProjectController* controller() const { return m_controller; }

    // Called by the wizard each time the page becomes current.
    virtual void activate(ProjectController* controller, const QVariant& parameter);

    // Gives every descendant the page's sheet; run again after adding widgets.
    void applyWizardStyleToChildren();

signals:
    void newProject(const QSharedPointer<Project>& project);
    void nextPage(const QString& page, const QVariant& parameter = QVariant());
    void previousPage();
    void done(bool emptyProject);
    void filesDropped(const QStringList& fileNames);

protected slots:
    virtual void dropFiles(const QStringList& fileNames);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    ProjectController* m_controller = nullptr;

private:
    const QString m_pageName;
    DragDropHelper m_dropHelper;
};
