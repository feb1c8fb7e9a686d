#pragma once

// A project with a few translations and a grid parent for translation rows,
// for the tests of the editor's widgets.

#include "model/ConceptNode.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"

#include "model/ModelTestSupport.h"

#include <QGridLayout>
#include <QWidget>

namespace EditorTestSupport {

using namespace ModelTestSupport;

struct EditorProject {
    // "gettext" gets the gettext traits by its name alone.
    explicit EditorProject(const QString& framework = QStringLiteral("json"), const QString& extraKeys = QString())
        : project(makeProject(definition(framework, extraKeys)))
    {
        project->frameworkProperty()->setValue(framework);
        for (const char* code : {"en-US", "de-DE"})
            addLanguage(project.data(), QString::fromLatin1(code));
        project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
        auto* package = new PackageNode(project.data());
        package->nameProperty()->setValue(QStringLiteral("app"));
        project->folderNode()->children()->add(static_cast<Property*>(package));
        app = package;
    }

    ConceptNode* addConcept(const QString& name)
    {
        auto* concept = new ConceptNode(project.data());
        concept->nameProperty()->setValue(name);
        concept->treePathProperty()->setValue({QStringLiteral("app"), name});
        app->children()->add(static_cast<Property*>(concept));
        return concept;
    }

    GUndoStack* stack() const { return project->undoStack(); }

    ProjectPtr project;
    PackageNode* app = nullptr;
};

// The ID block a row lives in: a widget laid out by a grid.
struct RowParent {
    RowParent()
    {
        new QGridLayout(&widget);
        widget.resize(400, 200);
    }
    QWidget widget;
};

} // namespace EditorTestSupport
