#pragma once

#include "widgets/DragDropHelper.h"

#include <QFrame>
#include <QIcon>
#include <QPoint>
#include <QString>
#include <QStringList>

class QGridLayout;
class QObject;
class TranslationPackage;

// The panel of one translation package: its name with rename and remove
// buttons, and a row per language with the code, the file (or folder) path
// and a button that chooses it. A snapshot: the name and rows are read once,
// at construction, and later renames are not followed; the holder builds a
// new panel instead. Changes nothing itself: every gesture becomes a signal
// carrying the name the panel was built with. GUI thread only.
class PackageConfigWidget : public QFrame
{
    Q_OBJECT

public:
    // fileMode is the framework's: 0 one file per language, 1 one folder.
    PackageConfigWidget(QWidget* parent, TranslationPackage* package, int fileMode);
    ~PackageConfigWidget() override;

    QString packageName() const { return m_packageName; }
    // In folder mode asks for the folder at once; otherwise offers the file
    // menu at the button, whose entries signal before the menu returns.
    void showFileMenu(const QString& language, QWidget* button);

signals:
    void renamePackageClicked(const QString& currentPackageName);
    void removePackageClicked(const QString& package);
    void setExistingFileClicked(const QString& package, const QString& language);
    void setNewFileClicked(const QString& package, const QString& language);
    void setDirectoryClicked(const QString& package, const QString& language);
    void filesDropped(const QStringList& files, const QString& package);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void addNameRow(const QString& name);
    void addLanguageRow(const QString& language, const QString& path);
    void addRow(QWidget* first, QWidget* second, QWidget* third, QWidget* fourth = nullptr);

    QGridLayout* m_grid;
    const QString m_packageName;
    DragDropHelper m_dropHandler;
    const int m_fileMode;
    QIcon m_folderIcon;
};

// The menu of a shown path: "Copy path" puts the path, as given, on the
// clipboard; the desktop's reveal entry follows where it has one. Runs
// modally at the global position; context receives the entries' actions.
void showCopyPathMenu(QObject* context, const QPoint& globalPosition, const QString& path);
