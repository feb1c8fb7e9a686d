#pragma once

#include <QVersionNumber>

#include <atomic>

// The form in which a project file is saved: the XML form or the "!ptf-" text
// form. The values are those stored in settings and passed between layers.
enum class ProjectWriteFormat {
    Xml = 0,
    Ptf = 1,
};

// The process-wide default write format of new projects, as an int of
// ProjectWriteFormat. Computed on the first call, safely also when several
// threads make it at once: Ptf when the environment variable VX_WRITE_PTF is
// present with any value (also empty or "0"), Xml otherwise; the Ptf choice
// logs one WARN line. Later changes of the environment have no effect until
// the next start.
std::atomic<int>& formatSlot();

ProjectWriteFormat defaultProjectWriteFormat();
// Overrides the default for the rest of the process.
void setDefaultProjectWriteFormat(ProjectWriteFormat format);

// The format version of the XML project form that this program writes; files
// of a higher version are refused.
extern const QVersionNumber projectFormatVersion;
