#pragma once

// Offers the first crash log written since the last look in the feedback
// dialog, modally, after switching the application into crash-report mode;
// does nothing when there is none. The other logs are dropped for good.
void reportPendingCrashLogs();
