#pragma once

#include "app/GApplication.h"

// The program's application object: the framework application set up for
// Verbatrix. Exactly one exists, made by main.
class VerbatrixApplication : public GApplication
{
    Q_OBJECT

public:
    VerbatrixApplication(int& argc, char** argv);
    ~VerbatrixApplication() override;

    // The running application as a VerbatrixApplication, or null when it is
    // of another class (as in most tests).
    static VerbatrixApplication* instance();

signals:
    // The editor-wide settings changed: listeners read them again.
    void syncGlobalSettings();

public slots:
    void showFeedbackDialog() override;

protected slots:
    void showPreferences() override;
    void updateCheck() override;
};
