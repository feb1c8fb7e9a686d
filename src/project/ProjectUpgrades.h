#pragma once

#include <QSharedPointer>

class Project;
class QDomDocument;
using ProjectPtr = QSharedPointer<Project>;

// Upgrades that depend on the program version that last wrote an XML project
// file and reach into the translation files, so the format upgrade of the
// reader cannot do them alone.

// Run on every XML project file once its tree has been read. For "arb"
// projects written before 3.0.0 it clears every concept's description, as the
// descriptions now come from the translation files and are merged into the
// comments while loading. True when a concept has a comment to merge into, so
// the project needs the "upgrade-arb" step.
bool applyProjectVersionUpgrades(const QDomDocument& document, const ProjectPtr& project);
