#include "services/help/ReportPendingCrashLogs.h"

#include "app/GApplicationAddons.h"
#include "services/help/feedback/FeedbackDialog.h"
#include "services/help/GCrashLogCollector.h"

void reportPendingCrashLogs()
{
    const QStringList logs = GCrashLogCollector().newCrashLogs();
    if (logs.isEmpty())
        return;
    if (GApplicationAddons* addons = applicationAddons())
        addons->setCrashReportMode(1);
    FeedbackDialog dialog(nullptr, QVariantMap(), QStringList(), logs.first());
    dialog.exec();
}
