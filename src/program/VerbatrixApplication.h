#pragma once

#include "app/GApplication.h"

class QUrl;

// The program's application object: the framework application set up for
// Verbatrix. It registers the project window type, handles the internal "vx"
// links, catches exceptions that escape event handlers, and runs the launch
// step that opens the projects and shows the first window. Exactly one
// exists, made by main.
class VerbatrixApplication : public GApplication
{
    Q_OBJECT

public:
    VerbatrixApplication(int& argc, char** argv);
    ~VerbatrixApplication() override;

    // The running application as a VerbatrixApplication, or null when it is
    // of another class (as in most tests).
    static VerbatrixApplication* instance();

    // Qt's own dispatch; an exception that escapes a handler is shown and
    // the event loop goes on.
    bool notify(QObject* receiver, QEvent* event) override;
    // The framework's tool-bar actions without "&New project".
    QList<QAction*> toolBarActions() const override;

    // The project files among the arguments: not starting with "-", ending in
    // ".verba" (case-sensitive).
    static QStringList projectFileArguments(const QStringList& arguments);

    // A start with "--gui" whose project files a running instance of the
    // user took: nothing was set up, and the process ends without running.
    bool handedOff() const { return m_handedOff; }

public slots:
    void showFeedbackDialog() override;
    void handleInternalURLs(const QUrl& url);

protected slots:
    void showPreferences() override;
    void updateCheck() override;
    void launchAsync() override;

private:
    bool m_handedOff = false;
};
