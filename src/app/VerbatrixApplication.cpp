#include "app/VerbatrixApplication.h"

#include "app/GMainWindow.h"
#include "services/help/AutoUpdater.h"
#include "services/help/FeedbackDialog.h"

VerbatrixApplication::VerbatrixApplication(int& argc, char** argv)
    : GApplication(argc, argv, "Verbatrix", VERBATRIX_ORGANIZATION, QStringLiteral("vx"), false)
{
}

VerbatrixApplication::~VerbatrixApplication() = default;

VerbatrixApplication* VerbatrixApplication::instance()
{
    return qobject_cast<VerbatrixApplication*>(QCoreApplication::instance());
}

void VerbatrixApplication::showFeedbackDialog()
{
    FeedbackDialog dialog(activeMainWindow());
    dialog.exec();
}

void VerbatrixApplication::showPreferences()
{
    // The preferences dialog comes with the program's start-up; its closing
    // is what tells the panels to read the settings again.
    emit syncGlobalSettings();
}

void VerbatrixApplication::updateCheck()
{
    if (updater())
        updater()->checkForUpdates();
}
