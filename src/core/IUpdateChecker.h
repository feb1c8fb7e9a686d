#pragma once

// What the application framework asks of the updater the program installs:
// the framework starts the checks and knows nothing of feeds or downloads.
// GUI thread only.
class IUpdateChecker
{
public:
    virtual ~IUpdateChecker() = default;

    // Asked for by the user.
    virtual void checkForUpdates() = 0;
    // At start-up, when automatic update checks are on.
    virtual void checkForUpdatesInBackground() = 0;
};
