#pragma once

#include "property/Observer.h"

#include <QDialog>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class Project;
class ProjectController;
class QLabel;
class QListWidget;
class QPushButton;

// The project's languages and its source language, changed through the
// controller (each change its own undo macro). Closing after a change clears
// the undo history, so nothing done here is undone piecemeal later and the
// project counts as modified. While the project has languages but no source
// language and the framework demands one, the dialog refuses to close.
// Translation files dropped on it are handed on through filesDropped. The
// controller must outlive the dialog. GUI thread only.
class ConfigureLanguagesDialog : public QDialog, public Observer
{
    Q_OBJECT

public:
    // With openSourceLanguageDialog the source-language choice opens as soon
    // as the dialog's event loop runs.
    ConfigureLanguagesDialog(QWidget* parent, ProjectController* controller, bool openSourceLanguageDialog);
    ~ConfigureLanguagesDialog() override;

    void observableChanged(Observable* observable) override;

    QListWidget* languageList() const { return m_languageList; }
    QPushButton* addLanguageButton() const { return m_addLanguageButton; }
    QPushButton* removeLanguageButton() const { return m_removeLanguageButton; }
    QPushButton* sourceLanguageButton() const { return m_sourceLanguageButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    QLabel* emptyPathsHint() const { return m_emptyPathsHint; }

signals:
    // Files to add as translation files; package is the package that received
    // them, empty when none did.
    void filesDropped(const QStringList& files, const QString& package);

public slots:
    void reject() override;
    void addLanguageClicked();
    void removeLanguageClicked();
    void changeSourceLanguageClicked();
    void handleFilesDropped(const QStringList& translationFiles, const QString& package);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();

    ProjectController* const m_controller;
    const QSharedPointer<Project> m_project;
    QLabel* m_emptyPathsHint;
    QListWidget* m_languageList;
    QPushButton* m_addLanguageButton;
    QPushButton* m_removeLanguageButton;
    QLabel* m_sourceLanguageLabel;
    QPushButton* m_sourceLanguageButton;
    QPushButton* m_closeButton;
    bool m_closeable = true;
    int m_undoIndexAtOpen = 0;
};
