#pragma once

#include <QString>
#include <QStringList>

class Project;

// Written translation IDs: "package:" when the mode keeps the package, then in
// file mode 1 the file name and the namespace delimiter, then the key segments
// joined with the framework's delimiter.
//
// Modes: 0 keeps package and file (unique across packages), 1 drops the
// package (as code refers to the ID), 2 drops both (the key inside one file),
// 3 keeps the package only when the project has two or more packages.
QString buildTranslationId(const Project* project, const QStringList& treePath, int mode);

// One ID segment: the name, then " | " and the plural ID, then " @" and the
// context, each part with backslash, "|" and "@" escaped by a backslash.
QString joinIdSegment(const QString& name, const QString& pluralId, const QString& context);
// The inverse of joinIdSegment. Outputs the segment does not provide keep the
// values passed in.
void splitIdSegment(const QString& segment, QString& name, QString& pluralId, QString& context);
// False when splitIdSegment gives no plural id for segment; a quick test
// that unescapes nothing.
bool idSegmentMayHavePluralId(const QString& segment);
// The segment without its context part.
QString stripIdSegmentSuffix(const QString& segment);
