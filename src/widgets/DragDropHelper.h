#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QStringList>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDropEvent;
class QWidget;

// Makes a widget a drop target for local files and folders. The widget holds
// the helper and forwards its drag-enter, drag-leave and drop events to it.
// The paths a drag enter accepts are reported through filesDropped 10 ms after
// the drop, outside the drop event, so receivers may open dialogs. While a
// modal window other than the widget's own is open, drags are refused. GUI
// thread only.
class DragDropHelper : public QObject
{
    Q_OBJECT

public:
    // The modes: existing files or folders, folders only, or files whose path
    // matches the pattern built from the extensions.
    static constexpr int ExistingPaths = 0;
    static constexpr int Folders = 1;
    static constexpr int MatchingFiles = 2;

    // Switches on the widget's acceptance of drops; the widget is not owned
    // and must outlive the helper.
    DragDropHelper(QWidget* widget, int mode);
    // MatchingFiles, for extensions given without the dot and compared with
    // their letter case. An empty list matches every file.
    DragDropHelper(QWidget* widget, const QStringList& extensions);

    // Takes effect with the next drag.
    void setMode(int mode);
    int mode() const;
    QRegularExpression pattern() const;
    // The paths accepted by the last drag enter that was not refused for a
    // modal window.
    QStringList files() const;

    void handleDragEnter(QDragEnterEvent* event);
    void handleDragLeave(QDragLeaveEvent* event);
    void handleDrop(QDropEvent* event);

signals:
    void filesDropped(const QStringList& files);

private:
    bool accepts(const QString& path) const;

    QWidget* m_widget;
    int m_mode;
    QRegularExpression m_pattern;
    QStringList m_files;
};
