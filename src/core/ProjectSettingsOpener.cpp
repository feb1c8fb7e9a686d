#include "core/ProjectSettingsOpener.h"

#include <QString>

namespace {

ProjectSettingsOpener& opener()
{
    static ProjectSettingsOpener s_opener;
    return s_opener;
}

} // namespace

void setProjectSettingsOpener(ProjectSettingsOpener newOpener)
{
    opener() = std::move(newOpener);
}

bool openProjectSettings(QObject* origin, const QString& section)
{
    // A copy: the dialog may replace the opener while it runs.
    const ProjectSettingsOpener current = opener();
    return current && origin && current(origin, section);
}
