#pragma once

// Projects on the JSON loader modules of the source tree: load a translation
// file into the tree the way the project controller applies it (one concept
// per ID, sort ids in file order, comment, description and parameters),
// save it back, and run the pinned node packages over what was saved.

#include "core/GApplicationAddons.h"
#include "formats/FileLoaderFactory.h"
#include "frameworks/ITranslationsConsumer.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/ConceptNode.h"
#include "model/ConceptParameters.h"
#include "model/EditorConfiguration.h"
#include "model/FileFormat.h"
#include "model/FileNode.h"
#include "model/IFileLoader.h"
#include "model/IFrameworkInfo.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/VerbaError.h"
#include "project/TreeManipulator.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyEnum.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace JsonModuleSupport {

// Points resourcesDirectory at the source tree's resources for the life of
// the object, so the tests run the modules as they are checked in.
class SourceModules
{
public:
    SourceModules() { setResourcesDirectoryOverride(TestSupport::sourcePath(QStringLiteral(VX_SOURCE_RESOURCES_DIR))); }
    ~SourceModules() { setResourcesDirectoryOverride(QString()); }
};

inline QByteArray fixture(const QString& name)
{
    return TestSupport::readBytes(TestSupport::dataPath(VX_TEST_DATA_DIR, name));
}

// Applies what a loader delivers to the project tree below prefix (the
// package, and in folder mode the file node), as the project controller
// does: later texts win, sort ids count from 0 in delivery order, and
// formats without nested keys keep the whole ID as one concept name.
class TreeConsumer : public ITranslationsConsumer
{
public:
    // Comments, descriptions and parameters count only from the primary
    // language's file.
    TreeConsumer(const ProjectPtr& project, const QStringList& prefix, bool isPrimaryLanguage)
        : m_project(project)
        , m_prefix(prefix)
        , m_isPrimaryLanguage(isPrimaryLanguage)
    {
    }

    void setSourceText(const QStringList&, const QString&, const QString&, const QString&) override {}
    void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                        const QString& text) override
    {
        ConceptNode* concept = conceptAt(path);
        if (!concept)
            return;
        Translation* translation = concept->translation(language, pluralForm);
        if (!translation)
            translation = ModelTestSupport::addTranslation(concept, language, pluralForm, QString());
        translation->setText(text, QStringLiteral("set translation text"));
        translation->setSortId(m_sortCounter++);
        delivered << path.join(QLatin1Char('/')) + QStringLiteral(" = ") + text;
    }
    void setDescription(const QStringList& path, const QString& description) override
    {
        if (ConceptNode* concept = m_isPrimaryLanguage ? conceptAt(path) : nullptr)
            concept->setDescription(description, QStringLiteral("set description"));
    }
    void setComment(const QStringList& path, const QString& comment) override
    {
        if (ConceptNode* concept = m_isPrimaryLanguage ? conceptAt(path) : nullptr)
            concept->setComment(comment, QStringLiteral("set comment"));
    }
    void setParameters(const QStringList& path, const QList<ConceptParameter>& parameters) override
    {
        if (ConceptNode* concept = m_isPrimaryLanguage ? conceptAt(path) : nullptr)
            concept->parametersProperty()->setParameters(parameters, QStringLiteral("set concept parameters"));
    }
    void setSourceChanged(const QStringList&) override {}
    void setFileFormat(const QString& format) override
    {
        formats << format;
        m_project->guessFileFormat(format);
    }
    void proposeAsSourceLanguage(const QString&) override {}

    QStringList delivered;
    QStringList formats;

private:
    ConceptNode* conceptAt(const QStringList& path)
    {
        QStringList treePath = m_prefix;
        if (m_project->fileFormat()->nestedKeys())
            treePath += path;
        else
            treePath << path.join(m_project->frameworkInfo()->delimiter());
        const ErrorOr<ConceptNode*> concept = TreeManipulator(m_project).findOrAddConcept(treePath);
        EXPECT_FALSE(concept.isError()) << qPrintable(treePath.join(QLatin1Char('/')));
        return concept.value();
    }

    ProjectPtr m_project;
    QStringList m_prefix;
    bool m_isPrimaryLanguage = false;
    int m_sortCounter = 0;
};

// A project of one framework with the package "main" and one translation
// file (or, for folder-mode frameworks, language folder) per language, in a
// temporary folder. The first language is the primary one unless told.
class JsonProject
{
public:
    explicit JsonProject(const QString& framework, const QStringList& languages = {QStringLiteral("de")},
                         bool firstIsPrimary = true)
    {
        project = ProjectPtr(new Project(createFileLoader(framework)));
        QList<QPair<QString, QString>> urls;
        for (const QString& language : languages) {
            ModelTestSupport::addLanguage(project.data(), language);
            urls << qMakePair(language, pathFor(language));
        }
        ModelTestSupport::addTranslationPackage(project.data(), QStringLiteral("main"), urls);
        package = ModelTestSupport::addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
        project->editorConfiguration()->setDefaultConfiguration(project->frameworkInfo());
        if (firstIsPrimary)
            project->primaryLanguageProperty()->setValue(languages.first());
    }

    bool folderMode() const { return project->frameworkInfo()->fileMode() == 1; }

    // The path of a language's translation URL: its file, or in folder mode
    // its folder.
    QString pathFor(const QString& language) const
    {
        const QString base = QDir(m_dir.path()).filePath(language);
        return folderMode() ? base : base + QLatin1Char('.') + project->frameworkInfo()->defaultFileExtension();
    }
    // The translation file of a language; in folder mode the file of the
    // namespace "common" inside the language's folder.
    QString filePath(const QString& language) const
    {
        return folderMode() ? pathFor(language) + QStringLiteral("/common.")
                                  + project->frameworkInfo()->defaultFileExtension()
                            : pathFor(language);
    }

    FolderNode* fileNode()
    {
        if (!folderMode())
            return package;
        if (!m_fileNode)
            m_fileNode = ModelTestSupport::addPathNode<FileNode>(package, QStringLiteral("common"));
        return m_fileNode;
    }

    void setFormat(const QString& format)
    {
        PropertyEnum* property = project->fileFormatProperty();
        property->setValue(property->description()->elementByKey(format), QStringLiteral("set file format"));
    }

    void write(const QString& language, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(filePath(language)).path());
        TestSupport::writeBytes(filePath(language), bytes);
    }

    // Loads the language's file with the format still undecided unless one is
    // given; returns the errors the importer recorded.
    QList<VerbaError> load(const QString& language, const QString& format = QString())
    {
        QStringList prefix{QStringLiteral("main")};
        if (folderMode())
            prefix << fileNode()->name();
        consumer.reset(new TreeConsumer(project, prefix, project->isPrimaryLanguage(language)));
        TranslationImporterObject importer(consumer.data());
        importer.setFilePath(filePath(language));
        importer.setLanguage(language, project->isPrimaryLanguage(language));
        project->fileLoader()->loadTranslationFile(filePath(language), format, &importer, QString());
        return importer.errors();
    }

    void save(const QString& language)
    {
        project->fileLoader()->saveTranslationFile(project, language, fileNode(), nullptr);
    }

    QByteArray saved(const QString& language) const { return TestSupport::readBytes(filePath(language)); }

    ConceptNode* concept(const QStringList& path) const
    {
        QStringList treePath{QStringLiteral("main")};
        if (folderMode())
            treePath << QStringLiteral("common");
        return TreeManipulator(project).findConcept(treePath + path);
    }

    ProjectPtr project;
    PackageNode* package = nullptr;
    QSharedPointer<TreeConsumer> consumer;

private:
    QTemporaryDir m_dir;
    FileNode* m_fileNode = nullptr;
};

// Runs an ES module text with node in the folder of the pinned packages; the
// script finds the arguments from process.argv[1] on; skips the calling test when node or the
// packages are missing. Returns stdout; a failed run fails the test.
inline QString runNode(const QString& script, const QStringList& arguments)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        return QString();
    QProcess process;
    process.setWorkingDirectory(TestSupport::sourcePath(QStringLiteral(VX_FILEIO_NODE_DIR)));
    process.start(node, QStringList{QStringLiteral("--input-type=module"), QStringLiteral("-e"), script,
                                    QStringLiteral("--")} + arguments);
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << "node did not finish";
        return QString();
    }
    const QString error = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << qPrintable(error);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool nodeAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()
        && QFileInfo::exists(TestSupport::sourcePath(QStringLiteral(VX_FILEIO_NODE_DIR "/node_modules/i18next")))
        && QFileInfo::exists(TestSupport::sourcePath(QStringLiteral(VX_FILEIO_NODE_DIR "/node_modules/intl-messageformat")));
}

} // namespace JsonModuleSupport
