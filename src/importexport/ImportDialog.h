#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>

class ConceptNode;
class Project;
class QWidget;

// The import command: choose a file, map its columns, import. The IDs the
// import found or created; empty when nothing was imported.
QList<ConceptNode*> importTranslations(QWidget* parent, const QSharedPointer<Project>& project);

// The one-time notice before a project is first saved under a name. Shown
// while "showInfoOnSave" holds; its dialog result, or 1 when not shown.
int showSaveInfoDialog(QWidget* parent, const QString& fileExtension);
