/*
 * Keeps the default save format in one atomic int that is filled from the environment on first use
 * and can be overwritten later. Getter and setter both go through formatSlot().
 */
#include "model/ProjectWriteFormat.h"

#include "core/GLogStream.h"

namespace {

int formatFromEnvironment()
{
    // Presence decides, not the value: "0" and "" select the text form too.
    if (!qEnvironmentVariableIsSet("VX_WRITE_PTF"))
        return int(ProjectWriteFormat::Xml);
    G_LOG_CAT(GLogLevels::Warning, "ProjectWriteFormat")
        << "ProjectWriteFormat: VX_WRITE_PTF is set (presence counts, any value \u2014 even \"0\" \u2014 unset it to "
           "write XML); writing PTF";
    return int(ProjectWriteFormat::Ptf);
}

} // namespace

// The extern declaration in the header gives this const external linkage.
const QVersionNumber projectFormatVersion(1, 3);

std::atomic<int>& formatSlot()
{
    static std::atomic<int> slot(formatFromEnvironment());
    return slot;
}

ProjectWriteFormat defaultProjectWriteFormat()
{
    // Relaxed order is enough, since the value stands alone and publishes no other data.
    return ProjectWriteFormat(formatSlot().load(std::memory_order_relaxed));
}

void setDefaultProjectWriteFormat(ProjectWriteFormat format)
{
    // If this is the first use, the environment is still read, and its warning logged, before the
    // value is replaced.
    formatSlot().store(int(format), std::memory_order_relaxed);
}
