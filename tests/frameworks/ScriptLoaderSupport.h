#pragma once

// Loader modules in a temporary resources folder, and a consumer that records
// what loaders deliver.

#include "core/GApplicationAddons.h"
#include "frameworks/ITranslationsConsumer.h"
#include "model/ConceptParameters.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>

namespace ScriptLoaderSupport {

// Points resourcesDirectory at a fresh folder for the life of the object and
// copies the named fixture modules of data/fileio into its fileio folder.
class ScriptResources
{
public:
    explicit ScriptResources(std::initializer_list<const char*> modules = {})
    {
        QDir().mkpath(fileio());
        for (const char* module : modules)
            install(QString::fromUtf8(module));
        setResourcesDirectoryOverride(root());
    }
    ~ScriptResources() { setResourcesDirectoryOverride(QString()); }

    QString root() const { return QDir(m_dir.path()).canonicalPath(); }
    QString fileio() const { return root() + QStringLiteral("/fileio"); }
    QString modulePath(const QString& name) const { return fileio() + QLatin1Char('/') + name; }

    void install(const QString& module)
    {
        const QString source = TestSupport::dataPath(VX_TEST_DATA_DIR, QStringLiteral("fileio/") + module);
        ASSERT_TRUE(QFile::copy(source, modulePath(module))) << qPrintable(source);
    }
    // A file for translation files, outside the fileio folder.
    QString file(const QString& name) const { return root() + QStringLiteral("/files/") + name; }

private:
    QTemporaryDir m_dir;
};

// Each call becomes one line: the operation, the path joined with "/", then
// the other arguments in the consumer's order, joined with " ; ".
class RecordingConsumer : public ITranslationsConsumer
{
public:
    void setSourceText(const QStringList& path, const QString& language, const QString& pluralForm,
                       const QString& text) override
    {
        record(QStringLiteral("source"), path, {language, pluralForm, text});
    }
    void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                        const QString& text) override
    {
        record(QStringLiteral("add"), path, {language, pluralForm, text});
    }
    void setDescription(const QStringList& path, const QString& description) override
    {
        record(QStringLiteral("description"), path, {description});
    }
    void setComment(const QStringList& path, const QString& comment) override
    {
        record(QStringLiteral("comment"), path, {comment});
    }
    void setParameters(const QStringList& path, const QList<ConceptParameter>& parameters) override
    {
        QStringList shown;
        for (const ConceptParameter& parameter : parameters)
            shown << parameter.name() + QLatin1Char('=')
                         + QString::fromUtf8(QJsonDocument(parameter.attributes()).toJson(QJsonDocument::Compact));
        record(QStringLiteral("parameters"), path, shown);
    }
    void setSourceChanged(const QStringList& path) override { record(QStringLiteral("sourceChanged"), path, {}); }
    void setFileFormat(const QString& format) override { calls << QStringLiteral("format ") + format; }
    void proposeAsSourceLanguage(const QString& language) override
    {
        calls << QStringLiteral("propose ") + language;
    }

    QStringList calls;

private:
    void record(const QString& operation, const QStringList& path, const QStringList& arguments)
    {
        QString line = operation + QLatin1Char(' ') + path.join(QLatin1Char('/'));
        if (!arguments.isEmpty())
            line += QStringLiteral(" ; ") + arguments.join(QStringLiteral(" ; "));
        calls << line;
    }
};

} // namespace ScriptLoaderSupport
