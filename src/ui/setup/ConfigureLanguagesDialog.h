#pragma once

#include "property/Observer.h"
#include "ui/setup/TranslationFileChooser.h"

#include <QDialog>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class PackageConfigListWidget;
class Project;
class ProjectController;
class QLabel;
class QPushButton;

// The project's languages, packages, translation files and source language,
// each change made through the controller as its own undo macro; the dialog
// redraws itself from the project on every change it observes. Closing after
// a change clears the undo history, so nothing done here is undone piecemeal
// later and the project counts as modified. While the project has languages
// but no source language and the framework demands one, the dialog refuses to
// close. Translation files dropped or scanned are handed on through
// filesDropped, for the caller to add. The controller must outlive the
// dialog. GUI thread only.
class ConfigureLanguagesDialog : public QDialog, public Observer
{
    Q_OBJECT

public:
    // With openSourceLanguageDialog the source-language choice opens as soon
    // as the dialog's event loop runs.
    ConfigureLanguagesDialog(QWidget* parent, ProjectController* controller, bool openSourceLanguageDialog);
    ~ConfigureLanguagesDialog() override;

    void observableChanged(Observable* observable) override;

    PackageConfigListWidget* packagesWidget() const { return m_packagesWidget; }
    QLabel* subtitle() const { return m_subtitle; }
    QPushButton* addLanguageButton() const { return m_addLanguageButton; }
    QPushButton* removeLanguageButton() const { return m_removeLanguageButton; }
    QPushButton* sourceLanguageButton() const { return m_sourceLanguageButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    QLabel* emptyPathsHint() const { return m_emptyPathsHint; }
    QLabel* sourceLanguageHint() const { return m_sourceLanguageHint; }
    // The package's row of the language, scrolled into view with its file
    // button focused.
    void showLanguageRow(const QString& package, const QString& language);

signals:
    // Files to add as translation files; package is the package that received
    // them, empty when none did.
    void filesDropped(const QStringList& files, const QString& package);

public slots:
    void reject() override;
    void addPackageClicked();
    void renamePackageClicked(const QString& currentPackageName);
    void removePackageClicked(const QString& package);
    void addLanguageClicked();
    void removeLanguageClicked();
    void setExistingFileClicked(const QString& package, const QString& language);
    void setNewFileClicked(const QString& package, const QString& language);
    void setDirectoryClicked(const QString& package, const QString& language);
    void changeSourceLanguageClicked();
    void selectFilePath();
    void handleFilesDropped(const QStringList& translationFiles, const QString& package);

private:
    void refresh();
    // Coalesces the notices of one controller operation into one refresh:
    // queued, or run by flushRefresh at the end of the dialog's own slots.
    void scheduleRefresh();
    void flushRefresh();

    ProjectController* const m_controller;
    const QSharedPointer<Project> m_project;
    TranslationFileChooser m_fileChooser;
    QLabel* m_subtitle;
    PackageConfigListWidget* m_packagesWidget;
    QPushButton* m_addLanguageButton;
    QPushButton* m_removeLanguageButton;
    QLabel* m_emptyPathsHint;
    QLabel* m_sourceLanguageHint;
    QLabel* m_sourceLanguageLabel;
    QPushButton* m_sourceLanguageButton;
    QPushButton* m_closeButton;
    bool m_closeable = true;
    bool m_refreshPending = false;
    int m_undoIndexAtOpen = 0;
};
