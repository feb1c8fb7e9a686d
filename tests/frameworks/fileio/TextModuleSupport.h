#pragma once

// Runs the production YAML, .properties and PHP loader modules of the source
// tree: loads a file as the project controller does, builds a project tree of
// what was delivered (in delivery order, as keep_original sorts it), lets a
// test edit it and saves it through the module. Also runs the reference
// readers (node, php, ruby) on saved files.

#include "core/GApplicationAddons.h"
#include "formats/FileLoaderFactory.h"
#include "frameworks/ITranslationsConsumer.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/ConceptNode.h"
#include "model/EditorConfiguration.h"
#include "model/FileFormat.h"
#include "model/FileNode.h"
#include "model/IErrorReporter.h"
#include "model/IFileLoader.h"
#include "model/IFrameworkInfo.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/VerbaError.h"
#include "model/VerbaWarning.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace TextModuleSupport {

// One delivered text.
struct Delivered
{
    QStringList path;
    QString text;
};

// Records texts, the detected format and anything unexpected.
class CollectingConsumer : public ITranslationsConsumer
{
public:
    void setSourceText(const QStringList&, const QString&, const QString&, const QString&) override
    {
        unexpected << QStringLiteral("setSourceText");
    }
    void addTranslation(const QStringList& path, const QString&, const QString& pluralForm,
                        const QString& text) override
    {
        if (!pluralForm.isEmpty())
            unexpected << QStringLiteral("plural form ") + pluralForm;
        texts.append({path, text});
    }
    void setDescription(const QStringList&, const QString&) override { unexpected << QStringLiteral("setDescription"); }
    void setComment(const QStringList&, const QString&) override { unexpected << QStringLiteral("setComment"); }
    void setParameters(const QStringList&, const QList<ConceptParameter>&) override
    {
        unexpected << QStringLiteral("setParameters");
    }
    void setSourceChanged(const QStringList&) override { unexpected << QStringLiteral("setSourceChanged"); }
    void setFileFormat(const QString& value) override { format = value; }
    void proposeAsSourceLanguage(const QString&) override {}

    QList<Delivered> texts;
    QString format;
    QStringList unexpected;
};

class RecordingReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override { errors << error.message(); }
    void reportWarning(const Error& warning) override { errors << warning.message(); }
    void beginDeferring() override {}
    void endDeferring() override {}

    QStringList errors;
};

// "path=text" lines, the path joined with "/".
inline QStringList shown(const QList<Delivered>& texts)
{
    QStringList lines;
    for (const Delivered& delivered : texts)
        lines << delivered.path.join(QLatin1Char('/')) + QLatin1Char('=') + delivered.text;
    return lines;
}

// "message @line" of the errors a load recorded.
inline QStringList shown(const QList<VerbaError>& errors)
{
    QStringList lines;
    for (const VerbaError& error : errors)
        lines << error.message() + QStringLiteral(" @") + QString::number(error.line());
    return lines;
}

// Points resourcesDirectory at the source tree's resources for the life of
// the object, so the modules under test are the ones in resources/fileio.
class SourceModules
{
public:
    SourceModules() { setResourcesDirectoryOverride(TestSupport::sourcePath(QStringLiteral(VX_SOURCE_RESOURCES_DIR))); }
    ~SourceModules() { setResourcesDirectoryOverride(QString()); }
};

struct LoadResult
{
    QList<Delivered> texts;
    QString format;
    QList<VerbaError> errors;
    QStringList unexpected;
    QStringList warnings; // "file:line: message" of each warning about the file
};

// A project of one framework with one language and the package "main".
class ModuleProject
{
public:
    // For a language-dir framework, path is the language folder and
    // fileNode the name of the file node below the package.
    ModuleProject(const QString& framework, const QString& language, const QString& path,
                  const QString& fileNode = QString())
        : m_language(language)
    {
        m_project = ProjectPtr(new Project(createFileLoader(framework)));
        m_project->editorConfiguration()->setDefaultConfiguration(m_project->frameworkInfo());
        ModelTestSupport::addLanguage(m_project.data(), language);
        ModelTestSupport::addTranslationPackage(m_project.data(), QStringLiteral("main"), {{language, path}});
        m_package = ModelTestSupport::addPathNode<PackageNode>(m_project->folderNode(), QStringLiteral("main"));
        m_root = m_package;
        if (!fileNode.isEmpty())
            m_root = ModelTestSupport::addPathNode<FileNode>(m_package, fileNode);
    }

    ProjectPtr project() const { return m_project; }
    IFileLoader* loader() const { return m_project->fileLoader().data(); }
    FolderNode* root() const { return m_root; }

    // Loads a file through the module with the project's format (empty while
    // undecided) and encoding, takes the format it detects and puts what it
    // delivers into the tree in delivery order.
    LoadResult load(const QString& file)
    {
        CollectingConsumer consumer;
        TranslationImporterObject importer(&consumer);
        importer.setFilePath(file);
        importer.setLanguage(m_language, false);
        const QString format = m_project->isFileFormatUndecided() ? QString() : m_project->fileFormat()->name();
        loader()->loadTranslationFile(file, format, &importer, m_project->encoding());
        if (!consumer.format.isEmpty())
            m_project->guessFileFormat(consumer.format);
        for (const Delivered& delivered : consumer.texts)
            setText(delivered.path, delivered.text);
        QStringList warnings;
        for (const VerbaWarning& warning : importer.takeWarnings())
            warnings << warning.message();
        return {consumer.texts, consumer.format, importer.errors(), consumer.unexpected, warnings};
    }

    // Sets the text of an ID below the root, making folders and the concept
    // as needed; a new translation takes the next load position.
    void setText(const QStringList& path, const QString& text)
    {
        FolderNode* folder = m_root;
        for (int i = 0; i + 1 < path.size(); ++i) {
            FolderNode* child = folder->childFolder(path.at(i));
            folder = child ? child : ModelTestSupport::addPathNode<FolderNode>(folder, path.at(i));
        }
        ConceptNode* concept = folder->childConcept(path.last());
        if (!concept)
            concept = ModelTestSupport::addPathNode<ConceptNode>(folder, path.last());
        Translation* translation = concept->translation(m_language, QString());
        if (!translation) {
            translation = ModelTestSupport::addTranslation(concept, m_language, QString(), text);
            translation->setSortId(m_nextSortId++);
        }
        translation->textProperty()->setValue(text);
    }

    void removeId(const QStringList& path)
    {
        FolderNode* folder = m_root;
        for (int i = 0; i + 1 < path.size() && folder; ++i)
            folder = folder->childFolder(path.at(i));
        ASSERT_TRUE(folder) << qPrintable(path.join(QLatin1Char('/')));
        ConceptNode* concept = folder->childConcept(path.last());
        ASSERT_TRUE(concept) << qPrintable(path.join(QLatin1Char('/')));
        for (int i = 0; i < folder->children()->count(); ++i) {
            if (folder->children()->at(i) == static_cast<Property*>(concept)) {
                folder->children()->remove(i);
                return;
            }
        }
    }

    void save()
    {
        RecordingReporter reporter;
        loader()->saveTranslationFile(m_project, m_language, m_root, &reporter);
        EXPECT_EQ(reporter.errors, QStringList());
    }

private:
    ProjectPtr m_project;
    QString m_language;
    PackageNode* m_package = nullptr;
    FolderNode* m_root = nullptr;
    int m_nextSortId = 0;
};

// Copies a fixture of the data folder into dir (keeping its relative path)
// and returns the copy's path.
inline QString copyFixture(const QTemporaryDir& dir, const QString& name)
{
    const QString target = dir.filePath(name);
    TestSupport::writeBytes(target, TestSupport::readBytes(TestSupport::dataPath(VX_TEST_DATA_DIR, name)));
    return target;
}

// The message of the Error an action throws; "no error" when it throws none.
inline QString thrownMessage(const std::function<void()>& action, int* line = nullptr)
{
    try {
        action();
    } catch (const Error& error) {
        if (line)
            *line = error.line();
        return error.message();
    }
    return QStringLiteral("no error");
}

struct ToolResult
{
    bool ran = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs a reference tool; ran is false when it is not installed.
inline ToolResult runTool(const QString& program, const QStringList& arguments,
                          const QString& workingDirectory = QString())
{
    ToolResult result;
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return result;
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(executable, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(120000))
        return result;
    result.ran = true;
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

// Whether the pinned node packages are installed (npm ci in node/).
inline bool nodePackagesInstalled(const char* package)
{
    return QFileInfo::exists(TestSupport::sourcePath(QStringLiteral(VX_FILEIO_NODE_DIR "/node_modules/") + QString::fromUtf8(package)));
}

} // namespace TextModuleSupport

// Skips the test when a reference tool is missing.
#define VX_REQUIRE_TOOL(result, name)                                                                                 \
    do {                                                                                                              \
        if (!(result).ran)                                                                                            \
            GTEST_SKIP() << name << " is not installed";                                                              \
    } while (false)
