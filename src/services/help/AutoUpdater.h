#pragma once

#include "app/IUpdateChecker.h"

#include <QObject>

// The updater the application keeps for its whole life. This build has no
// update feed: both checks only write a log line, and nothing is shown,
// downloaded or installed. GUI thread only.
class AutoUpdater : public QObject, public IUpdateChecker
{
    Q_OBJECT

public:
    AutoUpdater();
    ~AutoUpdater() override;

    int checkCount() const { return m_checkCount; }

public slots:
    // Asked for by the user.
    void checkForUpdates() override;
    // At start-up; would show only an available version not skipped.
    void checkForUpdatesInBackground() override;

private:
    int m_checkCount = 0;
};
