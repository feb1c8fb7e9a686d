#pragma once

#include <functional>

class QObject;
class QString;

// Lets a panel below the window layer (a service's panel, say) open the
// project settings of the window it sits in, at a named section, without
// including the window. The document window installs the opener; origin is
// any object inside that window. GUI thread only.
using ProjectSettingsOpener = std::function<bool(QObject* origin, const QString& section)>;

// Replaces the opener; an empty one removes it.
void setProjectSettingsOpener(ProjectSettingsOpener opener);

// Opens the settings of origin's window with section highlighted (empty for
// none) and returns after the dialog closed. False when no opener is
// installed or origin lies in no window that has project settings.
bool openProjectSettings(QObject* origin, const QString& section);
