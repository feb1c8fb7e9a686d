#pragma once

#include <QSharedPointer>

class ItemSelectionModel;
class Project;
class QWidget;

// The export command: choose what to export and where, then write the file.
void exportTranslations(QWidget* parent, const QSharedPointer<Project>& project,
                        ItemSelectionModel* selectionModel);
