#include "ui/mainwindow/ProjectUiActions.h"

void ProjectUiActions::runConsistencyCheck()
{
}
