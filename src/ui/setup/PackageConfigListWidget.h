#pragma once

#include "widgets/DragDropHelper.h"

#include <QScrollArea>
#include <QString>
#include <QStringList>

class Project;
class QFrame;

// The project's packages, one PackageConfigWidget each, above a drop zone for
// language files (or folders) with the "Add package" button. A snapshot
// rebuilt by every setProject; it changes nothing in the project, its holder
// handles the signals. Files dropped outside a panel are signalled with an
// empty package name. GUI thread only.
class PackageConfigListWidget : public QScrollArea
{
    Q_OBJECT

public:
    explicit PackageConfigListWidget(QWidget* parent);
    ~PackageConfigListWidget() override;

    // Replaces every row; the project may be null (only the drop zone).
    virtual void setProject(Project* project);

    QFrame* dropZone() const { return m_dropZone; }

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
    void addDropZone(bool folders, bool withAddButton);

    QWidget* m_content = nullptr;
    QFrame* m_dropZone = nullptr;
    DragDropHelper m_dropHandler;
};
