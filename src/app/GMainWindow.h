#pragma once

#include <QMainWindow>
#include <QString>

class GAction;
class GSettings;
class QMenu;
class QShowEvent;

// The framework's base of a window that shows one document. It keeps the
// document's path, asks before a modified document is closed, offers Save,
// Save As and Close and the "Open recent" menu, merges the application's
// actions into its menus, and keeps its geometry, docks, tool bars and
// splitters under "windowSettings" in the settings. Delete-on-close: a closed
// window destroys itself. It joins the application's window list as the
// last step of its construction and leaves it when destroyed. GUI thread only.
class GMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit GMainWindow(QWidget* parent = nullptr);
    ~GMainWindow() override;

    // Empty while the document is untitled.
    QString filePath() const { return m_filePath; }
    // Also records the path among the recent files when a window type is
    // registered for it.
    virtual void setFilePath(const QString& path);
    // The name web addresses carry as their "exporter" item; empty here, the
    // document window names its project's framework.
    virtual QString exporterName() const;
    // Only while visible. An empty name takes the key made of the file path.
    virtual void saveWindowState(const QString& name);
    // Also steps a window that would open exactly over another one down and
    // right from the active window.
    virtual void restoreWindowState(const QString& name);

    // Loads the path's document into this window; false on failure (the
    // subclass has reported why).
    virtual bool openFile(const QString& path) = 0;
    // After openFile failed: whether the user cancelled it, so the window
    // stays as it was instead of being taken for a failure.
    virtual bool openCancelled() const { return false; }
    virtual bool saveFile(const QString& path) = 0;
    virtual bool isModified() const = 0;
    // After saveFile failed: whether the document's own file was what failed,
    // so that another file name could help. A document whose other files
    // failed (they stay where they are) gets no Save As offered, and the
    // close question then offers only Discard and Cancel.
    virtual bool anotherNameCouldHelp() const { return true; }
    // After saveFile failed: whether the document's own file was written all
    // the same, so the window takes the new name.
    virtual bool documentWrittenDespiteFailure() const { return false; }
    // After saveFile failed: whether the user cancelled it at a question it
    // asked, so nothing else is tried (no Save As, and a close stops).
    virtual bool saveCancelled() const { return false; }
    // Where Save As starts for a document that has no file yet; empty: the
    // folder of the most recent file.
    virtual QString proposedSaveFolder() const { return QString(); }

    // Adds "Open recent" to the menu.
    Q_SLOT void createRecentFileMenu(QMenu* fileMenu);
    // The application's actions by menu role: About atop the help menu, Quit
    // after a separator at the end of the file menu, the rest before it.
    void mergeApplicationActions(QMenu* fileMenu, QMenu* helpMenu);
    // framed wraps the widget in a frame the style sheet gives a top border.
    void setCentralFrame(QWidget* widget, bool framed);

    // Has a path, or unsaved changes: the application opens no other file here.
    bool isInUse() const;
    // The window type registered for the path's extension is this class.
    bool handlesFile(const QString& path) const;

    // "windowSettings/<key>": the name, else the path without anything but
    // ASCII letters and digits.
    QString windowKey(const QString& name) const;

    GAction* saveAction() const { return m_saveAction; }
    GAction* saveAsAction() const { return m_saveAsAction; }
    GAction* closeAction() const { return m_closeAction; }

public slots:
    virtual void save();
    virtual void saveAs();
    // Asks when modified; true when the window closes.
    virtual bool closeWindow();
    void showRaiseActivateWindow();

protected:
    void showEvent(QShowEvent* event) override;
    // Store and read the subclass's own entries in the open settings group.
    virtual void saveSettings(GSettings& settings) = 0;
    virtual void restoreSettings(GSettings& settings) = 0;
    // Called last when the window closes.
    virtual void aboutToClose();

    void closeEvent(QCloseEvent* event) override;

    // Whether closing may go on; may save.
    bool maybeSave();
    // After a save that failed beyond the document's own file: Discard or
    // Cancel; true for Discard.
    bool askDiscardAfterFailedSave(const QString& name);

private:
    static constexpr int s_cascadeStep = 30;
    void cascadeOverOtherWindows();
    bool m_cascadePending = false;
    GAction* m_saveAction = nullptr;
    GAction* m_saveAsAction = nullptr;
    GAction* m_closeAction = nullptr;
    QString m_filePath;
    bool m_closeConfirmed = false;
    // Set by a save or Save As that failed where another name cannot help.
    bool m_saveFailedBeyondTheDocument = false;
};
