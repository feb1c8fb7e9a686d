#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QWidget;

// The process-wide keeper of the recently opened documents. Its five actions
// mirror the settings' "recentFileList" (newest first), so every menu and page
// that shows them changes together. Files that no longer exist are left out of
// the actions but stay stored, and come back once they exist again. GUI thread
// only.
class GRecentFileProvider : public QObject
{
    Q_OBJECT

public:
    static constexpr int ActionCount = 5;

    // Created on first use, never destroyed.
    static GRecentFileProvider* instance();

    // Adds the five actions, in order, to a menu or any widget. The provider
    // keeps owning them.
    void addActionsToMenu(QWidget* widget) const;

    // Records a path (backslashes become slashes) unless a document suffix is
    // set and the path has another one; then refreshes and announces the list.
    void addFile(const QString& path);
    void clear();
    // Only files of this suffix (letter case ignored) are recorded and listed;
    // an empty one takes every file.
    void setDocumentSuffix(const QString& suffix);

    // The path of the first listed file, or an empty string.
    QString mostRecentFile() const;
    // All five actions, hidden ones included.
    QList<QAction*> actions() const;
    // The display names of the listed files.
    QStringList files() const;

    // Re-reads the settings into the actions, without announcing it. Never
    // writes the settings.
    void refresh();

signals:
    void loadFile(const QString& fileName);
    // After addFile, clear and setDocumentSuffix.
    void fileListRefreshed();

public slots:
    // Acts only for a GAction sender: emits loadFile with its path, also when
    // the file vanished since the last refresh.
    void openRecentFile();

private:
    GRecentFileProvider();

    QStringList m_displayNames;
    QList<QAction*> m_recentActions;
    QString m_documentSuffix;
};
