#pragma once

// A controller whose project is built raw, and ways to drive modal dialogs.

#include "core/Error.h"
#include "model/ConceptNode.h"
#include "model/IErrorReporter.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "project/ProjectController.h"
#include "services/xref/XrefDatabase.h"

#include "model/ModelTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace DialogTestSupport {

using namespace ModelTestSupport;

class SilentReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override { errors << error.toString(); }
    void reportWarning(const Error& warning) override { errors << warning.toString(); }
    void beginDeferring() override {}
    void endDeferring() override {}
    QStringList errors;
};

// A "generic-json" project (nested keys, "." between segments) with the
// package "main" and the languages en and de.
struct ControllerProject
{
    explicit ControllerProject(const QString& framework = QStringLiteral("generic-json"))
        : controller(std::make_unique<ProjectController>(&reporter))
    {
        // The window attaches the reference index; the tests do as it does.
        controller->attachXrefDatabase(QSharedPointer<XrefDatabase>::create());
        project = controller->newProject(framework);
        addLanguage(project.data(), QStringLiteral("en"));
        addLanguage(project.data(), QStringLiteral("de"));
        addTranslationPackage(project.data(), QStringLiteral("main"));
        package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    }

    ConceptNode* addConcept(const QString& name, const QString& en, const QString& de)
    {
        auto* concept = addPathNode<ConceptNode>(package, name);
        addTranslation(concept, QStringLiteral("en"), QString(), en);
        addTranslation(concept, QStringLiteral("de"), QString(), de);
        return concept;
    }

    SilentReporter reporter;
    std::unique_ptr<ProjectController> controller;
    ProjectPtr project;
    PackageNode* package = nullptr;
};

// Clicks a check box or radio button on its indicator: a box stretched by
// its layout takes no click at its centre.
inline void clickIndicator(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Runs the step on the modal widget of the class once it is up.
template <typename Dialog>
void whenShown(std::function<void(Dialog*)> step)
{
    QTimer::singleShot(0, [step] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(dialog);
    });
}

} // namespace DialogTestSupport
