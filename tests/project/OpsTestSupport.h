#pragma once

// Projects and an error reporter for the language, package and selection
// tests.

#include "model/ConceptNode.h"
#include "model/DefaultPrototypes.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/VerbaError.h"
#include "property/PropertyList.h"

#include "model/ModelTestSupport.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace OpsTestSupport {

// Keeps every reported error as the VerbaError the user would see.
class RecordingReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override { errors << VerbaError(error); }
    void reportWarning(const Error& warning) override { warnings << VerbaError(warning); }
    void beginDeferring() override {}
    void endDeferring() override {}

    QList<VerbaError> errors;
    QList<VerbaError> warnings;
};

inline QString gettextDefinition(const QString& extraKeys = QString())
{
    return ModelTestSupport::definition(QStringLiteral("gettext"), extraKeys);
}

// A package with its package node, one URL per language (empty paths), raw.
inline PackageNode* addPackageWithNode(Project* project, const QString& name, const QStringList& languages)
{
    QList<QPair<QString, QString>> urls;
    for (const QString& code : languages)
        urls.append({code, QString()});
    ModelTestSupport::addTranslationPackage(project, name, urls);
    return ModelTestSupport::addPathNode<PackageNode>(project->folderNode(), name);
}

// A concept with one base translation per language, texts "<code>:<name>".
inline ConceptNode* addConcept(FolderNode* folder, const QString& name, const QStringList& languages)
{
    auto* concept = ModelTestSupport::addPathNode<ConceptNode>(folder, name);
    for (const QString& code : languages)
        ModelTestSupport::addTranslation(concept, code, QString(), code + QLatin1Char(':') + name);
    return concept;
}

// Raw removal of one item; the list may hold its only reference.
inline void removeRaw(PropertyList* list, Property* item)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->at(i) == item) {
            list->remove(i);
            return;
        }
    }
}

inline QStringList languagesOf(const ConceptNode* concept)
{
    QStringList codes;
    for (int i = 0; i < concept->translationsProperty()->count(); ++i)
        codes << concept->translationsProperty()->at(i)->language();
    return codes;
}

} // namespace OpsTestSupport
