/*
 * Looks for new crash logs and shows the first one in a modal dialog.
 */
#include "services/help/ReportPendingCrashLogs.h"

#include "core/GApplicationAddons.h"
#include "services/help/GCrashLogCollector.h"
#include "services/help/feedback/FeedbackDialog.h"

void reportPendingCrashLogs()
{
    const QStringList logs = GCrashLogCollector().newCrashLogs();
    if (logs.isEmpty())
        return;
    // Comes before the dialog is built; skipped when there are no add-ons.
    if (GApplicationAddons* addons = applicationAddons())
        addons->setCrashReportMode(1);
    FeedbackDialog dialog(nullptr, QVariantMap(), QStringList(), logs.first());
    dialog.exec();
}
