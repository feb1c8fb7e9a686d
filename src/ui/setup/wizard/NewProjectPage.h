#pragma once

#include "ui/setup/wizard/ProjectWizardPage.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QLabel;
class QToolButton;
class QWidget;

// The wizard's start page "NewProject": the grid of framework buttons, the
// page itself as a drop zone for translation files, folders and project
// files, the recent projects and the example project. Projects are created
// and opened through the controller of the last activate; a project that
// fails to open was reported by the controller and leaves the page as it is,
// and a drop no framework is detected for is told in a warning box.
// The recent-project list is built once, at construction. GUI thread only.
class NewProjectPage : public ProjectWizardPage
{
    Q_OBJECT

public:
    // The framework ids of the button grid, row by row, seven to a row.
    static const QStringList& frameworkButtonIds();

    // What a drop of paths other than one project file leads to, from the
    // detector's ids (an id may stand more than once, once per manifest).
    struct DropChoice
    {
        enum class Kind
        {
            Nothing,
            CreateProject,
            ReactQuestion,
            FrameworkChoice,
        };
        Kind kind = Kind::Nothing;
        // CreateProject: the framework; FrameworkChoice: the distinct ids.
        QStringList frameworks;
    };
    static DropChoice chooseAfterDetection(const QStringList& detectedIds);

    explicit NewProjectPage(QWidget* parent);
    ~NewProjectPage() override;

    QLabel* recentProjectsLabel() const;
    QWidget* recentProjectsWidget() const;
    QToolButton* openDemoProjectButton() const;

protected slots:
    void dropFiles(const QStringList& fileNames) override;

private slots:
    void on_openDemoProjectButton_clicked();

private:
    struct Form;

    void frameworkButtonClicked(const QString& id);
    void createFrameworkButtons();
    void populateRecentProjects();
    // Ends the wizard with an opened project, or does nothing when it failed.
    void openProjectFile(const QString& path);
    // Tells the user that a drop was not placed, and what was looked for.
    static void warnNothingDetected();

    std::unique_ptr<Form> m_form;
};
