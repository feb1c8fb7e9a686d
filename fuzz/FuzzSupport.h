#pragma once

#include "common/LoaderWorkload.h"
#include "core/Error.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/IFileLoader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

// What the loader fuzz targets share: one application object, a scratch file
// the loaders read their input from, and one inspection and load per input.
namespace FuzzSupport {

inline void initialize()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    Q_UNUSED(application);
}

// The input written to a file of that name in a scratch folder kept for the
// whole run; the loaders read files, not buffers.
inline QString writeInput(const char* fileName, const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8(fileName));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

// Inspects and loads the file as each language kind; the Error family is the
// expected answer to damaged input, anything else escapes to the fuzzer.
inline void inspectAndLoad(IFileLoader& loader, const QString& path, const QStringList& formats)
{
    QString source, target, format;
    bool plain = false;
    loader.inspectTranslationFile(path, QString(), source, target, format, plain);
    for (const QString& formatName : formats) {
        for (const bool primary : {true, false}) {
            LoaderWorkload::CountingConsumer consumer;
            TranslationImporterObject importer(&consumer);
            importer.setFilePath(path);
            importer.setLanguage(QStringLiteral("de"), primary);
            try {
                loader.loadTranslationFile(path, formatName, &importer, QString());
            } catch (const Error&) {
                return;
            }
        }
    }
}

// One input through a loader of the class, built once for the run.
template <typename Loader>
int fuzzLoader(const char* framework, const char* fileName, const QStringList& formats, const uint8_t* data,
               size_t size)
{
    static Loader loader{QString::fromUtf8(framework)};
    inspectAndLoad(loader, writeInput(fileName, data, size), formats);
    return 0;
}

} // namespace FuzzSupport
