#pragma once

// Projects on disk, a scripted loader and a recording reporter for the tests
// of reading translation files into the tree and writing them back.

#include "core/Error.h"
#include "core/GSettingsBase.h"
#include "core/Metrics.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/ConceptNode.h"
#include "model/DefaultPrototypes.h"
#include "model/FolderNode.h"
#include "model/FrameworkInfo.h"
#include "model/IErrorReporter.h"
#include "model/IFileLoader.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "model/VerbaError.h"

#include "model/ModelTestSupport.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace PipelineTestSupport {

// Keeps what the user would be shown, warning flag included, and counts the
// deferral brackets.
class RecordingReporter : public IErrorReporter
{
public:
    struct Report
    {
        bool warning = false;
        int code = 0;
        QString message; // as stored, placeholders unfilled
        QString text;    // as shown
        QStringList details;
        QString fileName;
    };

    void reportError(const Error& error) override { errors << record(error); }
    void reportWarning(const Error& warning) override { warnings << record(warning); }
    void beginDeferring() override { ++deferDepth, ++deferrals; }
    void endDeferring() override { --deferDepth; }

    QStringList errorTexts() const
    {
        QStringList texts;
        for (const Report& report : errors)
            texts << report.text;
        return texts;
    }

    QList<Report> errors;
    QList<Report> warnings;
    int deferDepth = 0;
    int deferrals = 0;

private:
    static Report record(const Error& error)
    {
        Report report;
        report.warning = error.isWarning();
        report.message = error.message();
        report.text = error.message();
        report.fileName = error.fileName();
        if (const auto* verbaError = dynamic_cast<const VerbaError*>(&error)) {
            report.code = verbaError->code();
            report.details = verbaError->details();
            report.text = verbaError->formattedMessage();
        }
        return report;
    }
};

// A loader whose files are scripts: each file path runs the function given for
// it on the real importer object. Saving writes the language code into the
// unit's translation file, or throws for the languages told to fail.
class ScriptedLoader : public IFileLoader
{
public:
    using Script = std::function<void(TranslationImporterObject&)>;

    explicit ScriptedLoader(const QString& definition)
    {
        QJSEngine engine;
        m_info.parseInfo(engine.evaluate(QLatin1Char('(') + definition + QLatin1Char(')')),
                         QStringLiteral("internal"));
    }

    IFrameworkInfo* frameworkInfo() override { return &m_info; }
    bool keepsSetAsideEntries() const override { return keepsAside; }

    void loadTranslationFile(const QString& path, const QString& formatName, QObject* importer,
                             const QString&) override
    {
        opened << QFileInfo(path).absoluteFilePath();
        formatNames << formatName;
        auto* translationImporter = qobject_cast<TranslationImporterObject*>(importer);
        const auto it = scripts.constFind(QFileInfo(path).absoluteFilePath());
        if (translationImporter && it != scripts.constEnd())
            it.value()(*translationImporter);
    }

    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, FolderNode* node,
                             IErrorReporter*) override
    {
        saved << QPair<QString, QString>(language, node->name());
        if (failingLanguages.contains(language))
            throw Error(QStringLiteral("disk full"), node->name(), 3);
        TestSupport::writeBytes(project->translationFilePath(language, node), language.toUtf8());
    }

    QHash<QString, Script> scripts;
    QStringList opened;
    QStringList formatNames;
    QList<QPair<QString, QString>> saved;
    QSet<QString> failingLanguages;
    bool keepsAside = false;

private:
    FrameworkInfo m_info;
};

// A definition with one format "default"; nested gives it nested keys.
inline QString pipelineDefinition(const QString& name, bool languageDir, bool nested,
                                  const QString& extraKeys = QString())
{
    QString keys = QStringLiteral(R"("name": "%1", "file-mode": "%2", "formats": {"default": {%3}})")
                       .arg(name, languageDir ? QStringLiteral("language-dir") : QStringLiteral("language-file"),
                            nested ? QStringLiteral(R"("flags": {"nested-keys": true})") : QString());
    if (!extraKeys.isEmpty())
        keys += QStringLiteral(", ") + extraKeys;
    return QLatin1Char('{') + keys + QLatin1Char('}');
}

// A project in a temporary folder on a scripted loader, with its reporter.
struct PipelineProject
{
    explicit PipelineProject(const QString& definition, const QStringList& languages = {QStringLiteral("de")})
        : loader(new ScriptedLoader(definition))
        , project(new Project(loader))
    {
        createDefaultPrototypes();
        project->frameworkProperty()->setValue(loader->frameworkInfo()->name());
        for (const QString& code : languages)
            ModelTestSupport::addLanguage(project.data(), code);
    }

    QString path(const QString& relativePath) const { return QDir(dir.path()).filePath(relativePath); }

    PackageNode* package(const QString& name)
    {
        if (PackageNode* node = project->folderNode()->childPackage(name))
            return node;
        return ModelTestSupport::addPathNode<PackageNode>(project->folderNode(), name);
    }

    // The URL of a package and language (both made when missing) at path.
    QString addUrl(const QString& packageName, const QString& language, const QString& relativePath)
    {
        const QString urlPath = path(relativePath);
        package(packageName);
        TranslationPackage* translationPackage = project->translationPackage(packageName);
        if (!translationPackage) {
            ModelTestSupport::addTranslationPackage(project.data(), packageName, {{language, urlPath}});
        } else {
            auto* url = new TranslationUrl(project.data());
            url->languageProperty()->setValue(language);
            url->pathProperty()->setValue(GFileName(urlPath));
            translationPackage->translationUrls()->add(static_cast<Property*>(url));
        }
        return urlPath;
    }

    // A file on disk whose load runs the script.
    QString addFile(const QString& relativePath, const ScriptedLoader::Script& script)
    {
        const QString filePath = path(relativePath);
        TestSupport::writeBytes(filePath, "x");
        loader->scripts.insert(QFileInfo(filePath).absoluteFilePath(), script);
        return filePath;
    }

    // A URL of one file.
    QString addUrlFile(const QString& packageName, const QString& language, const QString& relativePath,
                       const ScriptedLoader::Script& script)
    {
        addFile(relativePath, script);
        return addUrl(packageName, language, relativePath);
    }

    ConceptNode* concept(const QStringList& treePath) const
    {
        return dynamic_cast<ConceptNode*>(project->nodeAtPath(treePath));
    }

    QTemporaryDir dir;
    QSharedPointer<ScriptedLoader> loader;
    ProjectPtr project;
    RecordingReporter reporter;
};

// Statistics switched on, in a settings sandbox, for the life of the object.
class MetricsOn
{
public:
    MetricsOn()
    {
        GSettingsBase::setInMemoryMode(true);
        Metrics::init(QStringLiteral("test"));
        Metrics::instance()->setEnabled(true);
    }
    ~MetricsOn() { Metrics::shutdown(); }

    QList<Metrics::Event> events(const QString& name) const
    {
        QList<Metrics::Event> matching;
        for (const Metrics::Event& event : Metrics::instance()->queuedEvents()) {
            if (event.name == name)
                matching << event;
        }
        return matching;
    }

private:
    SettingsSandbox m_sandbox;
};

// Texts of all translations of a concept as "language/plural=text", in list order.
inline QStringList translationTexts(const ConceptNode* concept)
{
    QStringList texts;
    const PropertyListT<Translation>* translations = concept->translationsProperty();
    for (int i = 0; i < translations->count(); ++i) {
        const Translation* translation = translations->at(i);
        texts << translation->language() + QLatin1Char('/') + translation->pluralForm() + QLatin1Char('=') +
                translation->text();
    }
    return texts;
}

} // namespace PipelineTestSupport
