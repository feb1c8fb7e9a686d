/*
 * Both checks raise the same counter before logging, so checkCount gives the requests made,
 * whether by the user or in the background.
 */
#include "services/help/AutoUpdater.h"

#include "app/GLogStream.h"

AutoUpdater::AutoUpdater() = default;

AutoUpdater::~AutoUpdater() = default;

void AutoUpdater::checkForUpdates()
{
    ++m_checkCount;
    gInfo() << "update check requested; this build has no update feed";
}

void AutoUpdater::checkForUpdatesInBackground()
{
    ++m_checkCount;
    gInfo() << "background update check skipped; this build has no update feed";
}
