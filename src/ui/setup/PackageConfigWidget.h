#pragma once

#include "widgets/DragDropHelper.h"

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class ElidedLabel;
class QGridLayout;
class QLabel;
class QObject;
class QPushButton;
class TranslationPackage;

// The panel of one translation package: its name with rename and remove
// buttons, and a row per language with the code, the file (or folder) path
// and a button that chooses it. A snapshot: the name and rows are read at
// construction and again only by refresh, so later renames are not followed
// until the holder asks. Changes nothing itself: every gesture becomes a
// signal carrying the name the panel last read. The package pointer is only
// compared, never followed, outside construction and refresh. GUI thread
// only.
class PackageConfigWidget : public QFrame
{
    Q_OBJECT

public:
    // fileMode is the framework's: 0 one file per language, 1 one folder.
    PackageConfigWidget(QWidget* parent, TranslationPackage* package, int fileMode);
    ~PackageConfigWidget() override;

    QString packageName() const { return m_packageName; }
    const TranslationPackage* package() const { return m_package; }
    // Shows the package as it is now, keeping the panel and every row whose
    // place still exists: rows change their texts in place, rows for new
    // languages are added below, rows past the last language go (once control
    // is back in the event loop, as a menu of theirs may still be open).
    void refresh(TranslationPackage* package);
    // In folder mode asks for the folder at once; otherwise offers the file
    // menu at the button, whose entries signal before the menu returns.
    void showFileMenu(const QString& language, QWidget* button);
    // The button that chooses the language's file; null for a language the
    // panel has no row for.
    QPushButton* fileButton(const QString& language) const;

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
    struct LanguageRow
    {
        QString language;
        QString path;
        QLabel* code = nullptr;
        ElidedLabel* pathLabel = nullptr;
        QPushButton* button = nullptr;
    };

    void addNameRow();
    void setName(const QString& name);
    void addLanguageRow(const QString& language, const QString& path);
    void setLanguageRow(int index, const QString& language, const QString& path, bool fill = false);
    void addRow(int row, QWidget* first, QWidget* second, QWidget* third, QWidget* fourth = nullptr);

    QGridLayout* m_grid;
    const TranslationPackage* m_package;
    QString m_packageName;
    QLabel* m_nameLabel = nullptr;
    QList<LanguageRow> m_rows;
    DragDropHelper m_dropHandler;
    const int m_fileMode;
    QIcon m_folderIcon;
};

// The menu of a shown path: "Copy path" puts the path, as given, on the
// clipboard; the desktop's reveal entry follows where it has one. Runs
// modally at the global position; context receives the entries' actions.
void showCopyPathMenu(QObject* context, const QPoint& globalPosition, const QString& path);
