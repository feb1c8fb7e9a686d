#pragma once

#include "app/GMainWindow.h"

#include <memory>

class ErrorReporter;
class ProjectController;
class QLabel;

// The document window of a Verbatrix project: its project controller, the
// error reporter the controller reports through, the menus, and for now a
// line naming the open project file.
class MainWindow : public GMainWindow
{
    Q_OBJECT

public:
    Q_INVOKABLE MainWindow();
    ~MainWindow() override;

    // False when the project did not open; the reporter has shown why.
    bool openFile(const QString& path) override;
    bool saveFile(const QString& path) override;
    bool isModified() const override;

    ProjectController* controller() const { return m_controller.get(); }
    QLabel* projectLabel() const { return m_projectLabel; }

protected:
    void saveSettings(GSettings& settings) override;
    void restoreSettings(GSettings& settings) override;

private:
    void createMenus();
    void updateProjectLabel();

    // Declared first: the controller reports through it until it goes.
    std::unique_ptr<ErrorReporter> m_errorReporter;
    std::unique_ptr<ProjectController> m_controller;
    QLabel* m_projectLabel;
};
