#pragma once

#include "widgets/DragDropHelper.h"

#include <QList>
#include <QScrollArea>
#include <QString>
#include <QStringList>

class PackageConfigWidget;
class Project;
class QFrame;
class QVBoxLayout;
class TranslationPackage;

// The project's packages, one PackageConfigWidget each, above a drop zone for
// language files (or folders) with the "Add package" button. A snapshot
// brought up to date by every setProject; it changes nothing in the project,
// its holder handles the signals. Files dropped outside a panel are signalled
// with an empty package name. GUI thread only.
class PackageConfigListWidget : public QScrollArea
{
    Q_OBJECT

public:
    explicit PackageConfigListWidget(QWidget* parent);
    ~PackageConfigListWidget() override;

    // Shows the project's packages as they are now: a package that already
    // has a panel keeps it (refreshed in place), a new one gets a panel, and
    // the panels of packages that went are removed. The project may be null
    // (only the drop zone).
    virtual void setProject(Project* project);

    QFrame* dropZone() const { return m_dropZone; }
    // Scrolls the row of the package's language into view and gives its file
    // button the focus; nothing for a row the list does not show.
    void showLanguageRow(const QString& package, const QString& language);

signals:
    void addPackageClicked();
    void renamePackageClicked(const QString& currentPackageName);
    void removePackageClicked(const QString& package);
    void setExistingFileClicked(const QString& package, const QString& language);
    void setNewFileClicked(const QString& package, const QString& language);
    void setDirectoryClicked(const QString& package, const QString& language);
    void selectFilePath();
    void filesDropped(const QStringList& files, const QString& package);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rebuild(Project* project, int fileMode);
    PackageConfigWidget* addPanel(TranslationPackage* package, int fileMode);
    void addDropZone(bool folders, bool withAddButton);

    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
    // In the order shown.
    QList<PackageConfigWidget*> m_panels;
    int m_fileMode = -1;
    bool m_withAddButton = false;
    QFrame* m_dropZone = nullptr;
    DragDropHelper m_dropHandler;
};
