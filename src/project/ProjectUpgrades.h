#pragma once

#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>

class ConceptNode;
class Project;
class QDomDocument;
using ProjectPtr = QSharedPointer<Project>;

// Upgrades that depend on the program version that last wrote an XML project
// file and reach into the translation files, so the format upgrade of the
// reader cannot do them alone. GUI thread only.

// Run on every XML project file once its tree has been read. For "arb"
// projects written before 3.0.0 it clears every concept's description, as the
// descriptions now come from the translation files and are merged into the
// comments while loading. True when a concept has a comment to merge into, so
// the project needs the "upgrade-arb" step.
bool applyProjectVersionUpgrades(const QDomDocument& document, const ProjectPtr& project);
// The same for a file read without a document: writtenBy is the "vx_version"
// attribute of its root, empty when it has none.
bool applyProjectVersionUpgrades(const QString& writtenBy, const ProjectPtr& project);

// While "upgrade-arb" is pending, the comment a file delivers goes in front
// of the concept's own comment (one line feed between), and the description,
// which held the same text before, is cleared. Undoable ("set comment",
// "clear description").
void mergeDescriptionIntoComment(ConceptNode* concept, const QString& comment);

// Asked before a pending upgrade rewrites the project files: the message for
// the user in, true to go ahead. One process-wide callback; the main window
// sets it before it opens a project.
using UpgradeConfirmationCallback = std::function<bool(const QString& message)>;
void setUpgradeConfirmationCallback(const UpgradeConfirmationCallback& callback);
// Empty until set.
UpgradeConfirmationCallback upgradeConfirmationCallback();

// One simplified string per concept in tree order: the texts of its
// primary-language translations (of all of them when the project has no
// primary language), each followed by a blank.
QStringList collectTranslationTexts(const ProjectPtr& project);
// The strings of collectTranslationTexts that use an ICU argument of the
// kinds plural, select, number, date or time.
QStringList icuFormattedTranslations(const ProjectPtr& project);
// How many translation IDs use such an argument, each counted once.
int countIcuFormattedTranslations(const ProjectPtr& project);
