#pragma once

#include "core/Error.h"
#include "frameworks/ScriptLoaderSupport.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/IFileLoader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

namespace XmlLoaderTestSupport {

// The consumer's calls of one load of path as language.
inline QStringList loadCalls(IFileLoader& loader, const QString& path, const QString& format,
                             const QString& language = QStringLiteral("de"), bool primary = false,
                             bool readForSourceTexts = false)
{
    ScriptLoaderSupport::RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    importer.setFilePath(path);
    importer.setLanguage(language, primary);
    importer.setReadsLanguageFilesForSource(readForSourceTexts);
    loader.loadTranslationFile(path, format, &importer, QString());
    return consumer.calls;
}

// The XLIFF 1.2 and RESX schemas with their offline catalog (data/xsd),
// found from the checkout so that other folders' tests check their saves too.
inline QString schemaDirectory()
{
    return TestSupport::sourcePath(QStringLiteral("tests/formats/data/xsd"));
}

// xmllint's verdict on path against schema, offline through the catalog.
// Empty when valid, else xmllint's output.
inline QString schemaErrors(const QString& path, const QString& schema)
{
    const QString dir = schemaDirectory();
    QProcess lint;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XML_CATALOG_FILES"), dir + QStringLiteral("/catalog.xml"));
    lint.setProcessEnvironment(environment);
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"),
                                           QStringLiteral("--schema"), dir + QLatin1Char('/') + schema, path});
    if (!lint.waitForFinished(60000))
        return QStringLiteral("xmllint did not run");
    const QString output = QString::fromUtf8(lint.readAll());
    return lint.exitCode() == 0 ? QString() : output;
}

} // namespace XmlLoaderTestSupport
