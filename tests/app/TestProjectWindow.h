#pragma once

#include "app/GApplication.h"
#include "app/GMainWindow.h"
#include "app/WindowTypeRegistry.h"
#include "core/GSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// Stands in for the program's document window: opening fails for the paths
// in failingPaths and is cancelled for those in cancelledPaths, saving fails
// while saveSucceeds is false.
class TestProjectWindow : public GMainWindow
{
    Q_OBJECT

public:
    Q_INVOKABLE TestProjectWindow() = default;

    bool openFile(const QString& path) override
    {
        openedPaths.append(path);
        visibleWhileOpening = isVisible();
        // What happens while a long open lets events in (its progress).
        if (duringOpen())
            std::exchange(duringOpen(), {})(path);
        cancelled = cancelledPaths().contains(path);
        return !failingPaths().contains(path) && !cancelled;
    }
    bool openCancelled() const override { return cancelled; }
    bool saveFile(const QString& path) override
    {
        savedPaths.append(path);
        if (saveSucceeds)
            modified = false;
        return saveSucceeds;
    }
    bool isModified() const override { return modified; }

    static QSet<QString>& failingPaths()
    {
        static QSet<QString> paths;
        return paths;
    }
    static QSet<QString>& cancelledPaths()
    {
        static QSet<QString> paths;
        return paths;
    }
    // Runs once, inside the next open, with its path.
    static std::function<void(const QString&)>& duringOpen()
    {
        static std::function<void(const QString&)> hook;
        return hook;
    }

    bool modified = false;
    bool saveSucceeds = true;
    bool cancelled = false;
    bool visibleWhileOpening = false;
    QStringList openedPaths;
    QStringList savedPaths;

protected:
    void saveSettings(GSettings& settings) override { settings.setValue(QStringLiteral("own"), true); }
    void restoreSettings(GSettings&) override {}
};

inline GApplication* frameworkApp()
{
    return qobject_cast<GApplication*>(QCoreApplication::instance());
}

// The project type as the program registers it, without the desktop
// association; once per process.
inline const WindowType* registerTestProjectType()
{
    static const bool registered = [] {
        WindowTypeRegistry::instance()->registerType(QStringLiteral("Verbatrix.Project"),
                                                     QStringLiteral("Verbatrix Project"), QStringLiteral(".verba"),
                                                     QStringLiteral("document.ico"), true, false, true,
                                                     TestProjectWindow::staticMetaObject);
        return true;
    }();
    Q_UNUSED(registered)
    return WindowTypeRegistry::instance()->typeForFile(QStringLiteral("x.verba"));
}

// Deferred deletes of closed windows run only from an event loop.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Destroys every document window without asking, and the watchers of
// whenModal that saw no modal widget.
inline void destroyAllWindows()
{
    qDeleteAll(QCoreApplication::instance()->findChildren<QTimer*>(QStringLiteral("modalWatcher"),
                                                                   Qt::FindDirectChildrenOnly));
    if (GApplication* app = frameworkApp()) {
        const QList<GMainWindow*> windows = app->windows();
        qDeleteAll(windows);
    }
    flushDeletes();
}

// Runs the callback on the next modal widget of class T that comes up, from
// the event loop of its exec. destroyAllWindows ends a watcher that saw none.
template <typename T = QWidget>
void whenModal(std::function<void(T*)> answer)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setObjectName(QStringLiteral("modalWatcher"));
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (T* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}
