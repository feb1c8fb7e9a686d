#pragma once

// Projects and trees built in memory for the data-model tests.

#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/FrameworkInfo.h"
#include "model/IFileLoader.h"
#include "model/Language.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "property/GUndoStack.h"
#include "property/Observer.h"

#include <QJSEngine>
#include <QJSValue>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>

namespace ModelTestSupport {

// A loader whose framework is parsed from a definition literal, so the tests
// run against the real description ("gettext" and its traits included).
class TestFileLoader : public IFileLoader
{
public:
    // Without a definition the description keeps its unparsed defaults.
    explicit TestFileLoader(const QString& definition = QString())
    {
        if (definition.isEmpty())
            return;
        QJSEngine engine;
        const QJSValue info = engine.evaluate(QLatin1Char('(') + definition + QLatin1Char(')'));
        m_info.parseInfo(info, QStringLiteral("internal"));
    }

    IFrameworkInfo* frameworkInfo() override { return &m_info; }
    void loadTranslationFile(const QString&, const QString&, QObject*, const QString&) override {}
    void saveTranslationFile(const QSharedPointer<Project>&, const QString&, FolderNode*, IErrorReporter*) override {}

private:
    FrameworkInfo m_info;
};

// The smallest definition that loads, with a name and extra keys.
inline QString definition(const QString& name, const QString& extraKeys = QString())
{
    QString keys = QStringLiteral(R"("name": "%1", "file-mode": "language-file", "formats": {"default": {}})").arg(name);
    if (!extraKeys.isEmpty())
        keys += QStringLiteral(", ") + extraKeys;
    return QLatin1Char('{') + keys + QLatin1Char('}');
}

// Counts the change notices it gets.
class CountingObserver : public Observer
{
public:
    void observableChanged(Observable*) override { ++changes; }
    int changes = 0;
};

inline ProjectPtr makeProject(const QString& frameworkDefinition = QString())
{
    return ProjectPtr(new Project(QSharedPointer<IFileLoader>(new TestFileLoader(frameworkDefinition))));
}

// Raw adds, the way loaders build a tree: no undo steps.
template <typename Node>
Node* addNode(FolderNode* folder, const QString& name)
{
    auto* node = new Node(folder->project());
    node->nameProperty()->setValue(name);
    folder->children()->add(static_cast<Property*>(node));
    return node;
}

// Adds a node whose tree path follows from the folder's, as the reader's
// refresh leaves it.
template <typename Node>
Node* addPathNode(FolderNode* folder, const QString& name)
{
    Node* node = addNode<Node>(folder, name);
    node->treePathProperty()->setValue(folder->treePath() << name);
    return node;
}

// A language in the project's list, raw.
inline Language* addLanguage(Project* project, const QString& code)
{
    auto* language = new Language(project);
    language->codeProperty()->setValue(code);
    project->languages()->add(static_cast<Property*>(language));
    return language;
}

// A package with one URL per language code and path, raw.
inline TranslationPackage* addTranslationPackage(Project* project, const QString& name,
                                                 const QList<QPair<QString, QString>>& urls = {})
{
    auto* package = new TranslationPackage(project);
    package->nameProperty()->setValue(name);
    for (const auto& [language, path] : urls) {
        auto* url = new TranslationUrl(project);
        url->languageProperty()->setValue(language);
        url->pathProperty()->setValue(GFileName(path));
        package->translationUrls()->add(static_cast<Property*>(url));
    }
    project->translationPackages()->add(static_cast<Property*>(package));
    return package;
}

inline Translation* addTranslation(ConceptNode* concept, const QString& language, const QString& pluralForm,
                                   const QString& text)
{
    auto* translation = new Translation(concept->project());
    translation->languageProperty()->setValue(language);
    translation->pluralFormProperty()->setValue(pluralForm);
    translation->textProperty()->setValue(text);
    concept->translationsProperty()->add(static_cast<Property*>(translation));
    return translation;
}

inline QStringList childNames(const FolderNode* folder)
{
    QStringList names;
    for (int i = 0; i < folder->children()->count(); ++i)
        names << folder->children()->at(i)->name();
    return names;
}

inline QStringList texts(const QList<Translation*>& translations)
{
    QStringList result;
    for (const Translation* translation : translations)
        result << translation->text();
    return result;
}

} // namespace ModelTestSupport
